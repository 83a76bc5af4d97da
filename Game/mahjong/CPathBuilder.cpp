/*
 * Deals suits onto a layout by playing it through: it takes pairs of free tiles off the board,
 * gives both tiles of a blank pair one suit from a pool, and puts all back at the end. Build
 * borrows the caller's tiles and board, sorts out what to deal in Prepare, deals in DealUntilDone
 * and writes the result in Finish. Until then new suits exist only in m_Assigned, while the tiles'
 * taken flags and the board serve as scratch. The builder is one shared instance, so builds must
 * not overlap. FindPair and FindPartnerAmong work on finished tiles, outside a build.
 */
#include "CPathBuilder.h"

#include "CGameApplication.h"
#include "ConsoleOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// One deck gives 34 * 4 + 8 = 144 pool entries, suits 35 to 42 coming once each. An entry stands
// for a pair of tiles, not a single one.
constexpr int kOrdinarySuits = 34;
constexpr int kFaceSuits = 42;
constexpr int kCopiesInDeck = 4;

std::string Format(const char* pattern, int value)
{
    // Longer messages are cut to 95 characters; the pattern must hold a single int conversion.
    char text[96];
    std::snprintf(text, sizeof(text), pattern, value);
    return text;
}

// Tile indexes ordered by floor, the highest first.
auto HigherFloorFirst(const std::vector<DealTile>& tiles)
{
    // Holds the vector by reference, so the comparator must not outlive it. Used with a stable
    // sort, it keeps the earlier order within a floor.
    return [&tiles](int a, int b) { return tiles[size_t(a)].cell.floor > tiles[size_t(b)].cell.floor; };
}

float Distance(const QEL::Vector& a, const QEL::Vector& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
} // namespace

std::vector<DealTile> DealTilesOfLevel(const MahjongLevel& level, const CellGeometry& geometry, MahjongBoard& board)
{
    std::vector<DealTile> tiles;
    tiles.reserve(level.tiles.size());
    for (const LevelTile& entry : level.tiles)
    {
        DealTile tile;
        tile.cell = entry.cell;
        tile.suit = entry.suit;
        tile.type = entry.type;
        tile.home = CellToPosition(geometry, entry.cell.column, entry.cell.row, entry.cell.floor);
        // The board stores indexes into the returned vector, so its order must not change while
        // the board is in use.
        board.Set(entry.cell.column, entry.cell.row, entry.cell.floor, static_cast<int>(tiles.size()));
        tiles.push_back(tile);
    }
    // A second pass, because whether a tile is free depends on its neighbours, and all of them
    // must be on the board first.
    for (DealTile& tile : tiles)
        tile.blocked = !IsTileFree(board, tile.cell);
    return tiles;
}

CPathBuilder& CPathBuilder::GetInstance()
{
    static CPathBuilder instance;
    return instance;
}

void CPathBuilder::Build(std::vector<DealTile>& tiles, MahjongBoard& board, float distance, bool relaxed,
                         bool keepSuits, bool testerMode)
{
    StartBuild(tiles, board, distance, relaxed, keepSuits, testerMode);
    RecomputeFreeStates();
    Prepare();
    // The pool is empty with fewer than two tiles to deal, as a lone blank makes no pair.
    if (m_SuitPool.empty())
        PutBackUndealtFaces();
    else
    {
        DealUntilDone();
        Finish();
        if (!relaxed && !testerMode)
            ReportBuild();
    }
    // Both belong to the caller and may be gone before the next call.
    m_Tiles = nullptr;
    m_Board = nullptr;
}

void CPathBuilder::StartBuild(std::vector<DealTile>& tiles, MahjongBoard& board, float distance, bool relaxed,
                              bool keepSuits, bool testerMode)
{
    m_Tiles = &tiles;
    m_Board = &board;
    // The fraction is dropped, 2.9 becoming 2, so DealUntilDone can compare the distance with zero
    // exactly.
    m_Distance = static_cast<int>(distance);
    m_TesterMode = testerMode;
    m_KeepSuits = keepSuits;
    m_Relaxed = relaxed;
    m_PairLog.clear();
    m_GoldTiles.clear();
    m_MarkTiles.clear();
    m_SuitPool.clear();
    m_PoolCursor = 0;
    m_PathPairs = m_RandomTiles = m_Attempts = 0;
    m_UsedRandomDeal = false;
    // Four arrays run parallel to the tiles: the suit each will end with, the suit after Prepare,
    // the face taken off for the re-deal, and whether it was out of play from the start.
    m_Assigned.assign(tiles.size(), 0);
    m_Prepared.assign(tiles.size(), 0);
    m_Cleared.assign(tiles.size(), 0);
    m_Gone.assign(tiles.size(), 0);
}

