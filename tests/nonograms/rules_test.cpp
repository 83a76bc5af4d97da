/*
 * Checks the rules of the game as plain functions, with numbers in and numbers out and no scene,
 * profile or pointer. The tests follow the path of a move: a line of colours becomes clue runs and
 * label positions, a point becomes a cell, two cells become a dragged line with counts and delays,
 * and a button with a colour becomes a right or wrong opening, from which the stars follow. The
 * rest covers the sizes and curves of the display. Tables hold the cases where many inputs share
 * one check, and no test depends on another.
 */
#include "nonograms/NonogramsRules.h"

#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace
{
constexpr int E = -1; // an empty cell

// A run is written as colour, first cell, length. The runs are listed from the end of the line,
// but first is still the lowest index of the run: in {E, 4, 4, E, 7, 7, 7, E} the sevens at 4 to 6
// come first as {7, 4, 3}, then the fours as {4, 1, 2}.
struct RunsCase
{
    const char* name;
    std::vector<int> line; // top down, or left to right
    std::vector<ClueRun> runs; // nearest the grid first
};

class RunsTable : public testing::TestWithParam<RunsCase>
{
};

TEST_P(RunsTable, EveryColouredRunFromTheLinesEnd)
{
    const RunsCase& c = GetParam();
    const std::vector<ClueRun> runs = LineRuns(c.line);
    // Stops the case on a different number of runs, since the loop below indexes both lists by the
    // same i.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
    {
        EXPECT_EQ(runs[i].color, c.runs[i].color) << i;
        EXPECT_EQ(runs[i].first, c.runs[i].first) << i;
        EXPECT_EQ(runs[i].length, c.runs[i].length) << i;
    }
}

// The cases cover runs that touch either end of the line, and lines with no run at all. A change
// of colour ends a run just as a gap does: {4, 7, 7} gives two runs.
const RunsCase kRunsCases[] = {
    {"red pair and blue triple", {E, 4, 4, E, 7, 7, 7, E}, {{7, 4, 3}, {4, 1, 2}}},
    {"touching colours need no gap", {4, 7, 7}, {{7, 1, 2}, {4, 0, 1}}},
    {"top cell alone", {4, E, E, E}, {{4, 0, 1}}},
    {"bottom cell alone", {E, E, 4}, {{4, 2, 1}}},
    {"empty line", {E, E, E, E, E}, {}},
    {"full line", {2, 2, 2, 2, 2}, {{2, 0, 5}}},
    {"one coloured cell long", {5}, {{5, 0, 1}}},
    {"one empty cell long", {E}, {}},
    {"no cells", {}, {}},
    {"top cell of another colour", {3, 4, 4, E}, {{4, 1, 2}, {3, 0, 1}}},
    {"alternating", {1, E, 1, E, 1}, {{1, 4, 1}, {1, 2, 1}, {1, 0, 1}}},
};
INSTANTIATE_TEST_SUITE_P(Lines, RunsTable, testing::ValuesIn(kRunsCases),
                         [](const testing::TestParamInfo<RunsCase>& info) {
                             // The test framework wants unique names made of letters, digits and
                             // underscores, so the readable case name goes through CaseName
                             // together with its index.
                             return qeltest::CaseName(info.index, info.param.name);
                         });

// Numbers up to 12 wide stand in slots of 20; a wider one keeps a gap of 8 to the next.
TEST(RowLabels, FirstAtMinus15ThenSlotsOf20OrTheWidthAndAGap)
{
    EXPECT_EQ(RowLabelPositions({12.0f, 8.0f, 12.0f}), (std::vector<float>{-15.0f, -35.0f, -55.0f}));
    EXPECT_EQ(RowLabelPositions({16.0f, 16.0f}), (std::vector<float>{-15.0f, -39.0f}));
    EXPECT_EQ(RowLabelPositions({30.0f, 30.0f}), (std::vector<float>{-15.0f, -53.0f}));
    // The step to the next label depends on the width of the one just placed: 12 keeps the slot of
    // 20, from -15 to -35, and 32 needs 32 + 8 = 40, down to -75. The last width moves nothing.
    EXPECT_EQ(RowLabelPositions({12.0f, 32.0f, 8.0f}), (std::vector<float>{-15.0f, -35.0f, -75.0f}));
    EXPECT_TRUE(RowLabelPositions({}).empty());
}

TEST(CellGeometry, AnchorsStepByTheCellAndTheSectionGap)
{
    const NonogramsGeometry geometry; // 40 x 40, offsets 20, sections of 5 with gaps of 4
    // Five cells of 40; the gap of 4 is not part of the section's width.
    EXPECT_EQ(geometry.SectionWidth(), 200);
    EXPECT_EQ(geometry.CellAnchor(0, 0).x, 20.0f);
    EXPECT_EQ(geometry.CellAnchor(4, 0).x, 180.0f);
    // The sixth cell lies behind one gap: 20 + 5 * 40 + 4 = 224. The cell before it has none yet,
    // 20 + 4 * 40 = 180.
    EXPECT_EQ(geometry.CellAnchor(5, 0).x, 224.0f);
    EXPECT_EQ(geometry.CellAnchor(0, 9).y, 384.0f);
    NonogramsGeometry fractional;
    fractional.cellWidth = 33.3f;
    fractional.fieldOffsetX = 16;
    EXPECT_EQ(fractional.CellAnchor(3, 0).x, 115.0f); // trunc(99.9 + 16)
    // The label keeps the fraction that the cell's anchor drops, so the two differ by 0.9 here.
    EXPECT_FLOAT_EQ(fractional.ColumnLabelX(3), 115.9f);
}

// Points on both edges of every cell of two sections (and in the gaps between) find the cell the geometry put
// there; the hit test is the geometry's exact inverse.
struct HitCase
{
    const char* name;
    float cellWidth;
    int offset;
    int gap;
};

class HitTable : public testing::TestWithParam<HitCase>
{
};

// Runs the same points along both axes, with the other coordinate held inside the first cell. The
// grid is ten cells long on the tested axis and three on the other, so swapped columns and rows
// would show.
TEST_P(HitTable, BothEdgesOfEachCellAndTheGapsBelongToTheCellBefore)
{
    const HitCase& c = GetParam();
    NonogramsGeometry geometry;
    geometry.cellWidth = geometry.cellHeight = c.cellWidth;
    geometry.fieldOffsetX = geometry.fieldOffsetY = c.offset;
    geometry.sectionOffsetX = geometry.sectionOffsetY = c.gap;
    const int cells = 10;
    int column = -1, row = -1;
    for (int x = 0; x < cells; ++x)
    {
        const float left = geometry.CellAnchor(x, 0).x - c.cellWidth / 2.0f;
        // The stretch of a cell reaches to the left edge of the next one and so takes in the gap.
        // With the shipped sizes cell 4 goes from 160 to 204, and its last point, 203.99, lies in
        // the gap. The last cell has no neighbour and ends after its own width.
        const float next = x + 1 < cells ? geometry.CellAnchor(x + 1, 0).x - c.cellWidth / 2.0f : left + c.cellWidth;
        for (float p : {left + 0.01f, (left + next) / 2.0f, next - 0.01f})
        {
            // Anchors are whole numbers, so with fractional cells the first one can begin left of
            // the grid: 16 - 33.3 / 2 = -0.65. Points there are outside for the hit test and are
            // left out.
            if (p <= 0.0f)
                continue;
            ASSERT_TRUE(HitCell(geometry, cells, 3, QEL::Vector(p, 5.0f, 0.0f), column, row)) << x << " at " << p;
            EXPECT_EQ(column, x) << "at " << p;
            EXPECT_EQ(row, 0);
            ASSERT_TRUE(HitCell(geometry, 3, cells, QEL::Vector(5.0f, p, 0.0f), column, row));
            EXPECT_EQ(row, x) << "at " << p;
        }
    }
    const float end = geometry.CellAnchor(cells - 1, 0).x + c.cellWidth / 2.0f;
    EXPECT_FALSE(HitCell(geometry, cells, cells, QEL::Vector(end + 0.01f, 5.0f, 0.0f), column, row));
    EXPECT_FALSE(HitCell(geometry, cells, cells, QEL::Vector(5.0f, end + 0.01f, 0.0f), column, row));
    // Zero itself is already outside the grid; the first cell begins just above it.
    EXPECT_FALSE(HitCell(geometry, cells, cells, QEL::Vector(0.0f, 5.0f, 0.0f), column, row));
    EXPECT_FALSE(HitCell(geometry, cells, cells, QEL::Vector(5.0f, -3.0f, 0.0f), column, row));
}

const HitCase kHitCases[] = {
    {"shipped 40 with gaps of 4", 40.0f, 20, 4},
    {"no gaps", 40.0f, 20, 0},
    {"fractional cells", 33.3f, 16, 4},
    {"fractional cells with wide gaps", 27.5f, 13, 9},
};
INSTANTIATE_TEST_SUITE_P(Geometry, HitTable, testing::ValuesIn(kHitCases),
                         [](const testing::TestParamInfo<HitCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST(HitCell, TheGapAfterTheFirstSectionIsTheFifthCellsAndTheLastCellEndsTheGrid)
{
    const NonogramsGeometry geometry;
    int column = -1, row = -1;
    struct
    {
        float x;
        int column;
    } cases[] = {{0.5f, 0}, {39.9f, 0}, {40.0f, 1}, {199.9f, 4}, {200.0f, 4}, {203.9f, 4}, {204.0f, 5}, {243.9f, 5},
                 {244.0f, 6}, {403.9f, 9}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(HitCell(geometry, 10, 10, QEL::Vector(c.x, 1.0f, 0.0f), column, row)) << c.x;
        EXPECT_EQ(column, c.column) << c.x;
    }
    EXPECT_FALSE(HitCell(geometry, 10, 10, QEL::Vector(404.0f, 1.0f, 0.0f), column, row));
    // A gap belongs to the cell before it only when another section follows. At 200 a grid of ten
    // still finds cell 4, but a grid of five has ended.
    EXPECT_FALSE(HitCell(geometry, 5, 5, QEL::Vector(200.0f, 1.0f, 0.0f), column, row));
}

// The expected line is x1, y1, x2, y2 with the smaller coordinate first, whichever way the pointer
// went; reverse keeps the direction. Counts and delays are listed from x1, y1 and not from the
// cell of the press.
struct DragCase
{
    const char* name;
    int sx, sy, ex, ey;
    DragLine line;
    std::vector<int> counts;
    std::vector<float> delays;
};

class DragTable : public testing::TestWithParam<DragCase>
{
};

TEST_P(DragTable, TheLongerMoveChoosesTheLineAndTheWaveStartsAtTheStart)
{
    const DragCase& c = GetParam();
    const DragLine line = LineOfDrag(c.sx, c.sy, c.ex, c.ey);
    EXPECT_EQ(line.x1, c.line.x1);
    EXPECT_EQ(line.y1, c.line.y1);
    EXPECT_EQ(line.x2, c.line.x2);
    EXPECT_EQ(line.y2, c.line.y2);
    EXPECT_EQ(line.reverse, c.line.reverse);
    EXPECT_EQ(LineCounts(line), c.counts);
    const std::vector<float> delays = LineDelays(line);
    ASSERT_EQ(delays.size(), c.delays.size());
    for (size_t i = 0; i < delays.size(); ++i)
        EXPECT_NEAR(delays[i], c.delays[i], 1e-5f) << i;
}

// In the second case the drag goes from column 5 to 2, so the line is stored as 2 to 5 with
// reverse set and the counts fall from 4 to 1. A forward wave starts with a delay of 0, a reversed
// one with 0.03 at the pressed cell, which is last in the list.
const DragCase kDragCases[] = {
    {"diagonal along the row", 2, 2, 5, 4, {2, 2, 5, 2, false}, {1, 2, 3, 4}, {0.0f, 0.03f, 0.06f, 0.09f}},
    {"reverse along the row", 5, 2, 2, 3, {2, 2, 5, 2, true}, {4, 3, 2, 1}, {0.12f, 0.09f, 0.06f, 0.03f}},
    {"equal distances choose the column", 1, 1, 3, 3, {1, 1, 1, 3, false}, {1, 2, 3}, {0.0f, 0.03f, 0.06f}},
    {"up the column", 0, 4, 0, 0, {0, 0, 0, 4, true}, {5, 4, 3, 2, 1}, {0.15f, 0.12f, 0.09f, 0.06f, 0.03f}},
    {"five along the bottom row", 0, 4, 4, 4, {0, 4, 4, 4, false}, {1, 2, 3, 4, 5},
     {0.0f, 0.03f, 0.06f, 0.09f, 0.12f}},
    {"no move", 3, 3, 3, 3, {3, 3, 3, 3, false}, {1}, {0.0f}},
};
INSTANTIATE_TEST_SUITE_P(Drags, DragTable, testing::ValuesIn(kDragCases),
                         [](const testing::TestParamInfo<DragCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

// An automatic opening is settled before button and colour are looked at: it gives
// PictureAutomatic even with the right button, a different colour or an empty cell. By hand, the
// selected colour matters only for the left button on a coloured cell.
TEST(Openings, TheButtonAndTheSelectedColourDecideRightAndWrong)
{
    struct
    {
        int colorId;
        bool automatic;
        int button;
        int selected;
        CellOpening opening;
    } cases[] = {
        {4, false, kLeftButton, 4, CellOpening::PictureRight},
        {4, false, kLeftButton, 7, CellOpening::PictureError},
        {4, false, kRightButton, 4, CellOpening::PictureError},
        {-1, false, kRightButton, 4, CellOpening::EmptyMark},
        {-1, false, kLeftButton, 4, CellOpening::WrongMark},
        {-1, false, 1, 4, CellOpening::Nothing},
        {4, true, kRightButton, 7, CellOpening::PictureAutomatic},
        {-1, true, kLeftButton, 4, CellOpening::PictureAutomatic},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyOpening(c.colorId, c.automatic, c.button, c.selected), c.opening)
            << c.colorId << " " << c.automatic << " " << c.button << " " << c.selected;
    EXPECT_TRUE(IsError(CellOpening::WrongMark));
    EXPECT_TRUE(IsError(CellOpening::PictureError));
    EXPECT_FALSE(IsError(CellOpening::EmptyMark));
    EXPECT_FALSE(IsError(CellOpening::PictureAutomatic));
}

// The half is compared without rounding: 2 errors of 5 lives are below 2.5 and keep two stars,
// while 3 of 6 are not below 3 and leave one. No errors give three stars even when the level has
// no lives.
TEST(Stars, ThreeWithoutErrorsTwoBelowHalfTheLivesElseOne)
{
    struct
    {
        int errors, lives, stars;
    } cases[] = {{0, 3, 3}, {1, 3, 2}, {2, 3, 1}, {3, 3, 1}, {0, 0, 3}, {0, 1, 3}, {1, 1, 1}, {2, 5, 2}, {3, 6, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(StarsForErrors(c.errors, c.lives), c.stars) << c.errors << " of " << c.lives;
}

// From the first charge on the fill is 0.1 + 0.8 * charge / full, so 5 of 10 gives 0.5 and a full
// meter 0.9. Without a charge, or below zero, it is 0 and not 0.1.
TEST(HintMeter, TheFillGrowsWithEveryChargeNotOnlyWhenFull)
{
    EXPECT_EQ(HintMeterFill(0, 10), 0.0f);
    EXPECT_EQ(HintMeterFill(-1, 10), 0.0f);
    EXPECT_NEAR(HintMeterFill(1, 10), 0.18f, 1e-6f);
    EXPECT_NEAR(HintMeterFill(5, 10), 0.5f, 1e-6f);
    EXPECT_NEAR(HintMeterFill(9, 10), 0.82f, 1e-6f);
    EXPECT_NEAR(HintMeterFill(10, 10), 0.9f, 1e-6f);
}

TEST(FieldScale, TheTighterRoomWinsAndNeverAbove075)
{
    // 850 / 1062.5 = 0.8 across, 758 / 1263.33 = 0.6 down.
    EXPECT_NEAR(FieldScale(900.0f, 162.5f, 200.0f, 1063.333f), 0.6f, 1e-4f);
    // The room would allow 850 / 200 = 4.25 here, so it is the upper limit that shows.
    EXPECT_NEAR(FieldScale(100.0f, 100.0f, 100.0f, 100.0f), 0.75f, 1e-6f);
    EXPECT_NEAR(FieldScale(1000.0f, 133.33f, 100.0f, 100.0f), 0.75f, 1e-3f);
    EXPECT_FLOAT_EQ(BlocksOf(12), 2.4f);
    EXPECT_FLOAT_EQ(BlocksOf(7), 1.4f);
    EXPECT_FLOAT_EQ(BlocksOf(3), 0.6f);
    EXPECT_FLOAT_EQ(BlocksOf(25), 5.0f);
}

// The checks show how an extent is read: the grid's width and height, the size of the clue panels,
// the reach of the row clues to the left and of the column clues upwards, and the x of the field's
// centre.
TEST(PlaceField, KeepsTheFormerPlaceWhereItFitsElseTheLargestScaleThatDoes)
{
    // A 10 x 10 grid with its panels and clues as shipped: the former scale, place and the centre at the win.
    FieldExtent small{408.0f, 408.0f, 160.0f, 170.0f, 100.0f, 150.0f, 60.0f};
    FieldPlace place = PlaceField(small);
    EXPECT_FLOAT_EQ(place.scale, 0.75f);
    EXPECT_FLOAT_EQ(place.y, 170.0f * 0.5f * 0.75f);
    EXPECT_FLOAT_EQ(place.winY, 0.0f);

    // 10 x 15 with six numbers over a column: the scale stays, the field moves down until they clear the title.
    FieldExtent tall{408.0f, 612.0f, 160.0f, 170.0f, 100.0f, 222.0f, 60.0f};
    place = PlaceField(tall);
    EXPECT_FLOAT_EQ(place.scale, 0.75f);
    // The top of the numbers is half the grid's height plus their reach, scaled: (306 + 222) *
    // 0.75 = 396 above the centre. It has to meet the upper edge of the room exactly.
    EXPECT_FLOAT_EQ(place.y - (306.0f + 222.0f) * 0.75f, kFieldRoomTop);

    // 25 x 25: smaller, the numbers' top and the grid's bottom inside the room, the finished picture above the
    // banner and below the title.
    FieldExtent large{1020.0f, 1020.0f, 160.0f, 170.0f, 200.0f, 222.0f, 60.0f};
    place = PlaceField(large);
    EXPECT_LT(place.scale, 0.6f);
    EXPECT_GE(place.y - (510.0f + 222.0f) * place.scale, kFieldRoomTop - 1e-3f);
    EXPECT_LE(place.y + 510.0f * place.scale, kFieldRoomBottom + 1e-3f);
    EXPECT_LE(place.winY + 510.0f * place.scale, kWinBannerTop + 1e-3f);
    EXPECT_GE(place.winY - 510.0f * place.scale, kFieldRoomTop - 1e-3f);
    EXPECT_GE(60.0f - (510.0f + 200.0f) * place.scale, kFieldRoomLeft);
}

// The first two numbers after the end point are random values that spread the offset from 100 at 0
// to 250 at RAND_MAX. The last two choose the side: the even ones tried here leave the point as it
// is, the odd ones mirror it.
TEST(HintFlight, TheControlPointLies100To250UnitsRightAndBelowOrIsMirroredThroughTheCentre)
{
    const QEL::Vector end(40.0f, -30.0f, 0.0f);
    const QEL::Vector low = HintControlPoint(end, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(low.x, 140.0f);
    EXPECT_FLOAT_EQ(low.y, 70.0f);
    const QEL::Vector high = HintControlPoint(end, RAND_MAX, RAND_MAX, 2, 4);
    EXPECT_FLOAT_EQ(high.x, 290.0f);
    EXPECT_FLOAT_EQ(high.y, 220.0f);
    for (int across : {0, RAND_MAX / 3, RAND_MAX})
    {
        const QEL::Vector plain = HintControlPoint(end, across, across, 0, 0);
        EXPECT_GE(plain.x - end.x, 100.0f);
        EXPECT_LE(plain.x - end.x, 250.0f);
        EXPECT_GE(plain.y - end.y, 100.0f);
        EXPECT_LE(plain.y - end.y, 250.0f);
        const QEL::Vector mirrored = HintControlPoint(end, across, across, 1, 3);
        // The whole point is negated, not just its offset from the end: (140, 70) becomes (-140,
        // -70).
        EXPECT_FLOAT_EQ(mirrored.x, -plain.x);
        EXPECT_FLOAT_EQ(mirrored.y, -plain.y);
    }
}

// Over the base of 1.05 the columns gain 0.2, 0.3, 0.275 and 0.225. The wave is not symmetrical:
// the last column swells a little more than the first.
TEST(WinWave, TheMiddleColumnsSwellTheMost)
{
    const float base = 1.05f;
    EXPECT_NEAR(WinWaveScale(0, 5, base), 1.25f, 1e-5f);
    EXPECT_NEAR(WinWaveScale(2, 5, base), 1.35f, 1e-5f);
    EXPECT_NEAR(WinWaveScale(3, 5, base), 1.325f, 1e-5f);
    EXPECT_NEAR(WinWaveScale(4, 5, base), 1.275f, 1e-5f);
}
} // namespace
