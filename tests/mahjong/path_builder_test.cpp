/*
 * Checks how CPathBuilder deals faces to tiles, chooses partners and finds pairs, on small boards
 * laid out by hand. Layout fills the tile list and the board together, Freshen then works out
 * which tiles are blocked, and Build writes the faces into the same tiles, so the tests keep a
 * copy from before to compare with. The builder is one shared instance whose getters (pool,
 * attempts, final distance, random deal) are read right after the call they concern. The fixture
 * seeds std::rand, and some tests seed it again to see several deals.
 */
#include "mahjong/CPathBuilder.h"

#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
// A small layout on a real board: tiles in list order, home positions from the default cell geometry.
struct Layout
{
    // The board stores indices into this list, so tiles may be flagged as removed but not erased
    // or reordered.
    std::vector<DealTile> tiles;
    MahjongBoard board;

    // Appends the tile and writes its index into the board cell, so list and board agree. Suit 0
    // is a blank that waits for a face, and type 3 is gold. The blocked flag is not worked out
    // here, because a tile added later can still cover this one or stand beside it.
    int Add(int column, int row, int floor, int suit = 0, int type = 1)
    {
        DealTile tile;
        tile.cell = {column, row, floor};
        tile.suit = suit;
        tile.type = type;
        tile.home = CellToPosition(CellGeometry(), column, row, floor);
        const int index = static_cast<int>(tiles.size());
        tiles.push_back(tile);
        board.Set(column, row, floor, index);
        return index;
    }
    // A row of free tiles on floor 0, four half-cells apart.
    void AddRow(const std::vector<int>& suits, int row = 0, int type = 1)
    {
        // The index times 4 gives the column: the third suit lands in column 8. Tiles are two
        // half-cells wide, so a gap of one tile stays between neighbours.
        for (size_t i = 0; i < suits.size(); ++i)
            Add(static_cast<int>(i) * 4, row, 0, suits[i], type);
    }
    // Call it after the last change to the board and before the builder runs: the free tiles are
    // picked by this flag, and an old value would describe an earlier board.
    void Freshen()
    {
        for (DealTile& tile : tiles)
            tile.blocked = !IsTileFree(board, tile.cell);
    }
    std::vector<int> Suits() const
    {
        std::vector<int> suits;
        for (const DealTile& tile : tiles)
            suits.push_back(tile.suit);
        return suits;
    }
};

