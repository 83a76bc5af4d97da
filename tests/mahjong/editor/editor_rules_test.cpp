/*
 * Tables for the editor's rules that need neither a scene nor a window: the cells a line fill
 * offers, the first face that cannot be paired, numbers read from text fields, picker positions
 * turned into values, and arrow keys turned into cell moves. Each test passes plain values to a
 * free function and compares the result, so no state is shared and the order of the tests does not
 * matter.
 */
#include "mahjong/editor/EditorRules.h"

#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <initializer_list>
#include <utility>

namespace
{
struct LineCase
{
    const char* name;
    TileCell anchor;
    TileCell cursor;
    std::vector<TileCell> cells;
};

class LineFillTable : public testing::TestWithParam<LineCase>
{
};

// The vectors are compared whole, so the order counts too: cells run from the anchor towards the
// cursor.
TEST_P(LineFillTable, OffersCellsTwoHalfCellsApartOnTheAnchorsFloor)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(LineFillCells(c.anchor, c.cursor), c.cells);
}

// Steps are two half-cells along the longer axis, and a cell is offered only if it also stays two
// away from the cursor. From column 0 to 9 that gives 2, 4 and 6, since 8 would be one short of 9.
// The cursor's own floor is ignored: floor 2 in the first row still yields floor 0.
const LineCase kLineCases[] = {
    {"row to the right", {0, 4, 0}, {8, 4, 2}, {{2, 4, 0}, {4, 4, 0}, {6, 4, 0}}},
    {"row to the left", {8, 4, 1}, {0, 4, 1}, {{6, 4, 1}, {4, 4, 1}, {2, 4, 1}}},
    {"odd distance keeps the spacing", {0, 4, 0}, {9, 4, 0}, {{2, 4, 0}, {4, 4, 0}, {6, 4, 0}}},
    {"column downwards", {3, 0, 0}, {3, 8, 0}, {{3, 2, 0}, {3, 4, 0}, {3, 6, 0}}},
    {"diagonal dx equals dy", {0, 0, 0}, {8, 8, 0}, {{2, 2, 0}, {4, 4, 0}, {6, 6, 0}}},
    {"diagonal up and left", {8, 8, 0}, {0, 0, 0}, {{6, 6, 0}, {4, 4, 0}, {2, 2, 0}}},
    {"slope dx twice dy", {0, 0, 0}, {8, 4, 0}, {{2, 1, 0}, {4, 2, 0}, {6, 3, 0}}},
    {"shortest line holds one", {0, 4, 0}, {4, 4, 0}, {{2, 4, 0}}},
    {"too short", {0, 4, 0}, {3, 4, 0}, {}},
    {"other slope", {0, 0, 0}, {9, 3, 0}, {}},
    {"same cell", {5, 5, 0}, {5, 5, 1}, {}},
};