// Nothing to deal: a face taken off for the re-deal goes back on.
void CPathBuilder::PutBackUndealtFaces()
{
    std::vector<DealTile>& tiles = *m_Tiles;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        // Zero means no face was taken off; marks, blanks and kept faces are left alone.
        if (m_Cleared[i])
            tiles[i].suit = m_Cleared[i];
        if (!m_Gone[i] && tiles[i].IsGold() && m_Relaxed)
            tiles[i].plainGold = true;
    }
}

// Tries the paths to the marks and the gold, then the rest, with a shorter distance after each failure, down to a
// random deal.
void CPathBuilder::DealUntilDone()
{
    for (m_Attempts = 1;; ++m_Attempts)
    {
        m_PathPairs = m_RandomTiles = 0;
        m_PairLog.clear();
        m_PoolCursor = 0;
        // The first attempt starts on the state Prepare left; later ones must undo the pairs of
        // the failed attempt.
        if (m_Attempts > 1)
            Reset();
        bool dealt = false;
        // Marks go before gold, and both before the remaining tiles, so the targets are dealt
        // while the most tiles are there to choose from. An empty gold list counts as success.
        if (!m_MarkTiles.empty() && !BuildPathTo(m_MarkTiles, true))
            QEL::ConsoleError("Can't build path to marked tiles");
        else if (!BuildPathTo(m_GoldTiles, false))
            QEL::ConsoleError("Can't build path to golden tiles");
        else if (DealRemaining())
            dealt = true;
        else
        {
            QEL::ConsoleError("Can't build remaining tiles");
            if (!m_Relaxed)
            {
                // The paths already laid stay: DealRandom only touches tiles not yet taken, so no
                // further attempt is made.
                DealRandom();
                dealt = true;
            }
        }
        if (dealt || (m_Relaxed && BuildRelaxed()))
            break;
        // The shortest distance has failed too, so what this attempt left undealt goes to the
        // random deal and the loop ends.
        if (m_Distance == 0)
        {
            DealRandom();
            break;
        }
        // Clamped so that a step larger than what remains still gives the zero distance its own
        // attempt.
        m_Distance = std::max(0, m_Distance - kDistanceStep);
    }
}

void CPathBuilder::ReportBuild() const
{
    QEL::ConsoleSuccess(Format("Pair to win : %i", m_PathPairs));
    QEL::ConsoleSuccess(Format("Level builded with distance : %i", m_Distance));
    QEL::ConsoleSuccess(Format("Random tiles count : %i", m_RandomTiles));
    bool printPairs = false;
    if (g_GameApplication)
        g_GameApplication->GetConfig().GetBool("debug_print_pairs", &printPairs);
    if (printPairs)
        PrintPairs();
}

// Sorts the tiles in play into blanks, marks and gold. Blanks always get a new suit; ordinary
// faces are cleared and dealt again unless m_KeepSuits is set; marks keep theirs. A gold tile may
// be in the gold list and also be a blank or a mark.
void CPathBuilder::Prepare()
{
    std::vector<DealTile>& tiles = *m_Tiles;
    std::vector<int> reDealt;
    int blanks = 0;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        DealTile& tile = tiles[i];
        m_Gone[i] = !tile.IsInPlay();
        if (m_Gone[i])
            continue;
        if (tile.suit == 0)
            ++blanks;
        else if (!IsMarkSuit(tile.suit) && !m_KeepSuits)
        {
            reDealt.push_back(tile.suit);
            // Remembered in case the pool turns out empty and PutBackUndealtFaces has to restore
            // the face.
            m_Cleared[i] = tile.suit;
            tile.suit = 0;
            ++blanks;
        }
        else if (IsMarkSuit(tile.suit))
            m_MarkTiles.push_back(static_cast<int>(i));
        m_Assigned[i] = tile.suit;
        if (tile.IsGold())
            m_GoldTiles.push_back(static_cast<int>(i));
    }
    // A copy for Reset, since m_Assigned changes as pairs are dealt.
    m_Prepared = m_Assigned;
    // Leaves the pool empty, which tells Build that there is nothing to deal.
    if (blanks == 0)
        return;
    BuildSuitPool(reDealt, blanks);
    // BuildPathTo walks its targets in this order, so those on upper floors are reached first.
    std::stable_sort(m_GoldTiles.begin(), m_GoldTiles.end(), HigherFloorFirst(tiles));
    if (m_MarkTiles.size() >= 2)
        std::stable_sort(m_MarkTiles.begin(), m_MarkTiles.end(), HigherFloorFirst(tiles));
}

