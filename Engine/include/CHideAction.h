#pragma once
// Fades a widget's opacity down to 0; its visibility is left as it is.

#include "CBaseAction.h"
#include "CWidgetHandle.h"

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

namespace QEL::veltrum::helpers
{
class CHideAction : public CBaseAction
{
  public:
    static CHideAction* Create(ui::CBaseWidget* target, int easing, float duration, float queueTime);

    CHideAction(float duration, ui::CBaseWidget* target, int easing, float queueTime);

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