int Count(const std::string& text, const std::string& line)
{
    int count = 0;
    // The search goes on one character after the last hit, so overlapping matches count as well:
    // "aa" is found twice in "aaa".
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// Every board cell and every flag but the suits and the bones as they were.
void ExpectUnchangedBesidesFaces(const Layout& before, const Layout& after)
{
    // A cell holds a tile index, so equal cells show that no tile was left lifted off the board or
    // put back in another place.
    for (int c = 0; c < kBoardColumns; ++c)
        for (int r = 0; r < kBoardRows; ++r)
            for (int f = 0; f < kBoardFloors; ++f)
                ASSERT_EQ(before.board.At(c, r, f), after.board.At(c, r, f)) << c << "," << r << "," << f;
    // The loop below reads both lists with one index, so a difference in size has to stop here.
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(before.tiles.size(), after.tiles.size());
    for (size_t i = 0; i < before.tiles.size(); ++i)
    {
        EXPECT_EQ(before.tiles[i].taken, after.tiles[i].taken) << i;
        EXPECT_EQ(before.tiles[i].removed, after.tiles[i].removed) << i;
        EXPECT_EQ(before.tiles[i].blocked, after.tiles[i].blocked) << i;
        EXPECT_EQ(before.tiles[i].type, after.tiles[i].type) << i;
    }
}

// Every tile in play pairs with another by the pair rule, one partner each.
bool PairsUp(const std::vector<DealTile>& tiles)
{
    std::vector<int> left;
    for (const DealTile& tile : tiles)
        if (tile.IsInPlay())
            left.push_back(tile.suit);
    while (!left.empty())
    {
        // Taking the first partner found loses nothing, since the partners of a suit are
        // interchangeable: 35, 37, 38 and 36 pair up whichever two go first. A last tile left
        // alone finds no partner in the empty rest and gives false; a list with nothing in play
        // gives true.
        const int suit = left.back();
        left.pop_back();
        auto partner = std::find_if(left.begin(), left.end(), [suit](int other) { return PairRule(suit, other); });
        if (partner == left.end())
            return false;
        left.erase(partner);
    }
    return true;
}

class PathBuilderTest : public testing::Test
{
  protected:
    // Seeded again before each test, so the draws do not depend on which tests ran earlier.
    void SetUp() override { std::srand(7); }
    CPathBuilder& builder = CPathBuilder::GetInstance();
};

TEST_F(PathBuilderTest, FixedFacesStayAsWrittenAndRelaxedGoldShowsSilver)
{
    for (bool relaxed : {false, true})
    {
        Layout layout;
        layout.AddRow({5, 5, 35, 38});
        layout.Add(0, 4, 0, 43, 3);
        layout.Add(4, 4, 0, 43, 3);
        // The 44 lies on the second 5, so the 44 and the 47 have to go before the two 5s can be
        // taken together.
        layout.Add(4, 0, 1, 44);
        layout.Add(8, 4, 0, 47);
        layout.Freshen();
        const Layout before = layout;
        // With the fifth argument true the faces already on the tiles are kept and only blanks are
        // dealt. The shuffle tests below pass false there.
        builder.Build(layout.tiles, layout.board, 300.0f, relaxed, true, false);
        EXPECT_EQ(layout.Suits(), before.Suits()) << relaxed;
        ExpectUnchangedBesidesFaces(before, layout);
        // Tiles 4 and 5 are the two of type 3. Relaxed play sets their plainGold flag, while their
        // type stays 3, as the comparison above has checked.
        EXPECT_EQ(layout.tiles[4].plainGold, relaxed);
        EXPECT_EQ(layout.tiles[5].plainGold, relaxed);
        EXPECT_FALSE(layout.tiles[0].plainGold);
    }
}

TEST_F(PathBuilderTest, BlanksAreDealtSoThatEveryTileCanBeTakenAndTheBoardIsAsBefore)
{
    // Tiles stand two half-cells apart here and so touch, which leaves only the row ends free at
    // first: tiles 0 and 5 below, 6 and 9 on top. The two 12s are tiles 0 and 9, the gold ones 5
    // and 6.
    Layout layout;
    // Two floors: a row of six with a row of four on it, a gold pair and fixed faces among them.
    for (int i = 0; i < 6; ++i)
        layout.Add(i * 2, 2, 0, i == 0 ? 12 : 0, i == 5 ? 3 : 1);
    for (int i = 0; i < 4; ++i)
        layout.Add(2 + i * 2, 2, 1, i == 3 ? 12 : 0, i == 0 ? 3 : 1);
    layout.Freshen();
    const Layout before = layout;
    builder.Build(layout.tiles, layout.board, 100.0f, false, true, false);
    ExpectUnchangedBesidesFaces(before, layout);
    EXPECT_FALSE(builder.UsedRandomDeal());
    EXPECT_EQ(layout.tiles[0].suit, 12);
    EXPECT_EQ(layout.tiles[9].suit, 12);
    for (const DealTile& tile : layout.tiles)
        EXPECT_NE(tile.suit, 0);
    EXPECT_TRUE(PairsUp(layout.tiles));
    EXPECT_EQ(layout.tiles[5].suit, layout.tiles[6].suit) << "the only gold pair is dealt one face";
}

TEST_F(PathBuilderTest, WithoutKeptSuitsTheFacesOnTheBoardAreDealtAgainPairByPair)
{
    Layout layout;
    layout.AddRow({5, 5, 7, 7, 9, 9, 20, 20});
    // A removed tile needs both steps: the flag in the list and an empty cell on the board. Tiles
    // 6 and 7 stood in columns 24 and 28. Freshen looks at the board, so a cell left filled would
    // still count for its neighbours.
    layout.tiles[6].removed = layout.tiles[7].removed = true;
    layout.board.Set(24, 0, 0, kNoTile);
    layout.board.Set(28, 0, 0, kNoTile);
    layout.Freshen();
    const Layout before = layout;
    builder.Build(layout.tiles, layout.board, 100.0f, false, false, false);
    ExpectUnchangedBesidesFaces(before, layout);
    std::vector<int> suits = layout.Suits();
    // The last two entries are the removed tiles and stay out of the sort. They must still hold
    // their 20s, and a 20 dealt to one of the six tiles in play would show as a difference.
    std::sort(suits.begin(), suits.end() - 2);
    EXPECT_EQ(suits, (std::vector<int>{5, 5, 7, 7, 9, 9, 20, 20}));
}

TEST_F(PathBuilderTest, TheSuitPoolKeepsTheFacesPairByPairAndALoneSeasonBecomesAnyFace)
{
    // The pool has one entry for a pair, not for a tile: eight tiles give four entries. 5, 7 and 9
    // fill three of them, and the lone 35 and 36 leave the fourth open.
    builder.BuildSuitPool({5, 5, 7, 7, 35, 9, 9, 36}, 8);
    std::vector<int> pool = builder.GetSuitPool();
    ASSERT_EQ(pool.size(), 4u);
    for (int kept : {5, 7, 9})
    {
        // The order of the pool is not fixed, so the kept faces are searched for and erased one by
        // one. What remains at index 0 is then the entry that came from the deck.
        auto at = std::find(pool.begin(), pool.end(), kept);
        ASSERT_NE(at, pool.end()) << kept;
        pool.erase(at);
    }
    // The two seasons are two suits of one each: their pair comes from a fresh deck.
    EXPECT_GE(pool[0], 1);
    EXPECT_LE(pool[0], 42);

    // From decks alone: ordinary faces four times a deck at most, seasons and flowers once.
    builder.BuildSuitPool({}, 144);
    std::map<int, int> counts;
    for (int suit : builder.GetSuitPool())
        ++counts[suit];
    EXPECT_EQ(builder.GetSuitPool().size(), 72u);
    for (const auto& [suit, count] : counts)
    {
        EXPECT_GE(suit, 1);
        EXPECT_LE(suit, 42);
        // Faces 1 to 34 at four each and 35 to 42 at one each make 136 + 8 = 144 entries, twice
        // the 72 pairs asked for, so these limits can hold for the whole pool.
        EXPECT_LE(count, suit <= 34 ? 4 : 1) << suit;
    }
}

TEST_F(PathBuilderTest, ALoneFaceLeftForTheShuffleKeepsItsFace)
{
    Layout layout;
    layout.AddRow({5, 5, 9});
    layout.tiles[0].removed = layout.tiles[1].removed = true;
    layout.board.Set(0, 0, 0, kNoTile);
    layout.board.Set(4, 0, 0, kNoTile);
    layout.Freshen();
    builder.Build(layout.tiles, layout.board, 100.0f, false, false, false);
    EXPECT_EQ(layout.tiles[2].suit, 9);
    // Column 8 still holds index 2: a tile that finds no partner stays on the board.
    EXPECT_EQ(layout.board.At(8, 0, 0), 2);
}

// The partner chosen for tile 0 of a row whose other tiles stand 4, 8, 12... half-cells (92 units per 4) away.
struct PartnerCase
{
    const char* name;
    std::vector<int> suits;
    // May be shorter than suits; the tiles without an entry are plain (type 1).
    std::vector<int> types;
    int distance;
    // Index of the partner in the row, or -1 when no tile will do.
    int expected;
};

class PartnerTable : public PathBuilderTest, public testing::WithParamInterface<PartnerCase>
{
};

TEST_P(PartnerTable, ChoosesByFaceGoldAndDistance)
{
    const PartnerCase& c = GetParam();
    Layout layout;
    for (size_t i = 0; i < c.suits.size(); ++i)
        layout.Add(static_cast<int>(i) * 4, 0, 0, c.suits[i], i < c.types.size() ? c.types[i] : 1);
    layout.Freshen();
    EXPECT_EQ(builder.FindPartnerAmong(layout.tiles, 0, c.distance), c.expected);
}

// Candidates stand 92, 184, 276 and 368 units away. Distance 150 takes the one at 184, index 2,
// while 1000 is out of reach and falls back to the farthest, 276 at index 3. Distance 0 passes
// over the nearest for the second nearest, unless there is only one candidate. Gold looks at gold
// partners first and takes a plain one when there is none; a plain tile does not take gold.
const PartnerCase kPartnerCases[] = {
    {"DistanceZeroTakesTheSecondNearest", {0, 0, 0, 0}, {}, 0, 2},
    {"TheNearestAtLeastTheDistanceAway", {0, 0, 0, 0, 0}, {}, 150, 2},
    {"AllNearerThanTheDistanceTakesTheFarthest", {0, 0, 0, 0}, {}, 1000, 3},
    {"ASingleCandidateIsTaken", {0, 7, 0}, {}, 0, 2},
    {"ABlankSeeksABlank", {0, 7, 7, 0, 7}, {}, 0, 3},
    {"GoldPrefersGold", {0, 0, 0, 0}, {3, 1, 1, 3}, 0, 3},
    {"GoldWithOnlyPlainPartnersTakesPlainByDistance", {0, 0, 0, 0}, {3}, 0, 2},
    {"PlainNeverTakesGold", {0, 0, 0}, {1, 3, 3}, 0, -1},
    {"AFixed43SeeksA43", {43, 46, 43}, {}, 0, 2},
    {"ASeasonSeeksAnySeason", {35, 5, 37}, {}, 0, 2},
    {"AFlowerNotASeason", {40, 35, 36}, {}, 0, -1},
    {"AMarkSeeksItsPartner", {44, 45, 47}, {}, 0, 2},
    {"NoPartner", {9, 8, 7}, {}, 0, -1},
};
INSTANTIATE_TEST_SUITE_P(Cases, PartnerTable, testing::ValuesIn(kPartnerCases),
                         [](const testing::TestParamInfo<PartnerCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(PathBuilderTest, UnreachableMarksDropTheDistanceToZeroAndEndInTheRandomDeal)
{
    Layout layout;
    // The 44 can go only with the 47, and the 47 lies on it, so the two are never free together
    // and no order of play clears the board.
    const int under = layout.Add(0, 0, 0, 44);
    const int over = layout.Add(0, 0, 1, 47);
    layout.Add(4, 0, 0);
    layout.Add(8, 0, 0);
    layout.Freshen();
    const Layout before = layout;
    qeltest::ConsoleCapture console;
    builder.Build(layout.tiles, layout.board, 250.0f, false, true, false);
    const std::string text = console.Text();
    // A failed attempt lowers the distance by 100, and 50 goes to 0 instead of below it. The
    // failure at 0 is the one that leads to the random deal.
    EXPECT_EQ(builder.GetAttempts(), 4) << "250, 150, 50 and 0";
    EXPECT_EQ(Count(text, "Can't build path to marked tiles"), 4);
    EXPECT_EQ(builder.GetFinalDistance(), 0);
    EXPECT_TRUE(builder.UsedRandomDeal());
    EXPECT_EQ(Count(text, "Build with random!"), 1);
    ExpectUnchangedBesidesFaces(before, layout);
    EXPECT_EQ(layout.tiles[size_t(under)].suit, 44);
    EXPECT_EQ(layout.tiles[size_t(over)].suit, 47);
    EXPECT_NE(layout.tiles[2].suit, 0);
    // The two blanks still get one common face, although the marks beside them cannot be played
    // out.
    EXPECT_EQ(layout.tiles[2].suit, layout.tiles[3].suit);
}

TEST_F(PathBuilderTest, FixedFacesThatPairAcrossSuitsAreDealtWithoutTheRandomDeal)
{
    Layout layout;
    // The pairs are tiles 0 and 5 (43 with 43), 2 and 4 (35 with 37) and the blanks 1 and 3. The
    // second is a pair of unlike suits, so a search for equal suits would miss it.
    layout.AddRow({43, 0, 35, 0, 37, 43});
    layout.Freshen();
    qeltest::ConsoleCapture console;
    builder.Build(layout.tiles, layout.board, 0.0f, false, true, false);
    EXPECT_FALSE(builder.UsedRandomDeal()) << console.Text();
    EXPECT_EQ(layout.Suits()[0], 43);
    EXPECT_EQ(layout.Suits()[2], 35);
    EXPECT_EQ(layout.tiles[1].suit, layout.tiles[3].suit);
    EXPECT_NE(layout.tiles[1].suit, 0);
}

// 43 is a face of its own, not a mark: a shuffle deals it again like the ordinary faces, while the marks stay where
// they lie.
TEST_F(PathBuilderTest, A43IsDealtAgainAfterAShuffleWhereMarksKeepTheirPlaces)
{
    Layout layout;
    layout.AddRow({43, 5, 44, 43, 5, 47});
    layout.Freshen();
    builder.Build(layout.tiles, layout.board, 0.0f, false, false, false);
    std::vector<int> pool = builder.GetSuitPool();
    std::sort(pool.begin(), pool.end());
    // One entry each for the pair of 5s and the pair of 43s. The 44 and the 47 are not in the
    // pool, so they cannot be dealt to another tile.
    EXPECT_EQ(pool, (std::vector<int>{5, 43}));
    const std::vector<int> suits = layout.Suits();
    EXPECT_EQ(suits[2], 44);
    EXPECT_EQ(suits[5], 47);
    EXPECT_EQ(std::count(suits.begin(), suits.end(), 43), 2);
    EXPECT_TRUE(PairsUp(layout.tiles));
}

TEST_F(PathBuilderTest, TheRandomDealGoesOnPastATileWithoutPartner)
{
    // A lone 5 covers a blank; the other blank stands apart: the deal cannot be played out, so the random deal
    // runs, and whichever order it takes, both blanks get one face.
    bool metTheLoneTile = false;
    // Whether the random deal comes upon the lone 5 depends on the order drawn, so the message has
    // to appear for at least one of the twelve seeds, while the checks on the faces hold for each
    // of them.
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        std::srand(seed);
        Layout layout;
        layout.Add(0, 0, 0);
        layout.Add(0, 0, 1, 5);
        layout.Add(8, 0, 0);
        layout.Freshen();
        qeltest::ConsoleCapture console;
        builder.Build(layout.tiles, layout.board, 0.0f, false, true, false);
        ASSERT_TRUE(builder.UsedRandomDeal());
        metTheLoneTile = metTheLoneTile || console.Text().find("CAN'T BUILD RANDOM PAIR") != std::string::npos;
        EXPECT_EQ(layout.tiles[1].suit, 5);
        EXPECT_NE(layout.tiles[0].suit, 0) << seed;
        EXPECT_EQ(layout.tiles[0].suit, layout.tiles[2].suit) << seed;
    }
    EXPECT_TRUE(metTheLoneTile);
}

TEST_F(PathBuilderTest, RelaxedDealsPairUpAndShowTheSilverBone)
{
    // Gold under a plain tile on a blank: the gold path needs the blank above it first.
    Layout layout;
    // Gold 0 lies under blank 1, gold 2 stands in column 6 and blank 3 in column 10. An order that
    // plays out is 1 with 3, which uncovers gold 0, and then 0 with 2.
    layout.Add(0, 0, 0, 0, 3);
    layout.Add(0, 0, 1);
    layout.Add(6, 0, 0, 0, 3);
    layout.Add(10, 0, 0);
    layout.Freshen();
    builder.Build(layout.tiles, layout.board, 0.0f, true, true, false);
    EXPECT_FALSE(builder.UsedRandomDeal());
    EXPECT_TRUE(PairsUp(layout.tiles));
    EXPECT_TRUE(layout.tiles[0].plainGold);
}

// Pair finder: which pair is found among the free tiles of a row (suit, gold, blocked).
struct FindPairCase
{
    const char* name;
    std::vector<int> suits;
    std::vector<int> types;
    std::vector<bool> blocked;
    // Indices with the lower one first, or -1 and -1 when there is no pair.
    TilePair expected;
};

class FindPairTable : public PathBuilderTest, public testing::WithParamInterface<FindPairCase>
{
};

TEST_P(FindPairTable, PrefersGoldThenMixedThenPlain)
{
    const FindPairCase& c = GetParam();
    for (unsigned seed = 1; seed <= 5; ++seed)
    {
        std::srand(seed);
        // No board is needed: the pair is looked for by suit, type and the blocked flag, which the
        // table sets directly.
        std::vector<DealTile> tiles(c.suits.size());
        for (size_t i = 0; i < tiles.size(); ++i)
        {
            tiles[i].suit = c.suits[i];
            tiles[i].type = i < c.types.size() ? c.types[i] : 1;
            tiles[i].blocked = i < c.blocked.size() && c.blocked[i];
        }
        TilePair found = builder.FindPair(tiles);
        // The pair may come back in either order, so it is sorted before it is compared with the
        // table.
        if (found.first > found.second)
            std::swap(found.first, found.second);
        EXPECT_EQ(found, c.expected) << seed;
    }
}

// A gold and a plain tile of one face count as a pair here, and rank between two gold and two
// plain ones: with plain 5s at 0 and 1 and a gold and a plain 6 at 2 and 3, the 6s are found.
// Where tiles 1 and 3 of four 8s are blocked, only 0 and 2 are left to choose from.
const FindPairCase kFindPairCases[] = {
    {"GoldPairFirst", {5, 5, 6, 6, 7, 7}, {1, 1, 3, 1, 3, 3}, {}, {4, 5}},
    {"MixedBeforePlain", {5, 5, 6, 6}, {1, 1, 3, 1}, {}, {2, 3}},
    {"PlainWhenNoGoldPairs", {5, 9, 5, 6}, {1, 1, 1, 3}, {}, {0, 2}},
    {"GoldAndPlainOfOneSuitFree", {8, 8, 8, 8}, {3, 1, 1, 1}, {false, true, false, true}, {0, 2}},
    {"SeasonsPair", {35, 1, 38}, {}, {}, {0, 2}},
    {"BlockedTilesDoNotCount", {5, 5, 7}, {}, {false, true, false}, {-1, -1}},
    {"BlanksNeverPair", {0, 0}, {}, {}, {-1, -1}},
    {"NoFreePair", {1, 2, 3}, {3, 3, 1}, {}, {-1, -1}},
};
INSTANTIATE_TEST_SUITE_P(Cases, FindPairTable, testing::ValuesIn(kFindPairCases),
                         [](const testing::TestParamInfo<FindPairCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(PathBuilderTest, TakenAndRemovedTilesAreOutOfTheFreeTiles)
{
    // Tile 0 keeps its default flags, and the other three have one flag each, so each flag alone
    // must be enough to leave a tile out.
    std::vector<DealTile> tiles(4);
    tiles[1].taken = true;
    tiles[2].removed = true;
    tiles[3].blocked = true;
    builder.CollectFreeTiles(tiles, false);
    EXPECT_EQ(builder.GetFreeTiles(), std::vector<int>{0});
}
} // namespace
