// The flow between mahjong levels: the fade to black and the change it asks for (the same level again, the next
// one, one chosen in the level list, the title), the final comics and credits past the last level, and the way
// back from a level that cannot be played.

#include "CSceneMahjong.h"

#include "CNormalGoalsWindow.h"
#include "CRelaxedGoalsWindow.h"
#include "MahjongWindows.h"
#include "CNormalWinWindow.h"
#include "CRelaxedWinWindow.h"

#include "shell/comics/GameEnding.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CSelectPackWindow.h"
#include "shell/windows/ShellWindows.h"

#include "CActionQueue.h"
#include "CCallbackAction.h"
#include "CGameApplication.h"
#include "CScenesManager.h"
#include "CShowAction.h"
#include "CSleepAction.h"

#include <string>

using QEL::veltrum::ui::CActionQueue;

namespace
{
constexpr float kOverlayFadeIn = 0.2f;
constexpr float kOverlayHold = 0.1f;
constexpr int kDefaultLevelsInPack = 20;

int LevelsInPack() { return CSelectionWindow::ConfiguredLevelsInPack(); }
} // namespace

void CSceneMahjong::Restart()
{
    LoadLevel(m_Pack, m_Level, m_Relaxed);
    CNormalGoalsWindow::GetInstance()->Init();
}

void CSceneMahjong::StartLevel(int pack, int level)
{
    m_Pack = pack;
    m_Level = level;
    FadeOutThen(m_LoadRequest);
}

void CSceneMahjong::FadeOutThen(bool& request)
{
    // No key or click from here on acts on a level that is about to go.
    HoldInput(true);
    CActionQueue* queue = CActionQueue::Create();
    if (m_Overlay)
        queue->AddAction(new QEL::veltrum::helpers::CShowAction(kOverlayFadeIn, m_Overlay, 0, -1.0f));
    queue->AddAction(new QEL::veltrum::helpers::CSleepAction(kOverlayHold));
    queue->AddAction(new QEL::veltrum::helpers::CCallbackAction([&request] { request = true; }));
    AddChild(queue);
}

namespace
{
// A hide of a window that is not shown still ends in its hidden hook, so only the shown ones go.
void HideLevelWindows()
{
    HideIfShown(CNormalWinWindow::Find());
    HideIfShown(CRelaxedWinWindow::Find());
    HideIfShown(CSelectLevelWindow::Find());
    HideIfShown(CSelectPackWindow::Find());
}
} // namespace

void CSceneMahjong::RestartLevel()
{
    HideLevelWindows();
    FadeOutThen(m_LoadRequest);
}

void CSceneMahjong::GoToTitle()
{
    HideLevelWindows();
    FadeOutThen(m_TitleRequest);
}

void CSceneMahjong::NextLevel()
{
    int pack = m_Pack, level = m_Level + 1;
    if (level > LevelsInPack())
    {
        level = 1;
        ++pack;
    }
    StartLevel(pack, level);
}

void CSceneMahjong::StartChosenLevel(int pack, int level)
{
    HideIfShown(CNormalWinWindow::Find());
    HideIfShown(CRelaxedWinWindow::Find());
    StartLevel(pack, level);
}

void CSceneMahjong::ShowFinalCredits()
{
    ShowCreditsThen(this, [this] { GoToTitle(); });
}

void CSceneMahjong::ShowUnplayableLevel()
{
    ShowDeadEnd("mahjong_level_damaged_title", "mahjong_level_damaged_text", &CSceneMahjong::BackToLevelList);
}

void CSceneMahjong::BackToLevelList()
{
    // The editor's test level belongs to no pack's list.
    if (m_Pack < 1)
    {
        GoToTitle();
        return;
    }
    const MahjongLevelLinks level = MakeLevelLinks();
    BringSelectionWindowsTo(level);
    ShowLevelListOf(level);
}

bool CSceneMahjong::RunRequestedChange()
{
    if (m_LoadRequest)
    {
        m_LoadRequest = false;
        LoadRequestedLevel();
        return true;
    }
    if (m_TitleRequest)
    {
        m_TitleRequest = false;
        QEL::veltrum::managers::CScenesManager::GetInstance().SwitchScene("title");
        return true;
    }
    return false;
}

void CSceneMahjong::LoadRequestedLevel()
{
    int levelsInPack = kDefaultLevelsInPack, levelsCount = 0;
    if (g_GameApplication)
    {
        g_GameApplication->GetConfig().GetInt("levels_in_pack", &levelsInPack);
        levelsCount = CMahjongPlayer::ConfiguredLevelsCount(g_GameApplication->GetConfig());
    }
    // Past the last level: the final comics, then the credits, then the title.
    if (m_Pack > 0 && (m_Pack - 1) * levelsInPack + m_Level > levelsCount)
    {
        // The comics lie over the black and take the player's clicks and keys.
        HoldInput(false);
        ShowFinalComics(this, [this] { ShowFinalCredits(); });
        return;
    }
    auto* next = static_cast<CSceneMahjong*>(Create());
    next->SetReadsWrittenLevels(m_ReadsWrittenLevels);
    next->LoadLevel(m_Pack, m_Level, m_Relaxed);
    next->TraceLevel(": " + std::to_string(next->GetTiles().size()) + " tiles");
    g_SceneMahjong = next;
    m_Replaced = true;
    QEL::veltrum::managers::CScenesManager::GetInstance().SetScene(next);
}

void CSceneMahjong::ShowGoals()
{
    TraceLevel(": tiles landed, goals shown");
    if (m_Unplayable)
    {
        ShowUnplayableLevel();
        return;
    }
    if (IsTutorialLevel())
    {
        CConfirmWindow* offer = CConfirmWindow::GetInstance();
        offer->Setup(1, [this] { StartTutorial(); }, nullptr);
        offer->SetTextKeys("dialog_tutorial_title", "dialog_tutorial_text");
        ShowOverScene(offer, WindowsHolder());
    }
    if (m_Relaxed)
    {
        CRelaxedGoalsWindow* goals = CRelaxedGoalsWindow::GetInstance();
        goals->SetLevelLinks(MakeLevelLinks());
        ShowOverScene(goals, WindowsHolder());
    }
    else
    {
        CNormalGoalsWindow* goals = CNormalGoalsWindow::GetInstance();
        goals->SetLevelLinks(MakeLevelLinks());
        goals->SetGoals(m_GoldTotal, m_MinStepTask, m_MaxStepTask);
        ShowOverScene(goals, WindowsHolder());
    }
}
