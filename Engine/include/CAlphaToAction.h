#pragma once
// Fades a widget's opacity to a value. Curves that overshoot (the elastic ones) are held within 0 to 255.

#include "CBaseAction.h"
#include "CWidgetHandle.h"

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

namespace QEL::veltrum::helpers
{
class CAlphaToAction : public CBaseAction
{
  public:
    static CAlphaToAction* Create(ui::CBaseWidget* target, int easing, float duration, float opacity, float queueTime);

    // A null target makes an action that ends at once without effect.
    CAlphaToAction(float duration, ui::CBaseWidget* target, float opacity, int easing, float queueTime);

    void Start() override;
    void Finish() override;
    bool IsEnded() override;
    bool IsTargetGone() const override { return m_Target.IsGone(); }
    void Update(float dt) override;

  private:
    ui::CWidgetHandle<ui::CBaseWidget> m_Target;
    float m_Opacity = 0.0f;
    float m_StartOpacity = 0.0f;
    float m_Change = 0.0f;
};
} // namespace QEL::veltrum::helpers
