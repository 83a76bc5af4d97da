/*
 * Rotates, scales and moves widgets over time. The constructors hand timing and curve to
 * SetUpTween, Start captures the widget's current state, Update writes eased values between start
 * and end, and Finish writes the end directly. The "to" actions have a fixed end, while the "by"
 * actions depend on the start they captured and keep m_HasStart to know whether there is one. Each
 * action also counts as ended once its target is gone.
 */
#include "CBaseWidget.h"
#include "CMoveByAction.h"
#include "CMoveToAction.h"
#include "CMoveToBezierAction.h"
#include "CRotateToAction.h"
#include "CScaleByAction.h"
#include "CScaleToAction.h"
#include "MathUtils.h"
#include "WidgetTween.h"

namespace QEL::veltrum::helpers
{
CRotateToAction::CRotateToAction(float duration, ui::CBaseWidget* target, float angle, bool increasing, int easing,
                                 float queueTime)
    : m_Target(target), m_Increasing(increasing)
{
    if (!SetUpTween(target != nullptr, duration, easing, queueTime))
        return;
    m_Angle = angle;
}

// Gives the signed turn that reaches the end angle in the wanted direction, for angles within one
// turn of 0 to 360. From 350 to 10 it is 360 - 350 + 10 = 20 when increasing and -340 when
// decreasing. Equal angles give 0, not a full circle.
float CRotateToAction::GetTurn(float from, float to, bool increasing)
{
    if (increasing)
        return to >= from ? to - from : 360.0f - from + to;
    return from >= to ? to - from : -(from + 360.0f - to);
}

void CRotateToAction::Start()
{
    CBaseAction::Start();
    if (!m_Target.Get())
        return;
    // Without a duration the end is set at once, and start and change stay unset because there is
    // no path to ease along.
    if (GetDuration() == 0.0f)
    {
        m_Target.Get()->SetRotation(m_Angle);
        return;
    }
    m_StartAngle = m_Target.Get()->GetRotation();
    // The shared StartTo would take the plain difference of the angles, which ignores the
    // direction, so the change is worked out here.
    m_Change = GetTurn(m_StartAngle, m_Angle, m_Increasing);
}

void CRotateToAction::Finish()
{
    // A turn across 360 runs past it, as from 350 to 370 for an end of 10. Setting m_Angle brings
    // the rotation back to the value that was asked for.
    if (m_Target.Get())
        m_Target.Get()->SetRotation(m_Angle);
}

bool CRotateToAction::IsEnded() { return HasRunOut() || m_Target.IsGone(); }

void CRotateToAction::Update(float dt)
{
    if (!AdvanceTween(m_Target.Get() != nullptr, dt))
        return;
    m_Target.Get()->SetRotation(Ease(m_StartAngle, m_Change));
}

CScaleToAction* CScaleToAction::Create(ui::CBaseWidget* target, float duration, const Vector& scale, int easing,
                                       float queueTime)
{
    return new CScaleToAction(duration, target, scale, easing, queueTime);
}

CScaleToAction::CScaleToAction(float duration, ui::CBaseWidget* target, const Vector& scale, int easing,
                               float queueTime)
    : m_Target(target)
{
    if (!SetUpTween(target != nullptr, duration, easing, queueTime))
        return;
    m_Scale = scale;
}

void CScaleToAction::Start()
{
    CBaseAction::Start();
    tween::StartTo<tween::Scale>(*this, m_Target.Get(), m_Scale, m_StartScale, m_Change);
}

void CScaleToAction::Finish() { tween::FinishTo<tween::Scale>(m_Target.Get(), m_Scale); }

bool CScaleToAction::IsEnded() { return HasRunOut() || m_Target.IsGone(); }

void CScaleToAction::Update(float dt)
{
    if (!AdvanceTween(m_Target.Get() != nullptr, dt))
        return;
    tween::SetEased<tween::Scale>(*this, *m_Target.Get(), m_StartScale, m_Change);
}

CScaleByAction::CScaleByAction(float duration, ui::CBaseWidget* target, const Vector& change, int easing,
                               float queueTime)
    : m_Target(target)
{
    if (!SetUpTween(target != nullptr, duration, easing, queueTime))
        return;
    // This is an amount to add, not an end. The end is not known until Start has read the widget's
    // scale.
    m_Change = change;
}

void CScaleByAction::Start()
{
    CBaseAction::Start();
    // Start reads the scale anew each time, so running the action again adds the change again: 1
    // becomes 1.5 and then 2 with a change of 0.5.
    tween::StartBy<tween::Scale>(*this, m_Target.Get(), m_Change, m_StartScale, m_HasStart);
}

// Adds the change to the captured start, not to the current scale. With a start of 1 and a change
// of 0.5, finishing halfway at 1.25 gives 1.5 and not 1.75.
void CScaleByAction::Finish() { tween::FinishBy<tween::Scale>(m_Target.Get(), m_Change, m_StartScale, m_HasStart); }

bool CScaleByAction::IsEnded() { return HasRunOut() || m_Target.IsGone(); }

void CScaleByAction::Update(float dt)
{
    if (!AdvanceTween(m_Target.Get() != nullptr, dt))
        return;
    tween::SetEased<tween::Scale>(*this, *m_Target.Get(), m_StartScale, m_Change);
}

CMoveToAction::CMoveToAction(float duration, ui::CBaseWidget* target, const Vector& position, int easing,
                             float queueTime)
    : m_Target(target)
{
    if (!SetUpTween(target != nullptr, duration, easing, queueTime))
        return;
    m_Position = position;
}

void CMoveToAction::Start()
{
    CBaseAction::Start();
    // The path is fixed here, so a position set by other code during the move is overwritten by
    // the next update.
    tween::StartTo<tween::Position>(*this, m_Target.Get(), m_Position, m_StartPosition, m_Change);
}

void CMoveToAction::Finish() { tween::FinishTo<tween::Position>(m_Target.Get(), m_Position); }

bool CMoveToAction::IsEnded() { return HasRunOut() || m_Target.IsGone(); }

void CMoveToAction::Update(float dt)
{
    if (!AdvanceTween(m_Target.Get() != nullptr, dt))
        return;
    tween::SetEased<tween::Position>(*this, *m_Target.Get(), m_StartPosition, m_Change);
}

CMoveByAction::CMoveByAction(float duration, ui::CBaseWidget* target, const Vector& change, int easing,
                             float queueTime)
    : m_Target(target)
{
    if (!SetUpTween(target != nullptr, duration, easing, queueTime))
        return;
    m_Change = change;
}

void CMoveByAction::Start()
{
    CBaseAction::Start();
    tween::StartBy<tween::Position>(*this, m_Target.Get(), m_Change, m_StartPosition, m_HasStart);
}

// Without a start the change goes onto the present position, so a move finished before it began
// still shifts the widget by the full amount.
void CMoveByAction::Finish() { tween::FinishBy<tween::Position>(m_Target.Get(), m_Change, m_StartPosition, m_HasStart); }

bool CMoveByAction::IsEnded() { return HasRunOut() || m_Target.IsGone(); }

void CMoveByAction::Update(float dt)
{
    if (!AdvanceTween(m_Target.Get() != nullptr, dt))
        return;
    tween::SetEased<tween::Position>(*this, *m_Target.Get(), m_StartPosition, m_Change);
}

CMoveToBezierAction* CMoveToBezierAction::Create(ui::CBaseWidget* target, float duration, const Vector& end,
                                                 const Vector& control, int easing, float queueTime)
{
    return new CMoveToBezierAction(duration, target, end, control, easing, queueTime);
}

CMoveToBezierAction::CMoveToBezierAction(float duration, ui::CBaseWidget* target, const Vector& end,
                                         const Vector& control, int easing, float queueTime)
    : m_Target(target)
{
    if (!SetUpTween(target != nullptr, duration, easing, queueTime))
        return;
    m_End = end;
    m_Control = control;
}

void CMoveToBezierAction::Start()
{
    CBaseAction::Start();
    tween::StartTo<tween::Position>(*this, m_Target.Get(), m_End, m_StartPosition, m_Change);
}

void CMoveToBezierAction::Finish() { tween::FinishTo<tween::Position>(m_Target.Get(), m_End); }

bool CMoveToBezierAction::IsEnded() { return HasRunOut() || m_Target.IsGone(); }

void CMoveToBezierAction::Update(float dt)
{
    if (!AdvanceTween(m_Target.Get() != nullptr, dt))
        return;
    // One eased progress drives the whole point, so x and y stay on the same curve. Easing them
    // separately would ignore the control point.
    const float progress = Ease(0.0f, 1.0f);
    m_Target.Get()->SetPosition(GetQuadraticBezierPoint(m_StartPosition, m_Control, m_StartPosition + m_Change, progress));
}
} // namespace QEL::veltrum::helpers
