/*
 * Checks the rules of the bare board, with no scene or window: when a tile is free to take, which
 * cells exist, where a cell is drawn and in which order the editor lists cells. BoardWith turns a
 * list of cells into a board, and IsTileFree is then asked about one of them. The remaining tests
 * call the board, CellToPosition and the comparison function directly.
 */
#include "mahjong/MahjongBoard.h"

#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Each tile gets its index in the list as its value. Set must accept every cell, so a mistyped
// cell in a table fails here instead of quietly leaving a neighbour out.
MahjongBoard BoardWith(const std::vector<TileCell>& cells)
{
    MahjongBoard board;
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_TRUE(board.Set(cells[i].column, cells[i].row, cells[i].floor, static_cast<int>(i)));
    return board;
}

struct FreeCase
{
    const char* name;
    std::vector<TileCell> tiles; // the first is the tile asked about
    bool free;
};

class FreeRuleTable : public testing::TestWithParam<FreeCase>
{
};

TEST_P(FreeRuleTable, FreesATileWithAnOpenSideAndNothingOverIt)
{
    const FreeCase& c = GetParam();
    EXPECT_EQ(IsTileFree(BoardWith(c.tiles), c.tiles.front()), c.free);
}

// A tile is two cells wide and high. A side neighbour starts exactly two columns away and at most
// one row up or down on the same floor; a cover starts at most one column and one row away,
// exactly one floor up. Looking past the board's edge counts as open: from column 1 the left
// neighbour would start at column -1. In the last case the two sides hold the tile; the one at row
// 18 has no part in it.
const FreeCase kFreeCases[] = {
    {"alone", {{10, 8, 0}}, true},
    {"held on both sides", {{10, 8, 0}, {8, 8, 0}, {12, 8, 0}}, false},
    {"held on the left only", {{10, 8, 0}, {8, 8, 0}}, true},
    {"held on the right only", {{10, 8, 0}, {12, 8, 0}}, true},
    {"sides half a row up and down", {{10, 8, 0}, {8, 7, 0}, {12, 9, 0}}, false},
    {"a side two rows off is no neighbour", {{10, 8, 0}, {8, 6, 0}, {12, 8, 0}}, true},
    {"sides three columns off are no neighbours", {{10, 8, 0}, {7, 8, 0}, {13, 8, 0}}, true},
    {"sides on another floor", {{10, 8, 0}, {8, 8, 1}, {12, 8, 1}, {10, 4, 1}}, true},
    {"column 0 is open on the left", {{0, 8, 0}, {2, 8, 0}}, true},
    {"column 1 is open on the left", {{1, 8, 0}, {3, 8, 0}}, true},
    {"column 29 is open on the right", {{29, 8, 0}, {27, 8, 0}}, true},
    {"column 30 is open on the right", {{30, 8, 0}, {28, 8, 0}}, true},
    {"column 2 with both sides", {{2, 8, 0}, {0, 8, 0}, {4, 8, 0}}, false},
    {"covered straight above", {{10, 8, 0}, {10, 8, 1}}, false},
    {"covered half a cell diagonally", {{10, 8, 0}, {11, 9, 1}}, false},
    {"covered half a cell up and left", {{10, 8, 0}, {9, 7, 1}}, false},
    {"a tile two half-cells over is beside it", {{10, 8, 0}, {12, 8, 1}}, true},
    {"a cover two floors up is not its cover", {{10, 8, 0}, {10, 8, 2}}, true},
    {"floor 19 is never covered", {{10, 8, 19}, {8, 8, 19}}, true},
    {"row 0 and row 18 at the board's edges", {{10, 0, 0}, {8, 0, 0}, {12, 1, 0}, {10, 18, 1}}, false},
};

