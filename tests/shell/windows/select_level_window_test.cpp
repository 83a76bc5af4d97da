// The level selection window over the headless program: numbers, locks and stars for a profile's progress,
// the page of the level being played, where a picked level starts, Esc, the developer key, and the page
// mechanism it shares with the pack window on screens with no, one or three pages.
#include "SelectionWindows.h"

#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include "CResourceManager.h"
#include "CWidgetPool.h"
#include "CXMLResource.h"

namespace
{
using namespace selection;

// Levels are indexed from 0 in these helpers, as are packs, while the numbers shown and the values
// given to a start run from 1.
class LevelWindow : public SelectionWindows
{
  protected:
    // Opened for the pack (from 0) outside a game, the pack window attached behind it and hidden.
    void OpenPack(int pack)
    {
        Scene()->AddChild(Packs());
        Scene()->AddChild(Levels());
        Levels()->BringToFront();
        // Pack and current level are both given before Show. The current level -1 means that no
        // level is being played.
        Levels()->SetPack(pack);
        Levels()->SetCurrentLevel(-1);
        Levels()->Show();
        RunFor(kPastTheAnimation);
    }
    // The star tags repeat from level to level, so the search begins at the level's own open look
    // and covers only its direct children.
    static CBaseWidget* Star(int level, int tag) { return Levels()->GetOpenLook(level)->GetChildByTag(tag, false); }
    // The open look, the locked look and the entry's own state must agree. False therefore does
    // not yet mean locked; OpenLevels checks that separately.
    static bool ShowsOpen(int level)
    {
        return Levels()->GetOpenLook(level)->IsVisible() && !Levels()->GetLockedLook(level)->IsVisible() &&
               Levels()->IsEntryOpen(level);
    }
    // Counts the earned images and also requires that each star shows exactly one of its two
    // images, so a wrong pair fails here and not just through a wrong sum.
    static int EarnedStars(int level)
    {
        int earned = 0;
        for (int star = 0; star < CSelectLevelWindow::kMaxStars; ++star)
        {
            const bool full = Star(level, CSelectLevelWindow::kFirstEarnedStar + star)->IsVisible();
            EXPECT_NE(full, Star(level, CSelectLevelWindow::kFirstEmptyStar + star)->IsVisible())
                << "level " << level << " star " << star << " shows both or neither image";
            earned += full ? 1 : 0;
        }
        return earned;
    }
    // Counts the open levels and checks that each entry is wholly open or wholly locked. An entry
    // that shows both looks, or neither, makes both values false and fails.
    static int OpenLevels()
    {
        int open = 0;
        for (int level = 0; level < Levels()->GetEntryCount(); ++level)
        {
            const bool locked = !Levels()->GetOpenLook(level)->IsVisible() &&
                                Levels()->GetLockedLook(level)->IsVisible() && !Levels()->IsEntryOpen(level);
            EXPECT_NE(ShowsOpen(level), locked) << "level " << level;
            open += ShowsOpen(level) ? 1 : 0;
        }
        return open;
    }
    // Takes either look of a level, as each has its own number text.
    static std::wstring NumberOf(CBaseWidget* look)
    {
        return TextOf(look->GetChildByTag(CSelectLevelWindow::kNumberText, true));
    }
};

TEST_F(LevelWindow, TheShippedScreenHoldsTwentyLevelsOnTwoPagesWithEveryPart)
{
    CSelectLevelWindow* levels = Levels();
    ASSERT_EQ(levels->GetEntryCount(), 20);
    ASSERT_EQ(levels->GetPageCount(), 2);
    for (int level = 0; level < 20; ++level)
    {
        ASSERT_NE(levels->GetOpenLook(level), nullptr) << level;
        ASSERT_NE(levels->GetLockedLook(level), nullptr) << level;
        for (int star = 0; star < 3; ++star)
        {
            EXPECT_NE(Star(level, CSelectLevelWindow::kFirstEarnedStar + star), nullptr);
            EXPECT_NE(Star(level, CSelectLevelWindow::kFirstEmptyStar + star), nullptr);
        }
        // Ten levels to a page, while the area tags run on over both: level 13 is looked for in
        // container 13 / 10 = 1 under the first area's tag plus 13.
        EXPECT_NE(levels->GetPageContainer(level / 10)->GetChildByTag(CSelectionWindow::kFirstArea + level, true),
                  nullptr);
    }
    // The cast gives null both for a missing part and for one that is not a button.
    EXPECT_NE(dynamic_cast<CButtonWidget*>(levels->GetChildByTag(CSelectLevelWindow::kBackButton, true)), nullptr);
}

TEST_F(LevelWindow, EntriesThatDifferFromLevelsInPackAreReportedInOneConsoleLine)
{
    // The screen has 20 entries, so the value 20 is accepted silently and 18 brings exactly one
    // line.
    for (const auto& [levelsInPack, lines] : {std::pair{"20", 0}, std::pair{"18", 1}})
    {
        SetConfigValue("levels_in_pack", "int", levelsInPack);
        qeltest::ConsoleCapture console;
        // Init is run again to compare the entries with the value just set, with the console
        // already being captured.
        Levels()->Init();
        const std::vector<std::string> said = console.Lines();
        const auto reported = std::count_if(said.begin(), said.end(), [](const std::string& line) {
            return line.find("levels_in_pack") != std::string::npos;
        });
        EXPECT_EQ(reported, lines) << levelsInPack << ": " << console.Text();
        if (lines > 0)
        {
            EXPECT_NE(console.Text().find("shows 20 levels a pack but levels_in_pack is 18"), std::string::npos)
                << console.Text();
        }
    }
}

// One state of progress and how many levels of a pack it opens. With 19 levels done, the first
// pack has those 19 and the next one open, 20 in all, and the second pack has none.
struct LevelProgress
{
    const char* name;
    // Counted from 1 across all packs; 0 is a new profile.
    int lastCompleted;
    // Counted from 0, as OpenPack takes it.
    int pack;
    int openLevels;
};

class LevelLocks : public LevelWindow, public testing::WithParamInterface<LevelProgress>
{
};

TEST_P(LevelLocks, TheLevelAfterTheLastCompletedOneIsOpenAndTheNumbersRunOnAcrossPacks)
{
    const LevelProgress& progress = GetParam();
    // A new profile only has to exist; no level is completed for it.
    if (progress.lastCompleted > 0)
        Complete(progress.lastCompleted, 3);
    else
        MakeCurrentPlayer();
    qeltest::ConsoleCapture console;
    OpenPack(progress.pack);
    // Opening the window writes the last completed level to the console.
    EXPECT_TRUE(console.Contains(std::to_string(progress.lastCompleted))) << console.Text();
    EXPECT_EQ(OpenLevels(), progress.openLevels);
    for (int level = 0; level < 20; ++level)
    {
        // Level 0 of pack 1 gets 1 * 20 + 0 + 1 = 21.
        const std::wstring number = std::to_wstring(progress.pack * 20 + level + 1);
        EXPECT_EQ(NumberOf(Levels()->GetOpenLook(level)), number);
        // The hidden look carries the number as well, so a level can change its look without being
        // numbered again.
        EXPECT_EQ(NumberOf(Levels()->GetLockedLook(level)), number);
        if (ShowsOpen(level))
        {
            // With 19 levels done, index 18 is below 19 and has three stars; index 19 is the open
            // level not yet played and has none.
            EXPECT_EQ(EarnedStars(level), progress.pack * 20 + level < progress.lastCompleted ? 3 : 0)
                << "level " << level;
        }
    }
}

// The cases sit on the edges of a pack. With 119 done, pack 5 begins after level 100, so 19 of its
// levels are done and the last is open: 20.
INSTANTIATE_TEST_SUITE_P(
    Progresses, LevelLocks,
    testing::Values(LevelProgress{"NewProfileFirstPack", 0, 0, 1}, LevelProgress{"NewProfileSecondPack", 0, 1, 0},
                    LevelProgress{"NineteenDoneFirstPack", 19, 0, 20},
                    LevelProgress{"NineteenDoneSecondPack", 19, 1, 0},
                    LevelProgress{"TwentyDoneSecondPack", 20, 1, 1},
                    LevelProgress{"AllButTheLastLastPack", 119, 5, 20}),
    [](const testing::TestParamInfo<LevelProgress>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(LevelWindow, TwoStarsShowTwoEarnedImagesAndOneEmptyAndOpenTheNextLevel)
{
    CMahjongPlayer& player = Complete(0);
    // Two stars for level 1 alone, so the first entry has to show stars 0 and 1 as earned and star
    // 2 as empty.
    GiveStars(player, {{1, 2}});
    OpenPack(0);
    for (int star = 0; star < 3; ++star)
    {
        EXPECT_EQ(Star(0, CSelectLevelWindow::kFirstEarnedStar + star)->IsVisible(), star < 2) << star;
        EXPECT_EQ(Star(0, CSelectLevelWindow::kFirstEmptyStar + star)->IsVisible(), star >= 2) << star;
    }
    EXPECT_TRUE(ShowsOpen(1));
    EXPECT_EQ(EarnedStars(1), 0);
    // Stars open just the next level, not the one after it.
    EXPECT_FALSE(ShowsOpen(2));
}

TEST_F(LevelWindow, ALevelPastTheProfilesStarTableReadsAsNoStars)
{
    // Every level has stars, so the first level of a pack past the last one is open; its stars lie past the
    // profile's table.
    Complete(120, 3);
    // Pack 6 begins after 6 * 20 = 120 levels, so its first level is number 121 and the only open
    // one.
    OpenPack(6);
    EXPECT_EQ(OpenLevels(), 1);
    EXPECT_EQ(EarnedStars(0), 0);
    EXPECT_EQ(NumberOf(Levels()->GetOpenLook(0)), L"121");
}

// Says which page should be up for the level being played. With ten levels a page, level 10 is the
// last on page 0 and level 11 the first on page 1.
struct InGamePage
{
    const char* name;
    // Counted from 1; -1 and 0 both mean that no level is chosen and give the first page.
    int currentLevel;
    int page;
};

class InGamePages : public LevelWindow, public testing::WithParamInterface<InGamePage>
{
};

TEST_P(InGamePages, OpenedFromAGameTheWindowShowsThePageOfTheCurrentLevel)
{
    OpenInGame(1, GetParam().currentLevel);
    EXPECT_EQ(Levels()->GetCurrentPage(), GetParam().page);
    const bool last = GetParam().page == 1;
    // With two pages, being on the last one decides the remaining four values, which is why they
    // come from one flag.
    EXPECT_EQ(PagesOf(Levels()), (PageState{GetParam().page, !last, last, !last, last}));
}

// Levels 25 and 400 lie past the 20 entries and are held to the last page, so no page without
// levels can open.
INSTANTIATE_TEST_SUITE_P(
    Levels, InGamePages,
    testing::Values(InGamePage{"None", -1, 0}, InGamePage{"Zero", 0, 0}, InGamePage{"First", 1, 0},
                    InGamePage{"LastOfPageOne", 10, 0}, InGamePage{"FirstOfPageTwo", 11, 1},
                    InGamePage{"Fifteen", 15, 1}, InGamePage{"Last", 20, 1},
                    InGamePage{"PastTheScreensLevels", 25, 1}, InGamePage{"FarPast", 400, 1}),
    [](const testing::TestParamInfo<InGamePage>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(LevelWindow, OpenedFromThePackWindowItShowsTheFirstPageOnEveryShow)
{
    OpenInGame(1, 15);
    // Level 15 stays set as the current level and would mean page 1, but outside a game it no
    // longer counts and the window opens on page 0.
    Levels()->SetInGame(false);
    Levels()->Show();
    EXPECT_EQ(PagesOf(Levels()), (PageState{0, true, false, true, false}));
}

// A value of the game_type setting and whether a click on a level can start a game of that type.
struct GameStart
{
    const char* name;
    const char* gameType;
    bool starts;
};

class InGameStarts : public LevelWindow, public testing::WithParamInterface<GameStart>
{
};

TEST_P(InGameStarts, ALevelClickInAGameStartsItInTheRunningSceneAndHidesTheWindow)
{
    const GameStart& game = GetParam();
    Configure("game_type", "string", game.gameType);
    Started started;
    // Records what would be started instead of starting it. The vector stays empty when the hook
    // is not called.
    SetGameLevelStart([&started](int pack, int level) { started.emplace_back(pack, level); });
    // Level 22 is the second of pack 2, so the third one, clicked below, is the last open level.
    Complete(22);
    OpenInGame(2, 3);
    ASSERT_TRUE(ShowsOpen(2));
    ClickWidget(Levels()->GetArea(2));
    // The clicked index 2 arrives as level 3, and the pack is counted from 1 too.
    EXPECT_EQ(started, game.starts ? (Started{{2, 3}}) : Started{});
    EXPECT_TRUE(title.started.empty()) << "the title started a level inside a game";
    // The window leaves even when the game type is unknown and nothing starts.
    EXPECT_FALSE(Levels()->IsShown());
    EXPECT_TRUE(Animates(Levels())) << "the level list leaves with its animation";
}

INSTANTIATE_TEST_SUITE_P(
    Games, InGameStarts,
    testing::Values(GameStart{"Mahjong", "mahjong", true}, GameStart{"Nonograms", "nonograms", true},
                    GameStart{"UnknownGame", "chess", false}, GameStart{"NoGameType", "", false}),
    [](const testing::TestParamInfo<GameStart>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(LevelWindow, ALevelClickOutsideAGameGoesToTheTitleScene)
{
    Started game;
    // The start hook for a running game is set here only to show that it is not called.
    SetGameLevelStart([&game](int pack, int level) { game.emplace_back(pack, level); });
    Complete(40);
    // With 40 levels done the whole second pack is open, so level 15 can be picked.
    OpenPack(1);
    // Index 14 is on the second page, so its area can be clicked only after turning the page.
    ClickWidget(Levels()->GetNextButton());
    ClickWidget(Levels()->GetArea(14));
    // Pack index 1 and level index 14 reach the title scene as 2 and 15.
    EXPECT_EQ(title.started, (Started{{2, 15}}));
    EXPECT_TRUE(game.empty());
    EXPECT_FALSE(Levels()->IsShown());
    // Lets the window finish leaving before it is shown again.
    RunFor(kPastTheAnimation);
    // Without a title scene the click is reported and starts nothing.
    SetTitleScene(nullptr);
    Levels()->Show();
    RunFor(kPastTheAnimation);
    qeltest::ConsoleCapture console;
    ClickWidget(Levels()->GetArea(0));
    EXPECT_NE(console.Text().find("No title scene"), std::string::npos) << console.Text();
    // Still the single start from before.
    EXPECT_EQ(title.started.size(), 1u);
}

TEST_F(LevelWindow, ALockedLevelGetsNoLightAndStartsNothingButSaysWhatOpensIt)
{
    MakeCurrentPlayer();
    OpenPack(0);
    // Silences the sounds of opening, so that the error sound can only come from the click.
    StopSounds();
    ClickWidget(Levels()->GetArea(1));
    // The area of a locked level stays hidden under the pointer, where an open one would light up.
    EXPECT_FALSE(Levels()->GetArea(1)->IsVisible());
    EXPECT_TRUE(title.started.empty());
    EXPECT_TRUE(Levels()->IsShown());
    EXPECT_TRUE(IsPlaying("error"));
    auto* hint = dynamic_cast<CTextWidget*>(Levels()->GetLockedHint());
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsVisible());
    // The clicked index 1 is level 2, and the level before it is what opens it.
    EXPECT_EQ(hint->GetText(), L"Finish level 1 to open this level.");
    // In the second pack the numbers run on from the first.
    Levels()->Hide();
    RunFor(kPastTheAnimation);
    // Level 25 is now the last open one, so index 7 of the second pack, level 28, is locked.
    Complete(24);
    OpenPack(1);
    EXPECT_FALSE(hint->IsVisible()) << "the line outlived the show";
    ClickWidget(Levels()->GetArea(7));
    // Names level 27, the one directly before, and not level 25, which is the next the player can
    // finish.
    EXPECT_EQ(hint->GetText(), L"Finish level 27 to open this level.");
}

TEST_F(LevelWindow, EscapeFollowsTheScreenFilesEscAttribute)
{
    QEL::IResource* resource = application.GetResourceManager().GetResource("xml/screens/common/select_level.xml");
    auto* screen = dynamic_cast<QEL::CXMLResource*>(resource);
    ASSERT_NE(screen, nullptr);
    // Read before the resource is released, because the document belongs to it.
    const bool fileSaysEsc = screen->GetDocument().document_element().attribute("esc").as_bool();
    resource->Release();
    // Compared with the file and not with a fixed value, so changing the attribute does not break
    // the test.
    EXPECT_EQ(Levels()->IsEscClose(), fileSaysEsc);
    for (bool esc : {true, false})
    {
        Levels()->SetEscClose(esc);
        OpenPack(0);
        Key(CWindowWidget::kEscapeKey);
        // Checked right after the key, as IsShown changes when hiding begins and not when the
        // animation ends.
        EXPECT_EQ(Levels()->IsShown(), !esc) << "esc " << esc;
        // Finishes the hiding before the next round opens the window again.
        RunFor(kPastTheAnimation);
    }
}

class LevelCheat : public LevelWindow, public testing::WithParamInterface<bool>
{
};

TEST_P(LevelCheat, WithCheatsOnSOpensEveryLevelWithThreeStarsUntilTheNextShow)
{
    const bool cheats = GetParam();
    Configure("cheats", "bool", cheats ? "true" : "false");
    MakeCurrentPlayer();
    // The third pack, in which a new profile has no open level, so any that open are due to the
    // key.
    OpenPack(2);
    Key(CSelectionWindow::kOpenEverythingKey, L's');
    EXPECT_EQ(OpenLevels(), cheats ? 20 : 0);
    if (cheats)
    {
        // The last level is checked, on the second page, to show that the key reaches beyond the
        // page in view.
        EXPECT_EQ(EarnedStars(19), 3);
        ClickWidget(Levels()->GetArea(0));
        EXPECT_EQ(title.started, (Started{{3, 1}}));
        // Showing the window again reads the profile afresh, which drops what the key opened; the
        // count below is therefore 0 with cheats on or off.
        Levels()->Show();
    }
    EXPECT_EQ(OpenLevels(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cheats, LevelCheat, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

// A selection window whose pages a test builds: page buttons and containers with their tags, and the previous
// and next buttons.
class BuiltPages : public CSelectionWindow
{
  public:
    // Builds the window by hand in the order the base class needs: the parts are looked up by tag,
    // so buttons and containers must be there before FindParts, and the first page can be shown
    // only once they are found.
    static BuiltPages* Create(int pages)
    {
        auto* window = new BuiltPages();
        window->Init();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Add(window);
        for (int tag : {kPreviousButton, kNextButton})
            window->AddButton(tag);
        for (int page = 0; page < pages; ++page)
        {
            // A button and a container for each page share the same offset, which is how the two
            // are matched.
            window->AddButton(kFirstPageButton + page);
            CBaseWidget* container = CBaseWidget::Create();
            container->SetTag(kFirstPageContainer + page);
            window->AddChild(container);
        }
        window->CleanupChildren();
        // This window has no further parts of its own, so the function passed in does nothing.
        window->FindParts([] {});
        window->ShowFirstPage();
        return window;
    }

  protected:
    // The base class asks for both functions, but these tests turn pages and click no entry, so
    // they stay empty.
    void OnEntryClicked(int) override {}
    void ShowEverythingOpen() override {}

  private:
    // Gives the button its textures before it joins the window, as LooksDisabled later judges a
    // button by the image it draws.
    void AddButton(int tag)
    {
        CButtonWidget* button = CButtonWidget::Create();
        button->SetTextures("images/ui/page");
        button->SetTag(tag);
        AddChild(button);
    }
};

// A number of pages, the page asked for and the one expected: asking for page 7 of 2 gives page 1,
// asking for -4 of 3 gives page 0.
struct PageTurn
{
    const char* name;
    int pages;
    int asked;
    int shown;
};

class PageTurns : public SelectionWindows, public testing::WithParamInterface<PageTurn>
{
};

TEST_P(PageTurns, APageOutsideThePagesIsHeldToThemAndTheArrowsFollowThePage)
{
    const PageTurn& turn = GetParam();
    BuiltPages* window = BuiltPages::Create(turn.pages);
    window->SelectPage(turn.asked);
    EXPECT_EQ(window->GetCurrentPage(), turn.shown);
    // Without pages only the page number is checked, which must stay 0.
    if (turn.pages > 0)
    {
        EXPECT_EQ(LooksDisabled(window->GetPreviousButton()), turn.shown == 0);
        // With one page, shown is 0 and 0 + 1 >= 1, so both arrows are off at once.
        EXPECT_EQ(LooksDisabled(window->GetNextButton()), turn.shown + 1 >= turn.pages);
    }
    for (int page = 0; page < turn.pages; ++page)
    {
        EXPECT_EQ(window->GetPageContainer(page)->IsVisible(), page == turn.shown) << "page " << page;
        // The button of the page in view is the disabled one, since it leads nowhere else.
        EXPECT_EQ(LooksDisabled(window->GetPageButton(page)), page == turn.shown) << "page " << page;
    }
    // The window was not added to a scene, so the test destroys it itself.
    window->Destroy();
}

// Covers both ends for one, two and three pages, and a middle page, the only place where neither
// arrow is off.
INSTANTIATE_TEST_SUITE_P(
    Turns, PageTurns,
    testing::Values(PageTurn{"NoPagesNothing", 0, 1, 0}, PageTurn{"OnePageBothArrowsOff", 1, 0, 0},
                    PageTurn{"OnePageNextHeld", 1, 1, 0}, PageTurn{"OnePageBeforeHeld", 1, -1, 0},
                    PageTurn{"TwoPagesFirst", 2, 0, 0}, PageTurn{"TwoPagesSecond", 2, 1, 1},
                    PageTurn{"TwoPagesPastTheEnd", 2, 7, 1}, PageTurn{"ThreePagesMiddle", 3, 1, 1},
                    PageTurn{"ThreePagesBeforeTheStart", 3, -4, 0}),
    [](const testing::TestParamInfo<PageTurn>& info) { return qeltest::CaseName(info.index, info.param.name); });
} // namespace
