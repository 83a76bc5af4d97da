#pragma once
// The mahjong board as plain data and the rules over it: which suits pair, which tiles are free, and where a
// board cell lies on screen. The scene, the level tester and the editor share them.

#include "Vector.h"

#include <array>

constexpr int kBoardColumns = 31;
constexpr int kBoardRows = 19;
constexpr int kBoardFloors = 20;
constexpr int kNoTile = -1;

// Suits: 0 blank, 1-34 ordinary, 35-38 seasons, 39-42 flowers, 43 pairs only with itself, 44-49 marks.
constexpr int kHighestSuit = 49;
constexpr int kFirstMarkSuit = 44;

// The mark tiles, paired crosswise and dealt before the others. 43 is no mark: a face of its own, like 1-34.
inline bool IsMarkSuit(int suit) { return suit >= kFirstMarkSuit && suit <= kHighestSuit; }

// A board cell in half-tile units: a tile at (column, row) covers column..column+1 and row..row+1.
struct TileCell
{
    int column = -1;
    int row = -1;
    int floor = -1;

    bool operator==(const TileCell&) const = default;
};

bool IsOnBoard(int column, int row, int floor);
inline bool IsOnBoard(const TileCell& cell) { return IsOnBoard(cell.column, cell.row, cell.floor); }

// Tile indexes by cell; only a tile's own (top-left) half-cell is marked.
class MahjongBoard
{
  public:
    MahjongBoard() { Clear(); }
    void Clear() { m_Cells.fill(kNoTile); }
    // kNoTile for a cell off the board.
    int At(int column, int row, int floor) const;
    // False, and nothing written, for a cell off the board.
    bool Set(int column, int row, int floor, int index);

  private:
    static int Offset(int column, int row, int floor) { return (column * kBoardRows + row) * kBoardFloors + floor; }
    std::array<int, kBoardColumns * kBoardRows * kBoardFloors> m_Cells;
};

// Two suits that may be taken together: equal ordinary suits, two seasons, two flowers, 43 with 43, and the mark
// tiles crosswise (44 with 47, 45 with 48, 46 with 49). A blank never pairs.
bool PairRule(int first, int second);

// The level editor's order of the cells, which is also the drawing order of a level's tiles: floor by floor; on a
// floor along the diagonals that run down and to the right, the first starting at (30, 0), the last at (0, 18).
inline bool ComesBeforeInEditorOrder(const TileCell& a, const TileCell& b)
{
    const int diagonalA = kBoardColumns - 1 - a.column + a.row, diagonalB = kBoardColumns - 1 - b.column + b.row;
    if (a.floor != b.floor)
        return a.floor < b.floor;
    if (diagonalA != diagonalB)
        return diagonalA < diagonalB;
    return a.row < b.row;
}

// No tile on the floor within one half-cell of the cell: cells off the board count as empty.
bool IsAreaEmpty(const MahjongBoard& board, int column, int row, int floor);
// Both sides held: a tile two columns off, in one of the rows row-1..row+1, on each side. The board's outer
// two columns are always open on their side.
bool IsBlockedSideways(const MahjongBoard& board, int column, int row, int floor);
// Nothing overlaps it from the floor above and one of its sides is open.
bool IsTileFree(const MahjongBoard& board, const TileCell& cell);

// The screen size of a cell and the shift of each floor, from the game's configuration.
struct CellGeometry
{
    int cellWidth = 46;
    int cellHeight = 66;
    float floorOffsetX = 4.0f;
    float floorOffsetY = -5.0f;
};

// The centre of a tile at that cell, from the top-left corner of the tiles container.
QEL::Vector CellToPosition(const CellGeometry& geometry, int column, int row, int floor);
