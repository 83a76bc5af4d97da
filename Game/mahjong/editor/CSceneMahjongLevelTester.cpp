/*
 * Plays a mahjong level by itself many times and sums the runs into win, step and re-deal figures.
 * A test lays the tiles once, repeats deal and play on the same tile list and board, and lets both
 * go at the end, so each test has to load its level first. The board holds, for each tile in play,
 * its index in the list, and the blocked flags are worked out from the board. Any change to the
 * board therefore needs a refresh of the flags before the next pair search.
 */
#include "CSceneMahjongLevelTester.h"

#include "mahjong/CBaseTile.h"

#include "CGameApplication.h"
#include "CResourceManager.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"

#include <algorithm>
#include <cmath>

CSceneMahjongLevelTester* g_SceneMahjongLevelTester = nullptr;

namespace
{
constexpr int kTileSet = 1;
} // namespace

void CountSteps(std::vector<StepCount>& histogram, int steps)
{
    // Each step count has one entry at most. Wins of 12, 15 and 12 steps give (12, 2) and (15, 1).
    for (StepCount& entry : histogram)
        if (entry.steps == steps)
        {
            ++entry.count;
            return;
        }
    histogram.push_back({steps, 1});
}

// The comparison is strict, as the sort requires: equal counts are false both ways round and so
// keep their order.
bool MoreFrequent(const StepCount& a, const StepCount& b) { return a.count > b.count; }

TestSummary SummariseTestRuns(const std::vector<TestRunResult>& results)
{
    TestSummary summary;
    summary.runs = static_cast<int>(results.size());
    for (const TestRunResult& run : results)
    {
        summary.randomRuns += run.randomDeal ? 1 : 0;
        summary.randomRedeals += run.randomRedeals;
        // Lost runs count towards the random deal figures above but not towards the step figures
        // below.
        if (!run.won)
            continue;
        // The first win sets both bounds whatever its steps, since fewest starts at 0 and no run
        // could get below that. The win is therefore counted only after both tests. Wins of 40 and
        // then 36 steps leave fewest at 36 and most at 40.
        if (summary.wins == 0 || run.steps < summary.fewest)
            summary.fewest = run.steps;
        if (summary.wins == 0 || run.steps > summary.most)
            summary.most = run.steps;
        ++summary.wins;
        CountSteps(summary.histogram, run.steps);
    }
    std::stable_sort(summary.histogram.begin(), summary.histogram.end(), MoreFrequent);
    for (const StepCount& entry : summary.histogram)
        if (entry.steps == summary.fewest)
            summary.fewestCount = entry.count;
    return summary;
}

// Multiplying before dividing keeps the percentage from being cut to 0, and the long long factor
// keeps the product from overflowing. With 2 of 3 wins, 200 / 3 gives 66.
int SharePercent(int count, int wins) { return wins > 0 ? static_cast<int>(100LL * count / wins) : 0; }

CSceneMahjongLevelTester* CSceneMahjongLevelTester::GetInstance()
{
    if (!g_SceneMahjongLevelTester)
    {
        g_SceneMahjongLevelTester = new CSceneMahjongLevelTester();
        g_SceneMahjongLevelTester->Init();
        // Marked persistent before the pool receives it, so that the pool has it as a lasting
        // widget from the start.
        g_SceneMahjongLevelTester->SetPersistent(true);
        QEL::veltrum::ui::CWidgetPool::GetInstance().Add(g_SceneMahjongLevelTester);
    }
    return g_SceneMahjongLevelTester;
}

int CSceneMahjongLevelTester::ShuffleNeedFor(float growPerStep, bool relaxed)
{
    if (relaxed)
        return 0;
    // A growth of 0 (or less) would never charge: the game's own ten pairs hold then.
    if (!(growPerStep > 0.0f))
        return kNormalShuffleNeed;
    // A tiny growth means a shuffle never comes back within a level; the bound keeps the count an int.
    const double need = std::min(std::round(1.0 / double(growPerStep)), double(kLongestShuffleNeed));
    return std::max(1, static_cast<int>(need));
}

