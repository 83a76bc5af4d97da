/*
 * Keeps the timing of an action that runs in a queue. Advance counts the queue time, which tells
 * when the next action may start, while tweens count their own elapsed time through AdvanceTween
 * and read the eased value with Ease. Reset prepares an action to run again.
 */
#include "CBaseAction.h"

#include <algorithm>

namespace QEL::veltrum::helpers
{
namespace
{
CBaseAction::DeletionListener actionDeletionListener = nullptr;
}

void CBaseAction::SetDeletionListener(DeletionListener listener) { actionDeletionListener = listener; }

CBaseAction::~CBaseAction()
{
    // Derived parts are already destroyed here, so the listener may treat the pointer only as a
    // CBaseAction.
    if (actionDeletionListener)
        actionDeletionListener(this);
}

CBaseAction* CBaseAction::ScriptCreate() { return new CBaseAction(); }

void CBaseAction::Start()
{
    m_QueueTimer = 0.0f;
    m_Started = true;
}

void CBaseAction::Reset()
{
    m_Started = false;
    m_QueueTimePassed = false;
    m_QueueTimer = 0.0f;
    m_Elapsed = 0.0f;
    m_QueueTime = m_GivenQueueTime < 0.0f ? m_Duration : m_GivenQueueTime;
}

void CBaseAction::Advance(float dt)
{
    m_QueueTimer += dt;
    if (m_QueueTimer >= m_QueueTime)
        m_QueueTimePassed = true;
    Update(dt);
}

void CBaseAction::SelectEasing()
{
    // A type without a curve keeps the previous one.
    if (EasingFunction curve = GetEasingFunction(m_EasingType))
        m_Easing = curve;
}

void CBaseAction::SetEasingType(int type)
{
    m_EasingType = type;
    SelectEasing();
}

void CBaseAction::SetTiming(float duration, float queueTime)
{
    m_Duration = duration;
    // A negative queue time means the whole duration: (2, -1) makes the next action wait 2.
    m_QueueTime = queueTime < 0.0f ? duration : queueTime;
    m_GivenQueueTime = m_QueueTime;
}

bool CBaseAction::SetUpTween(bool hasTarget, float duration, int easing, float queueTime)
{
    SetEasingType(easing);
    if (hasTarget)
        SetTiming(duration, queueTime);
    return hasTarget;
}

bool CBaseAction::AdvanceTween(bool hasTarget, float dt)
{
    if (!hasTarget || m_Duration == 0.0f)
        return false;
    StepElapsed(dt);
    return true;
}

float CBaseAction::StepElapsed(float dt)
{
    // Stops exactly at the duration, so a long frame cannot overshoot the end value.
    m_Elapsed = std::min(m_Elapsed + dt, m_Duration);
    return m_Elapsed;
}

float CBaseAction::Ease(float start, float change) const { return m_Easing(m_Elapsed, start, change, m_Duration); }
} // namespace QEL::veltrum::helpers
