/*
 * Runs the win windows of normal and relaxed levels on one shared base. SetUp loads the screen and
 * wires the buttons; next and replay only record a choice and hide the window, and OnHidden then
 * runs the matching link of the level. The level list opens without hiding the window. The scene
 * hands in the level links first, because the caption, the step goals and the links to run are all
 * read from them.
 */
#include "CMahjongWinWindow.h"

#include "CNormalWinWindow.h"
#include "CRelaxedWinWindow.h"
#include "MahjongWindows.h"

#include "shell/windows/ShellWindows.h"

#include "CGameApplication.h"
#include "CSoundManager.h"

#include <string>

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
// Kept as base pointers for the shell window helpers; Find casts them back, which holds because
// each is filled only through its own class's GetInstance.
CWindowWidget* g_NormalWinWindow = nullptr;
CWindowWidget* g_RelaxedWinWindow = nullptr;
} // namespace

void CMahjongWinWindow::SetUp(const char* screenFile)
{
    // A second SetUp starts from an empty window, so the screen's widgets are not doubled.
    RemoveAllChildren();
    // The qualified name bypasses virtual dispatch: both windows override Init to call SetUp, and
    // a virtual call would recurse without end.
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromXML(screenFile);
    SetEscClose(false);
    m_Choice = kNoChoice;
    OnClickOf(GetChildByTag(kNextButton, true), [this] {
        m_Choice = kNextLevel;
        Hide();
    });
    OnClickOf(GetChildByTag(kReplayButton, true), [this] {
        m_Choice = kReplay;
        Hide();
    });
    OnClickOf(GetChildByTag(kLevelListButton, true), [this] { ShowLevelList(); });
}

void CMahjongWinWindow::OnShow()
{
    // Clears what an earlier showing left, so a window hidden without a button press runs no link.
    m_Choice = kNoChoice;
    BringSelectionWindowsTo(m_Level);
    FillLevelCaption(*this, m_Level);
}

void CMahjongWinWindow::OnHidden()
{
    const int choice = m_Choice;
    // Reset before the link runs, so a choice is carried out once even if the link brings this
    // window up again.
    m_Choice = kNoChoice;
    if (choice == kNextLevel)
        MahjongLevelLinks::Run(m_Level.nextLevel);
    else if (choice == kReplay)
        MahjongLevelLinks::Run(m_Level.restartLevel);
}

void CMahjongWinWindow::ShowLevelList() { ShowLevelListOf(m_Level); }

CNormalWinWindow* CNormalWinWindow::GetInstance() { return GetShellWindow<CNormalWinWindow>(g_NormalWinWindow); }

CNormalWinWindow* CNormalWinWindow::Find() { return static_cast<CNormalWinWindow*>(g_NormalWinWindow); }

CNormalWinWindow* CNormalWinWindow::Create() { return MakeShellWindow<CNormalWinWindow>(); }

void CNormalWinWindow::Init() { SetUp(kScreenFile); }

void CNormalWinWindow::SetResult(int goldRemoved, int steps, int stars)
{
    const MahjongLevelFacts level = m_Level.Facts();
    const int minSteps = level.minStepTask, maxSteps = level.maxStepTask;
    FillTextTemplate(GetChildByTag(kGoldText, true), L"%s", std::to_wstring(goldRemoved));
    // A goal that was met shows the steps taken, a missed one the limit. With 2 stars the first
    // line shows steps and the second, the failed text, shows minSteps.
    if (stars >= 2)
        FillLocalisedTemplate(GetChildByTag(kTwoStarsText, true), "normal_win_goals_2", std::to_wstring(steps));
    else
        FillLocalisedTemplate(GetChildByTag(kTwoStarsText, true), "normal_win_goals_2_failed",
                              std::to_wstring(maxSteps));
    if (stars >= 3)
        FillLocalisedTemplate(GetChildByTag(kThreeStarsText, true), "normal_win_goals_3", std::to_wstring(steps));
    else
        FillLocalisedTemplate(GetChildByTag(kThreeStarsText, true), "normal_win_goals_3_failed",
                              std::to_wstring(minSteps));
    // With 2 stars, tags 1 and 2 show and 3 hides, while 11 and 12 hide and 13 shows, so each
    // place has either its earned or its empty star.
    for (int i = 0; i < kMaxStars; ++i)
    {
        if (CBaseWidget* earned = GetChildByTag(kFirstEarnedStar + i, true))
            earned->SetVisible(i < stars);
        if (CBaseWidget* empty = GetChildByTag(kFirstEmptyStar + i, true))
            empty->SetVisible(i >= stars);
    }
    const std::string sound = "level_" + std::to_string(stars);
    // Looked up first, so a star count without a sound of its own plays nothing.
    if (g_GameApplication && g_GameApplication->GetSoundManager().FindSound(sound))
        g_GameApplication->GetSoundManager().Play(sound);
}

CRelaxedWinWindow* CRelaxedWinWindow::GetInstance() { return GetShellWindow<CRelaxedWinWindow>(g_RelaxedWinWindow); }

CRelaxedWinWindow* CRelaxedWinWindow::Find() { return static_cast<CRelaxedWinWindow*>(g_RelaxedWinWindow); }

CRelaxedWinWindow* CRelaxedWinWindow::Create() { return MakeShellWindow<CRelaxedWinWindow>(); }

void CRelaxedWinWindow::Init()
{
    SetUp(kScreenFile);
    SetOpenSound(kOpenSound);
}