// Fills the pool with one entry per pair. Suits {5, 5, 5, 7, 7} with 6 blanks give one 5 and one
// 7; 6 / 2 = 3 entries are needed, so a shuffled deck supplies the third.
void CPathBuilder::BuildSuitPool(const std::vector<int>& suits, int blankCount)
{
    m_SuitPool.clear();
    for (int suit = 1; suit <= kHighestSuit && !suits.empty(); ++suit)
    {
        const auto count = std::count(suits.begin(), suits.end(), suit);
        for (long n = 0; n < count / 2; ++n)
            m_SuitPool.push_back(suit);
    }
    const size_t need = static_cast<size_t>(std::max(0, blankCount / 2));
    // Repeats for large layouts: from an empty pool, 150 pairs take one whole deck of 144 and 6
    // entries of a second.
    while (m_SuitPool.size() < need)
    {
        std::vector<int> deck;
        for (int suit = 1; suit <= kOrdinarySuits; ++suit)
            deck.insert(deck.end(), kCopiesInDeck, suit);
        for (int suit = kOrdinarySuits + 1; suit <= kFaceSuits; ++suit)
            deck.push_back(suit);
        ShuffleWithRand(deck);
        for (size_t i = 0; i < deck.size() && m_SuitPool.size() < need; ++i)
            m_SuitPool.push_back(deck[i]);
    }
    // Mixes the re-dealt suits, added in rising order, with those from the deck.
    ShuffleWithRand(m_SuitPool);
    m_PoolCursor = 0;
}

// Returns to the state after Prepare, board included. The blocked flags are not refreshed here, so
// RecomputeFreeStates must run before free tiles are collected again.
void CPathBuilder::Reset()
{
    std::vector<DealTile>& tiles = *m_Tiles;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        DealTile& tile = tiles[i];
        if (m_Gone[i])
            continue;
        tile.taken = false;
        // Marks are skipped because dealing never changes their suit.
        if (!IsMarkSuit(tile.suit))
        {
            tile.suit = m_KeepSuits ? m_Prepared[i] : 0;
            m_Assigned[i] = tile.suit;
        }
        tile.dealtAtRandom = false;
        m_Board->Set(tile.cell.column, tile.cell.row, tile.cell.floor, static_cast<int>(i));
    }
}

void CPathBuilder::RecomputeFreeStates()
{
    for (DealTile& tile : *m_Tiles)
        if (tile.IsInPlay())
            tile.blocked = !IsTileFree(*m_Board, tile.cell);
}

// The list is a snapshot: taking a pair makes it stale, so the flags and the list are renewed
// after each pair before partners are sought again.
void CPathBuilder::CollectFreeTiles(const std::vector<DealTile>& tiles, bool shuffle)
{
    m_FreeTiles.clear();
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].IsInPlay() && !tiles[i].blocked)
            m_FreeTiles.push_back(static_cast<int>(i));
    if (shuffle)
        ShuffleWithRand(m_FreeTiles);
}

// Takes both tiles off the board, which may open their neighbours, and settles their suit. Two
// blanks use up one pool entry; two faces keep their suits and leave the pool alone.
void CPathBuilder::AssignPair(int first, int second)
{
    std::vector<DealTile>& tiles = *m_Tiles;
    for (int index : {first, second})
    {
        DealTile& tile = tiles[size_t(index)];
        m_Board->Set(tile.cell.column, tile.cell.row, tile.cell.floor, kNoTile);
        tile.taken = true;
    }
    const int a = tiles[size_t(first)].suit, b = tiles[size_t(second)].suit;
    if (a == 0 && b == 0)
    {
        // Once the cursor has passed the end, the last entry is repeated: with 3 entries the
        // fourth pair gets the third suit again. An empty pool gives 0.
        const int suit = m_SuitPool.empty() ? 0 : m_SuitPool[std::min(m_PoolCursor, m_SuitPool.size() - 1)];
        m_Assigned[size_t(first)] = m_Assigned[size_t(second)] = suit;
        if (m_PoolCursor < m_SuitPool.size())
            ++m_PoolCursor;
    }
    else if (a == 0 || b == 0)
        QEL::ConsoleError("Warning ! Only one of pair tiles with empty suit !");
}

