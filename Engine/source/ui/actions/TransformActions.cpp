#include "CBaseWidget.h"
#include "CMoveByAction.h"
#include "CMoveToAction.h"
#include "CMoveToBezierAction.h"
#include "CRotateToAction.h"
#include "CScaleByAction.h"
#include "CScaleToAction.h"
#include "MathUtils.h"

namespace QEL::veltrum::helpers
{
CRotateToAction::CRotateToAction(float duration, ui::CBaseWidget* target, float angle, bool increasing, int easing,
                                 float queueTime)
    : m_Target(target), m_Increasing(increasing)
{
    SetEasingType(easing);
    if (!target)
        return;
    SetTiming(duration, queueTime);
    m_Angle = angle;
}

float CRotateToAction::GetTurn(float from, float to, bool increasing)
{
    if (increasing)
        return to >= from ? to - from : 360.0f - from + to;
    return from >= to ? to - from : -(from + 360.0f - to);
}

void CRotateToAction::Start()
{
    CBaseAction::Start();
    if (!m_Target)
        return;
    if (GetDuration() == 0.0f)
    {
        m_Target->SetRotation(m_Angle);
        return;
    }
    m_StartAngle = m_Target->GetRotation();
    m_Change = GetTurn(m_StartAngle, m_Angle, m_Increasing);
}

void CRotateToAction::Finish()
{
    if (m_Target)
        m_Target->SetRotation(m_Angle);
}

bool CRotateToAction::IsEnded() { return GetElapsed() >= GetDuration(); }

void CRotateToAction::Update(float dt)
{
    if (!m_Target || GetDuration() == 0.0f)
        return;
    StepElapsed(dt);
    m_Target->SetRotation(Ease(m_StartAngle, m_Change));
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
    SetEasingType(easing);
    if (!target)
        return;
    SetTiming(duration, queueTime);
    m_Scale = scale;
}

void CScaleToAction::Start()
{
    CBaseAction::Start();
    if (!m_Target)
        return;
    if (GetDuration() == 0.0f)
    {
        m_Target->SetScale(m_Scale);
        return;
    }
    m_StartScale = m_Target->GetScale();
    m_Change = m_Scale - m_StartScale;
}

void CScaleToAction::Finish()
{
    if (m_Target)
        m_Target->SetScale(m_Scale);
}

bool CScaleToAction::IsEnded() { return GetElapsed() >= GetDuration(); }

void CScaleToAction::Update(float dt)
{
    if (!m_Target || GetDuration() == 0.0f)
        return;
    StepElapsed(dt);
    m_Target->SetScale(Vector(Ease(m_StartScale.x, m_Change.x), Ease(m_StartScale.y, m_Change.y), 0.0f));
}

CScaleByAction::CScaleByAction(float duration, ui::CBaseWidget* target, const Vector& change, int easing,
                               float queueTime)
    : m_Target(target)
{
    SetEasingType(easing);
    if (!target)
        return;
    SetTiming(duration, queueTime);
    m_Change = change;
}

void CScaleByAction::Start()
{
    CBaseAction::Start();
    if (!m_Target)
        return;
    m_StartScale = m_Target->GetScale();
    m_HasStart = true;
    if (GetDuration() == 0.0f)
        m_Target->SetScale(m_StartScale + m_Change);
}

void CScaleByAction::Finish()
{
    if (!m_Target)
        return;
    const Vector start = m_HasStart ? m_StartScale : m_Target->GetScale();
    m_Target->SetScale(start + m_Change);
}

bool CScaleByAction::IsEnded() { return GetElapsed() >= GetDuration(); }

void CScaleByAction::Update(float dt)
{
    if (!m_Target || GetDuration() == 0.0f)
        return;
    StepElapsed(dt);
    m_Target->SetScale(Vector(Ease(m_StartScale.x, m_Change.x), Ease(m_StartScale.y, m_Change.y), 0.0f));
}

CMoveToAction::CMoveToAction(float duration, ui::CBaseWidget* target, const Vector& position, int easing,
                             float queueTime)
    : m_Target(target)
{
    SetEasingType(easing);
    if (!target)
        return;
    SetTiming(duration, queueTime);
    m_Position = position;
}

void CMoveToAction::Start()
{
    CBaseAction::Start();
    if (!m_Target)
        return;
    if (GetDuration() == 0.0f)
    {
        m_Target->SetPosition(m_Position);
        return;
    }
    m_StartPosition = m_Target->GetPosition();
    m_Change = m_Position - m_StartPosition;
}

void CMoveToAction::Finish()
{
    if (m_Target)
        m_Target->SetPosition(m_Position);
}

bool CMoveToAction::IsEnded() { return GetElapsed() >= GetDuration(); }

void CMoveToAction::Update(float dt)
{
    if (!m_Target || GetDuration() == 0.0f)
        return;
    StepElapsed(dt);
    m_Target->SetPosition(
        Vector(Ease(m_StartPosition.x, m_Change.x), Ease(m_StartPosition.y, m_Change.y), 0.0f));
}

CMoveByAction::CMoveByAction(float duration, ui::CBaseWidget* target, const Vector& change, int easing,
                             float queueTime)
    : m_Target(target)
{
    SetEasingType(easing);
    if (!target)
        return;
    SetTiming(duration, queueTime);
    m_Change = change;
}

void CMoveByAction::Start()
{
    CBaseAction::Start();
    if (!m_Target)
        return;
    m_StartPosition = m_Target->GetPosition();
    m_HasStart = true;
    if (GetDuration() == 0.0f)
        m_Target->SetPosition(m_StartPosition + m_Change);
}

void CMoveByAction::Finish()
{
    if (!m_Target)
        return;
    const Vector start = m_HasStart ? m_StartPosition : m_Target->GetPosition();
    m_Target->SetPosition(start + m_Change);
}

bool CMoveByAction::IsEnded() { return GetElapsed() >= GetDuration(); }

void CMoveByAction::Update(float dt)
{
    if (!m_Target || GetDuration() == 0.0f)
        return;
    StepElapsed(dt);
    m_Target->SetPosition(
        Vector(Ease(m_StartPosition.x, m_Change.x), Ease(m_StartPosition.y, m_Change.y), 0.0f));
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
    SetEasingType(easing);
    if (!target)
        return;
    SetTiming(duration, queueTime);
    m_End = end;
    m_Control = control;
}

void CMoveToBezierAction::Start()
{
    CBaseAction::Start();
    if (!m_Target)
        return;
    if (GetDuration() == 0.0f)
    {
        m_Target->SetPosition(m_End);
        return;
    }
    m_StartPosition = m_Target->GetPosition();
    m_Change = m_End - m_StartPosition;
}

void CMoveToBezierAction::Finish()
{
    if (m_Target)
        m_Target->SetPosition(m_End);
}

bool CMoveToBezierAction::IsEnded() { return GetElapsed() >= GetDuration(); }

void CMoveToBezierAction::Update(float dt)
{
    if (!m_Target || GetDuration() == 0.0f)
        return;
    StepElapsed(dt);
    const float progress = Ease(0.0f, 1.0f);
    m_Target->SetPosition(GetQuadraticBezierPoint(m_StartPosition, m_Control, m_StartPosition + m_Change, progress));
}
} // namespace QEL::veltrum::helpers
