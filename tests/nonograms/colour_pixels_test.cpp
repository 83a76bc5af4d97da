// The colours of a level as a player sees them, read from real frames: white, pale yellow, brown, grey, red and
// purple cells show their edge on the grid and under the hover band, the band tints a cell rather than hiding
// it, every clue stands out from what lies behind it at rest and hovered, and a hint that opens a white cell
// shows it. Frames go to the screenshots.
#include "NonogramsScreen.h"

#include "nonograms/CNonogramsNumbers.h"
#include "nonograms/NonogramsColourContrast.h"

#include "support/PixelColour.h"

#include "CImageWidget.h"
#include "CTextWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using QEL::Color;

struct ColourCase
{
    const char* name;
    std::vector<int> colors; // palette indexes of a, b and c
};

void PrintTo(const ColourCase& colours, std::ostream* out) { *out << colours.name; }

// Row 3 is empty (marked at once); (1, 1) stays a closed empty cell: the plain grid.
const std::vector<std::string> kRows = {"aabbc", "a.b.c", "aabbc", ".....", "cc.aa"};
constexpr int kGridX = 1, kGridY = 1;
// The cells opened first, one of each colour, in row 0; (1, 0) is the cell hovered, which bands row 0.
const int kOpened[][2] = {{0, 0}, {2, 0}, {4, 0}};

Color PixelColour(uint32_t argb) { return Color(0xFF000000u | argb); }

qeltest::Rgb RgbOf(const Color& colour) { return {int(colour.GetR()), int(colour.GetG()), int(colour.GetB())}; }

int Distance(const Color& a, const Color& b)
{
    return std::max({std::abs(int(a.GetR()) - int(b.GetR())), std::abs(int(a.GetG()) - int(b.GetG())),
                     std::abs(int(a.GetB()) - int(b.GetB()))});
}

class ColourPixels : public qeltest::NonogramsScreenTest, public testing::WithParamInterface<ColourCase>
{
  protected:
    Color At(float x, float y) const { return PixelColour(PixelAt(int(std::lround(x)), int(std::lround(y)))); }
    Color CellCentre(int x, int y) const
    {
        const QEL::Vector pixel = PixelOfCell(x, y);
        return At(pixel.x, pixel.y);
    }
    // The darkest pixel between the cell's centre and its right edge (a cell is 31 pixels wide here): its rim,
    // where it has one.
    Color Edge(int x, int y) const
    {
        const QEL::Vector centre = PixelOfCell(x, y);
        Color darkest = At(centre.x, centre.y);
        for (float dx = 4.0f; dx <= 13.0f; dx += 1.0f)
        {
            const Color pixel = At(centre.x + dx, centre.y);
            if (RelativeLuminance(pixel) < RelativeLuminance(darkest))
                darkest = pixel;
        }
        return darkest;
    }
    // The plain grid: the cream of a closed cell, below where a dot would mark it empty.
    Color Grid() const
    {
        const QEL::Vector centre = PixelOfCell(kGridX, kGridY);
        return At(centre.x, centre.y + 9.0f);
    }
    Color Palette(int slot) const { return Field()->GetPalette()[size_t(GetParam().colors[size_t(slot)])]; }
    // The first column clue of the colour.
    SClue FirstClueOf(int colorId) const
    {
        for (const auto& line : Field()->GetNumbers()->GetColumnClues())
            for (const SClue& clue : line)
                if (clue.label->GetTag() == colorId)
                    return clue;
        return {};
    }
    // The pixel in the number's box nearest the colour.
    Color NearestInside(const qeltest::Box& box, const Color& colour) const
    {
        Color nearest = At(box.left, box.top);
        for (float x = std::ceil(box.left); x < box.right; x += 1.0f)
            for (float y = std::ceil(box.top); y < box.bottom; y += 1.0f)
                if (Distance(At(x, y), colour) < Distance(nearest, colour))
                    nearest = At(x, y);
        return nearest;
    }
    void ExpectEdgesStandOut(const Color& grid, const std::string& where)
    {
        for (const auto& cell : kOpened)
        {
            SCOPED_TRACE(where + " cell (" + std::to_string(cell[0]) + ", 0)");
            EXPECT_GE(ContrastRatio(Edge(cell[0], cell[1]), grid), kMinimumContrast);
        }
    }
};

