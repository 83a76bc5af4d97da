// The level flow of the nonograms scene: changes of level behind the cover, the end of the game as the player sees
// it, the game-over dialog, the pause and win windows, the keys and the developer reload.
#include "NonogramsScreen.h"

#include "nonograms/CNonogramsPauseWindow.h"
#include "nonograms/CNonogramsWinWindow.h"

#include "shell/GameHooks.h"
#include "shell/comics/CComics.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/windows/CCreditsWindow.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/COptionsWindow.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CTrophyWindow.h"

#include "support/ConsoleCapture.h"
#include "support/PixelColour.h"

#include "CImageWidget.h"
#include "CScenesManager.h"
#include "CTextWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

namespace
{
using QEL::veltrum::ui::CBaseWidget;
using qeltest::NonogramsScreenTest;
constexpr int kKeyEscape = 27;
constexpr int kKeyH = 72;
// While cheats are on, H opens one cell and U opens the rest of the picture; with cheats off both
// do nothing.
constexpr int kKeyU = 85;

// A level and the one expected to follow it, both counted from 1.
struct FollowingCase
{
    int pack, level, nextPack, nextLevel;
};

class Following : public ::testing::TestWithParam<FollowingCase>
{
};

TEST_P(Following, TheLevelAfterOneWithTwentyToAPack)
{
    // Copied into locals because FollowingLevel writes the answer back into the two variables it
    // is given.
    int pack = GetParam().pack, level = GetParam().level;
    // With 20 levels to a pack, level 19 of pack 2 only moves on to level 20, while level 20 of
    // pack 1 rolls over to level 1 of pack 2.
    CSceneNonograms::FollowingLevel(pack, level, 20);
    EXPECT_EQ(pack, GetParam().nextPack);
    EXPECT_EQ(level, GetParam().nextLevel);
}

INSTANTIATE_TEST_SUITE_P(Levels, Following,
                         ::testing::Values(FollowingCase{1, 1, 1, 2}, FollowingCase{1, 20, 2, 1},
                                           FollowingCase{2, 19, 2, 20}, FollowingCase{3, 20, 4, 1}),
                         [](const ::testing::TestParamInfo<FollowingCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in a case
                             // name, hence "After1_20" and no dash or dot.
                             return "After" + std::to_string(info.param.pack) + "_" +
                                    std::to_string(info.param.level);
                         });

// The helpers shared by the flow tests. A change of level replaces the scene object, so a test
// keeps the old pointer, triggers the change, and lets AfterChange move m_Scene on before it looks
// at the board again.
class Flow : public NonogramsScreenTest
{
  protected:
    CBaseWidget* CurrentScene() { return QEL::veltrum::managers::CScenesManager::GetInstance().GetCurrentScene(); }
    // Looks at the scene's direct children only and gives null when no comics has been started
    // there.
    CComics* ComicsOf(CSceneNonograms* scene)
    {
        for (CBaseWidget* child : scene->GetChildren())
            if (auto* comics = dynamic_cast<CComics*>(child))
                return comics;
        return nullptr;
    }
    // Runs until a fresh scene has taken over; the old one is gone then.
    CSceneNonograms* AfterChange(const CSceneNonograms* old)
    {
        // Long enough for the fade, the swap of scenes and the new scene's first frames. The old
        // pointer is only compared below, not followed, since its scene has been destroyed by
        // then.
        RunFor(1.2);
        EXPECT_NE(g_SceneNonograms, old);
        EXPECT_EQ(CurrentScene(), g_SceneNonograms);
        // Until this line m_Scene still points at the destroyed scene, so nothing may go through
        // it earlier in this method.
        m_Scene = g_SceneNonograms;
        // The tutorial's question of the first levels is declined, as OpenLevel does.
        if (CConfirmWindow* question = ShownQuestion())
        {
            question->Hide();
            RunFor(0.25);
        }
        return m_Scene;
    }
    // The share of the screen's pixels (one in sixteen) that are not black, in a frame drawn now and kept as a
    // screenshot.
    double LitShare(const std::string& screenshot)
    {
        // The screenshot comes first because the pixels read below belong to the frame it draws.
        EXPECT_TRUE(Screenshot(screenshot));
        int lit = 0, all = 0;
        for (int y = 0; y < kHeight; y += 4)
            for (int x = 0; x < kWidth; x += 4, ++all)
            {
                const qeltest::Rgb pixel = qeltest::Channels(PixelAt(x, y));
                // The brightest channel decides: (10, 30, 5) is lit, (24, 24, 24) is still black.
                // A screen left under a dark cover therefore scores close to 0.
                lit += std::max({pixel.r, pixel.g, pixel.b}) > 24 ? 1 : 0;
            }
        return double(lit) / double(all);
    }
    // The end of the game as the player meets it after the last level's next level: the final comics on screen,
    // closed by its button, the credits on screen, closed by theirs, and the title.
    void ExpectTheEndingSeen(const std::string& name)
    {
        // Expects the final comics to have been started already and leaves the scene destroyed at
        // the end, so a test calls this last. A failed ASSERT leaves only this helper, not the
        // test that called it.
        RunFor(1.6);
        CComics* comics = ComicsOf(m_Scene);
        ASSERT_NE(comics, nullptr);
        EXPECT_GT(LitShare(name + "_final_comics"), 0.4) << "the final comics is not seen";
        const QEL::Vector page = CentreOf(comics->GetPages().front());
        // Red and green are added, so a page pixel of (40, 30, 0) passes with 70 and one of (30,
        // 30, 200) fails with 60. This catches a page that stays dark while its surroundings are
        // bright enough for the share above.
        EXPECT_GT(qeltest::Channels(PixelAt(int(page.x), int(page.y))).r +
                      qeltest::Channels(PixelAt(int(page.x), int(page.y))).g,
                  60)
            << "the comics' page is dark";
        // Each click needs the window before it to have finished appearing, and the waits between
        // the steps give it that time.
        ClickWidget(comics->GetCloseButton());
        RunFor(1.0);
        CCreditsWindow* credits = CCreditsWindow::GetInstance();
        ASSERT_TRUE(credits->IsShown());
        EXPECT_GT(LitShare(name + "_credits"), 0.4) << "the credits are not seen";
        ClickWidget(credits->GetChildByTag(CCreditsWindow::kCloseButton, true));
        RunFor(1.5);
        // Leaving for the title destroys the nonograms scene and clears the global; m_Scene is not
        // to be used from here on.
        EXPECT_EQ(g_SceneNonograms, nullptr);
        EXPECT_NE(dynamic_cast<CSceneTitle*>(CurrentScene()), nullptr);
        EXPECT_GT(LitShare(name + "_title"), 0.4) << "the title is not seen";
    }
    CSceneNonograms* PlayLevelAfterChange(const std::function<void()>& change)
    {
        // The pointer is taken before the change runs, as AfterChange needs the scene that was
        // there beforehand to prove that another one took over.
        const CSceneNonograms* old = m_Scene;
        change();
        return AfterChange(old);
    }
    // Returns void because ASSERT_NE can only be used in such a function. The wait at the end lets
    // the window that the button opens or closes finish its movement, so callers can check it at
    // once.
    void ClickButton(CBaseWidget* window, int tag)
    {
        CBaseWidget* button = window->GetChildByTag(tag, true);
        ASSERT_NE(button, nullptr) << tag;
        ClickWidget(button);
        RunFor(0.6);
    }
};

TEST_F(Flow, NextLevelAndRestartPlayInAFreshSceneThatTheGlobalFollows)
{
    OpenLevel(1, 1);
    // The lambdas capture this and not the scene, so each one acts on the scene that the previous
    // change left in m_Scene.
    CSceneNonograms* next = PlayLevelAfterChange([this] { m_Scene->NextLevel(); });
    EXPECT_EQ(next->GetPack(), 1);
    EXPECT_EQ(next->GetLevel(), 2);
    EXPECT_EQ(Field()->GetWidth() * Field()->GetHeight() > 0, true);
    CSceneNonograms* again = PlayLevelAfterChange([this] { m_Scene->RestartLevel(); });
    EXPECT_EQ(again->GetLevel(), 2);
    CSceneNonograms* chosen = PlayLevelAfterChange([this] { m_Scene->StartLevel(1, 3); });
    EXPECT_EQ(chosen->GetLevel(), 3);
}

TEST_F(Flow, NextLevelNamesTheLevelAndStartLevelNumbersItsStepsOnTheConsole)
{
    // The last level of a pack, so the line on the console has to name the rolled-over pair, pack
    // 2 level 1, and not level 21.
    OpenLevel(1, 20);
    qeltest::ConsoleCapture console;
    const CSceneNonograms* old = m_Scene;
    m_Scene->NextLevel();
    std::string steps;
    bool named = false;
    // Read before any frame runs: both the name of the level and the numbered steps have to be
    // printed within the call to NextLevel itself.
    for (const std::string& line : console.Lines())
    {
        named = named || line == "Pack: 2, Level: 1";
        // Only lines made of a single digit are collected. Joined in order they must read "12345",
        // which fails on a step that is missing, repeated or out of place.
        if (line.size() == 1 && line[0] >= '1' && line[0] <= '9')
            steps += line;
    }
    EXPECT_TRUE(named) << console.Text();
    EXPECT_EQ(steps, "12345") << console.Text();
    AfterChange(old);
    EXPECT_EQ(m_Scene->GetPack(), 2);
    EXPECT_EQ(m_Scene->GetLevel(), 1);
}

TEST_F(Flow, ASceneMadeWithoutALevelPlaysTheFirst)
{
    // Made by hand because OpenLevel would name a level. No LoadLevel comes between Create and
    // SetScene, so the scene has to fall back on pack 1 level 1 by itself.
    m_Scene = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
    g_MainScenesManager->SetScene(m_Scene);
    Frames(2);
    EXPECT_EQ(m_Scene->GetPack(), 1);
    EXPECT_EQ(m_Scene->GetLevel(), 1);
    EXPECT_GT(Field()->GetWidth(), 0);
}

TEST_F(Flow, PastTheLastLevelTheFinalComicsThenTheCreditsThenTheTitle)
{
    // A count of 2 makes level 2 of pack 1 the last one, so the end is reached without playing
    // through the packs.
    SetConfigValue("levels_count", "int", "2");
    OpenLevel(1, 2);
    m_Scene->NextLevel();
    RunFor(0.5);
    // The comics runs inside the scene of the last level; no new scene is made, so m_Scene is
    // still valid here.
    ASSERT_EQ(g_SceneNonograms, m_Scene);
    ExpectTheEndingSeen("nonograms_end_after_1_2");
}

// With the developer keys the last level of the last pack opens from the level list and its win leads to the end.
TEST_F(Flow, WithCheatsTheLastLevelOpensFromTheListAndItsNextLeadsToTheFinalComics)
{
    SetConfigValue("cheats", "bool", "true");
    // Any level of pack 6 would do: it is opened only so that leaving it brings up the list of
    // that pack.
    OpenLevel(6, 11);
    m_Scene->ShowPause();
    RunFor(0.5);
    ClickButton(CNonogramsPauseWindow::GetInstance(), CNonogramsPauseWindow::kLeaveLevelButton);
    ClickWidget(CConfirmWindow::GetInstance()->GetChildByTag(CConfirmWindow::kYesButton, true));
    RunFor(0.6);
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    ASSERT_TRUE(levels->IsShown());
    // The list counts packs from 0, so pack 6 is 5 here. Its areas count from 0 as well, which
    // makes area 19 below level 20.
    ASSERT_EQ(levels->GetPack(), 5);
    // As the title that comes before every game hands it on.
    levels->SetGameType(GameType());
    Key(CSelectionWindow::kOpenEverythingKey, L's');
    const CSceneNonograms* old = m_Scene;
    ClickWidget(levels->GetArea(19));
    AfterChange(old);
    ASSERT_EQ(m_Scene->GetPack(), 6);
    ASSERT_EQ(m_Scene->GetLevel(), 20);
    // Opens the whole picture at once; the wait covers the win and the notice that follows it.
    Key(kKeyU);
    RunFor(2.5);
    ASSERT_TRUE(Field()->IsFinished());
    // The last level completes its pack: the pack's trophy notice comes first and takes the clicks until closed.
    CTrophyWindow* notice = CTrophyWindow::GetInstance();
    ASSERT_TRUE(notice->IsShown());
    ClickWidget(notice->GetChildByTag(CTrophyWindow::kCloseButton, true));
    RunFor(1.0);
    EXPECT_FALSE(notice->IsShown());
    // The finished picture hands over to the win window at the next click.
    Click(0.0f, 0.0f);
    RunFor(0.6);
    CNonogramsWinWindow* win = CNonogramsWinWindow::GetInstance();
    ASSERT_TRUE(win->IsShown());
    ClickWidget(win->GetChildByTag(CNonogramsWinWindow::kNextButton, true));
    RunFor(0.6);
    // Next after the last level starts no new scene, so the ending is looked for in the scene that
    // was won.
    EXPECT_EQ(g_SceneNonograms, m_Scene);
    ExpectTheEndingSeen("nonograms_end_after_6_20");
}

// A request for a level that the game answers with its ending instead.
struct EndCase
{
    const char* name;
    // A levels_count, or null for a configuration without one.
    const char* levelsCount;
    int pack, level;
    // The console line that says why the game ends, or null when the count says so.
    const char* line;
};

class GameEnd : public Flow, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(GameEnd, TheFinalComicsFollowWithOneConsoleLine)
{
    const EndCase& c = GetParam();
    // Without a count the entry is stored with the type string in place of int, so that no number
    // is left under this name for the game to read.
    SetConfigValue("levels_count", c.levelsCount ? "int" : "string", c.levelsCount ? c.levelsCount : "");
    // The level being played is opened directly and is not held to the count; only the StartLevel
    // below is. With a count of 3, asking for level 4 goes past it, while level 2 ends the game
    // only because there is no count at all.
    OpenLevel(1, 3);
    qeltest::ConsoleCapture console;
    m_Scene->StartLevel(c.pack, c.level);
    RunFor(0.5);
    EXPECT_EQ(g_SceneNonograms, m_Scene);
    EXPECT_NE(ComicsOf(m_Scene), nullptr);
    const std::vector<std::string> lines = console.Lines();
    // Counted rather than just searched for, so that a message printed twice fails too.
    int saying = 0;
    for (const std::string& line : lines)
        saying += line.find("the game ends here") != std::string::npos ? 1 : 0;
    if (c.line)
    {
        EXPECT_EQ(saying, 1) << console.Text();
        EXPECT_NE(console.Text().find(c.line), std::string::npos) << console.Text();
    }
    else
        EXPECT_EQ(saying, 0) << console.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, GameEnd,
    ::testing::Values(EndCase{"NoLevelsCount", nullptr, 1, 2, "no levels_count in the configuration"},
                      EndCase{"PastTheCount", "3", 1, 4, nullptr}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

struct FadeCase
{
    const char* name;
    // Takes the scene as an argument because the cases are built before any scene exists.
    std::function<void(CSceneNonograms&)> change;
};

class CoverDuringFade : public Flow, public ::testing::WithParamInterface<FadeCase>
{
};

TEST_P(CoverDuringFade, AClickOnACellOpensNothing)
{
    OpenLevel(1, 1);
    GetParam().change(*m_Scene);
    // A tenth of a second into the fade the old scene is still there and m_Scene still valid; a
    // longer wait could let the change complete and destroy it.
    RunFor(0.1);
    ClickCell(3, 1);
    EXPECT_FALSE(Cell(3, 1)->opened);
    // A click that slipped through could count as an error without opening the cell, so both
    // results are checked.
    EXPECT_EQ(Field()->GetErrors(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CoverDuringFade,
    ::testing::Values(FadeCase{"Start", [](CSceneNonograms& scene) { scene.StartLevel(1, 2); }},
                      FadeCase{"Restart", [](CSceneNonograms& scene) { scene.RestartLevel(); }},
                      FadeCase{"Next", [](CSceneNonograms& scene) { scene.NextLevel(); }},
                      FadeCase{"GameOver", [](CSceneNonograms& scene) { scene.OnGameOverClosed(); }},
                      FadeCase{"Leave", [](CSceneNonograms& scene) { scene.LeaveToTitle(); }}),
    [](const ::testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

TEST_F(Flow, AClickDuringTheNewScenesFadeOutOpensNothing)
{
    // Put together by hand because the click has to land while the new scene is still fading in,
    // and OpenLevel would wait that out and answer the question.
    m_Scene = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
    m_Scene->LoadLevel(1, 1);
    g_MainScenesManager->SetScene(m_Scene);
    Frames(2);
    // The tutorial's question waits for the fade's end: only the cover stands between the click and the board.
    ASSERT_EQ(ShownQuestion(), nullptr);
    // The cover that every fade uses lies on the scene itself.
    EXPECT_EQ(m_Scene->GetCover()->GetParent(), m_Scene);
    ClickCell(3, 1);
    EXPECT_FALSE(Cell(3, 1)->opened);
    // Once the fade is over the cover must stop taking touches, or the board would stay dead to
    // the player.
    RunFor(0.4);
    EXPECT_FALSE(m_Scene->GetCover()->IsCatchTouch());
}

TEST_F(Flow, GameOverByOkAndByEscBothPlayTheLevelAgain)
{
    for (const bool byEsc : {false, true})
    {
        OpenLevel(1, 2);
        // Taken anew in each round, since the round before ended in another scene.
        const CSceneNonograms* old = m_Scene;
        m_Scene->GameOver();
        RunFor(0.5);
        CConfirmWindow* dialog = CConfirmWindow::GetInstance();
        ASSERT_TRUE(dialog->IsShown());
        // Mode 0 is the dialog with a single OK button; the pause confirmations use mode 1, with
        // yes and no.
        EXPECT_EQ(dialog->GetMode(), 0);
        if (byEsc)
            Key(kKeyEscape);
        else
            ClickWidget(dialog->GetChildByTag(CConfirmWindow::kOkButton, true));
        AfterChange(old);
        EXPECT_EQ(m_Scene->GetPack(), 1) << byEsc;
        EXPECT_EQ(m_Scene->GetLevel(), 2) << byEsc;
    }
}

TEST_F(Flow, EscAndFocusLossPauseOnce)
{
    OpenLevel(1, 1);
    CNonogramsPauseWindow* pause = CNonogramsPauseWindow::GetInstance();
    m_Scene->OnFocusChange(FocusChangeType_Deactivated);
    RunFor(0.5);
    EXPECT_TRUE(pause->IsShown());
    // Silences the sound of the first opening, so that "open_window" heard after the second loss
    // of focus could only mean that the pause was opened again.
    StopSounds();
    m_Scene->OnFocusChange(FocusChangeType_Deactivated);
    Frames();
    EXPECT_FALSE(IsPlaying("open_window"));
    // Esc in the pause window closes it as continue does; the next one pauses again.
    Key(kKeyEscape);
    RunFor(0.5);
    EXPECT_FALSE(pause->IsShown());
    // Esc must leave no choice behind, or closing the window could go on to restart or leave the
    // level.
    EXPECT_EQ(pause->GetChoice(), CNonogramsPauseWindow::kNoAction);
    EXPECT_EQ(g_SceneNonograms, m_Scene);
    Key(kKeyEscape);
    RunFor(0.5);
    EXPECT_TRUE(pause->IsShown());
}

TEST_F(Flow, TheCheatKeysOpenCellsOnlyWithCheatsOn)
{
    OpenLevel(1, 1);
    Key(kKeyU);
    Key(kKeyH);
    Frames();
    EXPECT_FALSE(Field()->IsFinished());
    EXPECT_FALSE(Cell(3, 1)->opened);
    SetConfigValue("cheats", "bool", "true");
    // H opens one cell by the hint's flight, whatever the meter shows.
    Key(kKeyH);
    // The hinted cell opens only when the flight arrives, so counting right after the key would
    // find nothing.
    RunFor(0.8);
    // Only cells of the picture are counted. Empty cells have colorId -1, and those the game marks
    // by itself must not raise the number.
    int opened = 0;
    for (int x = 0; x < Field()->GetWidth(); ++x)
        for (int y = 0; y < Field()->GetHeight(); ++y)
            opened += Cell(x, y)->opened && Cell(x, y)->colorId != -1 ? 1 : 0;
    EXPECT_EQ(opened, 1);
    Key(kKeyU);
    RunFor(0.5);
    EXPECT_TRUE(Field()->IsFinished());
}

TEST_F(Flow, PauseConfirmationsAnsweredNoOrEscKeepThePauseOpen)
{
    OpenLevel(1, 1);
    CNonogramsPauseWindow* pause = CNonogramsPauseWindow::GetInstance();
    for (const int tag : {CNonogramsPauseWindow::kLeaveLevelButton, CNonogramsPauseWindow::kRestartButton,
                          CNonogramsPauseWindow::kToTitleButton})
        for (const bool byEsc : {false, true})
        {
            // The pause should still be open from the round before, so this normally runs only in
            // the first of the six rounds. It also gives the next round a fresh start if a round
            // has closed the pause.
            if (!pause->IsShown())
            {
                m_Scene->ShowPause();
                RunFor(0.5);
            }
            ClickButton(pause, tag);
            CConfirmWindow* dialog = CConfirmWindow::GetInstance();
            ASSERT_TRUE(dialog->IsShown()) << tag;
            EXPECT_EQ(dialog->GetMode(), 1);
            if (byEsc)
                Key(kKeyEscape);
            else
                ClickWidget(dialog->GetChildByTag(CConfirmWindow::kNoButton, true));
            RunFor(0.6);
            EXPECT_FALSE(dialog->IsShown()) << tag << byEsc;
            EXPECT_TRUE(pause->IsShown()) << tag << byEsc;
            EXPECT_EQ(g_SceneNonograms, m_Scene) << tag << byEsc;
        }
    // After six refused confirmations the pause must still respond to its own buttons.
    ClickButton(pause, CNonogramsPauseWindow::kContinueButton);
    EXPECT_FALSE(pause->IsShown());
    EXPECT_EQ(g_SceneNonograms, m_Scene);
}

TEST_F(Flow, PauseYesRestartsLeavesToTheTitleOrOpensTheLevelList)
{
    OpenLevel(1, 2);
    CNonogramsPauseWindow* pause = CNonogramsPauseWindow::GetInstance();
    // Opens the pause, presses one of its buttons and says yes. It does not wait after the yes,
    // because a restart, the list and the title each take a different time. It reads m_Scene when
    // called, so it works on the scene that the restart brought in.
    const auto yesTo = [&](int tag) {
        m_Scene->ShowPause();
        RunFor(0.5);
        ClickButton(pause, tag);
        ClickWidget(CConfirmWindow::GetInstance()->GetChildByTag(CConfirmWindow::kYesButton, true));
    };
    const CSceneNonograms* old = m_Scene;
    yesTo(CNonogramsPauseWindow::kRestartButton);
    AfterChange(old);
    EXPECT_EQ(m_Scene->GetLevel(), 2);

    yesTo(CNonogramsPauseWindow::kLeaveLevelButton);
    RunFor(0.6);
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    EXPECT_FALSE(pause->IsShown());
    EXPECT_TRUE(levels->IsShown());
    // The pack is counted from 0 here but the level from 1: pack 1 level 2 shows as 0 and 2.
    EXPECT_EQ(levels->GetPack(), 0);
    EXPECT_EQ(levels->GetCurrentLevel(), 2);
    EXPECT_TRUE(levels->IsInGame());
    EXPECT_EQ(g_SceneNonograms, m_Scene);
    // The list has to be gone before the pause is opened again for the last choice.
    levels->Hide();
    RunFor(0.6);

    yesTo(CNonogramsPauseWindow::kToTitleButton);
    RunFor(1.0);
    EXPECT_EQ(g_SceneNonograms, nullptr);
    EXPECT_NE(dynamic_cast<CSceneTitle*>(CurrentScene()), nullptr);
}

TEST_F(Flow, PauseOptionsOpenOverThePause)
{
    OpenLevel(1, 1);
    CNonogramsPauseWindow* pause = CNonogramsPauseWindow::GetInstance();
    m_Scene->ShowPause();
    RunFor(0.5);
    ClickButton(pause, CNonogramsPauseWindow::kOptionsButton);
    EXPECT_TRUE(COptionsWindow::GetInstance()->IsShown());
    // Being a child of the pause, the options window lies over it without the pause having to
    // close.
    EXPECT_EQ(COptionsWindow::GetInstance()->GetParent(), pause);
    EXPECT_TRUE(pause->IsShown());
}

TEST_F(Flow, TheWinCaptionNamesThePackAndTheLevelAcrossPacks)
{
    OpenLevel(1, 1);
    // Only the numbers change, no level is loaded: the caption is built from what the scene says
    // its pack and level are.
    m_Scene->SetPack(2);
    m_Scene->SetLevel(3);
    m_Scene->ShowWinWindow();
    Frames();
    auto* caption =
        dynamic_cast<QEL::veltrum::ui::CTextWidget*>(CNonogramsWinWindow::GetInstance()->GetChildByTag(450, true));
    ASSERT_NE(caption, nullptr);
    // The level is numbered across packs of 20: (2 - 1) * 20 + 3 = 23.
    EXPECT_EQ(caption->GetText(), L"Pack 2 - level 23");
    // The widget's own text is the template. Only the first %s takes the pack and %v takes the
    // level, so a second %s stays as written.
    caption->SetFontAndText(caption->GetFont(), L"%s and %s, %v");
    // Called directly to fill in the new text without closing and reopening the window.
    CNonogramsWinWindow::GetInstance()->OnShow();
    EXPECT_EQ(caption->GetText(), L"2 and %s, 23");
}

TEST_F(Flow, TheWinStarsPictureFollowsTheStarsAndKeepsItOtherwise)
{
    OpenLevel(1, 1);
    CNonogramsWinWindow* win = CNonogramsWinWindow::GetInstance();
    auto* stars = dynamic_cast<QEL::veltrum::ui::CImageWidget*>(win->GetChildByTag(999, true));
    ASSERT_NE(stars, nullptr);
    const std::pair<int, const char*> cases[] = {{2, "images/hud/stars_win_relaxed_2.png"},
                                                 {1, "images/hud/stars_win_relaxed_1.png"},
                                                 {0, "images/hud/stars_win_relaxed_1.png"},
                                                 {3, "images/hud/stars_win_relaxed.png"}};
    // All cases share one window, so each starts from the picture the one before it left. Zero
    // comes straight after one and expects the one-star picture to be still there; keep that order
    // when adding cases.
    for (const auto& [count, texture] : cases)
    {
        m_Scene->SetStars(count);
        win->OnShow();
        EXPECT_EQ(stars->GetTexturePath(), texture) << count;
    }
    // The last case left three stars on the scene, which is what the screenshot shows.
    m_Scene->ShowWinWindow();
    RunFor(0.6);
    ASSERT_TRUE(Screenshot("nonograms_win_three_stars"));
}

TEST_F(Flow, NextFromTheWinHidesOnceAndAdvancesOnce)
{
    OpenLevel(1, 1);
    m_Scene->SetStars(3);
    m_Scene->ShowWinWindow();
    RunFor(0.6);
    CNonogramsWinWindow* win = CNonogramsWinWindow::GetInstance();
    const CSceneNonograms* old = m_Scene;
    ClickWidget(win->GetChildByTag(CNonogramsWinWindow::kNextButton, true));
    AfterChange(old);
    EXPECT_FALSE(win->IsShown());
    EXPECT_EQ(m_Scene->GetLevel(), 2);
    // More time for a second, late advance to show itself: it would bring another scene or level
    // 3.
    RunFor(1.0);
    EXPECT_EQ(g_SceneNonograms, m_Scene);
    EXPECT_EQ(m_Scene->GetLevel(), 2);
}

TEST_F(Flow, EscInTheWinWindowDoesNothing)
{
    OpenLevel(1, 1);
    m_Scene->ShowWinWindow();
    RunFor(0.6);
    Key(kKeyEscape);
    // As long as a window gets to close elsewhere in these tests, so a close set off by Esc would
    // have shown by now.
    RunFor(0.6);
    EXPECT_TRUE(CNonogramsWinWindow::GetInstance()->IsShown());
    EXPECT_EQ(g_SceneNonograms, m_Scene);
}

TEST_F(Flow, ChangesOfLevelHideNoWindowThatIsNotShown)
{
    for (const auto& change : std::initializer_list<std::function<void(CSceneNonograms&)>>{
             [](CSceneNonograms& scene) { scene.StartLevel(1, 2); },
             [](CSceneNonograms& scene) { scene.RestartLevel(); },
             [](CSceneNonograms& scene) { scene.NextLevel(); },
             [](CSceneNonograms& scene) { scene.LeaveToTitle(); }})
    {
        OpenLevel(1, 1);
        // Clears what opening the level may have left playing, so that "close_window" can only
        // come from the change itself.
        StopSounds();
        change(*m_Scene);
        Frames();
        EXPECT_FALSE(IsPlaying("close_window"));
        // Lets the change run on before the next round opens its own level over it.
        RunFor(0.5);
    }
}

TEST_F(Flow, ShiftRRebuildsTheStoredLevelInTheReloadedTree)
{
    SetConfigValue("cheats", "bool", "true");
    OpenLevel(1, 2);
    // Kept to compare with the rebuilt field, as the old one is gone after the reload.
    const int width = Field()->GetWidth(), height = Field()->GetHeight();
    ClickCell(3, 1);
    ASSERT_TRUE(Cell(3, 1)->opened);
    constexpr int kKeyShift = 16, kKeyR = 82;
    // Key sends R alone, so Shift is held down in the input manager around it. It is released
    // straight after, or later keys would count as pressed with Shift.
    application.GetInputManager().SetKeyDown(kKeyShift, true);
    Key(kKeyR);
    application.GetInputManager().SetKeyDown(kKeyShift, false);
    RunFor(0.4);
    // The reloaded level asks its tutorial question again: declined.
    ASSERT_NE(ShownQuestion(), nullptr);
    ShownQuestion()->Hide();
    RunFor(0.4);
    // Unlike a restart, the reload keeps the same scene object and rebuilds what is inside it, so
    // m_Scene stays valid and AfterChange is not used.
    EXPECT_EQ(g_SceneNonograms, m_Scene);
    EXPECT_EQ(m_Scene->GetPack(), 1);
    EXPECT_EQ(m_Scene->GetLevel(), 2);
    ASSERT_NE(Field(), nullptr);
    EXPECT_EQ(Field()->GetWidth(), width);
    EXPECT_EQ(Field()->GetHeight(), height);
    // The reload replaces the tree, and the cover has to be back on the scene for later fades to
    // work.
    EXPECT_EQ(m_Scene->GetCover()->GetParent(), m_Scene);
    // A fresh field: what was opened before is closed again.
    EXPECT_FALSE(Cell(3, 1)->opened);
    // The rebuilt field must also take clicks, which fails if a cover or a window was left over
    // it.
    ClickCell(3, 1);
    EXPECT_TRUE(Cell(3, 1)->opened);
}
} // namespace

namespace
{
struct SolvedCase
{
    int pack, level;
};

// Flow and the key codes are in reach because all unnamed namespaces of one source file are the
// same namespace.
class SolvedPicture : public Flow, public ::testing::WithParamInterface<SolvedCase>
{
};

// A few of the shipped pictures opened cell by cell to their win; their screenshots show the finished pictures.
TEST_P(SolvedPicture, OpensEveryCellToTheWin)
{
    SetConfigValue("cheats", "bool", "true");
    OpenLevel(GetParam().pack, GetParam().level);
    ASSERT_GE(Field()->GetWidth(), 10);
    // Checked before the key, so that the win below is known to come from opening the cells.
    EXPECT_FALSE(Field()->IsFinished());
    Key(kKeyU);
    // Longer than the win itself needs, so that the screenshot shows the picture after its closing
    // animation.
    RunFor(2.5);
    EXPECT_TRUE(Field()->IsFinished());
    ASSERT_TRUE(Screenshot("nonograms_solved_" + std::to_string(GetParam().pack) + "_" +
                           std::to_string(GetParam().level)));
}

INSTANTIATE_TEST_SUITE_P(Shipped, SolvedPicture,
                         ::testing::Values(SolvedCase{1, 15}, SolvedCase{2, 5}, SolvedCase{3, 16}),
                         [](const ::testing::TestParamInfo<SolvedCase>& info) {
                             return "Pack" + std::to_string(info.param.pack) + "Level" +
                                    std::to_string(info.param.level);
                         });
} // namespace