INSTANTIATE_TEST_SUITE_P(Lines, LineFillTable, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

struct PairingCase
{
    const char* name;
    std::vector<std::pair<int, int>> suits; // suit, count
    const char* message;
};

class PairingTable : public testing::TestWithParam<PairingCase>
{
};

TEST_P(PairingTable, NamesTheFirstFaceThatCannotBePaired)
{
    // Zeroed first, so a suit that the case does not list counts as absent.
    SuitCounts counts{};
    for (const auto& [suit, count] : GetParam().suits)
        counts[size_t(suit)] = count;
    EXPECT_EQ(FindUnpairedFaces(counts), GetParam().message);
}

// Seasons 35 to 38 and flowers 39 to 42 are each counted as a group, so 35 with 37 passes. Marks
// pair with the suit three higher, and the message names the lower one: a lone 47 is reported as
// 44. Ordinary suits are reported before flowers, and flowers before seasons.
const PairingCase kPairingCases[] = {
    {"three of suit 5", {{5, 3}}, "tile with suit 5 haven't pair"},
    {"ordinary suits before flowers", {{34, 1}, {39, 1}}, "tile with suit 34 haven't pair"},
    {"two seasons pass", {{35, 1}, {37, 1}}, ""},
    {"odd seasons", {{35, 1}, {36, 1}, {38, 1}}, "one of season haven't pair"},
    {"flowers before seasons", {{39, 1}, {35, 1}}, "one of flower haven't pair"},
    {"two flowers pass", {{40, 1}, {42, 1}}, ""},
    {"a lone 43", {{43, 1}}, "tile with suit 43 haven't pair"},
    {"two 43 pass", {{43, 2}}, ""},
    {"44 without 47", {{44, 1}}, "tile with suit 44 haven't pair"},
    {"47 without 44", {{47, 1}}, "tile with suit 44 haven't pair"},
    {"46 twice against one 49", {{46, 2}, {49, 1}}, "tile with suit 46 haven't pair"},
    {"marks crosswise pass", {{44, 2}, {47, 2}, {45, 1}, {48, 1}}, ""},
    {"blanks never count", {{0, 3}}, ""},
};

INSTANTIATE_TEST_SUITE_P(Faces, PairingTable, testing::ValuesIn(kPairingCases),
                         [](const testing::TestParamInfo<PairingCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST(FieldNumber, ReadsLeadingDigitsAfterBlanksAndGivesTheEmptyValueOtherwise)
{
    // Reading stops at the first character that is not a digit, and a number too large for an int
    // is held at 2147483647.
    const std::pair<const wchar_t*, int> cases[] = {{L"12", 12},    {L"  7", 7},   {L"30x", 30}, {L"", -1},
                                                    {L"x3", -1},    {L"-1", -1},   {L"0", 0},    {L"99999999999", 2147483647}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ReadFieldNumber(text, -1), value) << "\"" << std::string(text, text + std::wcslen(text)) << "\"";
}

// A face cell is 51 wide and 70 high, and the value is row times 9 plus column plus 1: column 5 in
// row 4 gives 42. The three cells after it give types. Marks start at 44 with three to a row.
TEST(PickerCells, SuitsInRowsOfNineThenTypesAndMarksInRowsOfThree)
{
    EXPECT_EQ(TilePickerValue(0.0f, 0.0f), 1);
    EXPECT_EQ(TilePickerValue(50.9f, 69.9f), 1);
    EXPECT_EQ(TilePickerValue(51.0f, 0.0f), 2);
    EXPECT_EQ(TilePickerValue(8 * 51.0f + 3.0f, 0.0f), 9);
    EXPECT_EQ(TilePickerValue(0.0f, 70.0f), 10);
    EXPECT_EQ(TilePickerValue(5 * 51.0f + 1.0f, 4 * 70.0f + 1.0f), 42);
    EXPECT_EQ(TilePickerValue(6 * 51.0f + 1.0f, 4 * 70.0f + 1.0f), kTypePickerBase + 1);
    EXPECT_EQ(TilePickerValue(8 * 51.0f + 1.0f, 4 * 70.0f + 1.0f), kTypePickerBase + 3);
    EXPECT_EQ(MarkPickerValue(1.0f, 1.0f), 44);
    EXPECT_EQ(MarkPickerValue(149.0f, 1.0f), 46);
    EXPECT_EQ(MarkPickerValue(1.0f, 71.0f), 47);
    EXPECT_EQ(MarkPickerValue(149.0f, 139.0f), 49);
}

TEST(ArrowKeys, MoveOneCellAndRefuseAtTheirEdge)
{
    const TileCell cell{4, 5, 2};
    // Codes 37 to 40 are the virtual keys left, up, right and down. Rows grow downwards, so up
    // takes one from the row.
    EXPECT_EQ(ShiftedCell(cell, KeyToDirection(37)), (TileCell{3, 5, 2}));
    EXPECT_EQ(ShiftedCell(cell, KeyToDirection(38)), (TileCell{4, 4, 2}));
    EXPECT_EQ(ShiftedCell(cell, KeyToDirection(39)), (TileCell{5, 5, 2}));
    EXPECT_EQ(ShiftedCell(cell, KeyToDirection(40)), (TileCell{4, 6, 2}));
    EXPECT_EQ(KeyToDirection(65), ShiftDirection_None);
    // Columns run from 0 to 30 and rows from 0 to 18; only the edge in the direction of the move
    // matters.
    EXPECT_TRUE(LiesOnEdge({0, 5, 0}, ShiftDirection_Left));
    EXPECT_TRUE(LiesOnEdge({30, 5, 0}, ShiftDirection_Right));
    EXPECT_TRUE(LiesOnEdge({4, 0, 0}, ShiftDirection_Up));
    EXPECT_TRUE(LiesOnEdge({4, 18, 0}, ShiftDirection_Down));
    EXPECT_FALSE(LiesOnEdge({1, 1, 0}, ShiftDirection_Left));
}
} // namespace
