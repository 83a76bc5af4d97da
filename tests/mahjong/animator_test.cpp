/*
 * Checks the tile animations by taking the newest queue from the scene's effects layer and
 * finishing its actions one after another, so that order, timing and end states can be read
 * without waiting for frames. Many tests open a generated level, start an animation on the
 * animator or through the scene, and compare the walked steps with a string of words such as "move
 * move sleep call". Where particles or the win decision depend on time, frames run for a fraction
 * of a second instead. The animator is a single shared object whose particle emitters pass from
 * one level to the next, so tests that borrow emitters give them back.
 */
#include "MahjongScreen.h"

#include "mahjong/CTilesAnimator.h"

#include "shell/GameHooks.h"

#include "support/TestNames.h"

#include "CActionQueue.h"
#include "CCallbackAction.h"
#include "CEmmiterWidget.h"
#include "CMoveToAction.h"
#include "CMoveToBezierAction.h"
#include "CMoveToBezierParticleAction.h"
#include "CPlaySoundAction.h"
#include "CRotateToAction.h"
#include "CScenesManager.h"
#include "CSleepAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using qeltest::MahjongScreenTest;
using QEL::veltrum::helpers::CBaseAction;
using QEL::veltrum::ui::CActionQueue;

// Columns and rows count in half-tiles: two tiles side by side are two columns apart, so Tile(0,
// 0, 0, 1) and Tile(2, 0, 0, 2) touch, while a step of four leaves a gap.
LevelTile Tile(int column, int row, int floor, int suit, int type = 1)
{
    LevelTile tile;
    tile.cell = {column, row, floor};
    tile.suit = suit;
    tile.type = type;
    return tile;
}

// Free tiles in a row on the given floors, four half-cells apart, pairs of suits in order.
MahjongLevel RowOfTiles(const std::vector<int>& floors)
{
    std::vector<LevelTile> tiles;
    // Whole-number division gives indexes 0 and 1 suit 1, indexes 2 and 3 suit 2 and so on; an odd
    // number of floors leaves the last tile without a partner.
    for (size_t i = 0; i < floors.size(); ++i)
        tiles.push_back(Tile(static_cast<int>(i) * 4, 0, floors[i], 1 + static_cast<int>(i / 2)));
    return qeltest::LevelOfTiles(std::move(tiles));
}

// What a queue holds, one word an action.
std::string KindOf(CBaseAction* action)
{
    using namespace QEL::veltrum::helpers;
    // The more special actions are asked for first, because a dynamic_cast also succeeds for a
    // base class: a trail that derives from the curve would be named "curve" if that test came
    // earlier. Keep this order when adding a kind.
    if (dynamic_cast<CMoveToBezierParticleAction*>(action))
        return "trail";
    if (dynamic_cast<CMoveToBezierAction*>(action))
        return "curve";
    if (dynamic_cast<CMoveToAction*>(action))
        return "move";
    if (dynamic_cast<CRotateToAction*>(action))
        return "turn";
    if (dynamic_cast<CPlaySoundAction*>(action))
        return "sound";
    if (dynamic_cast<CSleepAction*>(action))
        return "sleep";
    if (dynamic_cast<CCallbackAction*>(action))
        return "call";
    // An action of an unlisted kind still gets a word, so it shows up in the compared string and
    // fails the test instead of passing unnoticed.
    return "other";
}

// A copy of what one action was set to, which stays valid after the queue has moved past the
// action.
struct QueueStep
{
    std::string kind;
    float duration = 0.0f;
    // How long the queue holds back the next action: 0 lets the next one run alongside, a value
    // equal to the duration makes it wait for the end.
    float queueTime = 0.0f;
};

