#include "CAlphaToAction.h"
#include "CBaseWidget.h"
#include "CHideAction.h"
#include "CShowAction.h"

#include <algorithm>
#include <cmath>

namespace QEL::veltrum::helpers
{
namespace
{
// Overshooting curves leave the byte range; a value that is no number at all counts as transparent.
void ApplyOpacity(ui::CBaseWidget* target, float opacity)
{
    if (std::isnan(opacity))
        opacity = 0.0f;
    target->SetOpacity(std::clamp(opacity, 0.0f, 255.0f));
}

float OpacityOf(const ui::CBaseWidget* target) { return static_cast<float>(target->GetColor().GetA()); }
} // namespace

CAlphaToAction* CAlphaToAction::Create(ui::CBaseWidget* target, int easing, float duration, float opacity,
                                       float queueTime)
{
    return new CAlphaToAction(duration, target, opacity, easing, queueTime);
}

CAlphaToAction::CAlphaToAction(float duration, ui::CBaseWidget* target, float opacity, int easing, float queueTime)
    : m_Target(target)
{
    SetEasingType(easing);
    if (!target)
        return;
    SetTiming(duration, queueTime);
    m_Opacity = opacity;
}

void CAlphaToAction::Start()
{
    CBaseAction::Start();
    if (!m_Target)
        return;
    if (GetDuration() == 0.0f)
    {
        ApplyOpacity(m_Target, m_Opacity);
        return;
    }
    m_StartOpacity = OpacityOf(m_Target);
    m_Change = m_Opacity - m_StartOpacity;
}

void CAlphaToAction::Finish()
{
    if (m_Target)
        ApplyOpacity(m_Target, m_Opacity);
}

bool CAlphaToAction::IsEnded() { return GetElapsed() >= GetDuration(); }

void CAlphaToAction::Update(float dt)
{
    if (!m_Target || GetDuration() == 0.0f)
        return;
    StepElapsed(dt);
    ApplyOpacity(m_Target, Ease(m_StartOpacity, m_Change));
}

CShowAction* CShowAction::Create(ui::CBaseWidget* target, int easing, float duration, float queueTime)
{
    return new CShowAction(duration, target, easing, queueTime);
}

CShowAction::CShowAction(float duration, ui::CBaseWidget* target, int easing, float queueTime) : m_Target(target)
{
    SetEasingType(easing);
    if (target)
        SetTiming(duration, queueTime);
}

void CShowAction::Start()
{
    CBaseAction::Start();
    if (!m_Target)
        return;
    if (GetDuration() == 0.0f)
    {
        ApplyOpacity(m_Target, 255.0f);
        m_Target->SetVisible(true);
        return;
    }
    m_Target->SetVisible(true);
    m_StartOpacity = OpacityOf(m_Target);
    m_Change = 255.0f - m_StartOpacity;
}

void CShowAction::Finish()
{
    if (m_Target)
        ApplyOpacity(m_Target, 255.0f);
}

bool CShowAction::IsEnded() { return GetElapsed() >= GetDuration(); }

void CShowAction::Update(float dt)
{
    if (!m_Target || GetDuration() == 0.0f)
        return;
    StepElapsed(dt);
    ApplyOpacity(m_Target, Ease(m_StartOpacity, m_Change));
}

CHideAction* CHideAction::Create(ui::CBaseWidget* target, int easing, float duration, float queueTime)
{
    return new CHideAction(duration, target, easing, queueTime);
}

CHideAction::CHideAction(float duration, ui::CBaseWidget* target, int easing, float queueTime) : m_Target(target)
{
    SetEasingType(easing);
    if (target)
        SetTiming(duration, queueTime);
}

void CHideAction::Start()
{
    CBaseAction::Start();
    if (!m_Target)
        return;
    if (GetDuration() == 0.0f)
    {
        ApplyOpacity(m_Target, 0.0f);
        return;
    }
    m_StartOpacity = OpacityOf(m_Target);
    m_Change = -m_StartOpacity;
}

void CHideAction::Finish()
{
    if (m_Target)
        ApplyOpacity(m_Target, 0.0f);
}

bool CHideAction::IsEnded() { return GetElapsed() >= GetDuration(); }

void CHideAction::Update(float dt)
{
    if (!m_Target || GetDuration() == 0.0f)
        return;
    StepElapsed(dt);
    ApplyOpacity(m_Target, Ease(m_StartOpacity, m_Change));
}
} // namespace QEL::veltrum::helpers
