// One gate for the player's input, in both games: whatever moment a key, a click or a lost focus lands in, no
// window opens under the black, the screen is lit again soon after, a choice confirmed in a window is carried
// out, and Esc and a click work afterwards.
#include "mahjong/CNormalGoalsWindow.h"
#include "mahjong/CPauseWindow.h"
#include "mahjong/CRelaxedWinWindow.h"
#include "mahjong/CNormalWinWindow.h"
#include "mahjong/CSceneMahjong.h"
#include "nonograms/CNonogramsPauseWindow.h"
#include "nonograms/CNonogramsWinWindow.h"
#include "nonograms/CSceneNonograms.h"

#include "shell/GameHooks.h"
#include "shell/comics/CComics.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CCreditsWindow.h"

#include "support/ShellScreen.h"
#include "support/TestNames.h"

#include "CScenesManager.h"
#include "CWindowWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CWindowWidget;

// Runs one parameterised test over a table of rows, each giving a game, a moment, an input and a
// delay. A row builds a level and lets it settle, then BeginMoment starts a transition and returns
// the outcome to expect. The delay is counted from where BeginMoment returns; after it the input
// is applied, two seconds of frames are watched, and the outcome selects the final checks. The
// helpers keep no state of their own: they share the row, the scene manager and the windows'
// single instances.
constexpr int kEscape = 27;
constexpr int kKeyA = 65;
constexpr int kKeyU = 85;
constexpr int kPauseButtonTag = 100;
constexpr int kPack = 1;
constexpr int kMahjongLevel = 9;
constexpr int kNonogramsLevel = 4;
// Differs from both start levels and from the levels after them (9 and 10, 4 and 5), so reaching 6
// can't be mistaken for staying or for moving on by one.
constexpr int kPickedLevel = 6;

enum class Game
{
    Mahjong,
    Nonograms,
};

// A new moment needs a case in NameOf and in BeginMoment, and an entry in the list inside Rows,
// which is written out by hand.
enum class Moment
{
    Opening,
    Restart,
    NextLevel,
    GameOver,
    LeaveToTitle,
    LevelPicked,
    WinWindow,
    Credits,
};

enum class Input
{
    EscapeThenClick,
    Key,
    FocusLostAndBack,
};

// Where the moment leads once it has run.
enum class Outcome
{
    SameLevel,
    // The level number is the same as before, so only a different scene object proves that the
    // restart took place.
    FreshSameLevel,
    FollowingLevel,
    PickedLevel,
    Title,
    WinStays,
    CreditsStay,
};

struct GateRow
{
    Game game;
    Moment moment;
    Input input;
    // Seconds into the moment at which the input lands.
    double offset;
};

const char* NameOf(Game game) { return game == Game::Mahjong ? "mahjong" : "nonograms"; }

// The names go into both the test case names and the screenshot names, so two moments must not
// share one. The empty string is reached only by a value without a case.
const char* NameOf(Moment moment)
{
    switch (moment)
    {
    case Moment::Opening: return "opening";
    case Moment::Restart: return "restart";
    case Moment::NextLevel: return "next_level";
    case Moment::GameOver: return "game_over";
    case Moment::LeaveToTitle: return "leave_to_title";
    case Moment::LevelPicked: return "level_picked";
    case Moment::WinWindow: return "win_window";
    case Moment::Credits: return "credits";
    }
    return "";
}

const char* NameOf(Input input)
{
    switch (input)
    {
    case Input::EscapeThenClick: return "esc_and_click";
    case Input::Key: return "key";
    case Input::FocusLostAndBack: return "focus";
    }
    return "";
}

// Has no fields: each helper reads the row and asks the scene manager or a window's instance
// afresh, so nothing goes stale when a moment replaces the scene.
class InputGate : public qeltest::ShellScreenTest, public testing::WithParamInterface<GateRow>
{
  protected:
    void SetUp() override
    {
        if (Row().game == Game::Nonograms)
            UseGame("nonograms");
        SetConfigValue("cheats", "bool", "true");
        MakeCurrentPlayer();
    }