// Every action of the queue finished at once in turn (its end state applied); `after` sees the board after each.
std::vector<QueueStep> Walk(CActionQueue* queue, const std::function<void(const QueueStep&)>& after = {})
{
    std::vector<QueueStep> steps;
    // A null queue gives an empty list, so an animation that queued nothing fails a comparison of
    // kinds rather than crashing here.
    while (queue && !queue->IsEnded())
    {
        CBaseAction* action = queue->GetCurrentAction();
        if (!action)
            break;
        // Kind and times are read before SkipAction moves the queue on, so the action is not
        // touched afterwards.
        QueueStep step{KindOf(action), action->GetDuration(), action->GetGivenQueueTime()};
        // A null result is taken as the end of the queue. The step is still recorded and shown to
        // the callback before the loop stops, so the last action is counted too.
        const bool more = queue->SkipAction() != nullptr;
        steps.push_back(step);
        if (after)
            after(steps.back());
        if (!more)
            break;
    }
    return steps;
}

// Joins the words with single spaces and none at the ends; no steps give an empty string.
std::string Kinds(const std::vector<QueueStep>& steps)
{
    std::string text;
    for (const QueueStep& step : steps)
        text += (text.empty() ? "" : " ") + step.kind;
    return text;
}

// Opens generated levels and inspects the queues that the animator puts under the effects layer.
class TilesAnimatorTest : public MahjongScreenTest
{
  protected:
    // Loads the given tiles in place of a level file. The level number is not the first one, where
    // the tutorial's offer would open: unlike OpenLevel, this does not decline it.
    CSceneMahjong* Open(const MahjongLevel& level, bool relaxed = false)
    {
        auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
        scene->LoadLevel(1, 5, relaxed, level);
        g_MainScenesManager->SetScene(scene);
        CloseGoals();
        // The goals window needs this time to go away after being hidden; the call after it ends
        // what is still moving, so a test starts with the tiles in place.
        RunFor(0.3);
        FinishAnimations();
        return scene;
    }
    static CTilesAnimator& Animator() { return CTilesAnimator::GetInstance(); }
    // The queue an animation has just put under the effects layer.
    static CActionQueue* LastQueue(CSceneMahjong* scene)
    {
        // Only the last child is looked at, so this has to be called right after the animation
        // starts: a widget added later would hide the queue, and the result is null if that widget
        // is no queue.
        const auto& children = scene->GetEffectsLayer()->GetChildren();
        return children.empty() ? nullptr : dynamic_cast<CActionQueue*>(children.back());
    }
    // Counts only queues that still have something to do, since an ended one can still be a child
    // of the layer.
    static size_t QueueCount(CSceneMahjong* scene)
    {
        size_t count = 0;
        for (auto* child : scene->GetEffectsLayer()->GetChildren())
            if (auto* queue = dynamic_cast<CActionQueue*>(child); queue && !queue->IsEnded())
                ++count;
        return count;
    }
    // Judges by the tile's position alone, not by its size, in the container's own coordinates; a
    // point exactly on the border counts as inside.
    static bool OutsideContainer(CSceneMahjong* scene, const CGameTile* tile)
    {
        const QEL::Vector size = scene->GetTilesContainer()->GetSize(), at = tile->GetPosition();
        return at.x < 0.0f || at.y < 0.0f || at.x > size.x || at.y > size.y;
    }
};

// These values give the first case of the shake table: 0.4 s over 4 steps is 0.1 s a swing, and
// the angle shrinks by 8 / 4 = 2 degrees each time.
TEST_F(TilesAnimatorTest, TheConfigurationGivesTheShake)
{
    EXPECT_FLOAT_EQ(Animator().GetShakeMaxAngle(), 8.0f);
    EXPECT_FLOAT_EQ(Animator().GetShakeTime(), 0.4f);
    EXPECT_EQ(Animator().GetShakeStepCount(), 4);
}

// The expected angles change sign at each swing and shrink by maxAngle / steps: 10 degrees in 2
// steps shrinks by 5, which gives 10 and then -5.
struct ShakeCase
{
    const char* name;
    float maxAngle, time;
    int steps;
    std::vector<float> angles;
};

class ShakeTable : public TilesAnimatorTest, public testing::WithParamInterface<ShakeCase>
{
};

