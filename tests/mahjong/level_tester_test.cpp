#include "mahjong/editor/CSceneMahjongLevelTester.h"

#include "mahjong/CSceneMahjong.h"

#include "support/ConsoleCapture.h"
#include "support/ShellScreen.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The tester over the headless program on the recording device: its tiles need the game's pictures, never a frame.
class LevelTesterTest : public qeltest::ShellScreenTest
{
  protected:
    LevelTesterTest() : ShellScreenTest(OnRecordingDevice{}) {}
    ~LevelTesterTest() override
    {
        // The tester outlives the test's application: it must keep no tile of it.
        Tester()->ReleaseTiles();
        Tester()->SetOptions(false, false);
    }

    static CSceneMahjongLevelTester* Tester() { return CSceneMahjongLevelTester::GetInstance(); }

    static LevelTile Tile(int column, int row, int floor, int suit = 0, int type = 1)
    {
        return LevelTile{{column, row, floor}, type, suit};
    }
    static MahjongLevel Layout(std::vector<LevelTile> tiles, int distance = 0)
    {
        MahjongLevel level;
        level.distance = distance;
        level.tiles = std::move(tiles);
        return level;
    }
    // Two stacks of two whose free tops never pair: only a re-deal goes on. Both bottoms are gold.
    static MahjongLevel DeadEndAtStart()
    {
        return Layout({Tile(4, 4, 0, 1, 3), Tile(4, 4, 1, 2), Tile(12, 4, 0, 2, 3), Tile(12, 4, 1, 1)});
    }
    static int TakenCount()
    {
        int taken = 0;
        for (const DealTile& tile : Tester()->GetDealTiles())
            taken += tile.taken ? 1 : 0;
        return taken;
    }
};

struct PairCase
{
    const char* name;
    std::vector<int> suits;
    TilePair expected;
};

class TesterPairTable : public LevelTesterTest, public testing::WithParamInterface<PairCase>
{
};

// A row of free tiles with fixed faces: the first pair in tile order, the partner only after the first tile, so
// that no tile pairs with itself.
TEST_P(TesterPairTable, FindsTheFirstFreePairAndNeverATileWithItself)
{
    const PairCase& c = GetParam();
    std::vector<LevelTile> tiles;
    for (size_t i = 0; i < c.suits.size(); ++i)
        tiles.push_back(Tile(int(i) * 4, 4, 0, c.suits[i]));
    Tester()->LoadLevel(Layout(tiles));
    Tester()->UpdateFreeStates();
    EXPECT_EQ(Tester()->FindPair(), c.expected);
}

const PairCase kPairCases[] = {
    {"three different faces", {5, 7, 9}, {-1, -1}},
    {"one face alone", {5}, {-1, -1}},
    {"the later pair after an unpaired first", {5, 7, 9, 7, 5}, {0, 4}},
    {"two seasons", {35, 6, 38}, {0, 2}},
    {"blanks never pair", {0, 0, 3, 3}, {2, 3}},
    {"marks crosswise", {44, 45, 47}, {0, 2}},
};

