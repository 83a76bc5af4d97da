#pragma once
// Flips through a numbered series of image files at a fixed interval: frame n of the texture path
// "folder/name.png" is the file "folder/name/n.png". Plays in the five animation modes, can follow an explicit
// list of frame numbers, start on a random frame and run an action when a given frame is stepped to. Screens
// declare it as "sprite_animation".

#include "AnimationType.h"
#include "CBaseWidget.h"

#include <map>
#include <string>
#include <vector>

namespace QEL
{
class IResource;
}

namespace QEL::veltrum::helpers
{
class CBaseAction;
}

namespace QEL::veltrum::ui
{
class CImageWidget;

class CSpriteAnimationWidget : public CBaseWidget
{
  public:
    // Frame series longer than this are refused: a screen asking for more is damaged.
    static constexpr int kMaxFrames = 100000;
    // Frame numbers name files; a counted series runs on from its start frame without overflowing.
    static constexpr int kMaxFrameNumber = 1000000;

    static CSpriteAnimationWidget* Create();
    // The script's constructor: Create, then SetupFrames.
    static CSpriteAnimationWidget* ScriptCreate(const std::string& texturePath, int count, float interval, int type,
                                                int start);

    // Gives back the frame textures it kept.
    ~CSpriteAnimationWidget() override;

    void Init() override;
    // Passed on to the image.
    void OnBlendChanged() override;
    void LoadFromXMLNode(const pugi::xml_node& element) override;
    ReturnCodes Update(float dt) override;

    virtual float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float speed) { m_Speed = speed; }
    virtual int GetFramesCount() const { return m_FramesCount; }
    virtual void SetFramesCount(int count) { m_FramesCount = count; }
    virtual float GetInterval() const { return m_Interval; }
    // An interval that is not above 0 is reported; such a sprite does not step.
    virtual void SetInterval(float interval);
    virtual int GetStartFrame() const { return m_StartFrame; }
    virtual void SetStartFrame(int start) { m_StartFrame = start; }

    // The frames start, start + 1, ... start + count - 1 of the series of the texture path.
    void SetupFrames(float interval, const std::string& texturePath, int count, int type, int start);
    // The same with the given frame numbers.
    void SetupFramesMap(const std::string& texturePath, const std::vector<int>& frames, float interval, int type);
    // Comma-separated frame numbers; the current index stays within the new list.
    void SetFramesMap(const std::string& text);

    void Play();
    // Back to the first frame (the last for the backward modes), shown at once.
    void Stop();
    // A random index, then one step.
    void RandomFrame();
    // The action's Start runs each time the frame number is stepped to. The action stays its creator's.
    void SetCallback(int frame, helpers::CBaseAction* action);
    // Shows that file in the image.
    void SetTexture(const std::string& path);
    void ShowFrame(const std::string& path);
    // One step by the animation mode.
    void NextFrame();

    // The file of a frame number: texture folder + "/" + number + extension.
    std::string GetFramePath(int frame) const;
    int GetCurrentIndex() const { return m_CurrentIndex; }
    // The frame number at the current index, or -1 without frames.
    int GetCurrentFrame() const;
    const std::vector<int>& GetFrames() const { return m_Frames; }
    int GetAnimationType() const { return m_AnimationType; }
    bool IsStopped() const { return m_Stopped; }
    bool IsFinished() const { return m_Finished; }
    float GetAccumulator() const { return m_Accumulator; }
    CImageWidget* GetImage() const { return m_Image; }
    // u1, v1, u2, v2 given to the image with every frame.
    void SetUVWindow(float u1, float v1, float u2, float v2);

  protected:
    CSpriteAnimationWidget() = default;

  private:
    void UseFrames(const std::string& texturePath, std::vector<int> frames, float interval, int type, int start);
    void ShowCurrentFrame();
    void KeepFrameTextures();
    void ReleaseKeptTextures();

    float m_Speed = 1.0f;
    CImageWidget* m_Image = nullptr;
    int m_CurrentIndex = 0;
    int m_FramesCount = 0;
    float m_Interval = 0.0f;
    float m_Accumulator = 0.0f;
    int m_StartFrame = 0;
    bool m_Stopped = true;
    std::string m_TextureFolder;
    std::string m_Extension;
    int m_AnimationType = AnimationType_ForwardOnce;
    bool m_Finished = true;
    bool m_PingPongForward = true;
    std::map<int, helpers::CBaseAction*> m_FrameCallbacks;
    std::vector<int> m_Frames;
    float m_UVWindow[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<IResource*> m_KeptTextures;
};
} // namespace QEL::veltrum::ui
