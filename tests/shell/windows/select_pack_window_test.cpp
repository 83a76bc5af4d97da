// The pack selection window over the headless program: which packs are open and what stars they show for a
// profile's progress, the pages, the hover light, Esc, the developer key and the screen it ships with.
#include "SelectionWindows.h"

#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

namespace
{
using namespace selection;

// Reads a pack's state from the window's parts. Each kind of part has a first tag, and adding the
// zero-based pack index gives the tag of that pack's own part.
class PackWindow : public SelectionWindows
{
  protected:
    // The result is dereferenced unchecked by the two Shows helpers, so a part absent from the
    // screen would crash them. The shipped-screen test is the one that compares the parts with
    // null.
    static CBaseWidget* Part(int tag) { return Packs()->GetChildByTag(tag, true); }
    static bool ShowsOpen(int pack)
    {
        // Five signs must agree: the open look and picture visible, the locked look and picture
        // hidden, and the window's own answer. ShowsLocked asks for the exact opposite of each, so
        // it is not the negation of this: a half-switched pack fails both.
        return Packs()->GetOpenLook(pack)->IsVisible() && Part(CSelectPackWindow::kFirstOpenPicture + pack)->IsVisible() &&
               !Packs()->GetLockedLook(pack)->IsVisible() &&
               !Part(CSelectPackWindow::kFirstLockedPicture + pack)->IsVisible() && Packs()->IsEntryOpen(pack);
    }
    static bool ShowsLocked(int pack)
    {
        return !Packs()->GetOpenLook(pack)->IsVisible() && !Part(CSelectPackWindow::kFirstOpenPicture + pack)->IsVisible() &&
               Packs()->GetLockedLook(pack)->IsVisible() &&
               Part(CSelectPackWindow::kFirstLockedPicture + pack)->IsVisible() && !Packs()->IsEntryOpen(pack);
    }
    // Counts the open packs and checks every pack on the way, so the pointer must not rest on an
    // open pack when this is called.
    static int OpenPacks()
    {
        int open = 0;
        for (int pack = 0; pack < Packs()->GetEntryCount(); ++pack)
        {
            // Both helpers return false for a mixed state, which makes them equal and fails here.
            // EXPECT is needed because GoogleTest's ASSERT macros cannot be used in a function
            // that returns a value.
            EXPECT_TRUE(ShowsOpen(pack) != ShowsLocked(pack)) << "pack " << pack << " is neither open nor locked";
            EXPECT_FALSE(Packs()->GetArea(pack)->IsVisible()) << "pack " << pack << " is lit without the pointer";
            open += ShowsOpen(pack) ? 1 : 0;
        }
        return open;
    }
    static std::wstring StarsOf(int pack) { return TextOf(Part(CSelectPackWindow::kFirstStarsText + pack)); }
};

TEST_F(PackWindow, TheShippedScreenHoldsSixPacksOnTwoPagesWithEveryPart)
{
    // The window is examined without being opened, so these checks rest on the loaded screen and
    // not on any profile.
    CSelectPackWindow* packs = Packs();
    ASSERT_EQ(packs->GetEntryCount(), 6);
    ASSERT_EQ(packs->GetPageCount(), 2);
    for (int pack = 0; pack < 6; ++pack)
    {
        EXPECT_NE(packs->GetOpenLook(pack), nullptr) << pack;
        EXPECT_NE(packs->GetLockedLook(pack), nullptr) << pack;
        for (int tag : {CSelectPackWindow::kFirstOpenPicture, CSelectPackWindow::kFirstLockedPicture})
            EXPECT_NE(Part(tag + pack), nullptr) << "tag " << tag + pack;
        // The cast gives null for a missing part and for one of another type, so one check covers
        // both.
        EXPECT_NE(dynamic_cast<CTextWidget*>(Part(CSelectPackWindow::kFirstStarsText + pack)), nullptr) << pack;
        // Pages of three: the pack lies in its page's container.
        EXPECT_NE(packs->GetPageContainer(pack / 3)->GetChildByTag(CSelectionWindow::kFirstArea + pack, true), nullptr);
    }
    for (int tag : {CSelectPackWindow::kCloseButton, CSelectionWindow::kPreviousButton, CSelectionWindow::kNextButton})
        EXPECT_NE(dynamic_cast<CButtonWidget*>(Part(tag)), nullptr) << tag;
    // The two settings must fit the six packs: 6 times 20 is 120. Changing one of them alone would
    // break that match.
    int levelsInPack = 0;
    int levelsCount = 0;
    application.GetConfig().GetInt("levels_in_pack", &levelsInPack);
    application.GetConfig().GetInt("levels_count", &levelsCount);
    EXPECT_EQ(levelsInPack, 20);
    EXPECT_EQ(levelsCount, 120);
}

struct Progress
{
    const char* name;
    // Zero stands for a profile that has finished nothing and takes a separate branch in the test.
    int lastCompleted;
    int openPacks;
    // One text per pack in pack order. The test indexes 0 to 5, so a row needs six entries.
    std::vector<std::wstring> stars;
};

class PackLocks : public PackWindow, public testing::WithParamInterface<Progress>
{
};

TEST_P(PackLocks, APackOpensOnceEveryLevelBeforeItHasStarsAndShowsItsStarsOutOfSixty)
{
    const Progress& progress = GetParam();
    // Zero still needs a current profile, so it is made without completing a level.
    if (progress.lastCompleted > 0)
        Complete(progress.lastCompleted);
    else
        MakeCurrentPlayer();
    OpenFromTitle();
    EXPECT_EQ(OpenPacks(), progress.openPacks);
    for (int pack = 0; pack < 6; ++pack)
        EXPECT_EQ(StarsOf(pack), progress.stars[size_t(pack)]) << "pack " << pack;
}

// The rows sit on both sides of a pack's border. With 19 levels done pack two stays locked, with
// 20 it opens. With 119 all six are open, since the last needs only the first 100, and its own
// count is 119 - 100 = 19. The total is 20 levels times 3 stars, 60.
INSTANTIATE_TEST_SUITE_P(
    Progresses, PackLocks,
    testing::Values(Progress{"NewProfile", 0, 1, {L"0/60", L"0/60", L"0/60", L"0/60", L"0/60", L"0/60"}},
                    Progress{"OneLevelShortOfPackTwo", 19, 1, {L"19/60", L"0/60", L"0/60", L"0/60", L"0/60", L"0/60"}},
                    Progress{"FirstPackDone", 20, 2, {L"20/60", L"0/60", L"0/60", L"0/60", L"0/60", L"0/60"}},
                    Progress{"AllButTheLastLevel", 119, 6,
                             {L"20/60", L"20/60", L"20/60", L"20/60", L"20/60", L"19/60"}}),
    [](const testing::TestParamInfo<Progress>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(PackWindow, WithoutAChosenProfileTheDefaultProfileCountsAndOnlyThePackOneIsOpen)
{
    // Index -1 means no profile is chosen; the test is only meaningful from that state.
    ASSERT_EQ(application.GetPlayersManager().GetCurrentIndex(), -1);
    OpenFromTitle();
    EXPECT_EQ(OpenPacks(), 1);
    EXPECT_EQ(StarsOf(0), L"0/60");
}

TEST_F(PackWindow, StarsCountEveryStarOfThePackAgainstThreeALevel)
{
    // Twenty levels at three stars fill pack one: 60.
    CMahjongPlayer& player = Complete(20, 3);
    // Levels 21 and 40 are the first and last of pack two, so both ends of its range are counted:
    // 2 + 1 = 3. The levels between them have no stars, which keeps pack three locked.
    GiveStars(player, {{21, 2}, {40, 1}});
    OpenFromTitle();
    EXPECT_EQ(StarsOf(0), L"60/60");
    EXPECT_EQ(StarsOf(1), L"3/60");
    EXPECT_EQ(OpenPacks(), 2);
}

class LevelsInPack : public PackWindow, public testing::WithParamInterface<const char*>
{
};

TEST_P(LevelsInPack, ANonPositiveCountIsTakenAsTwentyWithAConsoleLine)
{
    // The setting must be in place before the window opens, as the count is judged then.
    Configure("levels_in_pack", "int", GetParam());
    Complete(20);
    // Capture starts before the opening so that the line printed during it is caught.
    qeltest::ConsoleCapture console;
    OpenFromTitle();
    EXPECT_NE(console.Text().find("levels_in_pack " + std::string(GetParam()) + " is not positive"), std::string::npos)
        << console.Text();
    // Twenty finished levels opening exactly two packs shows that the fallback size is really
    // used, not just reported.
    EXPECT_EQ(OpenPacks(), 2);
    EXPECT_EQ(StarsOf(0), L"20/60");
}

INSTANTIATE_TEST_SUITE_P(Counts, LevelsInPack, testing::Values("0", "-5"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest case names may hold only letters, digits and
                             // underscores, so "-5" cannot serve as it stands and goes through
                             // CaseName.
                             return qeltest::CaseName(info.index, info.param);
                         });

TEST_F(PackWindow, PagesTurnByTheArrowsAndTheTabsAndTheButtonsFollowThePage)
{
    OpenFromTitle();
    CSelectPackWindow* packs = Packs();
    EXPECT_EQ(PagesOf(packs), (PageState{0, true, false, true, false}));
    // The tab of the page being shown is the one that looks disabled; the other stays usable.
    EXPECT_TRUE(LooksDisabled(packs->GetPageButton(0)));
    EXPECT_FALSE(LooksDisabled(packs->GetPageButton(1)));
    // Previous at the first page stays there.
    ClickWidget(packs->GetPreviousButton());
    EXPECT_EQ(PagesOf(packs), (PageState{0, true, false, true, false}));
    ClickWidget(packs->GetNextButton());
    EXPECT_EQ(PagesOf(packs), (PageState{1, false, true, false, true}));
    EXPECT_FALSE(LooksDisabled(packs->GetPageButton(0)));
    EXPECT_TRUE(LooksDisabled(packs->GetPageButton(1)));
    // Next at the last page stays there.
    ClickWidget(packs->GetNextButton());
    EXPECT_EQ(PagesOf(packs), (PageState{1, false, true, false, true}));
    ClickWidget(packs->GetPageButton(0));
    EXPECT_EQ(PagesOf(packs), (PageState{0, true, false, true, false}));
    ClickWidget(packs->GetPageButton(1));
    EXPECT_EQ(PagesOf(packs), (PageState{1, false, true, false, true}));
    ClickWidget(packs->GetPreviousButton());
    EXPECT_EQ(PagesOf(packs), (PageState{0, true, false, true, false}));
}

TEST_F(PackWindow, AnOpenPackLightsUpUnderThePointerAndALockedOneDoesNot)
{
    MakeCurrentPlayer();
    OpenFromTitle();
    CBaseWidget* open = Packs()->GetArea(0);
    CBaseWidget* locked = Packs()->GetArea(1);
    // The areas are invisible until lit, yet their centres still serve as pointer targets.
    const QEL::Vector openCentre = CentreOf(open);
    MoveTo(openCentre.x, openCentre.y);
    Frames();
    EXPECT_TRUE(open->IsVisible());
    EXPECT_EQ(open->GetBlendMode(), 0) << "the light is added to the card";
    EXPECT_EQ(open->GetColor().GetA(), 90u);
    // Moving on to the locked pack tests two things at once: the first light goes out and its
    // blend mode returns to 3, and the locked area stays dark under the pointer.
    const QEL::Vector lockedCentre = CentreOf(locked);
    MoveTo(lockedCentre.x, lockedCentre.y);
    Frames();
    EXPECT_FALSE(open->IsVisible());
    EXPECT_EQ(open->GetBlendMode(), 3);
    EXPECT_FALSE(locked->IsVisible());
    // A click on the locked pack hands over to nothing.
    ClickWidget(locked);
    EXPECT_TRUE(Packs()->IsShown());
    EXPECT_FALSE(Levels()->IsShown());
    EXPECT_FALSE(Packs()->IsSwitchingOut());
}

TEST_F(PackWindow, AClickOnALockedPackSoundsShakesItAndSaysWhatOpensIt)
{
    MakeCurrentPlayer();
    OpenFromTitle();
    CBaseWidget* look = Packs()->GetLockedLook(1);
    // Taken before any click, because the shake moves the look away from this position.
    const QEL::Vector rest = look->GetPosition();
    ASSERT_FALSE(Packs()->GetLockedHint()->IsVisible());
    // Silences whatever opening the window started, so the error sound found below comes from the
    // click.
    StopSounds();
    ClickWidget(Packs()->GetArea(1));
    EXPECT_TRUE(IsPlaying("error"));
    Frames(2);
    EXPECT_NE(look->GetPosition().x, rest.x) << "the locked pack does not shake";
    auto* hint = dynamic_cast<CTextWidget*>(Packs()->GetLockedHint());
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsVisible());
    // Pack index 1 opens after the 20 levels of the pack before it, hence level 20 in the text.
    EXPECT_EQ(hint->GetText(), L"Finish level 20 to open this pack.");
    EXPECT_FALSE(Levels()->IsShown());
    // A second click while it shakes: it still comes to rest where it stood.
    ClickWidget(Packs()->GetArea(1));
    // Long enough for the shake to end. If the second click took the displaced position as the
    // resting one, the look would settle off its place.
    RunFor(0.5);
    EXPECT_EQ(look->GetPosition(), rest);
    // Another page, or an open pack chosen, takes the line away.
    ClickWidget(Packs()->GetNextButton());
    EXPECT_FALSE(hint->IsVisible());
}

TEST_F(PackWindow, EscapeNeverClosesThePackWindow)
{
    OpenFromTitle();
    EXPECT_FALSE(Packs()->IsEscClose());
    Key(CWindowWidget::kEscapeKey);
    // A hide that Esc had started would be finished by now, and closing from the title takes the
    // window out of the scene, so the parent is checked too.
    RunFor(kPastTheAnimation);
    EXPECT_TRUE(Packs()->IsShown());
    EXPECT_EQ(Packs()->GetParent(), Scene());
}

class PackCheat : public PackWindow, public testing::WithParamInterface<bool>
{
};

TEST_P(PackCheat, WithCheatsOnSShowsEveryPackOpenUntilTheNextShow)
{
    const bool cheats = GetParam();
    // Both settings run the same steps; with cheats off the key must change nothing and one pack
    // stays open.
    Configure("cheats", "bool", cheats ? "true" : "false");
    MakeCurrentPlayer();
    OpenFromTitle();
    Key(CSelectionWindow::kOpenEverythingKey, L's');
    EXPECT_EQ(OpenPacks(), cheats ? 6 : 1);
    // Showing the window again works the locks out from the profile, which drops what the key
    // opened. The last completed level still being 0 confirms that the key touched only the
    // display.
    Packs()->Show();
    EXPECT_EQ(OpenPacks(), 1) << "the profile itself changed";
    EXPECT_EQ(GetCurrentGamePlayer(application)->GetLastCompletedLevel(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cheats, PackCheat, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });
} // namespace
