/*
 * Works out the editor's grid geometry, pairing check and input numbers from the arguments alone;
 * no state is kept between calls. A cell is half a tile wide and high, which is why a line fill
 * steps by two. A shift of the layout needs an order: the key gives the direction, every tile is
 * tested against that edge, and only then are the cells moved, because the move itself checks no
 * bounds.
 */
#include "EditorRules.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwctype>

QEL::Vector EditorCellToPosition(int column, int row)
{
    // The centre lies one cell in from the tile's corner: cell (0, 0) gives (25, 35), cell (3, 2)
    // gives (100, 105).
    return QEL::Vector(kEditorCellWidth + kEditorCellWidth * float(column), kEditorCellHeight + kEditorCellHeight * float(row),
                       0.0f);
}

std::vector<TileCell> LineFillCells(const TileCell& anchor, const TileCell& cursor)
{
    const int dx = std::abs(cursor.column - anchor.column), dy = std::abs(cursor.row - anchor.row);
    const int sx = cursor.column < anchor.column ? -1 : 1, sy = cursor.row < anchor.row ? -1 : 1;
    int last = 0;
    if (dx == 0 || dy == 0)
    {
        const int distance = dx + dy;
        // An odd distance counts as the even one below it: 6 and 7 both give last = 5 and the
        // offsets 2 and 4.
        last = (distance % 2 == 1 ? distance - 1 : distance) - 1;
    }
    else if (dx == dy || dx == 2 * dy)
        last = dx - 1;
    else
        return {};
    std::vector<TileCell> cells;
    if (last < 3)
        return cells;
    // Staying below last keeps clear of the cursor's tile. With dx = 8 and dy = 4, last is 7 and
    // the cells lie 2, 4 and 6 columns and 1, 2 and 3 rows from the anchor.
    for (int i = 2; i < last; i += 2)
    {
        TileCell cell{anchor.column, anchor.row, anchor.floor};
        if (dy == 0)
            cell.column += i * sx;
        else if (dx == 0)
            cell.row += i * sy;
        else if (dx == dy)
        {
            cell.column += i * sx;
            cell.row += i * sy;
        }
        else
        {
            cell.column += i * sx;
            cell.row += (i / 2) * sy;
        }
        cells.push_back(cell);
    }
    return cells;
}

ShiftDirection KeyToDirection(int key)
{
    switch (key)
    {
    case 37:
        return ShiftDirection_Left;
    case 38:
        return ShiftDirection_Up;
    case 39:
        return ShiftDirection_Right;
    case 40:
        return ShiftDirection_Down;
    default:
        return ShiftDirection_None;
    }
}

TileCell ShiftedCell(const TileCell& cell, ShiftDirection direction)
{
    TileCell moved = cell;
    switch (direction)
    {
    case ShiftDirection_Up:
        --moved.row;
        break;
    case ShiftDirection_Down:
        ++moved.row;
        break;
    case ShiftDirection_Left:
        --moved.column;
        break;
    case ShiftDirection_Right:
        ++moved.column;
        break;
    default:
        break;
    }
    return moved;
}

bool LiesOnEdge(const TileCell& cell, ShiftDirection direction)
{
    switch (direction)
    {
    case ShiftDirection_Up:
        return cell.row == 0;
    case ShiftDirection_Down:
        return cell.row == kBoardRows - 1;
    case ShiftDirection_Left:
        return cell.column == 0;
    case ShiftDirection_Right:
        return cell.column == kBoardColumns - 1;
    default:
        return false;
    }
}

std::string FindUnpairedFaces(const SuitCounts& counts)
{
    const auto unpaired = [](int suit) { return "tile with suit " + std::to_string(suit) + " haven't pair"; };
    for (int suit = 1; suit <= 34; ++suit)
        if (counts[size_t(suit)] % 2 != 0)
            return unpaired(suit);
    // Within a group any two tiles pair, so only the sum matters: one 35 and one 37 are enough.
    const auto total = [&counts](int first, int last) {
        int sum = 0;
        for (int suit = first; suit <= last; ++suit)
            sum += counts[size_t(suit)];
        return sum;
    };
    if (total(39, 42) % 2 != 0)
        return "one of flower haven't pair";
    if (total(35, 38) % 2 != 0)
        return "one of season haven't pair";
    // 43 pairs only with itself, like an ordinary suit.
    if (counts[43] % 2 != 0)
        return unpaired(43);
    // Marks pair as 44 with 47, 45 with 48 and 46 with 49, so equal counts are needed, not even
    // ones: two of 44 without a 47 are refused.
    for (int mark = kFirstMarkSuit; mark < kFirstMarkSuit + 3; ++mark)
        if (counts[size_t(mark)] != counts[size_t(mark + 3)])
            return unpaired(mark);
    return {};
}

int ReadFieldNumber(const std::wstring& text, int emptyValue)
{
    size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at])))
        ++at;
    if (at == text.size() || text[at] < L'0' || text[at] > L'9')
        return emptyValue;
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at)
    {
        value = value * 10 + (text[at] - L'0');
        // Tested before the next multiplication, so the long long itself cannot overflow.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

namespace
{
int PickerCell(float dx, float dy, float width, float height, int columns)
{
    // Cells count from 1 along the rows: in the face picker (60, 80) gives 1 + 1 + 9 * 1 = 11.
    // Bounds are not checked; a dx past the last column runs on into the next row's values.
    return int(std::trunc(dx / width)) + 1 + columns * int(std::trunc(dy / height));
}
} // namespace

int TilePickerValue(float dx, float dy) { return PickerCell(dx, dy, 51.0f, 70.0f, 9); }

int MarkPickerValue(float dx, float dy) { return PickerCell(dx, dy, 50.0f, 70.0f, 3) + kFirstMarkSuit - 1; }
