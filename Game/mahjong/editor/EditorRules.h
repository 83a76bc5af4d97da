#pragma once
// The level editor's rules as plain functions: the cells of a line fill, the arrow keys' shifts, the pairing
// check of a layout's faces, the numbers of the panel's fields and the cells of the two pickers.

#include "mahjong/MahjongBoard.h"

#include <array>
#include <string>
#include <vector>

// The editor's cells have one floor more than the board: floor 20 stays empty, so the floor search may look one
// floor above the highest one a tile can take.
constexpr int kEditorFloors = kBoardFloors + 1;

// A tile's half-cell size on the editor's grid, in design units.
constexpr float kEditorCellWidth = 25.0f;
constexpr float kEditorCellHeight = 35.0f;
// Each floor lies this far right of and above the one below it.
constexpr float kEditorFloorShift = 3.0f;

// The centre of a tile at that cell from the top-left corner of its floor.
QEL::Vector EditorCellToPosition(int column, int row);

// The cells between a line's anchor and the cursor that a line fill offers, two half-cells apart, on the
// anchor's floor: along a row, a column, a diagonal (dx = dy) or a shallow slope (dx = 2 dy); none for any
// other slope or a line too short to hold one. The cursor's own cell stands for the line's last tile.
std::vector<TileCell> LineFillCells(const TileCell& anchor, const TileCell& cursor);

enum ShiftDirection
{
    ShiftDirection_None = -1,
    ShiftDirection_Up = 0,
    ShiftDirection_Down = 1,
    ShiftDirection_Left = 2,
    ShiftDirection_Right = 3,
};
// The arrow keys (37 left, 38 up, 39 right, 40 down); none for any other key.
ShiftDirection KeyToDirection(int key);
// One cell further in that direction.
TileCell ShiftedCell(const TileCell& cell, ShiftDirection direction);
// The board's edge in that direction: the layout may not move while a tile lies on it.
bool LiesOnEdge(const TileCell& cell, ShiftDirection direction);

// Tiles of each suit 0-49 of a layout.
using SuitCounts = std::array<int, kHighestSuit + 1>;
// The first face that cannot be paired, as its console message: an odd count of an ordinary suit or of 43, an
// odd number of flowers or of seasons, or a mark whose partner count differs. Empty when every face pairs;
// blanks are dealt later and never count.
std::string FindUnpairedFaces(const SuitCounts& counts);

// A field's number: leading blanks skipped, digits read up to the first other character; the empty value when
// no digit begins the text, the largest int for more digits than an int holds.
int ReadFieldNumber(const std::wstring& text, int emptyValue);

// The value a release at (dx, dy) from the top-left corner of the face picker's picture chooses: suits 1-42 in
// rows of nine cells of 51 x 70, then 43-45 for the types 1-3.
int TilePickerValue(float dx, float dy);
// The mark a release at (dx, dy) from the top-left corner of the mark picker's picture chooses: 44 45 46 over
// 47 48 49 in cells of 50 x 70.
int MarkPickerValue(float dx, float dy);
// The picker values above this are types: value - kTypePickerBase.
constexpr int kTypePickerBase = 42;
