#include "CBaseAction.h"

#include <algorithm>

namespace QEL::veltrum::helpers
{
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
    m_QueueTime = queueTime < 0.0f ? duration : queueTime;
    m_GivenQueueTime = m_QueueTime;
}

float CBaseAction::StepElapsed(float dt)
{
    m_Elapsed = std::min(m_Elapsed + dt, m_Duration);
    return m_Elapsed;
}

float CBaseAction::Ease(float start, float change) const { return m_Easing(m_Elapsed, start, change, m_Duration); }
} // namespace QEL::veltrum::helpers
