#include "MahjongScreen.h"

#include "mahjong/CTilesAnimator.h"

#include "shell/GameHooks.h"

#include "support/TestNames.h"

#include "CActionQueue.h"
#include "CEmmiterWidget.h"
#include "CScenesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using qeltest::MahjongScreenTest;

// Free tiles in a row on the given floors, four half-cells apart.
MahjongLevel RowOfTiles(const std::vector<int>& floors)
{
    MahjongLevel level;
    level.minStepTask = 40;
    level.maxStepTask = 60;
    for (size_t i = 0; i < floors.size(); ++i)
    {
        LevelTile tile;
        tile.cell = {static_cast<int>(i) * 4, 0, floors[i]};
        tile.suit = 1 + static_cast<int>(i / 2);
        tile.type = 1;
        level.tiles.push_back(tile);
    }
    return level;
}

class TilesAnimatorTest : public MahjongScreenTest
{
  protected:
    CSceneMahjong* Open(const MahjongLevel& level)
    {
        auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
        scene->LoadLevel(1, 5, false, level);
        g_MainScenesManager->SetScene(scene);
        CloseGoals();
        RunFor(0.3);
        FinishAnimations();
        return scene;
    }
    static CTilesAnimator& Animator() { return CTilesAnimator::GetInstance(); }
};

TEST_F(TilesAnimatorTest, ShakeSwingsShrinkingAndComesBackToRest)
{
    CSceneMahjong* scene = Open(RowOfTiles({0, 0}));
    Animator().SetShake(8.0f, 0.4f, 4);
    CGameTile* tile = scene->GetTiles()[0];
    Animator().ShakeTile(tile);
    EXPECT_TRUE(tile->IsShaking());
    // Each swing ends exactly on its angle for one frame.
    std::vector<float> seen;
    for (int frame = 0; frame < 26; ++frame)
    {
        Frames(1);
        float angle = tile->GetRotation();
        seen.push_back(angle > 180.0f ? angle - 360.0f : angle);
    }
    // The last swing's end frame is also the reset's.
    for (float expected : {8.0f, -6.0f, 4.0f})
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [expected](float angle) {
            return std::abs(angle - expected) < 0.01f;
        })) << "no swing to " << expected;
    EXPECT_LE(*std::max_element(seen.begin(), seen.end()), 8.01f);
    EXPECT_GE(*std::min_element(seen.begin(), seen.end()), -6.01f);
    RunFor(0.1);
    EXPECT_FLOAT_EQ(tile->GetRotation(), 0.0f);
    EXPECT_FALSE(tile->IsShaking());
}

TEST_F(TilesAnimatorTest, ShakeWithoutStepsTurnsNothingAndStillResets)
{
    CSceneMahjong* scene = Open(RowOfTiles({0, 0}));
    Animator().SetShake(8.0f, 0.4f, 0);
    CGameTile* tile = scene->GetTiles()[0];
    Animator().ShakeTile(tile);
    Frames(2);
    EXPECT_FLOAT_EQ(tile->GetRotation(), 0.0f);
    EXPECT_FALSE(tile->IsShaking());
}

TEST_F(TilesAnimatorTest, ShakeTakesTheTilesLyingOnTheBlockedOne)
{
    MahjongLevel level = RowOfTiles({0, 0});
    LevelTile top;
    top.cell = {1, 1, 1};
    top.suit = 9;
    top.type = 1;
    level.tiles.push_back(top);
    CSceneMahjong* scene = Open(level);
    Animator().SetShake(8.0f, 0.4f, 4);
    scene->ShakeTile(scene->GetTiles()[0]);
    EXPECT_TRUE(scene->GetTiles()[0]->IsShaking());
    EXPECT_TRUE(scene->GetTiles()[2]->IsShaking());
    EXPECT_FALSE(scene->GetTiles()[1]->IsShaking());
}

TEST_F(TilesAnimatorTest, FlyInAndAwayWithoutTilesRunTheCallbackAtOnce)
{
    OpenEmptyScene();
    int calls = 0;
    Animator().FlyIn({}, [&calls] { ++calls; });
    Animator().FlyAway({}, [&calls] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(TilesAnimatorTest, PairFlightEndsBelowTheScreenAndDecides)
{
    CSceneMahjong* scene = Open(RowOfTiles({0, 0, 0, 0}));
    CGameTile* first = scene->GetTiles()[1];
    CGameTile* second = scene->GetTiles()[0];
    const int freeBefore = Animator().CountFreeEmitters();
    scene->SelectTile(first);
    scene->SelectTile(second);
    EXPECT_EQ(Animator().CountFreeEmitters(), freeBefore - 2);
    RunFor(0.45);
    // The first lay right of the second: it takes the right side.
    EXPECT_GT(first->GetPosition().x, second->GetPosition().x);
    EXPECT_GT(first->GetPosition().y, scene->GetTilesContainer()->GetSize().y / 2.0f);
    RunFor(0.2);
    EXPECT_TRUE(first->IsTaken());
    EXPECT_TRUE(second->IsTaken());
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(Animator().CountFreeEmitters(), freeBefore);
}

TEST_F(TilesAnimatorTest, ALoneFreeEmitterGoesBackAndThePairFliesWithoutTrails)
{
    CSceneMahjong* scene = Open(RowOfTiles({0, 0, 0, 0}));
    std::vector<QEL::veltrum::particles::CEmmiterWidget*> held;
    while (Animator().CountFreeEmitters() > 1)
        held.push_back(Animator().TakeEmitter());
    Animator().FlyOutPair(scene->GetTiles()[0], scene->GetTiles()[1]);
    EXPECT_EQ(Animator().CountFreeEmitters(), 1);
    RunFor(0.6);
    EXPECT_TRUE(scene->GetTiles()[0]->IsTaken());
    for (auto* emitter : held)
        Animator().ReleaseEmitter(emitter);
}

TEST_F(TilesAnimatorTest, TwoShufflesAnimateOnceAndTheFlagClears)
{
    CSceneMahjong* scene = Open(RowOfTiles({0, 0, 0, 0}));
    const size_t before = scene->GetEffectsLayer()->GetChildren().size();
    Animator().ShuffleTiles(scene->GetTiles());
    EXPECT_TRUE(scene->IsShuffleRunning());
    Animator().ShuffleTiles(scene->GetTiles());
    Frames(1);
    EXPECT_EQ(scene->GetEffectsLayer()->GetChildren().size(), before + 1);
    RunFor(0.3);
    const QEL::Vector middle = scene->GetTilesContainer()->GetSize() * 0.5f;
    EXPECT_NEAR(scene->GetTiles()[0]->GetPosition().x, middle.x, 80.0f);
    RunFor(1.2);
    EXPECT_FALSE(scene->IsShuffleRunning());
    EXPECT_NEAR(scene->GetTiles()[0]->GetPosition().x, scene->GetTiles()[0]->GetHomePosition().x, 0.5f);
}
} // namespace