    const GateRow& Row() const { return GetParam(); }
    bool IsMahjong() const { return Row().game == Game::Mahjong; }
    QEL::veltrum::managers::CScenesManager& Manager() const { return *g_MainScenesManager; }
    CBaseWidget* Current() const { return Manager().GetCurrentScene(); }
    // Tries both scene types whatever the row's game is. Another scene, such as the title, gives
    // -1, which matches no expected level, so a comparison fails with a readable number instead of
    // a crash.
    int LevelOfCurrent() const
    {
        if (auto* mahjong = dynamic_cast<CSceneMahjong*>(Current()))
            return mahjong->GetLevel();
        if (auto* nonograms = dynamic_cast<CSceneNonograms*>(Current()))
            return nonograms->GetLevel();
        return -1;
    }
    // Accepts only the scene type of the row's own game; a null scene gives false.
    bool IsGameScene(CBaseWidget* scene) const
    {
        return IsMahjong() ? dynamic_cast<CSceneMahjong*>(scene) != nullptr
                           : dynamic_cast<CSceneNonograms*>(scene) != nullptr;
    }
    // The common base type lets the test treat both games alike. Callers look up buttons with
    // CPauseWindow's tags in either window, so the two windows must keep the same tag values.
    CWindowWidget* PauseWindow() const
    {
        if (IsMahjong())
            return CPauseWindow::GetInstance();
        return CNonogramsPauseWindow::GetInstance();
    }
    // Mahjong has two win windows and either may be the one that opens, so both are asked. Null
    // means none is shown, which BeginWin uses as its signal to keep waiting.
    CWindowWidget* ShownWinWindow() const
    {
        std::vector<CWindowWidget*> wins;
        if (IsMahjong())
            wins = {CNormalWinWindow::GetInstance(), CRelaxedWinWindow::GetInstance()};
        else
            wins = {CNonogramsWinWindow::GetInstance()};
        for (CWindowWidget* win : wins)
            if (win->IsShown())
                return win;
        return nullptr;
    }

    // A fresh scene of the level made current, without running its opening.
    CBaseWidget* MakeLevel(int level)
    {
        CBaseWidget* scene = nullptr;
        if (IsMahjong())
        {
            auto* mahjong = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
            mahjong->LoadLevel(kPack, level, false);
            scene = mahjong;
        }
        else
        {
            auto* nonograms = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
            nonograms->LoadLevel(kPack, level);
            scene = nonograms;
        }
        // The level is loaded before the scene becomes current, so the first frame already has a
        // level to show.
        Manager().SetScene(scene);
        return scene;
    }
    // Frames until the level plays: the fade and the tiles' flight have run and the goals window is closed.
    void SettleLevel()
    {
        // Gives up after about 8 s without failing; a level that never settles is left for the
        // caller's later checks to report.
        for (double waited = 0.0; waited < 8.0; waited += 0.1)
        {
            RunFor(0.1);
            CNormalGoalsWindow* goals = CNormalGoalsWindow::GetInstance();
            // The goals window is closed only when its animation queue is gone, so the hide
            // doesn't cut into its opening.
            if (IsMahjong() && goals->IsShown() && !goals->GetAnimationQueue())
                goals->Hide();
            // Nonograms has to wait for more than 0.5, which first holds on the seventh step,
            // after about 0.7 s. Mahjong may leave on any step that finds the input free and the
            // goals closed.
            if (!Manager().IsInputHeld() && !goals->IsShown() && (IsMahjong() || waited > 0.5))
                break;
        }
        RunFor(0.3);
    }
    // A failed ASSERT_TRUE leaves only this helper, not the test; the caller carries on until
    // something asks HasFatalFailure.
    void ClickButton(CWindowWidget* window, int tag)
    {
        ASSERT_TRUE(window->IsShown());
        ClickWidget(window->GetChildByTag(tag, true));
        RunFor(0.4);
    }
    // No frames are run after the click on yes, so the row's offset starts at the confirmation:
    // 0.05 s falls in the dialog's hide and 0.3 s in the pause window's, which take 0.2 s each.
    void ConfirmFromPause(int buttonTag)
    {
        Key(kEscape);
        RunFor(0.4);
        ClickButton(PauseWindow(), buttonTag);
        ClickWidget(CConfirmWindow::GetInstance()->GetChildByTag(CConfirmWindow::kYesButton, true));
    }

