#pragma once
// Scales a widget to a scale; x and y are eased, the end state sets the whole vector.

#include "CBaseAction.h"
#include "CWidgetHandle.h"
#include "Vector.h"

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

namespace QEL::veltrum::helpers
{
class CScaleToAction : public CBaseAction
{
  public:
    static CScaleToAction* Create(ui::CBaseWidget* target, float duration, const Vector& scale, int easing,
                                  float queueTime);

    CScaleToAction(float duration, ui::CBaseWidget* target, const Vector& scale, int easing, float queueTime);

    void Start() override;
    void Finish() override;
    bool IsEnded() override;
    bool IsTargetGone() const override { return m_Target.IsGone(); }
    void Update(float dt) override;

  private:
    ui::CWidgetHandle<ui::CBaseWidget> m_Target;
    Vector m_Scale;
    Vector m_StartScale;
    Vector m_Change;
};
} // namespace QEL::veltrum::helpers