TEST_P(ShakeTable, SwingsShrinkTurnByTurnAndTheTileComesBackToRest)
{
    const ShakeCase& c = GetParam();
    CSceneMahjong* scene = Open(RowOfTiles({0, 0}));
    Animator().SetShake(c.maxAngle, c.time, c.steps);
    CGameTile* tile = scene->GetTiles()[0];
    Animator().ShakeTile(tile);
    EXPECT_TRUE(tile->IsShaking());
    std::vector<float> angles;
    const std::vector<QueueStep> steps = Walk(LastQueue(scene), [&](const QueueStep& step) {
        if (step.kind == "turn")
        {
            const float angle = tile->GetRotation();
            // The rotation may be read back in the range 0 to 360, where a swing of -6 degrees
            // appears as 354; anything above 180 is turned back into its negative angle.
            angles.push_back(angle > 180.0f ? angle - 360.0f : angle);
            // With zero steps no turn is queued, so this division is not reached.
            EXPECT_NEAR(step.duration, c.time / float(c.steps), 1e-5f);
            EXPECT_FLOAT_EQ(step.queueTime, step.duration) << "each swing waits for the last";
        }
    });
    ASSERT_EQ(angles.size(), c.angles.size()) << Kinds(steps);
    for (size_t i = 0; i < angles.size(); ++i)
    {
        EXPECT_NEAR(angles[i], c.angles[i], 1e-4f) << "swing " << i;
    }
    // The last swing ends away from rest (at -2 degrees in the shipped case), so the return to 0
    // and the cleared shaking flag have to come after it. The closing call is queued even when
    // there are no swings.
    EXPECT_EQ(steps.back().kind, "call");
    EXPECT_FLOAT_EQ(tile->GetRotation(), 0.0f);
    EXPECT_FALSE(tile->IsShaking());
}