void CSceneMahjongLevelTester::Init()
{
    RemoveAllChildren();
    // The options are reset before the configuration is read, because the shuffle need worked out
    // there depends on relaxed mode.
    m_NoShuffle = m_Relaxed = false;
    ReadConfiguration();
    m_Board.Clear();
    m_Builder = &CPathBuilder::GetInstance();
}

void CSceneMahjongLevelTester::ReadConfiguration()
{
    // Defaults go in first and stand when there is no application; the growth of 0 then leads to
    // kNormalShuffleNeed.
    m_Geometry = CellGeometry();
    m_GrowPerStep = 0.0f;
    if (g_GameApplication)
    {
        const QEL::CConfig& config = g_GameApplication->GetConfig();
        config.GetInt("cell_width", &m_Geometry.cellWidth);
        config.GetInt("cell_height", &m_Geometry.cellHeight);
        config.GetFloat("cell_floor_offset_x", &m_Geometry.floorOffsetX);
        config.GetFloat("cell_floor_offset_y", &m_Geometry.floorOffsetY);
        config.GetFloat("mahjong_shuffle_btn_grow_per_step", &m_GrowPerStep);
    }
    m_ShuffleNeed = ShuffleNeedFor(m_GrowPerStep, m_Relaxed);
}

void CSceneMahjongLevelTester::SetLevel(int pack, int level)
{
    m_Pack = pack;
    m_Level = level;
}

void CSceneMahjongLevelTester::SetOptions(bool noShuffle, bool relaxed)
{
    m_NoShuffle = noShuffle;
    m_Relaxed = relaxed;
    // The need depends on the mode, so it is worked out again from the growth already read.
    m_ShuffleNeed = ShuffleNeedFor(m_GrowPerStep, m_Relaxed);
}

void CSceneMahjongLevelTester::Run(int pack, int level, int runs, std::vector<TestRunResult>& results,
                                   bool noShuffle, bool relaxed)
{
    SetLevel(pack, level);
    SetOptions(noShuffle, relaxed);
    LoadLevel();
    Play(runs, results);
}

void CSceneMahjongLevelTester::Run(const MahjongLevel& file, int runs, std::vector<TestRunResult>& results,
                                   bool noShuffle, bool relaxed)
{
    // The pack and level members keep their old values here, since the level comes from memory.
    SetOptions(noShuffle, relaxed);
    LoadLevel(file);
    Play(runs, results);
}

void CSceneMahjongLevelTester::Play(int runs, std::vector<TestRunResult>& results)
{
    if (runs > kMostRuns)
        QEL::ConsoleError("Level tester: " + std::to_string(runs) + " runs asked, " + std::to_string(kMostRuns) +
                          " played");
    // Earlier contents of results are dropped. A count of -3 gives no entries, and 250000 gives
    // 100000.
    results.assign(static_cast<size_t>(std::clamp(runs, 0, kMostRuns)), TestRunResult());
    for (TestRunResult& result : results)
        result = PlayOnce();
    // The fall-backs say how far a win figure can be trusted: a random deal may leave a level impossible.
    const TestSummary summary = SummariseTestRuns(results);
    QEL::ConsoleLog("Level tester: " + std::to_string(summary.runs) + " runs, " + std::to_string(summary.randomRuns) +
                    " dealt by the random deal, " + std::to_string(summary.randomRedeals) +
                    " re-deals after a dead end fell back to it");
    QEL::ConsoleSuccess("Test complete");
    ReleaseTiles();
}

void CSceneMahjongLevelTester::LoadLevel()
{
    MahjongLevel file;
    // The tester tests what the editor saved.
    if (g_GameApplication)
        ReadWrittenMahjongLevel(*g_GameApplication, m_Pack, m_Level, file);
    LoadLevel(file);
}