INSTANTIATE_TEST_SUITE_P(Boards, FreeRuleTable, testing::ValuesIn(kFreeCases),
                         [](const testing::TestParamInfo<FreeCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST(FreeRule, AFloorZeroRowHasExactlyItsTwoEndsFree)
{
    std::vector<TileCell> row;
    // Columns 0 to 20 in steps of two give eleven touching tiles. The nine inner ones are held on
    // both sides.
    for (int column = 0; column <= 20; column += 2)
        row.push_back({column, 6, 0});
    const MahjongBoard board = BoardWith(row);
    std::vector<int> free;
    for (const TileCell& cell : row)
        if (IsTileFree(board, cell))
            free.push_back(cell.column);
    EXPECT_EQ(free, (std::vector<int>{0, 20}));
}

TEST(FreeRule, RemovingTheCoverFreesTheTileBelow)
{
    MahjongBoard board = BoardWith({{10, 8, 0}, {10, 8, 1}});
    ASSERT_FALSE(IsTileFree(board, {10, 8, 0}));
    // Writing kNoTile empties the cell. Freedom is worked out from the board at the time of the
    // call, so nothing else needs updating.
    board.Set(10, 8, 1, kNoTile);
    EXPECT_TRUE(IsTileFree(board, {10, 8, 0}));
}

TEST(Board, CellsOffTheBoardAreRefusedAndReadEmpty)
{
    MahjongBoard board;
    // Each cell is off by one step along a single axis, below 0 or past the last index. The
    // accepted cell (30, 18, 19) further down shows that those last indexes still belong to the
    // board.
    for (const TileCell& cell : {TileCell{-1, 0, 0}, TileCell{31, 0, 0}, TileCell{0, -1, 0}, TileCell{0, 19, 0},
                                 TileCell{0, 0, -1}, TileCell{0, 0, 20}})
    {
        EXPECT_FALSE(board.Set(cell.column, cell.row, cell.floor, 3));
        EXPECT_EQ(board.At(cell.column, cell.row, cell.floor), kNoTile);
    }
    EXPECT_TRUE(board.Set(30, 18, 19, 7));
    EXPECT_EQ(board.At(30, 18, 19), 7);
}

TEST(CellPosition, HalfCellsAndTheFloorShift)
{
    const CellGeometry geometry; // 46 x 66, floors shift by (4, -5)
    struct Case
    {
        int column, row, floor;
        float x, y;
    };
    // Positions are tile centres: x is 23 * (column + 1) + 4 * floor and y is 33 * (row + 1) - 5 *
    // floor. Cell (4, 3) on floor 2 gives 115 + 8 = 123 and 132 - 10 = 122.
    for (const Case& c : {Case{0, 0, 0, 23, 33}, Case{1, 0, 0, 46, 33}, Case{2, 2, 0, 69, 99},
                          Case{4, 3, 2, 23 * 5 + 8, 33 * 4 - 10}, Case{30, 18, 19, 23 * 31 + 76, 33 * 19 - 95}})
    {
        const QEL::Vector p = CellToPosition(geometry, c.column, c.row, c.floor);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.column << "," << c.row << "," << c.floor;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.column << "," << c.row << "," << c.floor;
    }
    // Odd sizes halve to whole units.
    const CellGeometry odd{47, 67, 0.0f, 0.0f};
    // 47 halves to 23 and 67 to 33, so cell (1, 1) lies at 2 * 23 = 46 and 2 * 33 = 66. Halves of
    // 23.5 and 33.5 would give 47 and 67.
    EXPECT_FLOAT_EQ(CellToPosition(odd, 1, 1, 0).x, 46.0f);
    EXPECT_FLOAT_EQ(CellToPosition(odd, 1, 1, 0).y, 66.0f);
}

TEST(EditorOrder, FloorsThenDiagonalsFromTheTopRight)
{
    std::vector<TileCell> cells;
    // The upper floor goes in first, so the floors come out right only if the sort reorders them.
    for (int floor = 1; floor >= 0; --floor)
        for (int column = 0; column < kBoardColumns; ++column)
            for (int row = 0; row < kBoardRows; ++row)
                cells.push_back({column, row, floor});
    std::sort(cells.begin(), cells.end(), ComesBeforeInEditorOrder);
    // A floor has 31 * 19 = 589 cells, so index 588 is the last of floor 0 and 589 the first of
    // floor 1. Within a floor the order starts at the top right corner; cells 1 and 2 are both one
    // step from it, the upper one first, and the bottom left corner comes last.
    EXPECT_EQ(cells[0], (TileCell{30, 0, 0}));
    EXPECT_EQ(cells[1], (TileCell{29, 0, 0}));
    EXPECT_EQ(cells[2], (TileCell{30, 1, 0}));
    EXPECT_EQ(cells[588], (TileCell{0, 18, 0}));
    EXPECT_EQ(cells[589], (TileCell{30, 0, 1}));
}
} // namespace
