#pragma once
// An Ogg Theora video in the widget tree: the file is read whole through the file system and decoded by the
// video manager's worker, each frame due by the clip's clock (the sound's, when it has one) is copied into a
// texture and drawn as the image's quad. It can loop, start held, hide and free itself at its end, draw videos
// whose alpha is packed in the right half of the picture, and holds while the game window is inactive. Screens
// declare it as "video".

#include "CImageWidget.h"
#include "CTexture.h"

#include <functional>
#include <string>

namespace platform::video
{
class TheoraVideoClip;
class TheoraVideoManager;
} // namespace platform::video

namespace QEL::veltrum::ui
{
class CVideoWidget : public CImageWidget
{
  public:
    static CVideoWidget* Create();
    // Create, then Init with the same values (the script's constructor).
    static CVideoWidget* ScriptCreate(const std::string& path, bool playFromStart, bool loop, bool destroyAtEnd,
                                      bool opaque);

    // Destroys the clip and releases the frame texture.
    ~CVideoWidget() override;

    using CImageWidget::Init;
    // Opens the video: its first frame is shown, and it plays at once with playFromStart, else waits for Play.
    // A widget that already had a video frees it first.
    void Init(const std::string& path, bool playFromStart, bool loop, bool destroyAtEnd, bool opaque);
    // "video", "play_from_start", "loop", "destroy_at_end", "opaque", all read, then Init.
    void LoadFromXMLNode(const pugi::xml_node& element) override;
    // The video keeps its layout.
    void OnRenderChange(RenderChangeType change) override;
    // Holds the video while the window is inactive; a stopped video stays stopped.
    void OnFocusChange(FocusChangeType change) override;
    ReturnCodes Update(float dt) override;
    ReturnCodes DrawSelf(CRenderState& state) override;
    virtual float GetDuration() const { return m_Duration; }
    virtual void SetDuration(float duration) { m_Duration = duration; }

    // Resumes a clip that is not done.
    void Play();
    // Rewinds video and sound to the start and holds them there.
    void Stop();
    // Runs once when a video with destroy-at-end reaches its end (the script's end callback).
    void SetCallback(std::function<void()> callback) { m_EndCallback = std::move(callback); }

    platform::video::TheoraVideoClip* GetClip() const { return m_Clip; }
    bool IsPaused() const { return m_Paused; }
    bool IsOpaque() const { return m_Opaque; }
    bool IsDestroyAtEnd() const { return m_DestroyAtEnd; }
    const std::string& GetVideoPath() const { return m_VideoPath; }
    // The texture the frames go into; no device texture before the first frame.
    const CTexture& GetFrameTexture() const { return m_FrameTexture; }

  protected:
    CVideoWidget() = default;

  private:
    // Pauses the clock and rewinds the clip (its sound too), then waits for the first frames again.
    void HoldAtStart();
    void UploadFrame();
    void ReleaseClip();
    void ReleaseFrameTexture();

    float m_Duration = 0.0f;
    platform::video::TheoraVideoClip* m_Clip = nullptr;
    // The manager that made the clip, which alone may destroy it.
    platform::video::TheoraVideoManager* m_ClipManager = nullptr;
    CTexture m_FrameTexture;
    bool m_Opaque = false;
    bool m_DestroyAtEnd = false;
    bool m_Paused = false;
    // Set while the x scale is halved for a video with packed alpha, so that another video can undo it.
    bool m_AlphaHalvedScale = false;
    std::function<void()> m_EndCallback;
    std::string m_VideoPath;
};
} // namespace QEL::veltrum::ui
