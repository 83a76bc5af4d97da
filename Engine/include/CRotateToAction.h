#pragma once
// Turns a widget to an angle in degrees, the way the increasing flag says: upwards (never a negative turn)
// or downwards (never a positive one), through 360 when needed.

#include "CBaseAction.h"
#include "CWidgetHandle.h"

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

namespace QEL::veltrum::helpers
{
class CRotateToAction : public CBaseAction
{
  public:
    CRotateToAction(float duration, ui::CBaseWidget* target, float angle, bool increasing, int easing,
                    float queueTime);

    void Start() override;
    void Finish() override;
    bool IsEnded() override;
    bool IsTargetGone() const override { return m_Target.IsGone(); }
    void Update(float dt) override;

    // The signed turn from one angle to another in the given direction, both in [0, 360).
    static float GetTurn(float from, float to, bool increasing);

  private:
    ui::CWidgetHandle<ui::CBaseWidget> m_Target;
    float m_Angle = 0.0f;
    bool m_Increasing = true;
    float m_StartAngle = 0.0f;
    float m_Change = 0.0f;
};
} // namespace QEL::veltrum::helpers
