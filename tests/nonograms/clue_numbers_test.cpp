// The clue numbers as a player reads them on every shipped level: the numbers of a row stand apart, numbers at
// one height in neighbouring columns stand apart and inside their own column, every number stands on its dark
// panel, and every colour of the palette reads there.
#include "NonogramsScreen.h"

#include "nonograms/CNonogramsNumbers.h"
#include "nonograms/NonogramsLevelFile.h"
#include "shell/GameHooks.h"

#include "support/ImageFiles.h"
#include "support/TestPaths.h"

#include "CImageWidget.h"
#include "CScenesManager.h"
#include "CTextWidget.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace qeltest
{
namespace
{
constexpr int kPacks = 6;
constexpr int kLevelsInPack = 20;
// The visible gap between two numbers, in the numbers' own units.
constexpr float kLeastGap = 4.0f;
// Box corners are floats through the field's scale.
constexpr float kSlack = 0.01f;

// The levels whose screens are written for a look: numbers that touched ("1 1", "10 1", "11 1 1"), and the
// largest picture, whose column numbers stood over the beige.
bool IsShown(int pack, int level)
{
    return (pack == 1 && level == 4) || (pack == 3 && level == 11) || (pack == 4 && level == 3) ||
           (pack == 6 && level == 20);
}

bool Inside(const Box& inner, const Box& outer)
{
    return inner.left >= outer.left - kSlack && inner.right <= outer.right + kSlack &&
           inner.top >= outer.top - kSlack && inner.bottom <= outer.bottom + kSlack;
}

// The tightest place of a level, in the numbers' own units, with the pair where it is, for the message.
struct Tightest
{
    float gap = 1e9f;
    std::string where;

    void Note(float candidate, const Box& a, const Box& b)
    {
        if (candidate < gap)
        {
            gap = candidate;
            where = Describe(a) + " and " + Describe(b);
        }
    }
};

class ClueNumbers : public NonogramsScreenTest
{
  protected:
    void Open(int pack, int level)
    {
        if (IsShown(pack, level))
        {
            OpenLevel(pack, level);
            RunFor(0.5);
            const std::string name = std::to_string(pack) + "_" + std::to_string(level);
            EXPECT_TRUE(Screenshot("nonograms_clues_" + name));
            // The left half of the picture opened: the numbers of its runs done, struck through.
            for (int x = 0; x < Field()->GetWidth() / 2; ++x)
                for (int y = 0; y < Field()->GetHeight(); ++y)
                    if (Cell(x, y)->colorId != -1)
                        Field()->OpenCell(Cell(x, y), true, 0.0f);
            RunFor(1.0);
            EXPECT_TRUE(Screenshot("nonograms_clues_done_" + name));
            return;
        }
        m_Scene = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
        m_Scene->LoadLevel(pack, level);
        g_MainScenesManager->SetScene(m_Scene);
        Frames();
    }

    static std::vector<Box> LabelBoxes(const std::vector<SClue>& line, const std::string& what)
    {
        std::vector<Box> boxes;
        for (size_t i = 0; i < line.size(); ++i)
            boxes.push_back(BoxOf(line[i].label, what + " clue " + std::to_string(i)));
        return boxes;
    }

    // Every number of the open level that stands off its panel.
    std::vector<std::string> OffPanel() const
    {
        std::vector<std::string> off;
        const CNonogramsNumbers* numbers = Field()->GetNumbers();
        const Box rows = BoxOf(Field()->GetRowCluePanel(), "row panel");
        const Box columns = BoxOf(Field()->GetColumnCluePanel(), "column panel");
        for (const auto& [lines, panel, kind] : {std::tuple{&numbers->GetRowClues(), &rows, "row "},
                                                 std::tuple{&numbers->GetColumnClues(), &columns, "column "}})
            for (size_t line = 0; line < lines->size(); ++line)
                for (const Box& box : LabelBoxes((*lines)[line], kind + std::to_string(line)))
                    if (!Inside(box, *panel))
                        off.push_back(Describe(box) + " off the " + Describe(*panel));
        return off;
    }
};

// Every shipped level: the gaps between neighbouring numbers, each column's numbers within the column's own
// width, and every number on its panel, also on the 25 x 25 pictures.
TEST_F(ClueNumbers, StandApartInTheirColumnsAndOnTheirPanelsOnEveryShippedLevel)
{
    for (int pack = 1; pack <= kPacks; ++pack)
        for (int level = 1; level <= kLevelsInPack; ++level)
        {
            Open(pack, level);
            const std::string name = std::to_string(pack) + "/" + std::to_string(level);
            const CNonogramsNumbers* numbers = Field()->GetNumbers();
            ASSERT_NE(numbers, nullptr) << name;
            const float scale = m_Scene->GetFieldContainer()->GetScale().x;
            const float halfColumn = Field()->GetCellWidth() * 0.5f * scale;

            Tightest row, across, column;
            for (size_t y = 0; y < numbers->GetRowClues().size(); ++y)
            {
                const std::vector<Box> boxes = LabelBoxes(numbers->GetRowClues()[y], "row " + std::to_string(y));
                for (size_t i = 1; i < boxes.size(); ++i)
                    row.Note((boxes[i - 1].left - boxes[i].right) / scale, boxes[i], boxes[i - 1]);
            }
            const auto& columnClues = numbers->GetColumnClues();
            for (size_t x = 0; x < columnClues.size(); ++x)
            {
                const std::vector<Box> boxes = LabelBoxes(columnClues[x], "column " + std::to_string(x));
                const float centre = CentreOf(Field()->GetCell(int(x), 0)->picture).x;
                const Box own{centre - halfColumn, 0.0f, centre + halfColumn, 0.0f, "column " + std::to_string(x)};
                for (const Box& box : boxes)
                    column.Note(std::min(box.left - own.left, own.right - box.right) / scale, box, own);
                if (x + 1 == columnClues.size())
                    continue;
                const std::vector<Box> next = LabelBoxes(columnClues[x + 1], "column " + std::to_string(x + 1));
                for (size_t i = 0; i < std::min(boxes.size(), next.size()); ++i)
                    across.Note((next[i].left - boxes[i].right) / scale, boxes[i], next[i]);
            }
            EXPECT_GE(row.gap + kSlack, kLeastGap) << name << ": row numbers " << row.where;
            EXPECT_GE(across.gap + kSlack, kLeastGap) << name << ": column numbers " << across.where;
            EXPECT_GE(column.gap + kSlack, 0.0f) << name << ": a number wider than its column: " << column.where;
            const std::vector<std::string> off = OffPanel();
            EXPECT_TRUE(off.empty()) << name << ": " << off.size() << " numbers off their panel, first "
                                     << (off.empty() ? "" : off.front());
        }
}

// The WCAG contrast of two colours of 0xRRGGBB channels.
double Luminance(unsigned r, unsigned g, unsigned b)
{
    const auto linear = [](unsigned channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

struct Rgb8
{
    unsigned r, g, b;
    auto operator<=>(const Rgb8&) const = default;
};

double Contrast(const Rgb8& a, const Rgb8& b)
{
    const double la = Luminance(a.r, a.g, a.b), lb = Luminance(b.r, b.g, b.b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colours an image shows where it is opaque.
std::set<Rgb8> OpaqueColours(const RgbaImage& image)
{
    std::set<Rgb8> colours;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        if (image.rgba[i + 3] == 255)
            colours.insert({image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]});
    return colours;
}

// Each colour of the palette, as a clue number tinted with it shows: its fill reads on every shade of the clue
// panels, or against the number's own outline, which the tint darkens with the fill.
TEST(ClueColours, EveryPaletteColourReadsOnTheCluePanels)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(BuiltResourcesPath(kNonogramsPalettePath).c_str()));
    const std::vector<QEL::Color> palette = ParseNonogramsPalette(document.document_element());
    ASSERT_FALSE(palette.empty());
    std::set<Rgb8> panel;
    for (const char* path : {"images/nonograms/game/repeat/rows.png", "images/nonograms/game/repeat/columns.png"})
    {
        const std::set<Rgb8> shades = OpaqueColours(ReadPng(BuiltResourcesPath(path)));
        ASSERT_FALSE(shades.empty()) << path;
        panel.insert(shades.begin(), shades.end());
    }
    // The outline is the font page's darkest opaque colour (the fill is white); antialiased edges lie between.
    const std::set<Rgb8> glyphs = OpaqueColours(ReadPng(BuiltResourcesPath("fonts/numbers.png")));
    ASSERT_FALSE(glyphs.empty());
    const Rgb8 outline = *std::min_element(glyphs.begin(), glyphs.end(), [](const Rgb8& a, const Rgb8& b) {
        return Luminance(a.r, a.g, a.b) < Luminance(b.r, b.g, b.b);
    });
    for (size_t id = 0; id < palette.size(); ++id)
    {
        const Rgb8 fill{palette[id].GetR(), palette[id].GetG(), palette[id].GetB()};
        const Rgb8 tintedOutline{outline.r * fill.r / 255, outline.g * fill.g / 255, outline.b * fill.b / 255};
        double onPanel = 1e9;
        for (const Rgb8& shade : panel)
            onPanel = std::min(onPanel, Contrast(fill, shade));
        const double onOutline = Contrast(fill, tintedOutline);
        EXPECT_GE(std::max(onPanel, onOutline), 4.5)
            << "palette colour " << id << ": " << onPanel << ":1 on the panel, " << onOutline << ":1 on its outline";
    }
}
} // namespace
} // namespace qeltest
