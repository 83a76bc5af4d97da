#pragma once
// Plays a keyframe animation made in a clip editor: a tree of textured moving parts, each moving, scaling,
// turning and fading between its keyframes. A clip file holds named animations; screens declare a clip as
// "clip". The clip advances in whole steps of 1/30 s in one of the five animation modes.

#include "AnimationType.h"
#include "CBaseWidget.h"
#include "ClipKeyframe.h"
#include "Easing.h"

#include <string>
#include <vector>

namespace QEL::veltrum::helpers
{
class CBaseAction;
}

namespace QEL::veltrum::ui
{
class CImageWidget;

class CClipWidget : public CBaseWidget
{
  public:
    // The tag of a part's picture.
    static constexpr int kImageTag = 333;
    static constexpr float kStep = 1.0f / 30.0f;

    static CClipWidget* Create();

    ~CClipWidget() override = default;

    void Init() override;
    // "path", "animation" (empty: the file's first), "anim_type" and "play_from_start".
    void LoadFromXMLNode(const pugi::xml_node& element) override;
    ReturnCodes Update(float dt) override;

    virtual float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float speed) { m_Speed = speed; }

    // Loads an animation of a clip file (the first one for an empty name), replacing what was loaded; stopped,
    // shown at its start. A file or animation that cannot be read is reported and leaves the clip empty.
    void LoadFromXML(const std::string& path, const std::string& animationName);
    void Play(bool fromStart);
    // Rests on the last picture (forward once, backward loop) or the first (the others); then the end action's
    // Start runs.
    void Stop();
    // The action stays its creator's.
    void SetAnimationType(int type, helpers::CBaseAction* endCallback);
    // Shows the clip and all its parts at the progress u (0 to 1).
    void ApplyProgress(float u);

    bool IsLoaded() const { return m_Loaded; }
    bool IsStopped() const { return m_Stopped; }
    int GetAnimationType() const { return m_AnimationType; }
    float GetTotalTime() const { return m_TotalTime; }
    float GetCurrentTime() const { return m_CurrentTime; }
    float GetStepTime() const { return m_StepTime; }
    int GetDepth() const { return m_Depth; }
    const std::vector<ClipKeyframe>& GetKeyframes() const { return m_Keyframes; }
    const std::vector<CClipWidget*>& GetParts() const { return m_Parts; }
    CImageWidget* GetImage() const { return m_Image; }
    helpers::EasingFunction GetEasing() const { return m_Easing; }

  protected:
    CClipWidget() = default;

  private:
    void ClearParts();
    // Notes in tooDeep a nested part refused for its depth.
    void BuildPart(const pugi::xml_node& element, const std::string& path, bool& tooDeep);
    void AddKeyframe(const pugi::xml_node& element, float centerX, float centerY);
    void ShowCurrentTime();
    // One step by the animation mode; false when the clip stopped in it.
    bool Advance();

    std::vector<ClipKeyframe> m_Keyframes;
    std::vector<CClipWidget*> m_Parts;
    int m_Depth = 0;
    float m_Speed = 1.0f;
    bool m_Loaded = false;
    bool m_Stopped = true;
    CImageWidget* m_Image = nullptr;
    float m_StepTime = kStep;
    float m_Accumulator = 0.0f;
    float m_TotalTime = 0.0f;
    float m_CurrentTime = 0.0f;
    bool m_PingPongForward = true;
    int m_AnimationType = AnimationType_ForwardLoop;
    helpers::EasingFunction m_Easing = helpers::Ease_SineInOut;
    helpers::CBaseAction* m_EndCallback = nullptr;
};
} // namespace QEL::veltrum::ui
