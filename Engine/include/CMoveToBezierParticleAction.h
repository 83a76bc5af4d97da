#pragma once
// Moves a particle emitter's zone origin along a quadratic Bezier curve to an end point, bent by a control
// point; the curve eases the progress along the path. Points are in the emitter's parent's units and are
// divided by the emitter's scale.

#include "CBaseAction.h"
#include "CWidgetHandle.h"
#include "Vector.h"

namespace QEL::veltrum::particles
{
class CEmmiterWidget;
}

namespace QEL::veltrum::helpers
{
class CMoveToBezierParticleAction : public CBaseAction
{
  public:
    static CMoveToBezierParticleAction* Create(particles::CEmmiterWidget* emitter, float duration, const Vector& end,
                                               const Vector& control, int easing, float queueTime);

    CMoveToBezierParticleAction(float duration, particles::CEmmiterWidget* emitter, const Vector& end,
                                const Vector& control, int easing, float queueTime);

    void Start() override;
    void Finish() override;
    bool IsEnded() override;
    bool IsTargetGone() const override { return m_Emitter.IsGone(); }
    void Update(float dt) override;

  private:
    ui::CWidgetHandle<particles::CEmmiterWidget> m_Emitter;
    Vector m_End;
    Vector m_Control;
    Vector m_Start;
    Vector m_Change;
};
} // namespace QEL::veltrum::helpers