    // Brings the game to the moment's start; returns where the moment leads.
    Outcome BeginMoment()
    {
        // Expects a settled level as the current scene, since the casts below are unchecked. The
        // returned outcome is what should happen, not something measured here.
        switch (Row().moment)
        {
        case Moment::Opening:
            // Replaces the settled level with a new scene of the same level, so the input meets an
            // opening that has only just begun.
            MakeLevel(Level());
            return Outcome::SameLevel;
        case Moment::Restart:
            ConfirmFromPause(CPauseWindow::kRestartButton);
            return Outcome::FreshSameLevel;
        case Moment::NextLevel:
            if (IsMahjong())
                static_cast<CSceneMahjong*>(Current())->NextLevel();
            else
                static_cast<CSceneNonograms*>(Current())->NextLevel();
            return Outcome::FollowingLevel;
        case Moment::GameOver:
            // The cast holds only because Rows leaves this moment out for Mahjong.
            static_cast<CSceneNonograms*>(Current())->GameOver();
            RunFor(0.4);
            ClickWidget(CConfirmWindow::GetInstance()->GetChildByTag(CConfirmWindow::kOkButton, true));
            return Outcome::FreshSameLevel;
        case Moment::LeaveToTitle:
            ConfirmFromPause(CPauseWindow::kLeaveToTitleButton);
            return Outcome::Title;
        case Moment::LevelPicked:
            if (IsMahjong())
                static_cast<CSceneMahjong*>(Current())->StartChosenLevel(kPack, kPickedLevel);
            else
                static_cast<CSceneNonograms*>(Current())->StartLevel(kPack, kPickedLevel);
            return Outcome::PickedLevel;
        case Moment::WinWindow:
            return BeginWin();
        case Moment::Credits:
            return BeginCredits();
        }
        return Outcome::SameLevel;
    }
    Outcome BeginWin()
    {
        if (IsMahjong())
        {
            // The developer's win: the tiles fly away, then the win window opens.
            Key(kKeyU);
            // Polls in steps of 0.1 s, so the offset starts within a step of the window's
            // appearance. If 6 s pass without one, the outcome is still WinStays and the test's
            // null check reports it.
            for (double waited = 0.0; waited < 6.0 && !ShownWinWindow(); waited += 0.1)
                RunFor(0.1);
        }
        else
            static_cast<CSceneNonograms*>(Current())->ShowWinWindow();
        return Outcome::WinStays;
    }
    Outcome BeginCredits()
    {
        // Past the last level the final comics come; the moment is their closing and the credits that follow.
        if (IsMahjong())
            static_cast<CSceneMahjong*>(Current())->ShowFinalCredits();
        else
        {
            // Makes the current level the last one: with the count set to 4 and level 4 being
            // played, NextLevel finds no level to follow and goes to the final comics.
            SetConfigValue("levels_count", "int", std::to_string(Level()));
            static_cast<CSceneNonograms*>(Current())->NextLevel();
            RunFor(1.6);
            for (CBaseWidget* child : Current()->GetChildren())
                if (auto* comics = dynamic_cast<CComics*>(child))
                    ClickWidget(comics->GetCloseButton());
        }
        return Outcome::CreditsStay;
    }
    int Level() const { return IsMahjong() ? kMahjongLevel : kNonogramsLevel; }

