// The two selection windows handing over to each other at once, and coming back with their animations when
// opened anew; the walk a player takes from the pack window to a level, with the real pointer, screenshot by
// screenshot in both languages.
#include "SelectionWindows.h"

#include "support/TestNames.h"

namespace
{
using namespace selection;

class HandOver : public SelectionWindows
{
  protected:
    void ClickPack(int pack) { ClickWidget(Packs()->GetArea(pack)); }
    void ClickBack() { ClickWidget(Levels()->GetChildByTag(CSelectLevelWindow::kBackButton, true)); }
};

TEST_F(HandOver, APackClickSwapsTheWindowsAtOnceAndBackReturnsToThePageThePackWindowShowed)
{
    Complete(80, 2);
    OpenFromTitle();
    ClickWidget(Packs()->GetNextButton());
    ASSERT_EQ(Packs()->GetCurrentPage(), 1);
    ClickPack(4);
    // No animation either way: the level window is there in full, the pack window gone.
    EXPECT_TRUE(Levels()->IsShown());
    EXPECT_FALSE(Animates(Levels()));
    EXPECT_EQ(Levels()->GetColor().GetA(), 255u);
    EXPECT_EQ(Levels()->GetScale().x, 1.0f);
    EXPECT_FALSE(Packs()->IsShown());
    EXPECT_FALSE(Animates(Packs()));
    EXPECT_EQ(Packs()->GetColor().GetA(), 0u);
    EXPECT_EQ(Levels()->GetPack(), 4);
    EXPECT_EQ(Levels()->GetCurrentLevel(), -1);
    EXPECT_EQ(Levels()->GetCurrentPage(), 0);
    // Both stay in the scene for the way back, and each flag has been used up.
    EXPECT_EQ(Packs()->GetParent(), Scene());
    EXPECT_EQ(Levels()->GetParent(), Scene());
    EXPECT_FALSE(Packs()->IsSwitchingOut());
    EXPECT_FALSE(Levels()->IsShowInstantly());

    ClickBack();
    EXPECT_TRUE(Packs()->IsShown());
    EXPECT_FALSE(Animates(Packs()));
    EXPECT_EQ(Packs()->GetColor().GetA(), 255u);
    EXPECT_EQ(PagesOf(Packs()), (PageState{1, false, true, false, true}));
    EXPECT_FALSE(Levels()->IsShown());
    EXPECT_FALSE(Animates(Levels()));
    EXPECT_EQ(Levels()->GetParent(), Scene());
    // The pack window in front takes the pointer.
    ClickPack(3);
    EXPECT_TRUE(Levels()->IsShown());
    EXPECT_EQ(Levels()->GetPack(), 3);
}

TEST_F(HandOver, ClosingLeavesTheSelectionAndOpeningAgainPopsInOnPageZero)
{
    OpenFromTitle();
    ClickWidget(Packs()->GetNextButton());
    ClickWidget(Packs()->GetChildByTag(CSelectPackWindow::kCloseButton, true));
    EXPECT_FALSE(Packs()->IsShown());
    EXPECT_TRUE(Animates(Packs()));
    RunFor(kPastTheAnimation);
    EXPECT_EQ(Packs()->GetParent(), nullptr);
    EXPECT_EQ(Levels()->GetParent(), nullptr);
    OpenFromTitle(false);
    EXPECT_TRUE(Animates(Packs()));
    EXPECT_EQ(PagesOf(Packs()), (PageState{0, true, false, true, false}));
}

TEST_F(HandOver, InsideAGameThePackWindowHidesWithoutTakingTheWindowsOutOfTheScene)
{
    OpenInGame(1, 5);
    ClickBack();
    ASSERT_TRUE(Packs()->IsShown());
    ClickWidget(Packs()->GetChildByTag(CSelectPackWindow::kCloseButton, true));
    RunFor(kPastTheAnimation);
    EXPECT_EQ(Packs()->GetParent(), Scene());
    EXPECT_EQ(Levels()->GetParent(), Scene());
}

TEST_F(HandOver, AnOrdinaryOpenAfterAHandOverAnimatesAndStartsOnPageZero)
{
    Complete(40);
    OpenFromTitle();
    ClickWidget(Packs()->GetNextButton());
    ClickWidget(Packs()->GetPreviousButton());
    ClickPack(1);
    ClickBack();
    ClickWidget(Packs()->GetNextButton());
    ClickWidget(Packs()->GetPreviousButton());
    ClickPack(1);
    // The level starts from the title, which leaves the pack window hidden in the scene.
    ClickWidget(Levels()->GetArea(0));
    ASSERT_EQ(title.started, (Started{{2, 1}}));
    RunFor(kPastTheAnimation);
    ClickWidget(Packs()->GetNextButton());

    // Back in the title later: the pack window pops in again on page 0.
    Packs()->SelectPage(1);
    OpenFromTitle(false);
    EXPECT_TRUE(Animates(Packs()));
    EXPECT_EQ(Packs()->GetCurrentPage(), 0);
    RunFor(kPastTheAnimation);
    // A pack click and back, a close, and the pack once more: an Esc on the level window animates its hide.
    ClickPack(0);
    ClickBack();
    ClickWidget(Packs()->GetChildByTag(CSelectPackWindow::kCloseButton, true));
    RunFor(kPastTheAnimation);
    OpenFromTitle();
    ClickPack(0);
    ASSERT_TRUE(Levels()->IsShown());
    ASSERT_TRUE(Levels()->IsEscClose());
    Key(CWindowWidget::kEscapeKey);
    EXPECT_FALSE(Levels()->IsShown());
    EXPECT_TRUE(Animates(Levels()));
    // A game's pause window opens the level list with its own animation too.
    RunFor(kPastTheAnimation);
    Levels()->SetShowInstantly(true);
    Levels()->SetSwitchingOut(true);
    OpenInGame(1, 2);
    Levels()->Hide();
    EXPECT_TRUE(Animates(Levels())) << "a stale switching-out flag made the hide instant";
}

class Walk : public HandOver, public testing::WithParamInterface<const char*>
{
  protected:
    void Shot(const std::string& step)
    {
        ASSERT_TRUE(Screenshot("select_" + step + "_" + GetParam()));
    }
};

TEST_P(Walk, PackWindowToPackTwoToItsLevelsBackToPackOneAndItsFirstLevel)
{
    const std::string language = GetParam();
    UseLanguage(language);
    // Pack 1 done with mixed stars, pack 2 begun: locked and open packs and levels, stars of every count.
    CMahjongPlayer& player = Complete(20, 3);
    GiveStars(player, {{2, 1}, {3, 2}, {5, 1}, {21, 2}, {22, 3}, {23, 1}});
    OpenFromTitle();
    Shot("packs");
    EXPECT_EQ(TextOf(Packs()->GetChildByTag(CSelectPackWindow::kFirstStarsText + 1, true)), L"6/60");

    const QEL::Vector second = CentreOf(Packs()->GetArea(1));
    MoveTo(second.x, second.y);
    Frames();
    Shot("packs_hover");
    ClickPack(1);
    ASSERT_TRUE(Levels()->IsShown());
    ASSERT_EQ(Levels()->GetPack(), 1);
    Shot("levels_pack_2");

    ClickWidget(Levels()->GetNextButton());
    Shot("levels_pack_2_page_2");
    ClickBack();
    ASSERT_TRUE(Packs()->IsShown());
    ClickWidget(Packs()->GetNextButton());
    Shot("packs_page_2");
    ClickWidget(Packs()->GetPreviousButton());
    ClickPack(0);
    ASSERT_EQ(Levels()->GetPack(), 0);
    const QEL::Vector first = CentreOf(Levels()->GetArea(0));
    MoveTo(first.x, first.y);
    Frames();
    Shot("levels_pack_1_hover");
    ClickWidget(Levels()->GetArea(0));
    EXPECT_EQ(title.started, (Started{{1, 1}}));
    RunFor(kPastTheAnimation);
    Shot("started");
}

INSTANTIATE_TEST_SUITE_P(Languages, Walk, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