INSTANTIATE_TEST_SUITE_P(Cases, ShakeTable,
                         testing::Values(ShakeCase{"shipped four swings", 8.0f, 0.4f, 4, {8.0f, -6.0f, 4.0f, -2.0f}},
                                         ShakeCase{"two swings", 10.0f, 0.2f, 2, {10.0f, -5.0f}},
                                         ShakeCase{"no steps", 8.0f, 0.4f, 0, {}}),
                         [](const testing::TestParamInfo<ShakeCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(TilesAnimatorTest, ASecondClickOnAShakingTileStartsNothing)
{
    // The middle one of three side by side is held on both sides; a fourth stands apart.
    MahjongLevel level;
    // Columns 0, 2 and 4 touch, so the tile at column 2 is closed on both sides and a click on it
    // shakes it instead of selecting it.
    level.tiles = {Tile(0, 0, 0, 1), Tile(2, 0, 0, 2), Tile(4, 0, 0, 3), Tile(10, 0, 0, 3)};
    CSceneMahjong* scene = Open(level);
    CGameTile* blocked = scene->GetTiles()[1];
    ASSERT_TRUE(blocked->IsBlocked());
    const size_t before = QueueCount(scene);
    ClickWidget(blocked);
    const size_t shaking = QueueCount(scene);
    // Greater rather than exactly one more, because the tiles that hold the clicked one may shake
    // in queues of their own.
    EXPECT_GT(shaking, before);
    EXPECT_TRUE(blocked->IsShaking());
    ClickWidget(blocked);
    EXPECT_EQ(QueueCount(scene), shaking);
    // Longer than the configured shake of 0.4 s, so the queue has run out by itself.
    RunFor(0.6);
    EXPECT_FALSE(blocked->IsShaking());
    EXPECT_FLOAT_EQ(blocked->GetRotation(), 0.0f);
}

struct BlockerCase
{
    const char* name;
    std::vector<LevelTile> tiles; // the first is shaken
    // One flag for each tile by index. It may be shorter than the tile list, as in the first case
    // with six tiles and five flags; tiles past its end are not checked.
    std::vector<bool> shaking;
};

class ShakeBlockersTable : public TilesAnimatorTest, public testing::WithParamInterface<BlockerCase>
{
};

TEST_P(ShakeBlockersTable, TheTilesThatHoldTheShakenOneShakeWithIt)
{
    const BlockerCase& c = GetParam();
    MahjongLevel level;
    level.tiles = c.tiles;
    CSceneMahjong* scene = Open(level);
    // Goes through the scene, not straight to the animator, because picking out the holding tiles
    // is what is tested here.
    scene->ShakeTile(scene->GetTiles()[0]);
    for (size_t i = 0; i < c.shaking.size(); ++i)
    {
        // An element of a vector<bool> is a proxy object, so it is turned into a plain bool before
        // the comparison.
        EXPECT_EQ(scene->GetTiles()[i]->IsShaking(), bool(c.shaking[i])) << "tile " << i;
    }
}

// A side neighbour two columns away still closes the side when it is one row off, as (8, 5) does
// for (6, 4). A tile one floor up lies on it even when shifted by one both ways, as (7, 3) and (5,
// 5) are. In the second case the left neighbour stays still because the right side is open, so it
// alone does not hold the tile.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShakeBlockersTable,
    testing::Values(
        // Both sides closed and a tile on top; a tile further off stays still.
        BlockerCase{"both sides and on top",
                    {Tile(6, 4, 0, 1), Tile(4, 4, 0, 2), Tile(8, 5, 0, 3), Tile(7, 3, 1, 4), Tile(14, 4, 0, 5),
                     Tile(28, 16, 0, 5)},
                    {true, true, true, true, false}},
        // One side open: only what lies on it (the last tile only evens the count).
        BlockerCase{"one side and on top",
                    {Tile(6, 4, 0, 1), Tile(4, 4, 0, 2), Tile(5, 5, 1, 3), Tile(28, 16, 0, 3)},
                    {true, false, true, false}},
        // Nothing on it: the two sides.
        BlockerCase{"both sides only",
                    {Tile(6, 4, 0, 1), Tile(4, 3, 0, 2), Tile(8, 4, 0, 3), Tile(28, 16, 0, 3)},
                    {true, true, true, false}}),
    [](const testing::TestParamInfo<BlockerCase>& info) { return qeltest::CaseName(info.index, info.param.name); });

// The floors lay out a row of tiles, and the kinds are the full queue expected for flying them in.
struct FlyInCase
{
    const char* name;
    std::vector<int> floors;
    std::string kinds;
};

class FlyInTable : public TilesAnimatorTest, public testing::WithParamInterface<FlyInCase>
{
};

TEST_P(FlyInTable, FloorsFlyHalfASecondApartFromOutsideTheBoardToTheirPlaces)
{
    const FlyInCase& c = GetParam();
    CSceneMahjong* scene = Open(RowOfTiles(c.floors));
    int calls = 0;
    Animator().FlyIn(scene->GetTiles(), [&calls] { ++calls; });
    // Checked before the queue is walked: FlyIn itself has already moved the tiles out, although
    // Open had left them in their places.
    for (CGameTile* tile : scene->GetTiles())
    {
        EXPECT_TRUE(tile->IsVisible());
        EXPECT_TRUE(OutsideContainer(scene, tile)) << "tile " << tile->GetIndex() << " starts on the board";
    }
    // Matches the n-th move with the n-th tile of the scene, which works only while moves are
    // queued in tile order. The cases keep to that by listing their floors in rising order.
    size_t moved = 0;
    const std::vector<QueueStep> steps = Walk(LastQueue(scene), [&](const QueueStep& step) {
        if (step.kind == "move")
        {
            EXPECT_FLOAT_EQ(step.duration, 0.5f);
            EXPECT_FLOAT_EQ(step.queueTime, 0.0f) << "a floor's tiles fly together";
            const CGameTile* tile = scene->GetTiles()[moved++];
            EXPECT_FLOAT_EQ(tile->GetPosition().x, tile->GetHomePosition().x);
            EXPECT_FLOAT_EQ(tile->GetPosition().y, tile->GetHomePosition().y);
        }
        if (step.kind == "sleep")
        {
            EXPECT_FLOAT_EQ(step.duration, 0.5f);
        }
    });
    EXPECT_EQ(Kinds(steps), c.kinds);
    EXPECT_EQ(calls, 1);
}

// Each step up to the next floor adds "sound sleep sound" before that floor's moves, and a last
// sleep lets the final wave land before the call. Counting starts at floor 0, so a level with
// tiles on floor 1 alone still begins with one such step.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlyInTable,
    testing::Values(FlyInCase{"one floor one wave", {0, 0, 0, 0}, "move move move move sleep call"},
                    FlyInCase{"three floors",
                              {0, 0, 1, 1, 2, 2},
                              "move move sound sleep sound move move sound sleep sound move move sleep call"},
                    FlyInCase{"first floor up", {1, 1}, "sound sleep sound move move sleep call"}),
    [](const testing::TestParamInfo<FlyInCase>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(TilesAnimatorTest, FlyAwaySendsEveryTileOffTheBoardTogetherThenCallsBack)
{
    CSceneMahjong* scene = Open(RowOfTiles({0, 0, 1, 1}));
    // Silences what opening the level started, so that the sound found below can only come from
    // FlyAway.
    StopSounds();
    int calls = 0;
    Animator().FlyAway(scene->GetTiles(), [&calls] { ++calls; });
    // Already playing before any action is walked: the sound is started directly, which is why no
    // "sound" appears among the kinds below.
    EXPECT_TRUE(IsPlaying("tile_fly"));
    const std::vector<QueueStep> steps = Walk(LastQueue(scene), [&](const QueueStep& step) {
        if (step.kind == "move")
        {
            EXPECT_FLOAT_EQ(step.queueTime, 0.0f);
        }
    });
    EXPECT_EQ(Kinds(steps), "move move move move sleep call");
    for (CGameTile* tile : scene->GetTiles())
    {
        EXPECT_TRUE(OutsideContainer(scene, tile)) << "tile " << tile->GetIndex() << " ends on the board";
    }
    EXPECT_EQ(calls, 1);
}

// Two ways to reach a scene without tiles: a level object that holds none, and a pack and level
// number with no level behind it.
struct NoTilesCase
{
    const char* name;
    bool missingFile;
};

class NoTilesTable : public TilesAnimatorTest, public testing::WithParamInterface<NoTilesCase>
{
};

TEST_P(NoTilesTable, FlyInAndAwayWithoutTilesQueueNothingAndCallBackAtOnce)
{
    CSceneMahjong* scene = GetParam().missingFile ? OpenLevel(97, 3) : Open(MahjongLevel());
    ASSERT_TRUE(scene->GetTiles().empty());
    const size_t before = QueueCount(scene);
    int calls = 0;
    Animator().FlyIn(scene->GetTiles(), [&calls] { ++calls; });
    Animator().FlyAway(scene->GetTiles(), [&calls] { ++calls; });
    // No frame has run since the two calls, so both callbacks were made inside FlyIn and FlyAway
    // themselves.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(QueueCount(scene), before);
    // The taken tiles of a cleared board count as none.
    CSceneMahjong* cleared = Open(RowOfTiles({0, 0}));
    for (CGameTile* tile : cleared->GetTiles())
        tile->SetTaken(true);
    Animator().FlyAway(cleared->GetTiles(), [&calls] { ++calls; });
    EXPECT_EQ(calls, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoTilesTable,
                         testing::Values(NoTilesCase{"empty level", false}, NoTilesCase{"missing level", true}),
                         [](const testing::TestParamInfo<NoTilesCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

// The indexes are the order of selection in a row of four; swapping them shows that the side a
// tile lands on depends on where it lies, not on which was picked first.
struct PairCase
{
    const char* name;
    int first, second;
};

class PairFlightTable : public TilesAnimatorTest, public testing::WithParamInterface<PairCase>
{
};

TEST_P(PairFlightTable, ThePairMeetsSideBySideAndDropsBelowTheScreen)
{
    const PairCase& c = GetParam();
    CSceneMahjong* scene = Open(RowOfTiles({0, 0, 0, 0}));
    CGameTile* first = scene->GetTiles()[size_t(c.first)];
    CGameTile* second = scene->GetTiles()[size_t(c.second)];
    // Has to be noted before the flight, because the walk below changes both positions.
    const bool firstOnTheLeft = first->GetPosition().x < second->GetPosition().x;
    const int freeBefore = Animator().CountFreeEmitters();
    scene->SelectTile(first);
    scene->SelectTile(second);
    // One emitter for each tile of the pair is taken as soon as the second tile is selected.
    EXPECT_EQ(Animator().CountFreeEmitters(), freeBefore - 2);
    const std::vector<QueueStep> steps = Walk(LastQueue(scene));
    EXPECT_EQ(Kinds(steps), "trail trail curve curve call");
    // The two trails and the first curve let the next action start at once. Only the second curve,
    // at index 3, holds the queue for its full duration, which keeps the call until both tiles
    // have landed.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(steps[i].queueTime, 0.0f) << "trails and tiles fly together";
    }
    EXPECT_FLOAT_EQ(steps[3].queueTime, steps[3].duration) << "the callback waits for the flight";
    const float screenHeight = 768.0f;
    EXPECT_GT(first->GetPosition().y, screenHeight);
    EXPECT_GT(second->GetPosition().y, screenHeight);
    // Each keeps its side: the left one lands on the left.
    EXPECT_EQ(first->GetPosition().x < second->GetPosition().x, firstOnTheLeft);
    EXPECT_TRUE(first->IsTaken() && second->IsTaken());
    EXPECT_FALSE(first->IsVisible() || second->IsVisible());
    // Both emitters are back once the closing call has run.
    EXPECT_EQ(Animator().CountFreeEmitters(), freeBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, PairFlightTable,
                         testing::Values(PairCase{"first on the left", 0, 1}, PairCase{"first on the right", 1, 0}),
                         [](const testing::TestParamInfo<PairCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(TilesAnimatorTest, TheTrailsSparkleAlongTheFlightAndStopWhenItEnds)
{
    // A gold pair stays: the level goes on (a win window would hold the board still beneath it).
    MahjongLevel level = RowOfTiles({0, 0, 0, 0});
    // Tiles 2 and 3 become gold while the normal pair 0 and 1 is matched, so no win follows the
    // flight and the particles can go on to die out.
    level.tiles[2].type = level.tiles[3].type = CBaseTile::kGoldType;
    CSceneMahjong* scene = Open(level);
    // Sums the live particles of the emitters directly under the tiles container, which is where
    // the animator keeps them.
    const auto live = [scene] {
        int count = 0;
        for (QEL::veltrum::ui::CBaseWidget* child : scene->GetTilesContainer()->GetChildren())
            if (auto* emitter = dynamic_cast<QEL::veltrum::particles::CEmmiterWidget*>(child))
                count += emitter->GetLiveCount();
        return count;
    };
    EXPECT_EQ(live(), 0);
    scene->SelectTile(scene->GetTiles()[0]);
    scene->SelectTile(scene->GetTiles()[1]);
    RunFor(0.3);
    EXPECT_GT(live(), 10);
    // Covers the rest of the flight and the remaining life of particles already in the air.
    RunFor(2.0);
    EXPECT_EQ(live(), 0) << "the trails stopped with the flight";
}

TEST_F(TilesAnimatorTest, TenPairsTrailParticlesAndTheEleventhFliesWithout)
{
    // Three rows of eight free tiles.
    MahjongLevel level;
    // Columns run from 0 to 28 and rows are 0, 3 and 6, with neighbours in the list sharing a
    // suit: tile 9 gets column 4, row 3 and suit 5. That makes twelve pairs, one more than the
    // eleven flown.
    for (int i = 0; i < 24; ++i)
        level.tiles.push_back(Tile((i % 8) * 4, (i / 8) * 3, 0, 1 + i / 2));
    CSceneMahjong* scene = Open(level);
    ASSERT_EQ(Animator().CountFreeEmitters(), CTilesAnimator::kEmitterCount);
    std::vector<std::string> flights;
    for (int pair = 0; pair < 11; ++pair)
    {
        // No frame runs between the pairs, so no flight ends and gives its emitters back; ten
        // pairs at two each use up the whole pool.
        Animator().FlyOutPair(scene->GetTiles()[size_t(2 * pair)], scene->GetTiles()[size_t(2 * pair + 1)]);
        CActionQueue* queue = LastQueue(scene);
        // The first action is enough to tell the two flights apart, since trails are queued ahead
        // of the curves.
        flights.push_back(queue && queue->GetCurrentAction() ? KindOf(queue->GetCurrentAction()) : "none");
    }
    for (int pair = 0; pair < 10; ++pair)
    {
        EXPECT_EQ(flights[size_t(pair)], "trail") << "pair " << pair;
    }
    EXPECT_EQ(flights[10], "curve");
    EXPECT_EQ(Animator().CountFreeEmitters(), 0);
    // Long enough for all the flights to end, after which the pool is full again.
    RunFor(0.7);
    EXPECT_EQ(Animator().CountFreeEmitters(), CTilesAnimator::kEmitterCount);
}

TEST_F(TilesAnimatorTest, ALoneFreeEmitterGoesBackAtOnceAndThePairFliesWithoutTrails)
{
    CSceneMahjong* scene = Open(RowOfTiles({0, 0, 0, 0}));
    std::vector<QEL::veltrum::particles::CEmmiterWidget*> held;
    // Leaves exactly one emitter free, which is too few for a pair.
    while (Animator().CountFreeEmitters() > 1)
        held.push_back(Animator().TakeEmitter());
    Animator().FlyOutPair(scene->GetTiles()[0], scene->GetTiles()[1]);
    EXPECT_EQ(Animator().CountFreeEmitters(), 1);
    EXPECT_EQ(Kinds(Walk(LastQueue(scene))), "curve curve call");
    EXPECT_TRUE(scene->GetTiles()[0]->IsTaken());
    EXPECT_EQ(Animator().CountFreeEmitters(), 1);
    // The pool belongs to the shared animator, so emitters taken by hand must be returned or it
    // stays short for whatever uses it next.
    for (auto* emitter : held)
        Animator().ReleaseEmitter(emitter);
}

// The emitters move from level to level; a scene that leaves the game (for the editor, the title) takes its tiles
// container down with them, and nothing else would ever delete them.
TEST_F(TilesAnimatorTest, TheEmittersGoWithTheLastLevelsSceneAndTheNextLevelMakesNewOnes)
{
    Open(RowOfTiles({0, 0, 0, 0}));
    std::vector<QEL::veltrum::particles::CEmmiterWidget*> emitters;
    // Taking every emitter is how the test gets at their pointers; they are released again below
    // before the scene changes.
    while (Animator().CountFreeEmitters() > 0)
        emitters.push_back(Animator().TakeEmitter());
    ASSERT_EQ(emitters.size(), size_t(CTilesAnimator::kEmitterCount));
    // Held by a shared pointer that each callback copies, so an emitter destroyed after the test
    // body has ended still has a counter to write to.
    auto deleted = std::make_shared<int>(0);
    for (auto* emitter : emitters)
    {
        Animator().ReleaseEmitter(emitter);
        emitter->SetDestroyCallback([deleted] { ++*deleted; });
    }
    // The next level takes them over: none goes.
    CSceneMahjong* next = Open(RowOfTiles({0, 0, 0, 0}));
    Frames(2);
    EXPECT_EQ(*deleted, 0);
    for (auto* emitter : emitters)
        EXPECT_EQ(emitter->GetParent(), next->GetTilesContainer());
    // A scene without a level does not take the emitters over, so they go down with the old tiles
    // container.
    OpenEmptyScene();
    Frames(2);
    EXPECT_EQ(*deleted, CTilesAnimator::kEmitterCount);
    CSceneMahjong* again = Open(RowOfTiles({0, 0, 0, 0}));
    // The pool is full again with new emitters, and the flight below shows that they can be used.
    EXPECT_EQ(Animator().CountFreeEmitters(), CTilesAnimator::kEmitterCount);
    Animator().FlyOutPair(again->GetTiles()[0], again->GetTiles()[1]);
    EXPECT_EQ(KindOf(LastQueue(again)->GetCurrentAction()), "trail");
}

TEST_F(TilesAnimatorTest, TheDecisionFollowsThePairsFlight)
{
    // Two gold tiles: their pair wins the level, but only once it has flown.
    MahjongLevel level;
    // The pair of suit 7 stays on the board, so the win comes from the gold pair alone and not
    // from clearing the level.
    level.tiles = {Tile(0, 0, 0, 5, 3), Tile(4, 0, 0, 5, 3), Tile(8, 0, 0, 7), Tile(12, 0, 0, 7)};
    CSceneMahjong* scene = Open(level);
    scene->SelectTile(scene->GetTiles()[0]);
    scene->SelectTile(scene->GetTiles()[1]);
    // Still in mid-flight; the further 0.4 s below brings it past the end, where the tiles count
    // as taken and the level as won.
    RunFor(0.3);
    EXPECT_FALSE(scene->IsFinished());
    EXPECT_FALSE(scene->GetTiles()[0]->IsTaken());
    RunFor(0.4);
    EXPECT_TRUE(scene->GetTiles()[0]->IsTaken());
    EXPECT_TRUE(scene->IsFinished());
}

TEST_F(TilesAnimatorTest, TwoShufflesAnimateOnceAndTheRedealFallsBetweenGatheringAndReturn)
{
    CSceneMahjong* scene = Open(RowOfTiles({0, 0, 0, 0}));
    const size_t before = QueueCount(scene);
    scene->Shuffle();
    EXPECT_TRUE(scene->IsShuffleRunning());
    scene->Shuffle();
    // The second press adds no queue of its own while the first shuffle is running.
    EXPECT_EQ(QueueCount(scene), before + 1);
    EXPECT_EQ(scene->GetShuffleCharge(), 0) << "the second press still empties the charge";
    const QEL::Vector middle = scene->GetTilesContainer()->GetSize() * 0.5f;
    CGameTile* probe = scene->GetTiles()[0];
    bool redealt = false;
    int calls = 0;
    const std::vector<QueueStep> steps = Walk(LastQueue(scene), [&](const QueueStep& step) {
        // The first sleep, before any call, is the moment between gathering and redeal. The later
        // sleeps are left out because calls is 1 by then.
        if (step.kind == "sleep" && calls == 0)
        {
            // Gathered: every tile near the middle. A wrong blocked flag shows whether the free states ran again.
            for (CGameTile* tile : scene->GetTiles())
            {
                EXPECT_LE((tile->GetPosition() - middle).GetLength(), 71.0f);
            }
            probe->SetBlocked(true);
        }
        // The count goes up only on a call step. The first call is the redeal, which must have
        // cleared the flag set on the probe, a tile that is free in this row; the second call ends
        // the shuffle.
        if (step.kind == "call" && ++calls == 1)
            redealt = !probe->IsBlocked();
    });
    // Four moves gather the tiles, a sleep and a call redeal them, four moves bring them back, and
    // the last call comes after two more sleeps.
    EXPECT_EQ(Kinds(steps), "move move move move sleep call move move move move sleep sleep call");
    EXPECT_TRUE(redealt);
    EXPECT_FALSE(scene->IsShuffleRunning());
    for (CGameTile* tile : scene->GetTiles())
    {
        EXPECT_FLOAT_EQ(tile->GetPosition().x, tile->GetHomePosition().x);
    }
}
} // namespace
