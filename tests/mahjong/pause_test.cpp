/*
 * Drives the pause window of a running level with keys, clicks and focus changes, and checks what
 * becomes of the window, the scene and the player's settings. The helpers run the clock after an
 * action, because windows open and close over time and the next click needs them in place. The
 * windows are shared instances whose parent shows where they hang: the options and the question
 * dialog on the pause, the level list in the scene's windows layer. g_SceneMahjong tells the
 * outcome: the same pointer while play goes on, another scene after a restart.
 */
#include "MahjongScreen.h"

#include "mahjong/CPauseWindow.h"
#include "mahjong/CTilesAnimator.h"

#include "shell/GameHooks.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/COptionsWindow.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/ShellWindows.h"

#include "support/TestNames.h"

#include "CPlayersManager.h"
#include "CEmmiterWidget.h"
#include "CScenesManager.h"
#include "CWidgetPool.h"

#include <gtest/gtest.h>


namespace
{
using qeltest::MahjongScreenTest;

class PauseWindowTest : public MahjongScreenTest
{
  protected:
    void SetUp() override
    {
        MahjongScreenTest::SetUp();
        // Starts from set 1, so that the change to set 2 made in a test can be seen on the board.
        UseTileSet(1);
    }
    CSceneMahjong* Open(int level = 9)
    {
        CSceneMahjong* scene = OpenLevel(1, level);
        RunFor(0.4);
        return scene;
    }
    static CPauseWindow* Pause() { return CPauseWindow::GetInstance(); }
    void OpenPause()
    {
        // 27 is the key code of Esc. The time after it lets the opening finish before a test
        // clicks a button or reads the scale.
        Key(27);
        RunFor(0.4);
    }
    void ClickPauseButton(int tag)
    {
        ClickWidget(Pause()->GetChildByTag(tag, true));
        RunFor(0.4);
    }
    // The dialog's yes or no, then its hide and what follows it.
    void Answer(bool yes)
    {
        CConfirmWindow* dialog = CConfirmWindow::GetInstance();
        // ASSERT leaves only this helper, so when the dialog is missing the calling test still
        // runs its own checks.
        ASSERT_TRUE(dialog->IsShown());
        ClickWidget(dialog->GetChildByTag(yes ? CConfirmWindow::kYesButton : CConfirmWindow::kNoButton, true));
        RunFor(0.4);
    }
};

enum class Opening
{
    Esc,
    PauseButton,
    FocusLost,
};

struct OpeningCase
{
    const char* name;
    Opening opening;
};

class PauseOpeningTable : public PauseWindowTest, public testing::WithParamInterface<OpeningCase>
{
};

TEST_P(PauseOpeningTable, OpensThePauseOnceOverTheGame)
{
    CSceneMahjong* scene = Open();
    switch (GetParam().opening)
    {
    case Opening::Esc:
        Key(27);
        break;
    case Opening::PauseButton:
        ClickWidget(scene->GetPauseButton());
        break;
    case Opening::FocusLost:
        // Comes in through the game-wide hook, which has to reach the scene; the calls further
        // down go to the scene itself.
        OnGameFocusChange(FocusChangeType_Deactivated);
        break;
    }
    RunFor(0.4);
    ASSERT_TRUE(Pause()->IsShown());
    EXPECT_NE(Pause()->GetParent(), nullptr);
    EXPECT_EQ(Pause()->GetLayer(), CSceneMahjong::kPauseWindowLayer);
    // Scale 1 means that the opening is over. No time runs between this reading and the one after
    // the repeated requests, so an opening started again would show there.
    EXPECT_FLOAT_EQ(Pause()->GetScale().x, 1.0f);
    // Asked again while it is open: the window does not open a second time (its opening would start over).
    scene->OnFocusChange(FocusChangeType_Deactivated);
    scene->ShowPause();
    EXPECT_FLOAT_EQ(Pause()->GetScale().x, 1.0f);
    EXPECT_TRUE(Pause()->IsShown());
    // Focus coming back changes nothing.
    scene->OnFocusChange(FocusChangeType_Activated);
    EXPECT_TRUE(Pause()->IsShown());
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseOpeningTable,
                         testing::Values(OpeningCase{"esc", Opening::Esc},
                                         OpeningCase{"pause button", Opening::PauseButton},
                                         OpeningCase{"focus lost", Opening::FocusLost}),
                         [](const testing::TestParamInfo<OpeningCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(PauseWindowTest, EscClosesThePauseAndATileSetChosenMeanwhileReachesTheBoard)
{
    CSceneMahjong* scene = Open();
    OpenPause();
    ASSERT_TRUE(Pause()->IsShown());
    // As the options window does with a tile-set row.
    ClickPauseButton(CPauseWindow::kOptionsButton);
    COptionsWindow* options = COptionsWindow::GetInstance();
    ASSERT_TRUE(options->IsShown());
    EXPECT_EQ(options->GetParent(), Pause());
    // Changes the profile while the scene stands behind two windows. The scene's own set is
    // compared only after the pause has closed.
    dynamic_cast<CMahjongPlayer*>(application.GetPlayersManager().GetCurrentPlayer())->SetCurrentSet(2);
    Key(27);
    RunFor(0.4);
    EXPECT_FALSE(options->IsShown());
    ASSERT_TRUE(Pause()->IsShown()) << "Esc closes only the options";
    // The first Esc went to the options, which lie on the pause, so a second one is needed for the
    // pause itself.
    Key(27);
    RunFor(0.4);
    EXPECT_FALSE(Pause()->IsShown());
    EXPECT_EQ(scene->GetTileSet(), 2);
    // The tiles are read once their animations have ended, as a change of set need not be complete
    // on a tile that is still moving.
    FinishAnimations();
    for (CGameTile* tile : scene->GetTiles())
        EXPECT_EQ(tile->GetTileSet(), 2);
    // The new set reached the tiles in the same scene, with no load of the level asked for.
    EXPECT_FALSE(scene->IsLoadRequested());
    EXPECT_EQ(g_SceneMahjong, scene);
}

// The pause's options button lies over the options' tile-set rows: the pointer rests on one as they open, and
// the move that leaves it is the one that enters the box.
TEST_F(PauseWindowTest, TheFullScreenBoxSwitchesAtTheFirstClickWhenThePointerComesFromATileSetRow)
{
    Open();
    OpenPause();
    ClickPauseButton(CPauseWindow::kOptionsButton);
    COptionsWindow* options = COptionsWindow::GetInstance();
    ASSERT_TRUE(options->IsShown());
    bool onARow = false;
    for (QEL::veltrum::ui::CBaseWidget* row : options->GetChildByTag(COptionsWindow::kTileSetRows, true)->GetChildren())
        onARow = onARow || row->IsHovered();
    ASSERT_TRUE(onARow) << "the fixture needs the pointer on a tile-set row";
    QEL::CBasePlayer* player = application.GetPlayersManager().GetCurrentPlayer();
    const bool before = player->IsFullscreen();
    ClickWidget(options->GetChildByTag(COptionsWindow::kFullscreenCheckbox, true));
    RunFor(0.4);
    // Both readings are compared with the player's earlier value, so after one click the profile
    // and the application must agree on the new mode. A click that went missing, or one that
    // switched twice, would leave the old value.
    EXPECT_NE(player->IsFullscreen(), before);
    EXPECT_NE(application.IsFullscreen(), before);
}

TEST_F(PauseWindowTest, ContinueClosesThePauseAndPlayGoesOn)
{
    CSceneMahjong* scene = Open();
    OpenPause();
    ClickPauseButton(CPauseWindow::kContinueButton);
    EXPECT_FALSE(Pause()->IsShown());
    // The restart test sees its new scene within 0.5 s and the title test within 0.6 s, so a
    // change of scene that nobody asked for would show by now.
    RunFor(0.6);
    EXPECT_EQ(g_SceneMahjong, scene);
    EXPECT_FALSE(scene->IsLoadRequested() || scene->IsTitleRequested());
}

struct LeavingCase
{
    const char* name;
    // Tag of the pause button that raises the question.
    int button;
};

class PauseLeavingTable : public PauseWindowTest, public testing::WithParamInterface<LeavingCase>
{
};

TEST_P(PauseLeavingTable, NoClosesTheDialogAndLeavesThePauseOpen)
{
    CSceneMahjong* scene = Open();
    OpenPause();
    ClickPauseButton(GetParam().button);
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetParent(), Pause());
    Answer(false);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(Pause()->IsShown());
    // The choice made by the button is taken back by the no, so closing the pause later has
    // nothing but going on to carry out.
    EXPECT_EQ(Pause()->GetChoice(), CPauseWindow::kContinue);
    RunFor(0.6);
    EXPECT_EQ(g_SceneMahjong, scene);
    EXPECT_FALSE(scene->IsLoadRequested() || scene->IsTitleRequested());
    EXPECT_FALSE(CSelectLevelWindow::GetInstance()->IsShown());
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseLeavingTable,
                         testing::Values(LeavingCase{"leave level", CPauseWindow::kLeaveLevelButton},
                                         LeavingCase{"restart", CPauseWindow::kRestartButton},
                                         LeavingCase{"leave to title", CPauseWindow::kLeaveToTitleButton}),
                         [](const testing::TestParamInfo<LeavingCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(PauseWindowTest, YesToLeavingTheLevelOpensTheListOnItsPageAndRestartsNothing)
{
    // Level 20 is the last of its pack, which puts it on the last page of the list when there are
    // several.
    CSceneMahjong* scene = Open(20);
    OpenPause();
    ClickPauseButton(CPauseWindow::kLeaveLevelButton);
    Answer(true);
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    ASSERT_TRUE(levels->IsShown());
    EXPECT_FALSE(Pause()->IsShown());
    EXPECT_EQ(levels->GetParent(), scene->GetWindowsLayer());
    // The list counts packs from 0 and the scene from 1, so pack 1 of the scene is 0 here.
    EXPECT_EQ(levels->GetPack(), 0);
    EXPECT_EQ(levels->GetCurrentPage(), levels->PageOfLevel(20));
    if (levels->GetPageCount() > 1)
    {
        EXPECT_GT(levels->GetCurrentPage(), 0) << "the last level lies past the first page";
    }
    RunFor(0.6);
    EXPECT_EQ(g_SceneMahjong, scene);
    EXPECT_FALSE(scene->IsLoadRequested() || scene->IsTitleRequested());
}

TEST_F(PauseWindowTest, YesToRestartStartsTheLevelAgain)
{
    CSceneMahjong* scene = Open(4);
    scene->SelectTile(nullptr);
    OpenPause();
    ClickPauseButton(CPauseWindow::kRestartButton);
    Answer(true);
    EXPECT_FALSE(Pause()->IsShown());
    RunFor(0.5);
    // The old scene has the same pack and level, so the checks below would tell nothing without
    // another scene first.
    ASSERT_NE(g_SceneMahjong, scene);
    EXPECT_EQ(g_SceneMahjong->GetPack(), 1);
    EXPECT_EQ(g_SceneMahjong->GetLevel(), 4);
    EXPECT_EQ(g_SceneMahjong->GetSteps(), 0);
}

TEST_F(PauseWindowTest, YesToLeavingToTheTitleShowsTheTitle)
{
    Open();
    OpenPause();
    ClickPauseButton(CPauseWindow::kLeaveToTitleButton);
    Answer(true);
    EXPECT_FALSE(Pause()->IsShown());
    RunFor(0.6);
    EXPECT_NE(dynamic_cast<CSceneTitle*>(g_MainScenesManager->GetCurrentScene()), nullptr);
}

TEST_F(PauseWindowTest, ThePauseWindowPicture)
{
    Open();
    OpenPause();
    RunFor(0.3);
    ASSERT_TRUE(Screenshot("mahjong_pause"));
    ClickPauseButton(CPauseWindow::kLeaveToTitleButton);
    RunFor(0.3);
    ASSERT_TRUE(Screenshot("mahjong_pause_leave_dialog"));
}

TEST_F(PauseWindowTest, ThePauseWindowAndTheEmittersLeftInAGoneSceneAreStillDeletedAtTheEnd)
{
    CSceneMahjong* scene = Open();
    bool windowDeleted = false, emitterDeleted = false;
    // The callbacks write to locals of this test through references, so both have to run before it
    // returns. The two checks at the end confirm that they did.
    Pause()->SetDestroyCallback([&windowDeleted] { windowDeleted = true; });
    auto* emitter = CTilesAnimator::GetInstance().TakeEmitter();
    ASSERT_NE(emitter, nullptr);
    // Releasing gives the emitter back to the animator without deleting it, so the pointer can
    // still be used for the callback below.
    CTilesAnimator::GetInstance().ReleaseEmitter(emitter);
    emitter->SetDestroyCallback([&emitterDeleted] { emitterDeleted = true; });
    // The title takes over: the window in the pause layer and the emitters in the tiles container go down with
    // the scene, which only detaches them.
    scene->GoToTitle();
    RunFor(0.6);
    ASSERT_NE(g_SceneMahjong, scene);
    EXPECT_FALSE(windowDeleted);
    DestroyShellWindows();
    CTilesAnimator::DestroyInstance();
    // The pool is flushed after the windows and the animator have let go, so that widgets handed
    // to it by them are gone too when the flags are read.
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    EXPECT_TRUE(windowDeleted);
    EXPECT_TRUE(emitterDeleted);
}
} // namespace