INSTANTIATE_TEST_SUITE_P(Rows, TesterPairTable, testing::ValuesIn(kPairCases),
                         [](const testing::TestParamInfo<PairCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(LevelTesterTest, AFreeTileUnderAnotherOrHeldOnBothSidesIsNoPartner)
{
    // (0, 4) and (4, 4) hold (2, 4) on both sides; (6, 4) lies under a tile of floor 1.
    Tester()->LoadLevel(Layout({Tile(0, 4, 0, 8), Tile(2, 4, 0, 9), Tile(4, 4, 0, 8), Tile(10, 4, 0, 9),
                                Tile(10, 4, 1, 11)}));
    Tester()->UpdateFreeStates();
    EXPECT_EQ(Tester()->FindPair(), TilePair(0, 2));
    EXPECT_TRUE(Tester()->GetDealTiles()[1].blocked);
    EXPECT_TRUE(Tester()->GetDealTiles()[3].blocked);
    EXPECT_TRUE(Tester()->IsBlockedSideways(2, 4, 0));
    EXPECT_FALSE(Tester()->IsAreaEmpty(10, 4, 1));
}

struct NeedCase
{
    const char* name;
    float growPerStep;
    bool relaxed;
    int need;
};

class ShuffleNeedTable : public testing::TestWithParam<NeedCase>
{
};

TEST_P(ShuffleNeedTable, IsTheRoundedReciprocalOfTheGrowthAndNoneInRelaxedMode)
{
    const NeedCase& c = GetParam();
    EXPECT_EQ(CSceneMahjongLevelTester::ShuffleNeedFor(c.growPerStep, c.relaxed), c.need);
}

const NeedCase kNeedCases[] = {
    {"shipped 0.1", 0.1f, false, 10},     {"absent or zero", 0.0f, false, 10}, {"negative", -1.0f, false, 10},
    {"a quarter", 0.25f, false, 4},       {"0.3 rounds to 3", 0.3f, false, 3}, {"whole charge", 1.0f, false, 1},
    {"more than whole", 2.0f, false, 1},  {"tiny", 1e-9f, false, CSceneMahjongLevelTester::kLongestShuffleNeed},
    {"relaxed", 0.1f, true, 0},           {"relaxed without key", 0.0f, true, 0},
};

INSTANTIATE_TEST_SUITE_P(Growths, ShuffleNeedTable, testing::ValuesIn(kNeedCases),
                         [](const testing::TestParamInfo<NeedCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(LevelTesterTest, TheShippedGrowthGivesTenPairsInNormalModeAndNoneInRelaxedMode)
{
    SetConfigValue("mahjong_shuffle_btn_grow_per_step", "float", "0.1");
    Tester()->LoadLevel(DeadEndAtStart());
    EXPECT_EQ(Tester()->GetShuffleNeed(), 10);
    Tester()->SetOptions(false, true);
    EXPECT_EQ(Tester()->GetShuffleNeed(), 0);
}

TEST_F(LevelTesterTest, ALayoutThatNeedsAShuffleIsLostEveryRunWithoutOneAndWonWithIt)
{
    std::vector<TestRunResult> results;
    Tester()->Run(DeadEndAtStart(), 10, results, true, false);
    ASSERT_EQ(results.size(), 10u);
    for (const TestRunResult& run : results)
    {
        EXPECT_FALSE(run.won);
        EXPECT_EQ(run.steps, 0);
        EXPECT_EQ(run.shuffles, 0);
    }
    EXPECT_TRUE(Tester()->GetTiles().empty()) << "the tiles go when the test ends";

    // The charge is full at the start: the first dead end is dealt again at once. The console tells how many deals
    // fell back to the random deal.
    qeltest::ConsoleCapture console;
    Tester()->Run(DeadEndAtStart(), 10, results, false, false);
    EXPECT_NE(console.Text().find("Level tester: 10 runs, 0 dealt by the random deal, 0 re-deals after a dead end "
                                  "fell back to it"),
              std::string::npos)
        << console.Text();
    for (const TestRunResult& run : results)
    {
        EXPECT_TRUE(run.won);
        EXPECT_EQ(run.steps, 2);
        EXPECT_EQ(run.shuffles, 1);
        EXPECT_EQ(run.shuffleSteps, std::vector<int>{0});
        EXPECT_FALSE(run.randomDeal);
        EXPECT_EQ(run.randomRedeals, 0);
    }
}

// Relaxed mode needs no charge, so a re-deal that gives no pair could be tried for ever: two stacks of crossed mark
// tiles, which no deal changes, end the run after a bounded number of re-deals.
TEST_F(LevelTesterTest, ReDealsThatGiveNoPairEndTheRunInRelaxedMode)
{
    const MahjongLevel marks = Layout({Tile(4, 4, 0, 44), Tile(4, 4, 1, 45), Tile(12, 4, 0, 48), Tile(12, 4, 1, 47)});
    std::vector<TestRunResult> results;
    Tester()->Run(marks, 3, results, false, true);
    ASSERT_EQ(results.size(), 3u);
    for (const TestRunResult& run : results)
    {
        EXPECT_FALSE(run.won);
        EXPECT_EQ(run.steps, 0);
        EXPECT_EQ(run.shuffles, CSceneMahjongLevelTester::kRedealsWithoutPair);
    }
}

// On the shipped levels, which come to dead ends now and then: a re-deal comes only with a full charge, so after
// the first (the charge is full from the start) each comes at least the need's pairs after the one before.
TEST_F(LevelTesterTest, AReDealComesOnlyWithAFullChargeTheNeedsPairsAfterTheLast)
{
    for (const char* growth : {"0.1", "0.25"})
    {
        SetConfigValue("mahjong_shuffle_btn_grow_per_step", "float", growth);
        int redeals = 0;
        for (int level : {16, 18, 20})
        {
            std::srand(7);
            std::vector<TestRunResult> results;
            Tester()->Run(6, level, 40, results, false, false);
            const int need = std::string(growth) == "0.1" ? 10 : 4;
            for (const TestRunResult& run : results)
            {
                ASSERT_EQ(int(run.shuffleSteps.size()), run.shuffles);
                for (size_t i = 1; i < run.shuffleSteps.size(); ++i)
                    EXPECT_GE(run.shuffleSteps[i] - run.shuffleSteps[i - 1], need) << growth << " level " << level;
                redeals += run.shuffles;
            }
        }
        EXPECT_GT(redeals, 0) << "no dead end was met with " << growth;
    }
}

// The play keeps the free states up to date around each pair taken: at the end of every run, won or lost, each
// tile still in play is blocked exactly when the free rule says so.
TEST_F(LevelTesterTest, TheFreeStatesFollowEveryPairTaken)
{
    for (const auto& [pack, level] : {std::pair{3, 5}, std::pair{5, 14}, std::pair{6, 20}})
    {
        std::srand(5);
        Tester()->SetLevel(pack, level);
        Tester()->LoadLevel();
        for (int run = 0; run < 8; ++run)
        {
            const TestRunResult result = Tester()->PlayOnce();
            EXPECT_GT(result.steps, 0);
            for (const DealTile& tile : Tester()->GetDealTiles())
            {
                if (tile.IsInPlay())
                {
                    ASSERT_EQ(tile.blocked, !IsTileFree(Tester()->GetBoard(), tile.cell))
                        << pack << "/" << level << " run " << run;
                }
            }
        }
    }
}

TEST_F(LevelTesterTest, RelaxedModeWinsOnlyWhenEveryTileIsTaken)
{
    // Four gold tiles and eight plain ones in a row: normal play is won once the gold is gone.
    std::vector<LevelTile> tiles;
    for (int i = 0; i < 12; ++i)
        tiles.push_back(Tile(i * 2, 6, 0, 0, i < 4 ? 3 : 1));
    const MahjongLevel level = Layout(tiles);
    for (bool relaxed : {false, true})
    {
        std::srand(3);
        Tester()->SetOptions(false, relaxed);
        Tester()->LoadLevel(level);
        for (int run = 0; run < 5; ++run)
        {
            const TestRunResult result = Tester()->PlayOnce();
            ASSERT_TRUE(result.won) << (relaxed ? "relaxed" : "normal");
            if (relaxed)
            {
                EXPECT_EQ(result.steps, 6);
                EXPECT_EQ(TakenCount(), 12);
            }
            else
            {
                EXPECT_LE(result.steps, 6);
                EXPECT_EQ(TakenCount(), result.steps * 2);
                for (const DealTile& tile : Tester()->GetDealTiles())
                    EXPECT_TRUE(tile.taken || !tile.IsGold());
            }
        }
    }
}

TEST_F(LevelTesterTest, TheTestLevelIsReadForPackOrLevelMinusOneAndAMissingLevelLosesEveryRun)
{
    for (const auto& [pack, level] : {std::pair{-1, 3}, std::pair{4, -1}, std::pair{999, 1}})
    {
        std::vector<TestRunResult> results;
        qeltest::ConsoleCapture console;
        Tester()->Run(pack, level, 6, results, false, false);
        EXPECT_NE(console.Text().find(MahjongLevelPath(pack, level)), std::string::npos) << console.Text();
        EXPECT_NE(console.Text().find("Test complete"), std::string::npos);
        ASSERT_EQ(results.size(), 6u);
        for (const TestRunResult& run : results)
        {
            EXPECT_FALSE(run.won);
            EXPECT_EQ(run.steps, 0);
        }
    }
    EXPECT_EQ(MahjongLevelPath(-1, 3), "xml/levels/temp.xml");
}

TEST_F(LevelTesterTest, ANegativeCountRunsNothingAndAHugeOneTheMostRuns)
{
    std::vector<TestRunResult> results(3);
    Tester()->Run(DeadEndAtStart(), -5, results, false, false);
    EXPECT_TRUE(results.empty());
    qeltest::ConsoleCapture console;
    Tester()->Run(Layout({}), 2147483647, results, false, false);
    EXPECT_EQ(results.size(), size_t(CSceneMahjongLevelTester::kMostRuns));
    EXPECT_NE(console.Text().find("2147483647 runs asked, 100000 played"), std::string::npos) << console.Text();
}

TEST_F(LevelTesterTest, EachTileStandsHiddenOutsideTheTreeAtTheScenesPositionOfItsCell)
{
    MahjongLevel level;
    ASSERT_TRUE(ReadMahjongLevel(application.GetResourceManager(), 6, 20, level));
    Tester()->LoadLevel(level);
    const CellGeometry& geometry = Tester()->GetCellGeometry();
    EXPECT_EQ(Tester()->GetHighestFloor(), 4);
    ASSERT_EQ(Tester()->GetTiles().size(), level.tiles.size());
    for (size_t i = 0; i < level.tiles.size(); ++i)
    {
        CGameTile* tile = Tester()->GetTiles()[i];
        const TileCell cell = level.tiles[i].cell;
        EXPECT_FALSE(tile->IsVisible());
        EXPECT_EQ(tile->GetParent(), nullptr);
        EXPECT_EQ(tile->GetIndex(), int(i));
        const QEL::Vector expected = CellToPosition(geometry, cell.column, cell.row, cell.floor);
        EXPECT_EQ(tile->GetHomePosition().x, expected.x);
        EXPECT_EQ(tile->GetHomePosition().y, expected.y);
        EXPECT_EQ(Tester()->GetDealTiles()[i].home.x, expected.x);
        EXPECT_EQ(Tester()->GetDealTiles()[i].home.y, expected.y);
        EXPECT_EQ(Tester()->GetBoard().At(cell.column, cell.row, cell.floor), int(i));
    }
    // The floors' shift is part of the position: a tile on floor 4 lies 4 shifts off its floor-0 cell.
    const QEL::Vector high = Tester()->CellToPosition(10, 8, 4), low = Tester()->CellToPosition(10, 8, 0);
    EXPECT_EQ(high.x - low.x, 4.0f * geometry.floorOffsetX);
    EXPECT_EQ(high.y - low.y, 4.0f * geometry.floorOffsetY);
    EXPECT_NE(geometry.floorOffsetX, 0.0f);
}

// The deal in tester mode leaves the board and the taken flags as they were and keeps the console quiet about the
// result.
TEST_F(LevelTesterTest, TheDealInTesterModeLeavesTheBoardAndTheTakenFlagsAsBefore)
{
    MahjongLevel level;
    ASSERT_TRUE(ReadMahjongLevel(application.GetResourceManager(), 3, 7, level));
    Tester()->LoadLevel(level);
    std::vector<DealTile> tiles = Tester()->GetDealTiles();
    MahjongBoard board = Tester()->GetBoard();
    // Two free tiles already taken, as after a pair.
    std::vector<int> taken;
    for (size_t i = 0; i < tiles.size() && taken.size() < 2; ++i)
        if (!tiles[i].blocked)
        {
            tiles[i].taken = true;
            board.Set(tiles[i].cell.column, tiles[i].cell.row, tiles[i].cell.floor, kNoTile);
            taken.push_back(int(i));
        }
    const MahjongBoard before = board;
    qeltest::ConsoleCapture console;
    std::srand(11);
    CPathBuilder::GetInstance().Build(tiles, board, float(Tester()->GetDistance()), false, false, true);
    EXPECT_EQ(console.Text().find("Pair to win"), std::string::npos);
    for (int c = 0; c < kBoardColumns; ++c)
        for (int r = 0; r < kBoardRows; ++r)
            for (int f = 0; f < kBoardFloors; ++f)
                ASSERT_EQ(board.At(c, r, f), before.At(c, r, f)) << c << ", " << r << ", " << f;
    for (size_t i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(tiles[i].taken, i == size_t(taken[0]) || i == size_t(taken[1])) << "tile " << i;
}

struct SameDealCase
{
    int pack, level;
    unsigned seed;
};

class SameDealTable : public LevelTesterTest, public testing::WithParamInterface<SameDealCase>
{
};

// With one seed, the tester and the game's scene give a level the same faces: they measure the same distances.
TEST_P(SameDealTable, TheTesterAndTheSceneDealTheSameFaces)
{
    const SameDealCase& c = GetParam();
    auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
    std::srand(c.seed);
    scene->LoadLevel(c.pack, c.level, false);
    ASSERT_FALSE(scene->GetTiles().empty());
    Tester()->SetLevel(c.pack, c.level);
    Tester()->LoadLevel();
    std::srand(c.seed);
    EXPECT_TRUE(Tester()->Deal());
    ASSERT_EQ(Tester()->GetDealTiles().size(), scene->GetTiles().size());
    int differences = 0;
    for (size_t i = 0; i < scene->GetTiles().size(); ++i)
        differences += scene->GetTiles()[i]->GetSuit() != Tester()->GetDealTiles()[i].suit ? 1 : 0;
    EXPECT_EQ(differences, 0);
    scene->Destroy();
}

const SameDealCase kSameDealCases[] = {{2, 9, 5}, {4, 13, 21}, {6, 20, 8}};

INSTANTIATE_TEST_SUITE_P(Levels, SameDealTable, testing::ValuesIn(kSameDealCases),
                         [](const testing::TestParamInfo<SameDealCase>& info) {
                             return qeltest::CaseName(info.index, "pack " + std::to_string(info.param.pack) +
                                                                      " level " + std::to_string(info.param.level));
                         });

TEST(TestSummary, CountsWinsStepsAndTheMostFrequentCountsInFirstSeenOrder)
{
    const auto won = [](int steps) { return TestRunResult{true, steps, 0, false, 0, {}}; };
    const TestRunResult lost{false, 9, 1, false, 1, {}};
    const TestSummary summary = SummariseTestRuns({won(30), won(28), lost, won(30), won(28),
                                                   TestRunResult{true, 33, 3, false, 2, {}},
                                                   TestRunResult{false, 0, 0, true, 0, {}}});
    EXPECT_EQ(summary.runs, 7);
    EXPECT_EQ(summary.wins, 5);
    EXPECT_EQ(summary.fewest, 28);
    EXPECT_EQ(summary.most, 33);
    EXPECT_EQ(summary.fewestCount, 2);
    EXPECT_EQ(summary.randomRuns, 1);
    EXPECT_EQ(summary.randomRedeals, 3) << "the re-deals of every run, won or lost";
    ASSERT_EQ(summary.histogram.size(), 3u);
    EXPECT_EQ(summary.histogram[0].steps, 30);
    EXPECT_EQ(summary.histogram[1].steps, 28);
    EXPECT_EQ(summary.histogram[2].steps, 33);
    EXPECT_EQ(SharePercent(2, 7), 28);
    EXPECT_EQ(SharePercent(5, 0), 0);
    const TestSummary none = SummariseTestRuns({lost});
    EXPECT_EQ(none.wins, 0);
    EXPECT_TRUE(none.histogram.empty());
}
} // namespace
