/*
 * Shows the goals of a level in two windows, normal and relaxed, that share one setup: load the
 * screen and let the close button hide it. The normal window also looks up its three text widgets
 * in Init, and SetGoals writes into them, so Init has to come first. Both fill the level caption
 * in OnShow from the links handed in, which must therefore be set before the window is shown.
 */
#include "CNormalGoalsWindow.h"

#include "CRelaxedGoalsWindow.h"
#include "MahjongWindows.h"

#include "shell/windows/ShellWindows.h"

#include "CButtonWidget.h"

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
CWindowWidget* g_NormalGoalsWindow = nullptr;
CWindowWidget* g_RelaxedGoalsWindow = nullptr;

// Both goals windows: the screen file, and the close button hides the window.
void SetUpGoalsWindow(CWindowWidget& window, const char* screenFile, int closeButton)
{
    window.RemoveAllChildren();
    // Qualified to call the base version directly; the windows' own Init calls this function, so a
    // virtual call would never return.
    window.CWindowWidget::Init();
    window.SetPersistent(true);
    window.LoadFromXML(screenFile);
    // If the tag is absent or isn't a button, the cast gives null and no callback is set.
    if (auto* close = dynamic_cast<CButtonWidget*>(window.GetChildByTag(closeButton, true)))
        close->SetCallback([&window](CBaseWidget*, CButtonWidget_EventType event) {
            if (event == QEL::veltrum::ui::CButtonWidget_EventType_Click)
                window.Hide();
        });
}
} // namespace

CNormalGoalsWindow* CNormalGoalsWindow::GetInstance() { return GetShellWindow<CNormalGoalsWindow>(g_NormalGoalsWindow); }

CNormalGoalsWindow* CNormalGoalsWindow::Find() { return static_cast<CNormalGoalsWindow*>(g_NormalGoalsWindow); }

CNormalGoalsWindow* CNormalGoalsWindow::Create() { return MakeShellWindow<CNormalGoalsWindow>(); }

void CNormalGoalsWindow::Init()
{
    SetUpGoalsWindow(*this, kScreenFile, kCloseButton);
    // Same order as the values in SetGoals, which pairs the two arrays by index.
    const int tags[] = {kGoldText, kTwoStarsText, kThreeStarsText};
    for (int i = 0; i < 3; ++i)
        m_Texts[i] = GetChildByTag(tags[i], true);
}

void CNormalGoalsWindow::OnShow() { FillLevelCaption(*this, m_Level); }

void CNormalGoalsWindow::SetGoals(int goldTiles, int minSteps, int maxSteps)
{
    // The step goals swap places against the parameters, since the two-star text comes before the
    // three-star one: SetGoals(4, 30, 40) writes 4, 40 and 30.
    const int values[] = {goldTiles, maxSteps, minSteps};
    for (int i = 0; i < 3; ++i)
        FillTextTemplate(m_Texts[i], L"%s", std::to_wstring(values[i]));
}

CRelaxedGoalsWindow* CRelaxedGoalsWindow::GetInstance()
{
    return GetShellWindow<CRelaxedGoalsWindow>(g_RelaxedGoalsWindow);
}

CRelaxedGoalsWindow* CRelaxedGoalsWindow::Find() { return static_cast<CRelaxedGoalsWindow*>(g_RelaxedGoalsWindow); }

CRelaxedGoalsWindow* CRelaxedGoalsWindow::Create() { return MakeShellWindow<CRelaxedGoalsWindow>(); }

void CRelaxedGoalsWindow::Init() { SetUpGoalsWindow(*this, kScreenFile, kCloseButton); }

void CRelaxedGoalsWindow::OnShow() { FillLevelCaption(*this, m_Level); }
