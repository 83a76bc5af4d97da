/*
 * Fades a widget's opacity to a given value, to 255 or to 0. The constructor hands the timing and
 * curve to SetUpTween, Start notes the current opacity and the way to the end, Update writes the
 * eased value and Finish writes the end itself. The target can disappear while an action runs,
 * which IsEnded reports as an end.
 */
#include "CAlphaToAction.h"
#include "CBaseWidget.h"
#include "CHideAction.h"
#include "CShowAction.h"
#include "WidgetTween.h"

namespace QEL::veltrum::helpers
{
CAlphaToAction* CAlphaToAction::Create(ui::CBaseWidget* target, int easing, float duration, float opacity,
                                       float queueTime)
{
    // The constructor takes its arguments in another order than Create. Numbers convert to each
    // other silently, so a swapped pair would still compile.
    return new CAlphaToAction(duration, target, opacity, easing, queueTime);
}

CAlphaToAction::CAlphaToAction(float duration, ui::CBaseWidget* target, float opacity, int easing, float queueTime)
    : m_Target(target)
{
    if (!SetUpTween(target != nullptr, duration, easing, queueTime))
        return;
    m_Opacity = opacity;
}

void CAlphaToAction::Start()
{
    CBaseAction::Start();
    // From 200 to 50 this stores a start of 200 and a change of -150, so a linear curve stands at
    // 125 halfway.
    tween::StartTo<tween::Opacity>(*this, m_Target.Get(), m_Opacity, m_StartOpacity, m_Change);
}

void CAlphaToAction::Finish() { tween::FinishTo<tween::Opacity>(m_Target.Get(), m_Opacity); }

bool CAlphaToAction::IsEnded() { return HasRunOut() || m_Target.IsGone(); }

void CAlphaToAction::Update(float dt)
{
    if (!AdvanceTween(m_Target.Get() != nullptr, dt))
        return;
    // The target is dereferenced without another check, so AdvanceTween has to return false when
    // it is told there is no target.
    tween::SetEased<tween::Opacity>(*this, *m_Target.Get(), m_StartOpacity, m_Change);
}

CShowAction* CShowAction::Create(ui::CBaseWidget* target, int easing, float duration, float queueTime)
{
    return new CShowAction(duration, target, easing, queueTime);
}

CShowAction::CShowAction(float duration, ui::CBaseWidget* target, int easing, float queueTime) : m_Target(target)
{
    SetUpTween(target != nullptr, duration, easing, queueTime);
}

void CShowAction::Start()
{
    CBaseAction::Start();
    if (m_Target.Get())
        m_Target.Get()->SetVisible(true);
    tween::StartTo<tween::Opacity>(*this, m_Target.Get(), 255.0f, m_StartOpacity, m_Change);
}

void CShowAction::Finish() { tween::FinishTo<tween::Opacity>(m_Target.Get(), 255.0f); }

bool CShowAction::IsEnded() { return HasRunOut() || m_Target.IsGone(); }

void CShowAction::Update(float dt)
{
    if (!AdvanceTween(m_Target.Get() != nullptr, dt))
        return;
    tween::SetEased<tween::Opacity>(*this, *m_Target.Get(), m_StartOpacity, m_Change);
}

CHideAction* CHideAction::Create(ui::CBaseWidget* target, int easing, float duration, float queueTime)
{
    return new CHideAction(duration, target, easing, queueTime);
}

CHideAction::CHideAction(float duration, ui::CBaseWidget* target, int easing, float queueTime) : m_Target(target)
{
    SetUpTween(target != nullptr, duration, easing, queueTime);
}

// The fade ends at opacity 0, and this class does not call SetVisible, so showing the widget again
// is a matter of opacity here.
void CHideAction::Start()
{
    CBaseAction::Start();
    tween::StartTo<tween::Opacity>(*this, m_Target.Get(), 0.0f, m_StartOpacity, m_Change);
}

void CHideAction::Finish() { tween::FinishTo<tween::Opacity>(m_Target.Get(), 0.0f); }

bool CHideAction::IsEnded() { return HasRunOut() || m_Target.IsGone(); }

void CHideAction::Update(float dt)
{
    if (!AdvanceTween(m_Target.Get() != nullptr, dt))
        return;
    tween::SetEased<tween::Opacity>(*this, *m_Target.Get(), m_StartOpacity, m_Change);
}
} // namespace QEL::veltrum::helpers
