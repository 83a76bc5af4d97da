#pragma once
// The scene that shows a progress bar and a percentage while the loader thread loads the sound bank, applies the
// current profile's volumes and makes the shell's windows, one step at a time. When the shown progress reaches
// 100 % it fades its cover in and switches to the scene that the configuration's `after_preloader_scene` names.

#include "CBaseWidget.h"

#include "LoaderThread.h"

#include <atomic>
#include <memory>
#include <vector>

namespace QEL::veltrum::ui
{
class CSliderWidget;
class CTextWidget;
} // namespace QEL::veltrum::ui

class CScenePreloader : public QEL::veltrum::ui::CBaseWidget
{
  public:
    static constexpr int kBarTag = 100;
    static constexpr int kPercentTag = 101;
    static constexpr int kCoverTag = 200;
    // The shown progress once the completion has begun, so that it never begins twice.
    static constexpr float kCompleted = 999.0f;

    static QEL::veltrum::ui::CBaseWidget* Create();

    ~CScenePreloader() override;

    // Loads the screen, sets both progress values to 0 and starts the loader thread.
    void Init() override;
    QEL::veltrum::ui::ReturnCodes Update(float dt) override;

    static void SwitchToNextScene();
    // The loader's sixteen steps, in their order.
    static std::vector<LoaderStep> LoaderSteps();

    float GetShownProgress() const { return m_ShownProgress; }
    float GetTargetProgress() const { return m_TargetProgress->load(); }

  private:
    void ShowProgress();
    void BeginCompletion();

    QEL::veltrum::ui::CSliderWidget* m_Bar = nullptr;
    QEL::veltrum::ui::CTextWidget* m_Percent = nullptr;
    float m_ShownProgress = 0.0f;
    // Written by the loader thread only; shared with it, so that the thread never reaches the scene itself.
    std::shared_ptr<std::atomic<float>> m_TargetProgress = std::make_shared<std::atomic<float>>(0.0f);
};
