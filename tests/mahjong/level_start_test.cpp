// The start of a mahjong level as the player meets it on the first level: the tiles fly in, then the goals and
// the lesson's offer are read over a still board, and no click takes a tile before both are answered, so that
// the first lesson points at its two tiles.
#include "MahjongScreen.h"

#include "mahjong/CNormalGoalsWindow.h"
#include "mahjong/CTutorialHelper.h"

#include "shell/GameHooks.h"
#include "shell/windows/CConfirmWindow.h"

#include "support/TestNames.h"

#include "CScenesManager.h"
#include "CTextWidget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace
{
using qeltest::MahjongScreenTest;

enum class Moment
{
    OverlayFading,
    LessonTilesLanded,
    GoalsOpen,
    OfferOpen,
};

struct StartCase
{
    const char* name;
    Moment moment;
};

class LevelStartTable : public MahjongScreenTest, public testing::WithParamInterface<StartCase>
{
  protected:
    void SetUp() override
    {
        MahjongScreenTest::SetUp();
        UseTileSet(1);
    }
    static bool AtHome(const CGameTile* tile)
    {
        const QEL::Vector at = tile->GetPosition(), home = tile->GetHomePosition();
        return tile->IsVisible() && at.x == home.x && at.y == home.y;
    }
    // The mean difference (0-255) of the colour channels between the faces of two tiles of the scale whose centres
    // lie at those window pixels, on the last frame read back.
    float FaceDifference(const QEL::Vector& a, const QEL::Vector& b, float scale) const
    {
        double sum = 0.0;
        int count = 0;
        for (int dy = -21; dy <= 21; dy += 2)
            for (int dx = -15; dx <= 15; dx += 2)
            {
                const uint32_t pa = PixelAt(int(a.x + float(dx) * scale), int(a.y + float(dy) * scale));
                const uint32_t pb = PixelAt(int(b.x + float(dx) * scale), int(b.y + float(dy) * scale));
                for (int shift : {0, 8, 16})
                    sum += std::abs(int((pa >> shift) & 0xFF) - int((pb >> shift) & 0xFF));
                count += 3;
            }
        return float(sum / count);
    }
    // Frames until the condition holds, at most the seconds given.
    bool RunUntil(const std::function<bool()>& condition, double seconds)
    {
        for (int frame = 0; frame < int(seconds * 60.0) && !condition(); ++frame)
            Frames();
        return condition();
    }
};

TEST_P(LevelStartTable, NoPairIsTakenBeforeTheGoalsAndTheOfferAreAnsweredAndTheLessonShowsItsTiles)
{
    auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
    scene->LoadLevel(1, 1, false);
    g_MainScenesManager->SetScene(scene);
    const TileCell* cells = CTutorialHelper::kFirstPairCells;
    CGameTile* first = scene->GetTileAt(cells[0].column, cells[0].row, cells[0].floor);
    CGameTile* second = scene->GetTileAt(cells[1].column, cells[1].row, cells[1].floor);
    // The next lesson's tiles lie on the same floor, free by the rule but shaded during the first lesson.
    CGameTile* shaded = scene->GetTileAt(CTutorialHelper::kSecondPairCells[0].column,
                                         CTutorialHelper::kSecondPairCells[0].row,
                                         CTutorialHelper::kSecondPairCells[0].floor);
    ASSERT_TRUE(first && second && shaded);
    CNormalGoalsWindow* goals = CNormalGoalsWindow::GetInstance();
    CConfirmWindow* offer = CConfirmWindow::GetInstance();
    switch (GetParam().moment)
    {
    case Moment::OverlayFading:
        RunFor(0.1);
        break;
    case Moment::LessonTilesLanded:
        ASSERT_TRUE(RunUntil([&] { return AtHome(first) && AtHome(second); }, 10.0));
        // The upper floor is still in flight.
        ASSERT_FALSE(goals->IsShown());
        break;
    case Moment::GoalsOpen:
        ASSERT_TRUE(RunUntil([&] { return goals->IsShown(); }, 10.0));
        RunFor(0.3);
        break;
    case Moment::OfferOpen:
        ASSERT_TRUE(RunUntil([&] { return goals->IsShown(); }, 10.0));
        RunFor(0.3);
        goals->Hide();
        RunFor(0.4);
        ASSERT_TRUE(offer->IsShown());
        break;
    }
    // Where the lesson's tiles lie once they have landed.
    const QEL::Vector firstPlace = PixelOfTile(first), secondPlace = PixelOfTile(second);
    Click(firstPlace.x, firstPlace.y);
    Click(secondPlace.x, secondPlace.y);

    // The player then closes the goals and takes the offer.
    ASSERT_TRUE(RunUntil([&] { return offer->IsShown(); }, 10.0));
    RunFor(0.3);
    if (goals->IsShown())
    {
        ClickWidget(goals->GetChildByTag(CNormalGoalsWindow::kCloseButton, true));
        RunFor(0.4);
    }
    ASSERT_TRUE(offer->IsShown());
    ClickWidget(offer->GetChildByTag(CConfirmWindow::kYesButton, true));
    RunFor(0.6);
    ASSERT_TRUE(Screenshot("mahjong_first_lesson_" + qeltest::CaseName(0, GetParam().name)));

    EXPECT_EQ(scene->GetSteps(), 0);
    EXPECT_EQ(scene->GetStepCounterText()->GetText().substr(0, 2), L"0/");
    EXPECT_EQ(scene->GetTutorial().GetStep(), CTutorialHelper::kFirstPair);
    EXPECT_TRUE(first->IsInPlay() && second->IsInPlay());
    // On screen: the two bright tiles the lesson speaks of, showing the same face, among the shaded others (a lit
    // face is about twice as bright as a shaded one; the shaded tiles below show where a taken pair lay).
    const float scale = first->GetScale().x, dim = FaceBrightness(shaded);
    EXPECT_GT(FaceBrightnessAt(firstPlace, scale), dim * 1.6f) << "the lesson's first tile";
    EXPECT_GT(FaceBrightnessAt(secondPlace, scale), dim * 1.6f) << "the lesson's second tile";
    EXPECT_LT(FaceDifference(firstPlace, secondPlace, scale), 2.0f) << "the lesson's places show no pair";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, LevelStartTable,
    testing::Values(StartCase{"the overlay fading", Moment::OverlayFading},
                    StartCase{"the lessons tiles landed, the upper floor in flight", Moment::LessonTilesLanded},
                    StartCase{"the goals open", Moment::GoalsOpen},
                    StartCase{"the goals closed, the offer open", Moment::OfferOpen}),
    [](const testing::TestParamInfo<StartCase>& info) { return qeltest::CaseName(info.index, info.param.name); });
} // namespace