    // Esc, then a click on the pause button's place (on the credits, on their close button).
    void Apply(Input input, const QEL::Vector& pauseButton)
    {
        // The pause button comes as a position, not a widget, because the scene that owned it may
        // have been replaced by now.
        switch (input)
        {
        case Input::EscapeThenClick: {
            Key(kEscape);
            CCreditsWindow* credits = CCreditsWindow::GetInstance();
            // Chosen after Esc was sent: if that key already closed the credits, the click goes to
            // the pause button's place instead.
            const QEL::Vector target =
                credits->IsShown() ? CentreOf(credits->GetChildByTag(CCreditsWindow::kCloseButton, true)) : pauseButton;
            Click(target.x, target.y);
            break;
        }
        case Input::Key:
            Key(kKeyA, L'a');
            break;
        case Input::FocusLostAndBack:
            OnGameFocusChange(FocusChangeType_Deactivated);
            // The game spends 0.3 s without focus, so the transition is tested across the whole
            // gap and not only at the moment of loss.
            RunFor(0.3);
            OnGameFocusChange(FocusChangeType_Activated);
            break;
        }
    }
    // Two seconds of frames, each of which must show no window opened under the black.
    void RunCheckingNoWindowUnderTheCover()
    {
        for (int frame = 0; frame < 120; ++frame)
        {
            Frames();
            // Either condition alone is normal, a cover during a fade or a pause window over a lit
            // level; only both together fail. The assertion ends this helper alone, so the test
            // checks HasFatalFailure after it.
            ASSERT_FALSE(Manager().IsSceneCovered() && PauseWindow()->IsShown())
                << "the pause window is open under the cover, frame " << frame;
        }
    }
    // The mean brightness (0-255) of a grid of pixels over the whole window.
    float ScreenBrightness()
    {
        ReadBack();
        double sum = 0.0;
        int count = 0;
        for (int y = 8; y < kHeight; y += 16)
            for (int x = 8; x < kWidth; x += 16)
            {
                const uint32_t pixel = PixelAt(x, y);
                // The weights add up to 1, which keeps the result within 0-255, and the top byte
                // is ignored. For example 0x3366CC gives 51 * 0.3 + 102 * 0.59 + 204 * 0.11, about
                // 97.9.
                sum += ((pixel >> 16) & 0xFF) * 0.3 + ((pixel >> 8) & 0xFF) * 0.59 + (pixel & 0xFF) * 0.11;
                ++count;
            }
        return float(sum / count);
    }
    // In a level that plays: Esc opens the pause and a click on its continue button closes it.
    void ExpectEscAndClickWork()
    {
        // The input under test may itself have left the pause open. Closing it first gives the
        // steps below one known start; otherwise their Esc would close the window instead of
        // opening it.
        if (PauseWindow()->IsShown())
        {
            Key(kEscape);
            RunFor(0.4);
            ASSERT_FALSE(PauseWindow()->IsShown()) << "Esc does not close the pause";
        }
        Key(kEscape);
        RunFor(0.4);
        ASSERT_TRUE(PauseWindow()->IsShown()) << "Esc opens no pause";
        ClickButton(PauseWindow(), CPauseWindow::kContinueButton);
        EXPECT_FALSE(PauseWindow()->IsShown()) << "the continue button does nothing";
    }
};

