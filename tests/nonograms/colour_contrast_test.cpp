// The colour rules of the board: contrast as the accessibility guidelines measure it, the rim of a cell too close
// to the grid and the plate of a clue too dark for its panel, and every shipped level's colours checked with them
// as the board draws them (the rules' own shades are checked against real pixels in colour_pixels_test).
#include "nonograms/NonogramsColourContrast.h"
#include "nonograms/NonogramsLevelFile.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace
{
using QEL::Color;

Color Hex(uint32_t rgb) { return Color(0xFF000000u | rgb); }

std::string Name(const Color& colour)
{
    std::ostringstream text;
    text << "#" << std::hex << std::uppercase << (colour.GetPackedColor() & 0xFFFFFFu);
    return text.str();
}

TEST(ColourContrast, MeasuresAsTheGuidelinesDo)
{
    struct Case
    {
        uint32_t a, b;
        float ratio;
    };
    // Black on white, equal colours, and the guidelines' own grey at the 4.5 boundary.
    for (const Case& c : {Case{0x000000, 0xFFFFFF, 21.0f}, Case{0xFFFFFF, 0x000000, 21.0f},
                          Case{0x808080, 0x808080, 1.0f}, Case{0x767676, 0xFFFFFF, 4.54f},
                          Case{0xFF0000, 0xFFFFFF, 4.0f}})
    {
        SCOPED_TRACE(Name(Hex(c.a)) + " on " + Name(Hex(c.b)));
        EXPECT_NEAR(ContrastRatio(Hex(c.a), Hex(c.b)), c.ratio, 0.01f);
    }
    // Laid over at full, none and half opacity, rounded as drawn.
    EXPECT_EQ(LaidOver(Hex(0x204060), 255.0f, Hex(0xFFFFFF)), Hex(0x204060));
    EXPECT_EQ(LaidOver(Hex(0x204060), 0.0f, Hex(0xFFFFFF)), Hex(0xFFFFFF));
    EXPECT_EQ(LaidOver(Hex(0x000000), 127.5f, Hex(0xFFFFFF)), Hex(0x808080));
}

// The outline a cell shows on the grid: its rim, or its own colour where it has none.
Color Outline(const Color& cell) { return CellRim(cell).value_or(cell); }

// The lowest contrast of the cell's outline on the grid and, both under the band, on the banded grid.
float CellContrast(const Color& cell)
{
    const Color outline = Outline(cell);
    return std::min(LowestContrast(outline, GridShades()),
                    LowestContrast(LaidOver(HoverBandTint(), kHoverBandOpacity, outline), BandedGridShades()));
}

// The lowest contrast of a clue number, at rest and hovered, on its plate or on every shade of the panel.
float ClueContrast(const Color& clue)
{
    const std::optional<Color> plate = CluePlate(clue);
    const std::vector<Color> backdrops = plate ? std::vector<Color>{*plate} : CluePanelShades();
    float lowest = 21.0f;
    for (const Color& backdrop : backdrops)
        lowest = std::min({lowest, ContrastRatio(clue, backdrop),
                           ContrastRatio(LaidOver(clue, kHoveredClueOpacity, backdrop), backdrop)});
    return lowest;
}

TEST(ColourContrast, PaleCellsGetARimOfTheirOwnHueAndDarkOnesNone)
{
    struct Case
    {
        const char* name;
        uint32_t rgb;
        bool rim;
    };
    for (const Case& c : {Case{"white", 0xFFFFFF, true}, Case{"the grid's cream", 0xFBF3E4, true},
                          Case{"pale yellow", 0xFFF59D, true}, Case{"grey", 0xBDBDBD, true},
                          Case{"black", 0x000000, false}, Case{"navy", 0x1A237E, false},
                          Case{"dark brown", 0x3E2414, false}})
    {
        SCOPED_TRACE(c.name);
        const Color cell = Hex(c.rgb);
        EXPECT_EQ(CellRim(cell).has_value(), c.rim);
        EXPECT_GE(CellContrast(cell), kMinimumContrast);
        if (const std::optional<Color> rim = CellRim(cell))
        {
            // A darker shade of the same colour: no channel lighter, the order of the channels kept.
            EXPECT_LE(rim->GetR(), cell.GetR());
            EXPECT_LE(rim->GetG(), cell.GetG());
            EXPECT_LE(rim->GetB(), cell.GetB());
            EXPECT_EQ(rim->GetR() >= rim->GetG(), cell.GetR() >= cell.GetG());
        }
    }
}

TEST(ColourContrast, CluesTooDarkForThePanelStandOnAPlate)
{
    struct Case
    {
        const char* name;
        uint32_t rgb;
        bool plate;
    };
    for (const Case& c : {Case{"white", 0xFFFFFF, false}, Case{"pale yellow", 0xFFF59D, false},
                          Case{"grey", 0xBDBDBD, false}, Case{"red", 0xE53935, true}, Case{"brown", 0xB98354, true},
                          Case{"purple", 0xB24FC3, true}, Case{"the panel's own charcoal", 0x403A33, true},
                          Case{"black", 0x000000, true}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CluePlate(Hex(c.rgb)).has_value(), c.plate);
        EXPECT_GE(ClueContrast(Hex(c.rgb)), kMinimumContrast);
    }
}

// Every colour a shipped level draws: its clues' colours and its picture cells' colours (back cells included),
// each named with the first level that uses it.
struct ShippedColours
{
    int levels = 0;
    std::map<uint32_t, std::string> clues;
    std::map<uint32_t, std::string> cells;
};

ShippedColours ReadShippedColours()
{
    ShippedColours shipped;
    pugi::xml_document paletteDocument, balanceDocument;
    if (!paletteDocument.load_file(qeltest::BuiltResourcesPath(kNonogramsPalettePath).c_str()) ||
        !balanceDocument.load_file(qeltest::BuiltResourcesPath(kNonogramsBalancePath).c_str()))
        return shipped;
    const std::vector<Color> palette = ParseNonogramsPalette(paletteDocument.document_element());
    for (int pack = 1;; ++pack)
    {
        int level = 1;
        for (;; ++level)
        {
            const std::string path = NonogramsLevelPath(pack, level);
            pugi::xml_document document;
            NonogramsLevel file;
            if (!std::filesystem::exists(qeltest::BuiltResourcesPath(path)) ||
                !document.load_file(qeltest::BuiltResourcesPath(path).c_str()) ||
                !ParseNonogramsLevel(document, path, file))
                break;
            ++shipped.levels;
            const NonogramsBalance balance = ParseNonogramsBalance(balanceDocument.child("packs"), pack, level);
            const NonogramsPicture picture = ResolveNonogramsPicture(file, palette, balance.backColorId, path);
            for (int x = 0; x < picture.width; ++x)
                for (int y = 0; y < picture.height; ++y)
                {
                    const int id = picture.ColorAt(x, y);
                    if (id < 0)
                        continue;
                    shipped.clues.emplace(palette[size_t(id)].GetPackedColor(), path);
                    shipped.cells.emplace(picture.ImageColorAt(x, y).GetPackedColor(), path);
                }
        }
        if (level == 1)
            break;
    }
    return shipped;
}

TEST(ColourContrast, EveryShippedLevelsCluesAndCellsStandOutAsDrawn)
{
    const ShippedColours shipped = ReadShippedColours();
    EXPECT_EQ(shipped.levels, 120) << "six packs of twenty";
    ASSERT_FALSE(shipped.cells.empty());
    for (const auto& [packed, level] : shipped.clues)
        EXPECT_GE(ClueContrast(Color(packed)), kMinimumContrast) << "a clue in " << Name(Color(packed)) << " of "
                                                                  << level;
    for (const auto& [packed, level] : shipped.cells)
        EXPECT_GE(CellContrast(Color(packed)), kMinimumContrast) << "a cell in " << Name(Color(packed)) << " of "
                                                                  << level;
}
} // namespace
