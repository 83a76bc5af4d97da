/*
 * Declares an action whose target is held through a widget handle rather than a raw pointer, which
 * is what lets IsTargetGone answer.
 */
#pragma once
// Makes a widget visible and fades its opacity up to 255.

#include "CBaseAction.h"
#include "CWidgetHandle.h"

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

namespace QEL::veltrum::helpers
{
class CShowAction : public CBaseAction
{
  public:
    static CShowAction* Create(ui::CBaseWidget* target, int easing, float duration, float queueTime);

    // Duration comes first here but third in Create; int and float convert implicitly, so swapped
    // numbers still compile.
    CShowAction(float duration, ui::CBaseWidget* target, int easing, float queueTime);

    void Start() override;
    void Finish() override;
    bool IsEnded() override;
    bool IsTargetGone() const override { return m_Target.IsGone(); }
    void Update(float dt) override;

  private:
    ui::CWidgetHandle<ui::CBaseWidget> m_Target;
    float m_StartOpacity = 0.0f;
    float m_Change = 0.0f;
};
} // namespace QEL::veltrum::helpers
