/*
 * Answers the board's rules from plain numbers, without any tile object. IsTileFree joins
 * IsAreaEmpty on the floor above with IsBlockedSideways on the tile's own floor. Both read through
 * At, whose kNoTile for cells off the board lets them probe past the edges.
 */
#include "MahjongBoard.h"

bool IsOnBoard(int column, int row, int floor)
{
    return column >= 0 && column < kBoardColumns && row >= 0 && row < kBoardRows && floor >= 0 &&
           floor < kBoardFloors;
}

int MahjongBoard::At(int column, int row, int floor) const
{
    // Without the check a row of 19 would spill into the next column: (0, 19, 0) and (1, 0, 0)
    // both give offset 380.
    return IsOnBoard(column, row, floor) ? m_Cells[Offset(column, row, floor)] : kNoTile;
}

bool MahjongBoard::Set(int column, int row, int floor, int index)
{
    if (!IsOnBoard(column, row, floor))
        return false;
    m_Cells[Offset(column, row, floor)] = index;
    return true;
}

bool PairRule(int first, int second)
{
    // The partner lies three suits away, upwards from 44 to 46 and downwards from 47 to 49.
    if (IsMarkSuit(first) && IsMarkSuit(second))
        return second == (first < kFirstMarkSuit + 3 ? first + 3 : first - 3);
    if (first <= 0 || second <= 0 || first >= kFirstMarkSuit || second >= kFirstMarkSuit)
        return false;
    const auto within = [](int suit, int low, int high) { return suit >= low && suit <= high; };
    return first == second || (within(first, 35, 38) && within(second, 35, 38)) ||
           (within(first, 39, 42) && within(second, 39, 42));
}

bool IsAreaEmpty(const MahjongBoard& board, int column, int row, int floor)
{
    // A tile spans two half-cells each way but marks only its top-left one, so a mark up to one
    // cell off means an overlap.
    for (int i = column - 1; i <= column + 1; ++i)
        for (int j = row - 1; j <= row + 1; ++j)
            if (board.At(i, j, floor) != kNoTile)
                return false;
    return true;
}

bool IsBlockedSideways(const MahjongBoard& board, int column, int row, int floor)
{
    if (column - 2 < 0 || column + 2 >= kBoardColumns)
        return false;
    const auto held = [&](int side) {
        for (int j = row - 1; j <= row + 1; ++j)
            if (board.At(side, j, floor) != kNoTile)
                return true;
        return false;
    };
    return held(column - 2) && held(column + 2);
}

bool IsTileFree(const MahjongBoard& board, const TileCell& cell)
{
    const bool uncovered = cell.floor == kBoardFloors - 1 || IsAreaEmpty(board, cell.column, cell.row, cell.floor + 1);
    return uncovered && !IsBlockedSideways(board, cell.column, cell.row, cell.floor);
}

QEL::Vector CellToPosition(const CellGeometry& geometry, int column, int row, int floor)
{
    // With the default 46 by 66 cell, (2, 1, 1) gives 46 + 23 + 4 = 73 across and 33 + 33 - 5 = 61
    // down.
    const int halfWidth = geometry.cellWidth / 2, halfHeight = geometry.cellHeight / 2;
    return QEL::Vector(static_cast<float>(column * halfWidth + halfWidth) + static_cast<float>(floor) * geometry.floorOffsetX,
                       static_cast<float>(row * halfHeight + halfHeight) + static_cast<float>(floor) * geometry.floorOffsetY,
                       0.0f);
}