TEST_P(InputGate, NoWindowOpensUnderTheBlackTheScreenLightsAndEveryChoiceIsCarriedOut)
{
    const GateRow& row = GetParam();
    CBaseWidget* old = MakeLevel(Level());
    SettleLevel();
    // Read while the first level is settled and its button surely exists; later steps use only the
    // coordinates.
    const QEL::Vector pauseButton = CentreOf(old->GetChildByTag(kPauseButtonTag, true));
    const Outcome outcome = BeginMoment();
    RunFor(row.offset);
    Apply(row.input, pauseButton);
    RunCheckingNoWindowUnderTheCover();
    // Also catches fatal failures from the helpers called earlier, such as ClickButton inside
    // BeginMoment.
    if (HasFatalFailure())
        return;
    const std::string shot = std::string("input_gate_") + NameOf(row.game) + "_" + NameOf(row.moment) + "_" +
                             NameOf(row.input) + "_" + std::to_string(int(row.offset * 100));
    ASSERT_TRUE(Screenshot(shot));
    if (outcome != Outcome::CreditsStay)
    {
        EXPECT_GT(ScreenBrightness(), 40.0f) << "the screen stays dark";
    }
    EXPECT_FALSE(Manager().IsInputHeld()) << "the input stays held";

    switch (outcome)
    {
    case Outcome::Title:
        EXPECT_NE(dynamic_cast<CSceneTitle*>(Current()), nullptr) << "the confirmed leave was dropped";
        EXPECT_FALSE(PauseWindow()->IsShown());
        return;
    case Outcome::WinStays: {
        ASSERT_NE(ShownWinWindow(), nullptr) << "the win window went";
        EXPECT_FALSE(PauseWindow()->IsShown()) << "the pause opened over the win window";
        // The Nonograms tag is used for Mahjong's win windows too, so their next buttons must
        // carry the same value.
        ClickButton(ShownWinWindow(), CNonogramsWinWindow::kNextButton);
        RunFor(0.6);
        SettleLevel();
        EXPECT_EQ(LevelOfCurrent(), Level() + 1) << "next level from the win window does nothing";
        return;
    }
    case Outcome::CreditsStay: {
        // Esc or a click on their close button may have closed them already; else Esc does.
        EXPECT_FALSE(PauseWindow()->IsShown()) << "the pause opened under the credits";
        if (CCreditsWindow::GetInstance()->IsShown())
        {
            Key(kEscape);
            RunFor(1.5);
        }
        else
            EXPECT_NE(row.input, Input::FocusLostAndBack) << "the credits went by themselves";
        EXPECT_NE(dynamic_cast<CSceneTitle*>(Current()), nullptr) << "the credits did not lead to the title";
        return;
    }
    case Outcome::FreshSameLevel:
        EXPECT_NE(Current(), old) << "the confirmed restart was dropped";
        break;
    case Outcome::FollowingLevel:
        EXPECT_EQ(LevelOfCurrent(), Level() + 1);
        break;
    case Outcome::PickedLevel:
        EXPECT_EQ(LevelOfCurrent(), kPickedLevel);
        break;
    case Outcome::SameLevel:
        break;
    }
    ASSERT_TRUE(IsGameScene(Current()));
    // A Nonograms opening has had its two seconds of frames already. Mahjong's tiles may still be
    // flying and its goals window has yet to be closed, and every replaced level has an opening of
    // its own.
    if (outcome != Outcome::SameLevel || IsMahjong())
        SettleLevel();
    ExpectEscAndClickWork();
}

// Gives 47 rows: three for each of Mahjong's 7 moments and Nonograms' 8, plus the two plain key
// rows at the end.
std::vector<GateRow> Rows()
{
    std::vector<GateRow> rows;
    const std::vector<Moment> moments = {Moment::Opening,      Moment::Restart,     Moment::NextLevel,
                                         Moment::GameOver,     Moment::LeaveToTitle, Moment::LevelPicked,
                                         Moment::WinWindow,    Moment::Credits};
    for (Game game : {Game::Mahjong, Game::Nonograms})
        for (Moment moment : moments)
        {
            // Mahjong has no game over: a dead end restarts as the restart does.
            if (game == Game::Mahjong && moment == Moment::GameOver)
                continue;
            rows.push_back({game, moment, Input::EscapeThenClick, 0.1});
            // Into the dialog's hide and the pause window's, or early and late in a fade.
            for (double offset : {0.05, 0.3})
                rows.push_back({game, moment, Input::FocusLostAndBack, offset});
        }
    rows.push_back({Game::Mahjong, Moment::Opening, Input::Key, 0.1});
    rows.push_back({Game::Nonograms, Moment::Restart, Input::Key, 0.2});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Moments, InputGate, testing::ValuesIn(Rows()), [](const testing::TestParamInfo<GateRow>& info) {
    const GateRow& row = info.param;
    return qeltest::CaseName(info.index, std::string(NameOf(row.game)) + " " + NameOf(row.moment) + " " +
                                             NameOf(row.input) + " at " + std::to_string(int(row.offset * 100)));
});
} // namespace
