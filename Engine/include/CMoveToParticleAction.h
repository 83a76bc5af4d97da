#pragma once
// Moves a particle emitter's zone origin to a point in a straight line at constant speed, so that new particles
// are born along the way (an emitter trailing a flying tile). The point is in the emitter's parent's units and
// is divided by the emitter's scale.

#include "CBaseAction.h"
#include "CWidgetHandle.h"
#include "Vector.h"

namespace QEL::veltrum::particles
{
class CEmmiterWidget;
}

namespace QEL::veltrum::helpers
{
class CMoveToParticleAction : public CBaseAction
{
  public:
    CMoveToParticleAction(float duration, particles::CEmmiterWidget* emitter, const Vector& point, float queueTime);

    void Start() override;
    void Finish() override;
    bool IsEnded() override;
    bool IsTargetGone() const override { return m_Emitter.IsGone(); }
    void Update(float dt) override;

  private:
    ui::CWidgetHandle<particles::CEmmiterWidget> m_Emitter;
    Vector m_Point;
    Vector m_Start;
    Vector m_Change;
};
} // namespace QEL::veltrum::helpers