void CSceneMahjongLevelTester::LoadLevel(const MahjongLevel& file)
{
    // The old tiles go first because their release also empties the board that the new level is
    // laid on, and resets the highest floor that the loop below raises. The configuration follows,
    // since the deal uses the geometry.
    ReleaseTiles();
    ReadConfiguration();
    m_Distance = file.distance;
    m_Deal = DealTilesOfLevel(file, m_Geometry, m_Board);
    m_Tiles.reserve(m_Deal.size());
    m_FileSuits.reserve(m_Deal.size());
    // m_Tiles, m_FileSuits and m_Deal run in parallel, and the same index stands on the board. The
    // file's suits are kept apart because each deal changes those in m_Deal.
    for (size_t i = 0; i < m_Deal.size(); ++i)
    {
        const DealTile& entry = m_Deal[i];
        CGameTile* tile = CGameTile::Create(kTileSet);
        tile->SetSuit(entry.suit);
        tile->SetType(entry.type, false);
        tile->SetCell(entry.cell);
        tile->SetIndex(static_cast<int>(i));
        tile->SetHomePosition(CellToPosition(entry.cell.column, entry.cell.row, entry.cell.floor));
        tile->SetPosition(tile->GetHomePosition());
        tile->SetVisible(false);
        m_Tiles.push_back(tile);
        m_FileSuits.push_back(entry.suit);
        m_HighestFloor = std::max(m_HighestFloor, entry.cell.floor);
    }
}

void CSceneMahjongLevelTester::ReleaseTiles()
{
    for (CGameTile* tile : m_Tiles)
        tile->Destroy();
    m_Tiles.clear();
    m_FileSuits.clear();
    m_Deal.clear();
    m_Board.Clear();
    m_HighestFloor = 0;
}

QEL::Vector CSceneMahjongLevelTester::CellToPosition(int column, int row, int floor) const
{
    // The leading :: is needed here and in the next two methods: the member's own name would
    // otherwise hide the free function.
    return ::CellToPosition(m_Geometry, column, row, floor);
}

bool CSceneMahjongLevelTester::IsAreaEmpty(int column, int row, int floor) const
{
    return ::IsAreaEmpty(m_Board, column, row, floor);
}

bool CSceneMahjongLevelTester::IsBlockedSideways(int column, int row, int floor) const
{
    return ::IsBlockedSideways(m_Board, column, row, floor);
}

void CSceneMahjongLevelTester::UpdateFreeStates()
{
    // Tiles out of play keep a stale flag, so readers of blocked must test IsInPlay first, as
    // FindPair and CountFreeTiles do.
    for (DealTile& tile : m_Deal)
        if (tile.IsInPlay())
            tile.blocked = !IsTileFree(m_Board, tile.cell);
}

void CSceneMahjongLevelTester::UpdateFreeStatesAround(const TileCell& cell)
{
    const auto refresh = [this](int column, int row, int floor) {
        const int index = m_Board.At(column, row, floor);
        if (index == kNoTile)
            return;
        DealTile& tile = m_Deal[size_t(index)];
        if (tile.IsInPlay())
            tile.blocked = !IsTileFree(m_Board, tile.cell);
    };
    // For a tile taken from column 10, row 6, floor 2, this looks at columns 9 to 11 on floor 1
    // and at columns 8 and 12 on floor 2, in rows 5 to 7 each time: 15 cells instead of the whole
    // list.
    for (int row = cell.row - 1; row <= cell.row + 1; ++row)
    {
        for (int column = cell.column - 1; column <= cell.column + 1; ++column)
            refresh(column, row, cell.floor - 1);
        refresh(cell.column - 2, row, cell.floor);
        refresh(cell.column + 2, row, cell.floor);
    }
}