// A blank is dealt with a blank; a face with any face it may be taken with.
bool CPathBuilder::Pairs(int tile, int partner) const
{
    const int a = (*m_Tiles)[size_t(tile)].suit, b = (*m_Tiles)[size_t(partner)].suit;
    return a == 0 ? b == 0 : PairRule(a, b);
}

// Measures from each free tile to the target's home position, with height counted in; the caller
// sorts the records.
std::vector<CPathBuilder::PartnerRecord> CPathBuilder::MeasureDistances(int target) const
{
    const std::vector<DealTile>& tiles = *m_Tiles;
    std::vector<PartnerRecord> records;
    records.reserve(m_FreeTiles.size());
    for (size_t i = 0; i < m_FreeTiles.size(); ++i)
        records.push_back({Distance(tiles[size_t(m_FreeTiles[i])].home, tiles[size_t(target)].home), m_FreeTiles[i],
                           static_cast<int>(i)});
    return records;
}

// Picks from the current m_FreeTiles, which must be up to date, and returns -1 if none fits. A
// plain tile with only gold partners also gets -1; that pair can still be made starting from the
// gold tile.
int CPathBuilder::FindPartner(int tile, int distance) const
{
    const std::vector<DealTile>& tiles = *m_Tiles;
    const DealTile& target = tiles[size_t(tile)];
    std::vector<PartnerRecord> gold, plain;
    for (size_t i = 0; i < m_FreeTiles.size(); ++i)
    {
        const int other = m_FreeTiles[i];
        if (other == tile || !Pairs(tile, other))
            continue;
        const PartnerRecord record{Distance(tiles[size_t(other)].home, target.home), other, static_cast<int>(i)};
        (tiles[size_t(other)].IsGold() ? gold : plain).push_back(record);
    }
    const auto nearer = [](const PartnerRecord& a, const PartnerRecord& b) { return a.distance < b.distance; };
    // Only a gold tile takes a gold partner, and it prefers one.
    std::vector<PartnerRecord>& candidates = target.IsGold() && !gold.empty() ? gold : plain;
    if (candidates.empty())
        return -1;
    std::stable_sort(candidates.begin(), candidates.end(), nearer);
    // From the farthest: the nearest still at least the distance away, never the nearest of all when there is a
    // choice; the farthest when every one is nearer.
    std::reverse(candidates.begin(), candidates.end());
    const size_t n = candidates.size();
    // A single candidate is taken whatever its distance.
    if (n == 1 || candidates[0].distance < float(distance))
        return candidates[0].tile;
    size_t k = 0;
    // With distances 9, 7, 5, 3, a wanted 6 stops at 7 and a wanted 10 gives 9. A wanted 2 stops
    // at 5, because the bound n - 1 keeps the nearest out; of two candidates the farther wins.
    while (k + 1 < n - 1 && candidates[k + 1].distance >= float(distance))
        ++k;
    return candidates[k].tile;
}

// Lends the tiles to the builder for one search and relies on their blocked flags as given. It
// clears m_Tiles at the end, so it must not be called during a build.
int CPathBuilder::FindPartnerAmong(std::vector<DealTile>& tiles, int tile, int distance)
{
    m_Tiles = &tiles;
    CollectFreeTiles(tiles, false);
    const int partner = FindPartner(tile, distance);
    m_Tiles = nullptr;
    return partner;
}

