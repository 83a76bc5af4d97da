#pragma once
// Moves a widget along a quadratic Bezier curve from where it stands to an end point, bent by a control
// point; the curve eases the progress along the path.

#include "CBaseAction.h"
#include "CWidgetHandle.h"
#include "Vector.h"

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

namespace QEL::veltrum::helpers
{
class CMoveToBezierAction : public CBaseAction
{
  public:
    static CMoveToBezierAction* Create(ui::CBaseWidget* target, float duration, const Vector& end,
                                       const Vector& control, int easing, float queueTime);

    CMoveToBezierAction(float duration, ui::CBaseWidget* target, const Vector& end, const Vector& control, int easing,
                        float queueTime);

    void Start() override;
    void Finish() override;
    bool IsEnded() override;
    bool IsTargetGone() const override { return m_Target.IsGone(); }
    void Update(float dt) override;

  private:
    ui::CWidgetHandle<ui::CBaseWidget> m_Target;
    Vector m_End;
    Vector m_Control;
    Vector m_StartPosition;
    Vector m_Change;
};
} // namespace QEL::veltrum::helpers
