/*
 * Shows the credits and keeps their content moving in an endless loop. Each OnShow measures the
 * container's children, builds a fresh action queue from the result and adds it to the window as a
 * child, remembered through m_ScrollQueue. The close button only starts hiding; OnHidden does the
 * rest in a fixed order: save, leave the parent, then call the close function. Init clears that
 * function, so it has to be set after the window has been made.
 */
#include "CCreditsWindow.h"

#include "ShellWindows.h"

#include "CActionQueue.h"
#include "CButtonWidget.h"
#include "CCallbackAction.h"
#include "CGameApplication.h"
#include "CMoveByAction.h"
#include "CWidgetPool.h"

using QEL::Vector;
using QEL::veltrum::helpers::CCallbackAction;
using QEL::veltrum::helpers::CMoveByAction;
using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CWindowWidget;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
constexpr const char* kScreenFile = "xml/screens/common/credits.xml";
constexpr unsigned kOpaque = 255;

CWindowWidget* g_CreditsWindow = nullptr;
} // namespace

// The lowest child is the one with the greatest y, whatever its height; with equal values the
// first one stands. A child at y 1400 with height 136 gives 136 + 1400 + 768 = 2304, three units,
// so 45 seconds. The container then ends at 768 - 2304 = -1536, which puts that child's bottom
// edge exactly at 0.
std::optional<CCreditsWindow::Scroll> CCreditsWindow::MeasureScroll(const CBaseWidget& container)
{
    const CBaseWidget* lowest = nullptr;
    for (const CBaseWidget* child : container.GetChildren())
    {
        const float y = child->GetPosition().y;
        if (y > 0.0f && (!lowest || y > lowest->GetPosition().y))
            lowest = child;
    }
    if (!lowest)
        return std::nullopt;
    Scroll scroll;
    scroll.distance = lowest->GetSize().y + lowest->GetPosition().y + kScrollUnit;
    scroll.seconds = scroll.distance / kScrollUnit * kSecondsPerUnit;
    return scroll;
}

CCreditsWindow* CCreditsWindow::GetInstance()
{
    if (!g_CreditsWindow)
    {
        g_CreditsWindow = Create();
        RememberShellWindow(&g_CreditsWindow);
    }
    // The cast holds as long as nothing but a window from Create is stored in the pointer.
    return static_cast<CCreditsWindow*>(g_CreditsWindow);
}

CCreditsWindow* CCreditsWindow::Create()
{
    auto* window = new CCreditsWindow();
    window->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(window);
    return window;
}

CCreditsWindow::~CCreditsWindow() { m_CloseCallback = nullptr; }

void CCreditsWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromXML(kScreenFile);
    m_Container = GetChildByTag(kContainer, true);
    m_CloseCallback = nullptr;
    m_ScrollQueue.Reset();
    if (auto* close = dynamic_cast<CButtonWidget*>(GetChildByTag(kCloseButton, true)))
        close->SetCallback([this](CBaseWidget*, CButtonWidget_EventType event) {
            if (event == QEL::veltrum::ui::CButtonWidget_EventType_Click)
                Hide();
        });
}

void CCreditsWindow::OnRenderChange(RenderChangeType change)
{
    if (change != RenderChangeType_AfterReset || !g_GameApplication)
        return;
    SetSize(g_GameApplication->GetSystemInfo().GetScreenSize());
    ApplyAnchorLayout();
}

ReturnCodes CCreditsWindow::Draw(QEL::CRenderState& state)
{
    CWindowWidget::Draw(state);
    return GetOwnColor().GetA() == kOpaque ? QEL::veltrum::ui::ReturnCodes_Handled : QEL::veltrum::ui::ReturnCodes_None;
}

CActionQueue* CCreditsWindow::GetScrollQueue() const
{
    // A queue that has been destroyed may still be reachable through the handle while it waits for
    // deletion; it counts as gone.
    CActionQueue* queue = m_ScrollQueue.Get();
    return queue && !queue->IsMarkedForDeletion() ? queue : nullptr;
}

void CCreditsWindow::OnShow()
{
    // The old scroll has to end first, or two queues would move the same container at once.
    if (CActionQueue* previous = GetScrollQueue())
        previous->Destroy();
    m_ScrollQueue.Reset();
    if (!m_Container)
        return;
    const std::optional<Scroll> scroll = MeasureScroll(*m_Container);
    if (!scroll)
        return;
    CActionQueue* queue = CActionQueue::Create();
    // The move is relative, so each pass first puts the container back at y = 768. Without that
    // the second pass would start where the first ended, with the content already above the
    // screen.
    queue->AddActions({new CCallbackAction([this] {
                           if (m_Container)
                               m_Container->SetPositionF(0.0f, kScrollUnit, 0.0f);
                       }),
                       new CMoveByAction(scroll->seconds, m_Container, Vector(0.0f, -scroll->distance, 0.0f),
                                         QEL::veltrum::helpers::EasingType_Linear, -1.0f)});
    queue->SetRepeatType(QEL::veltrum::ui::RepeatType_Unlimited, 0);
    AddChild(queue);
    m_ScrollQueue = QEL::veltrum::ui::CWidgetHandle<CActionQueue>(queue);
}

void CCreditsWindow::PlayShowAnimation()
{
    SetOpacity(float(kOpaque));
    SetScaleOne(1.0f);
    OnScaleChanged();
}

void CCreditsWindow::OnHidden()
{
    if (g_GameApplication)
        g_GameApplication->GetPlayersManager().SaveCurrent();
    if (CBaseWidget* parent = GetParent())
        parent->RemoveChild(this);
    // Taken first: the function may set a new one for the next time the credits close.
    const std::function<void()> closed = std::move(m_CloseCallback);
    // A moved-from std::function may hold anything, so it is emptied explicitly; otherwise the
    // same function could run again at the next close.
    m_CloseCallback = nullptr;
    if (closed)
        closed();
}