// Gets every target taken. While a target is blocked, pairs of other tiles are removed until it
// comes free, and then it is paired itself. Returns false when no pair can be removed or a target
// is left without a partner; pairs taken so far stay taken until Reset.
bool CPathBuilder::BuildPathTo(const std::vector<int>& targets, bool marks)
{
    std::vector<DealTile>& tiles = *m_Tiles;
    const auto goldFirst = [&tiles](const PartnerRecord& a, const PartnerRecord& b) {
        const bool goldA = tiles[size_t(a.tile)].IsGold(), goldB = tiles[size_t(b.tile)].IsGold();
        return goldA != goldB ? goldA : a.distance < b.distance;
    };
    const auto markFirst = [&tiles](const PartnerRecord& a, const PartnerRecord& b) {
        const bool markA = IsMarkSuit(tiles[size_t(a.tile)].suit), markB = IsMarkSuit(tiles[size_t(b.tile)].suit);
        return markA != markB ? markA : a.distance < b.distance;
    };
    size_t walk = 0;
    while (walk < targets.size())
    {
        const int target = targets[walk];
        bool dealtTarget = false;
        while (!tiles[size_t(target)].taken)
        {
            RecomputeFreeStates();
            CollectFreeTiles(tiles, false);
            if (!tiles[size_t(target)].blocked)
            {
                const int partner = FindPartner(target, m_Distance);
                if (partner >= 0)
                {
                    m_PairLog.emplace_back(target, partner);
                    ++m_PathPairs;
                    AssignPair(target, partner);
                    dealtTarget = true;
                }
                // The target is free but has no partner now, so the walk moves on and may come
                // back to it.
                break;
            }
            std::vector<PartnerRecord> records = MeasureDistances(target);
            // The target is blocked and so not in the list; with fewer than two free tiles no pair
            // can be removed to open it.
            if (records.size() < 2)
                return false;
            // Marks or gold come first and then the tiles nearest to the target, so clearing the
            // way deals with other targets where it can.
            if (marks)
                std::stable_sort(records.begin(), records.end(), markFirst);
            else
                std::stable_sort(records.begin(), records.end(), goldFirst);
            bool opened = false;
            for (const PartnerRecord& record : records)
            {
                const int partner = FindPartner(record.tile, m_Distance);
                if (partner < 0)
                    continue;
                m_PairLog.emplace_back(record.tile, partner);
                ++m_PathPairs;
                AssignPair(record.tile, partner);
                opened = true;
                break;
            }
            if (!opened)
                return false;
        }
        // Each dealt target sends the walk back to the start, since the board has changed and a
        // skipped target may now have a partner. For targets A and B, with A skipped and B dealt,
        // A is tried again. Every restart has used up a target, so the walk ends.
        walk = dealtTarget ? 0 : walk + 1;
    }
    return std::all_of(targets.begin(), targets.end(), [&tiles](int index) { return tiles[size_t(index)].taken; });
}

bool CPathBuilder::DealRemaining()
{
    std::vector<DealTile>& tiles = *m_Tiles;
    RecomputeFreeStates();
    CollectFreeTiles(tiles, false);
    while (!m_FreeTiles.empty())
    {
        // A lone free tile can't be paired, and no other move could open more.
        if (m_FreeTiles.size() == 1)
            return false;
        bool dealt = false;
        // Higher floors first: dealt last, a stack's top would leave the tile under it alone at the end.
        std::stable_sort(m_FreeTiles.begin(), m_FreeTiles.end(), HigherFloorFirst(tiles));
        for (int tile : m_FreeTiles)
        {
            const int partner = FindPartner(tile, m_Distance);
            if (partner < 0)
                continue;
            AssignPair(tile, partner);
            tiles[size_t(tile)].dealtAtRandom = tiles[size_t(partner)].dealtAtRandom = true;
            m_RandomTiles += 2;
            dealt = true;
            // The loop has to end here, because the refill of m_FreeTiles below would invalidate
            // it.
            break;
        }
        if (!dealt)
            return false;
        RecomputeFreeStates();
        CollectFreeTiles(tiles, false);
    }
    return true;
}

// Deals the whole board anew without regard to targets, dropping the pairs of the failed paths.
// The first attempt goes from the top floors down, later ones in random order. After the last
// failure its pairs stay taken, for DealUntilDone to reset or finish.
bool CPathBuilder::BuildRelaxed()
{
    std::vector<DealTile>& tiles = *m_Tiles;
    const auto collect = [&](int attempt) {
        RecomputeFreeStates();
        CollectFreeTiles(tiles, attempt > 1);
        if (attempt == 1)
            std::stable_sort(m_FreeTiles.begin(), m_FreeTiles.end(), HigherFloorFirst(tiles));
    };
    for (int attempt = 1; attempt <= kRelaxedAttempts; ++attempt)
    {
        Reset();
        collect(attempt);
        m_PoolCursor = 0;
        size_t i = 0;
        bool failed = false;
        while (m_FreeTiles.size() > 1)
        {
            const int partner = FindPartner(m_FreeTiles[i], m_Distance);
            if (partner < 0)
            {
                // No partner for this tile, so the next one leads; only when every free tile has
                // failed is the attempt given up.
                if (++i >= m_FreeTiles.size())
                {
                    failed = true;
                    break;
                }
                continue;
            }
            AssignPair(m_FreeTiles[i], partner);
            collect(attempt);
            // collect has rebuilt the list, so the old position means nothing.
            i = 0;
        }
        // The loop also stops with one free tile left, which counts as a failed attempt.
        if (!failed && m_FreeTiles.empty())
        {
            QEL::ConsoleSuccess(Format("Build for relax Success in %i iter", attempt));
            return true;
        }
    }
    QEL::ConsoleError("Build for relax faild !");
    return false;
}

