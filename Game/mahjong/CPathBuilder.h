#pragma once
// The deal builder: gives the blank tiles of a level their faces so that the layout can be cleared. It plays the
// level backwards on the real board, taking off a pair of free tiles at a time as the player could, and gives
// each pair one suit; mark and gold tiles are made reachable first, and a preferred distance between the two
// tiles of a pair spreads the pairs over the layout. It also finds a playable pair for the hint and the dead-end
// test. It works on plain copies of the tiles, so the scene, the level tester and the tests share it.

#include "MahjongBoard.h"
#include "MahjongLevelFile.h"

#include "Vector.h"

#include <cstdlib>
#include <utility>
#include <vector>

// A tile as the builder sees it; the caller copies the results (suit, gold bone, dealt at random) back.
struct DealTile
{
    TileCell cell;
    int suit = 0;
    int type = 1;
    QEL::Vector home;
    bool taken = false;
    bool removed = false;
    bool blocked = false;
    bool dealtAtRandom = false;
    // Set by the deal for the gold tiles that take part: the silver bone of relaxed play.
    bool plainGold = false;

    bool IsGold() const { return type == 3; }
    bool IsInPlay() const { return !taken && !removed; }
};

// A level's tiles as the deal takes them, each written on the board at its index; homes from the geometry, from
// the board's corner (a layout's shift changes no distance).
std::vector<DealTile> DealTilesOfLevel(const MahjongLevel& level, const CellGeometry& geometry, MahjongBoard& board);

// Two tile indexes; (-1, -1) for none.
using TilePair = std::pair<int, int>;

class CPathBuilder
{
  public:
    // Preferred distances fall by this much per failed attempt, down to 0.
    static constexpr int kDistanceStep = 100;
    static constexpr int kRelaxedAttempts = 10;

    static CPathBuilder& GetInstance();
    virtual ~CPathBuilder() = default;

    // Deals the tiles that are neither taken nor removed; the board, the taken flags and the blocked flags are as
    // before the call. keepSuits: faces already set stay (level load) instead of being dealt again (shuffle).
    // Tester mode keeps the console quiet about the result.
    void Build(std::vector<DealTile>& tiles, MahjongBoard& board, float distance, bool relaxed, bool keepSuits,
               bool testerMode);
    // A playable pair of free tiles by the blocked flags as they stand: gold pairs before mixed before plain,
    // each picked at random among its kind.
    TilePair FindPair(const std::vector<DealTile>& tiles);
    // The tiles in play that are not blocked, in list order or shuffled.
    void CollectFreeTiles(const std::vector<DealTile>& tiles, bool shuffle);
    const std::vector<int>& GetFreeTiles() const { return m_FreeTiles; }
    // The partner the deal would give that tile among the free tiles (by the blocked flags), or -1.
    int FindPartnerAmong(std::vector<DealTile>& tiles, int tile, int distance);

    // What the last deal did, for the console and the tests.
    int GetPathPairs() const { return m_PathPairs; }
    int GetRandomTiles() const { return m_RandomTiles; }
    int GetFinalDistance() const { return m_Distance; }
    int GetAttempts() const { return m_Attempts; }
    bool UsedRandomDeal() const { return m_UsedRandomDeal; }
    const std::vector<TilePair>& GetPairLog() const { return m_PairLog; }
    const std::vector<int>& GetSuitPool() const { return m_SuitPool; }

    // The pool of pair suits: the given faces pair by pair (a leftover single face adds nothing), topped up to
    // blankCount / 2 entries from shuffled full decks, then shuffled.
    void BuildSuitPool(const std::vector<int>& suits, int blankCount);

  private:
    struct PartnerRecord
    {
        float distance = 0.0f;
        int tile = -1;
        int freeIndex = -1;
    };

    void StartBuild(std::vector<DealTile>& tiles, MahjongBoard& board, float distance, bool relaxed, bool keepSuits,
                    bool testerMode);
    void PutBackUndealtFaces();
    void DealUntilDone();
    void ReportBuild() const;
    void Prepare();
    void Reset();
    void RecomputeFreeStates();
    void AssignPair(int first, int second);
    bool Pairs(int tile, int partner) const;
    std::vector<PartnerRecord> MeasureDistances(int target) const;
    // The partner's tile index, or -1.
    int FindPartner(int tile, int distance) const;
    bool BuildPathTo(const std::vector<int>& targets, bool marks);
    bool DealRemaining();
    bool BuildRelaxed();
    void DealRandom();
    void Finish();
    void PrintPairs() const;

    std::vector<DealTile>* m_Tiles = nullptr;
    MahjongBoard* m_Board = nullptr;
    std::vector<int> m_FreeTiles;
    std::vector<int> m_SuitPool;
    size_t m_PoolCursor = 0;
    std::vector<int> m_GoldTiles;
    std::vector<int> m_MarkTiles;
    std::vector<TilePair> m_PairLog;
    int m_Distance = 0;
    int m_PathPairs = 0;
    int m_RandomTiles = 0;
    int m_Attempts = 0;
    bool m_UsedRandomDeal = false;
    bool m_TesterMode = false;
    bool m_KeepSuits = true;
    bool m_Relaxed = false;
    std::vector<int> m_Assigned;
    std::vector<int> m_Prepared;
    std::vector<int> m_Cleared;
    std::vector<char> m_Gone;
};

// Fisher-Yates over the C library's rand, seeded once at start-up, so that a seed replays a deal.
template <typename T> void ShuffleWithRand(std::vector<T>& items)
{
    for (size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[static_cast<size_t>(std::rand()) % i]);
}