TilePair CSceneMahjongLevelTester::FindPair() const
{
    // The list is refilled on each call. With free tiles 0, 3 and 5, where only 3 and 5 match, the
    // pairs 0-3 and 0-5 are tried first and {3, 5} is returned. A first index of -1 tells PlayOnce
    // that there is no pair.
    std::vector<int>& free = m_FreeTiles;
    free.clear();
    for (size_t i = 0; i < m_Deal.size(); ++i)
        if (m_Deal[i].IsInPlay() && !m_Deal[i].blocked)
            free.push_back(static_cast<int>(i));
    // The partner is looked for after the first tile only: a tile pairs with its own suit, never with itself.
    for (size_t i = 0; i < free.size(); ++i)
        for (size_t j = i + 1; j < free.size(); ++j)
            if (PairRule(m_Deal[size_t(free[i])].suit, m_Deal[size_t(free[j])].suit))
                return {free[i], free[j]};
    return {-1, -1};
}

bool CSceneMahjongLevelTester::IsCleared() const
{
    // In normal mode plain tiles may remain on a cleared board.
    for (const DealTile& tile : m_Deal)
        if (tile.IsInPlay() && (m_Relaxed || tile.IsGold()))
            return false;
    return true;
}

int CSceneMahjongLevelTester::CountFreeTiles() const
{
    int free = 0;
    for (const DealTile& tile : m_Deal)
        free += tile.IsInPlay() && !tile.blocked ? 1 : 0;
    return free;
}

bool CSceneMahjongLevelTester::Deal()
{
    for (size_t i = 0; i < m_Deal.size(); ++i)
    {
        // Undoes what the last run did to the tile: its face, its flags and its place on the
        // board, which the play had emptied. The blocked flag is not set here, so the caller
        // refreshes it after the deal.
        DealTile& tile = m_Deal[i];
        tile.suit = m_FileSuits[i];
        tile.taken = tile.removed = tile.dealtAtRandom = tile.plainGold = false;
        m_Board.Set(tile.cell.column, tile.cell.row, tile.cell.floor, static_cast<int>(i));
    }
    m_Builder->Build(m_Deal, m_Board, static_cast<float>(m_Distance), m_Relaxed, true, true);
    return !m_Builder->UsedRandomDeal();
}

TestRunResult CSceneMahjongLevelTester::PlayOnce()
{
    TestRunResult result;
    const float distance = static_cast<float>(m_Distance);
    result.randomDeal = !Deal();
    // A shuffle is charged from the start, emptied by each re-deal and recharged one pair at a time.
    int charge = m_ShuffleNeed, redealsInARow = 0;
    UpdateFreeStates();
    for (;;)
    {
        const TilePair pair = FindPair();
        if (pair.first < 0)
        {
            // Fewer than two free tiles: no deal can give a pair.
            if (m_NoShuffle || charge < m_ShuffleNeed || CountFreeTiles() < 2 || redealsInARow >= kRedealsWithoutPair)
                break;
            m_Builder->Build(m_Deal, m_Board, distance, m_Relaxed, false, true);
            result.randomRedeals += m_Builder->UsedRandomDeal() ? 1 : 0;
            ++result.shuffles;
            result.shuffleSteps.push_back(result.steps);
            ++redealsInARow;
            charge = 0;
            UpdateFreeStates();
            continue;
        }
        redealsInARow = 0;
        // The charge stops at the need, so pairs taken beyond it do not save up a second shuffle.
        if (charge < m_ShuffleNeed)
            ++charge;
        // Both tiles leave the board before any flag is refreshed, so that each refresh sees the
        // board without the pair.
        for (int index : {pair.first, pair.second})
        {
            DealTile& tile = m_Deal[size_t(index)];
            tile.taken = true;
            m_Board.Set(tile.cell.column, tile.cell.row, tile.cell.floor, kNoTile);
        }
        for (int index : {pair.first, pair.second})
            UpdateFreeStatesAround(m_Deal[size_t(index)].cell);
        ++result.steps;
        // The goal is tested only after a pair is taken, so a level without tiles ends as a run of
        // 0 steps that is not won.
        if (IsCleared())
        {
            result.won = true;
            break;
        }
    }
    return result;
}