// Pairs the tiles not yet taken without asking whether they are free, so unlike the paths it
// doesn't follow an order of play.
void CPathBuilder::DealRandom()
{
    std::vector<DealTile>& tiles = *m_Tiles;
    QEL::ConsoleError("Build with random!");
    m_UsedRandomDeal = true;
    std::vector<int> left;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (!tiles[i].taken)
            left.push_back(static_cast<int>(i));
    // With one or two tiles the order makes no difference to the pairing.
    if (left.size() > 2)
        ShuffleWithRand(left);
    for (int tile : left)
    {
        if (tiles[size_t(tile)].taken)
            continue;
        int partner = -1;
        // The test comes before the decrement, so the unsigned index covers the last element down
        // to 0 without wrapping.
        for (size_t j = left.size(); j-- > 0;)
            if (left[j] != tile && !tiles[size_t(left[j])].taken && Pairs(tile, left[j]))
            {
                partner = left[j];
                break;
            }
        // A tile without a partner stays as it is; the tiles after it are still dealt.
        if (partner < 0)
        {
            QEL::ConsoleError("CAN'T BUILD RANDOM PAIR");
            continue;
        }
        tiles[size_t(tile)].dealtAtRandom = tiles[size_t(partner)].dealtAtRandom = true;
        m_RandomTiles += 2;
        AssignPair(tile, partner);
    }
}

// Ends the play-through: the tiles that were in play at the start return to the board with the
// suits from m_Assigned. A blank that found no partner stays 0.
void CPathBuilder::Finish()
{
    std::vector<DealTile>& tiles = *m_Tiles;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        DealTile& tile = tiles[i];
        if (m_Gone[i])
            continue;
        tile.taken = false;
        tile.suit = m_Assigned[i];
        if (tile.IsGold())
            tile.plainGold = m_Relaxed;
        m_Board->Set(tile.cell.column, tile.cell.row, tile.cell.floor, static_cast<int>(i));
    }
    // Runs after the loop because a tile's freedom depends on neighbours that have only now been
    // put back.
    RecomputeFreeStates();
}

// Lists tile indexes in the order BuildPathTo took them; pairs from the remaining or random deal
// are not logged.
void CPathBuilder::PrintPairs() const
{
    if (m_PairLog.empty())
        return;
    QEL::ConsoleSuccess("****Print pairs****");
    for (const TilePair& pair : m_PairLog)
    {
        char line[64];
        std::snprintf(line, sizeof(line), "%i  %i", pair.first, pair.second);
        QEL::ConsoleLog(line);
    }
    QEL::ConsoleSuccess("****Print pairs end****");
}

// Looks for a playable pair by the tiles' own blocked flags: two gold tiles first, then gold with
// plain, then two plain ones. The shuffles vary which pair is found; {-1, -1} means there is none.
TilePair CPathBuilder::FindPair(const std::vector<DealTile>& tiles)
{
    std::vector<int> gold, plain;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].IsInPlay() && !tiles[i].blocked)
            (tiles[i].IsGold() ? gold : plain).push_back(static_cast<int>(i));
    const auto pairs = [&tiles](int a, int b) { return PairRule(tiles[size_t(a)].suit, tiles[size_t(b)].suit); };
    // Tries each pair once, matching the front of the list against its far end; an empty list
    // never reaches the size() - 1.
    const auto within = [&](const std::vector<int>& list) -> TilePair {
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = list.size() - 1; j > i; --j)
                if (pairs(list[i], list[j]))
                    return {list[i], list[j]};
        return {-1, -1};
    };
    if (!gold.empty())
    {
        ShuffleWithRand(gold);
        if (const TilePair found = within(gold); found.first >= 0)
            return found;
        if (!plain.empty())
        {
            ShuffleWithRand(plain);
            for (int g : gold)
                for (int p : plain)
                    if (pairs(g, p))
                        return {g, p};
        }
    }
    // Also reached when gold tiles are free but none of them has a partner.
    if (plain.size() >= 2)
    {
        ShuffleWithRand(plain);
        return within(plain);
    }
    return {-1, -1};
}
