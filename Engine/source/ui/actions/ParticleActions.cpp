/*
 * Moves the zone origin of a particle emitter to a point, either along a straight line or along a
 * quadratic Bezier curve. Both actions go through the ZoneOrigin property, which converts between
 * the units of the given points and the emitter's own units, so the shared tween steps need not
 * know about scale. Start notes where the origin stands, Update places it along the path and
 * Finish puts it on the end point.
 */
#include "CEmmiterWidget.h"
#include "CMoveToBezierParticleAction.h"
#include "CMoveToParticleAction.h"
#include "MathUtils.h"
#include "WidgetTween.h"

namespace QEL::veltrum::helpers
{
namespace
{
// The origin is kept in the emitter's own units; a zero scale component leaves that component undivided.
Vector ToEmitterUnits(const particles::CEmmiterWidget& emitter, const Vector& point)
{
    // With a scale of 2, a point at x = 100 is stored as 50, and FromEmitterUnits turns it back
    // into 100. The scale is read on each conversion, so a change during a tween takes effect at
    // the next step.
    const Vector scale = emitter.GetScale();
    return Vector(scale.x != 0.0f ? point.x / scale.x : point.x, scale.y != 0.0f ? point.y / scale.y : point.y,
                  scale.z != 0.0f ? point.z / scale.z : point.z);
}

// The stored origin in the units of the points the actions are given, so that a path starts where the
// origin stands.
Vector FromEmitterUnits(const particles::CEmmiterWidget& emitter) { return emitter.GetZoneOrigin() * emitter.GetScale(); }

// The emitter's zone origin as a tween property, in the units of the points the actions are given.
struct ZoneOrigin
{
    using Target = particles::CEmmiterWidget;
    using Value = Vector;
    static Value Get(const Target& emitter) { return FromEmitterUnits(emitter); }
    static void Set(Target& emitter, const Value& point) { emitter.SetZoneOrigin(ToEmitterUnits(emitter, point)); }
};
} // namespace

CMoveToParticleAction::CMoveToParticleAction(float duration, particles::CEmmiterWidget* emitter, const Vector& point,
                                             float queueTime)
    : m_Emitter(emitter)
{
    // The easing is set before the emitter check, so an action without an emitter still has a
    // curve, though neither its timing nor its point is set.
    SetEasingType(EasingType_Linear);
    if (!emitter)
        return;
    SetTiming(duration, queueTime);
    m_Point = point;
}

void CMoveToParticleAction::Start()
{
    CBaseAction::Start();
    tween::StartTo<ZoneOrigin>(*this, m_Emitter.Get(), m_Point, m_Start, m_Change);
}

void CMoveToParticleAction::Finish() { tween::FinishTo<ZoneOrigin>(m_Emitter.Get(), m_Point); }

bool CMoveToParticleAction::IsEnded() { return HasRunOut() || m_Emitter.IsGone(); }

void CMoveToParticleAction::Update(float dt)
{
    if (!AdvanceTween(m_Emitter.Get() != nullptr, dt))
        return;
    tween::SetEased<ZoneOrigin>(*this, *m_Emitter.Get(), m_Start, m_Change);
}

CMoveToBezierParticleAction* CMoveToBezierParticleAction::Create(particles::CEmmiterWidget* emitter, float duration,
                                                                 const Vector& end, const Vector& control, int easing,
                                                                 float queueTime)
{
    return new CMoveToBezierParticleAction(duration, emitter, end, control, easing, queueTime);
}

CMoveToBezierParticleAction::CMoveToBezierParticleAction(float duration, particles::CEmmiterWidget* emitter,
                                                         const Vector& end, const Vector& control, int easing,
                                                         float queueTime)
    : m_Emitter(emitter)
{
    if (!SetUpTween(emitter != nullptr, duration, easing, queueTime))
        return;
    m_End = end;
    m_Control = control;
}

void CMoveToBezierParticleAction::Start()
{
    CBaseAction::Start();
    tween::StartTo<ZoneOrigin>(*this, m_Emitter.Get(), m_End, m_Start, m_Change);
}

void CMoveToBezierParticleAction::Finish() { tween::FinishTo<ZoneOrigin>(m_Emitter.Get(), m_End); }

bool CMoveToBezierParticleAction::IsEnded() { return HasRunOut() || m_Emitter.IsGone(); }

void CMoveToBezierParticleAction::Update(float dt)
{
    if (!AdvanceTween(m_Emitter.Get() != nullptr, dt))
        return;
    // Easing runs over 0 to 1 and serves as the curve parameter, not as a distance. An
    // overshooting easing goes past 1 and carries the origin beyond the end along the same curve.
    const float progress = Ease(0.0f, 1.0f);
    // m_Start + m_Change is the end noted by Start. With x of 0, 100 and 0 for start, control and
    // end, progress 0.5 gives x = 50, so the control point pulls the path without lying on it.
    ZoneOrigin::Set(*m_Emitter.Get(), GetQuadraticBezierPoint(m_Start, m_Control, m_Start + m_Change, progress));
}
} // namespace QEL::veltrum::helpers