TEST_P(ColourPixels, CellsAndCluesStandOutOnTheGridUnderTheBandAndOnTheirPanel)
{
    const std::string name = GetParam().name;
    OpenBuiltLevel(LevelOfRows(kRows, GetParam().colors), {3, -1});
    MoveTo(2.0f, 2.0f);
    for (const auto& cell : kOpened)
        Field()->OpenCell(Cell(cell[0], cell[1]), true, 0.0f);
    RunFor(0.5);
    ASSERT_TRUE(Screenshot("nonograms_colours_" + name));
    const Color grid = Grid();
    EXPECT_TRUE(qeltest::Near(grid.GetPackedColor(), RgbOf(GridShades().front()), 4)) << "the grid's cream";
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(qeltest::Near(CellCentre(kOpened[slot][0], 0).GetPackedColor(), RgbOf(Palette(slot)), 4))
            << "the cell keeps its colour, slot " << slot;
    ExpectEdgesStandOut(grid, "on the grid");

    // The pointer on (1, 0) bands row 0 and column 1.
    MoveToCell(1, 0);
    ASSERT_TRUE(Screenshot("nonograms_colours_" + name + "_hover"));
    const Color banded = Grid();
    EXPECT_TRUE(qeltest::Near(banded.GetPackedColor(),
                              RgbOf(LaidOver(HoverBandTint(), kHoverBandOpacity, GridShades().front())), 4))
        << "the band over the grid";
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_TRUE(qeltest::Near(CellCentre(kOpened[slot][0], 0).GetPackedColor(),
                                  RgbOf(LaidOver(HoverBandTint(), kHoverBandOpacity, Palette(slot))), 4))
            << "the band tints the cell's colour, slot " << slot;
    ExpectEdgesStandOut(banded, "under the band");

    MoveTo(2.0f, 2.0f);
    Frames();
    for (int slot = 0; slot < 3; ++slot)
    {
        SCOPED_TRACE("clue of slot " + std::to_string(slot));
        const SClue clue = FirstClueOf(GetParam().colors[size_t(slot)]);
        ASSERT_NE(clue.label, nullptr);
        const qeltest::Box box = qeltest::BoxOf(clue.label, "clue");
        // Just left of the number: its plate, or the panel where it has none.
        const auto behind = [&] { return At(box.left - 1.5f, (box.top + box.bottom) / 2.0f); };
        ReadBack();
        Color backdrop = behind();
        Color ink = NearestInside(box, Palette(slot));
        EXPECT_LE(Distance(ink, Palette(slot)), 6) << "the number's own colour is drawn";
        EXPECT_GE(ContrastRatio(ink, backdrop), kMinimumContrast) << "at rest";

        const QEL::Vector centre = CentreOf(clue.label);
        MoveTo(centre.x, centre.y);
        Frames();
        ReadBack();
        backdrop = behind();
        ink = NearestInside(box, LaidOver(Palette(slot), kHoveredClueOpacity, backdrop));
        EXPECT_GE(ContrastRatio(ink, backdrop), kMinimumContrast) << "hovered";
        MoveTo(2.0f, 2.0f);
        Frames();
    }
}

TEST_P(ColourPixels, ACellAHintOpensShowsOnTheGrid)
{
    const std::string name = GetParam().name;
    OpenBuiltLevel(LevelOfRows(kRows, GetParam().colors), {3, -1});
    MoveTo(2.0f, 2.0f);
    // Every cell of the picture but (3, 4) and (4, 4), both of colour a: the hint opens one of them, and the
    // level goes on.
    const auto isLeft = [](int x, int y) { return y == 4 && (x == 3 || x == 4); };
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            if (Cell(x, y)->colorId != -1 && !isLeft(x, y))
                Field()->OpenCell(Cell(x, y), true, 0.0f);
    RunFor(0.5);
    ReadBack();
    const Color grid = Grid();
    Field()->UseHint();
    RunFor(1.0);
    ASSERT_NE(Cell(3, 4)->opened, Cell(4, 4)->opened) << "the hint opens one cell";
    ASSERT_FALSE(Field()->IsFinished());
    const int x = Cell(3, 4)->opened ? 3 : 4;
    ASSERT_TRUE(Screenshot("nonograms_colours_" + name + "_hint"));
    EXPECT_TRUE(qeltest::Near(CellCentre(x, 4).GetPackedColor(), RgbOf(Palette(0)), 4));
    EXPECT_GE(ContrastRatio(Edge(x, 4), grid), kMinimumContrast);
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourPixels,
                         testing::Values(ColourCase{"white_pale_yellow_brown", {14, 20, 11}},
                                         ColourCase{"grey_red_purple", {13, 0, 9}}),
                         [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });
} // namespace
