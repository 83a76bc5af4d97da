#pragma once
// The automatic level tester: loads a level into a board of its own, and for each run deals the faces anew and
// plays the level by itself, taking the first free pair it finds and re-dealing when it is stuck and a shuffle is
// charged, as a player of the game could. It draws nothing: its tiles are hidden widgets outside the tree. The
// editor's test window and the command-line tester drive it; the figures of the runs are summed up here too.

#include "mahjong/CGameTile.h"
#include "mahjong/CPathBuilder.h"
#include "mahjong/MahjongBoard.h"
#include "mahjong/MahjongLevelFile.h"

#include "CBaseWidget.h"

#include <vector>

// One automatic play of a level.
struct TestRunResult
{
    bool won = false;
    // Pairs taken.
    int steps = 0;
    // Re-deals after a dead end.
    int shuffles = 0;
    // The level's deal fell back to the random deal, which may leave the level impossible to clear.
    bool randomDeal = false;
    // Re-deals that fell back to it: the tiles left after a dead end can lie so that no deal clears them.
    int randomRedeals = 0;
    // The steps taken when each re-deal came.
    std::vector<int> shuffleSteps;
};

// A count of won runs that took that many steps.
struct StepCount
{
    int steps = 0;
    int count = 0;
};

// What a test's runs come to.
struct TestSummary
{
    int runs = 0;
    int wins = 0;
    // The fewest and most steps of a won run (0 without wins), and how many wins took the fewest.
    int fewest = 0;
    int most = 0;
    int fewestCount = 0;
    // Runs whose level deal fell back to the random deal.
    int randomRuns = 0;
    // Re-deals after a dead end that fell back to it, over all runs.
    int randomRedeals = 0;
    // The step counts of the wins, the most frequent first; equal counts keep their first-seen order.
    std::vector<StepCount> histogram;
};

// The step count's entry gains one, or a new entry (steps, 1) is appended.
void CountSteps(std::vector<StepCount>& histogram, int steps);
// The histogram's order: the higher count first (used with a stable sort).
bool MoreFrequent(const StepCount& a, const StepCount& b);
TestSummary SummariseTestRuns(const std::vector<TestRunResult>& results);
// count of wins as a whole percentage, cut to an integer; 0 without wins.
int SharePercent(int count, int wins);

class CSceneMahjongLevelTester;
// The tester once made; null before.
extern CSceneMahjongLevelTester* g_SceneMahjongLevelTester;

class CSceneMahjongLevelTester : public QEL::veltrum::ui::CBaseWidget
{
  public:
    // Pairs that recharge a shuffle when the configuration gives no usable value, as in the game.
    static constexpr int kNormalShuffleNeed = 10;
    // A re-deal that leaves no pair may be tried again this often before the run counts as lost.
    static constexpr int kRedealsWithoutPair = 10;
    // The most runs of one test: it runs to its end inside one click, with no frame drawn meanwhile.
    static constexpr int kMostRuns = 100000;
    // More pairs than any level holds.
    static constexpr int kLongestShuffleNeed = 100000;

    // The tester, made and initialised on first use; it lives for the rest of the program.
    static CSceneMahjongLevelTester* GetInstance();
    // The pairs that recharge a shuffle: 0 in relaxed mode (a shuffle is always offered); else the rounded
    // reciprocal of the configured growth per pair, or kNormalShuffleNeed when that is not above 0.
    static int ShuffleNeedFor(float growPerStep, bool relaxed);

    void Init() override;

    // Tests the level of the pack ("xml/levels/temp.xml" when either is -1) runs times (none for a count below 1,
    // kMostRuns for one above it): results holds one entry per run. The tiles are let go at the end.
    void Run(int pack, int level, int runs, std::vector<TestRunResult>& results, bool noShuffle, bool relaxed);
    // The same on a level already read; the tiles are let go at the end.
    void Run(const MahjongLevel& file, int runs, std::vector<TestRunResult>& results, bool noShuffle, bool relaxed);

    // The level of the tester's pack and level as the editor wrote it (a missing file reads as a level without
    // tiles), then laid on the board.
    void LoadLevel();
    // A level's tiles as hidden tiles on the tester's board, each at the scene's position of its cell.
    void LoadLevel(const MahjongLevel& file);
    // The file's faces back on every tile, all in play again, and a new deal; false when it fell back to the
    // random deal.
    bool Deal();
    // One run on the loaded level: a new deal, then the play until the goal or a dead end.
    TestRunResult PlayOnce();
    // Destroys the tiles and empties the board.
    void ReleaseTiles();

    void SetLevel(int pack, int level);
    void SetOptions(bool noShuffle, bool relaxed);

    // The scene's position of a cell (the floor's shift included), so that the deal measures the same distances.
    QEL::Vector CellToPosition(int column, int row, int floor) const;
    bool IsAreaEmpty(int column, int row, int floor) const;
    bool IsBlockedSideways(int column, int row, int floor) const;
    // Blocked and free for every tile still in play.
    void UpdateFreeStates();
    // The first free pair in tile order: the first tile scanned forwards, its partner among the tiles after it.
    TilePair FindPair() const;
    // The goal: no gold tile left (relaxed: no tile at all).
    bool IsCleared() const;

    const std::vector<CGameTile*>& GetTiles() const { return m_Tiles; }
    const std::vector<DealTile>& GetDealTiles() const { return m_Deal; }
    const MahjongBoard& GetBoard() const { return m_Board; }
    const CellGeometry& GetCellGeometry() const { return m_Geometry; }
    int GetShuffleNeed() const { return m_ShuffleNeed; }
    int GetDistance() const { return m_Distance; }
    int GetHighestFloor() const { return m_HighestFloor; }
    int GetPack() const { return m_Pack; }
    int GetLevel() const { return m_Level; }
    bool IsNoShuffle() const { return m_NoShuffle; }
    bool IsRelaxed() const { return m_Relaxed; }

  private:
    // The cell size, the floors' shift and the shuffle's charge from the configuration.
    void ReadConfiguration();
    void Play(int runs, std::vector<TestRunResult>& results);
    int CountFreeTiles() const;
    // After a tile left that cell: the tiles it lay on and those it held from the side. Taking tiles never
    // blocks one, so no other tile changes.
    void UpdateFreeStatesAround(const TileCell& cell);

    MahjongBoard m_Board;
    bool m_NoShuffle = false;
    bool m_Relaxed = false;
    float m_GrowPerStep = 0.0f;
    int m_ShuffleNeed = kNormalShuffleNeed;
    int m_Pack = -1;
    int m_Level = -1;
    int m_Distance = 0;
    int m_HighestFloor = 0;
    CellGeometry m_Geometry;
    std::vector<CGameTile*> m_Tiles;
    std::vector<int> m_FileSuits;
    // The tiles as the deal builder and the play see them, by index.
    std::vector<DealTile> m_Deal;
    CPathBuilder* m_Builder = nullptr;
    // The free tiles of the last pair search, kept to spare an allocation per step.
    mutable std::vector<int> m_FreeTiles;
};
