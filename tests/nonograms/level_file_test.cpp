/*
 * Reads level data from XML text and checks what comes out: the palette, the lives and background
 * of a level, its grid and cells, and the picture resolved from them. Tests that go through the
 * resource cache place their text on the fixture's disk first and then read it by path, while the
 * picture table parses its documents directly. A damaged level or an entry naming something that
 * does not exist must end in a console line and an emptied level or a skipped entry, so those
 * tests capture the console before they read.
 */
#include "nonograms/NonogramsLevelFile.h"

#include "services/files/FilesFixture.h"
#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include "CLog.h"
#include "CResourceManager.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace
{
// A colour's id is its position from 0, so color_id 2 is blue, 5 is the last valid id and 6 is the
// first one outside.
const char* const kPalette = R"(<colors>
  <color color="#FFFF0000"/><color color="#FF00FF00"/><color color="#FF0000FF"/>
  <color color="#FF101010"/><color color="#FF202020"/><color color="#FF303030"/>
</colors>)";

// Pack "01" stands first on purpose: if ids were compared as numbers, pack 1 level 1 would get 5
// lives and background 2 instead of 3 lives and none. The second level "2" with 9 lives must lose
// to the one before it.
const char* const kBalance = R"(<packs>
  <pack id="01"><level id="1" start_life="5" back_tiles_color_id="2"/></pack>
  <pack id="1">
    <level id="1" start_life="0x3"/>
    <level id="2" start_life="2" back_tiles_color_id="4"/>
    <level id="2" start_life="9"/>
  </pack>
  <pack id="2"><level id="7" start_life=" 4"/></pack>
</packs>)";

class NonogramsFilesTest : public testing::Test
{
  protected:
    QEL::CResourceManager& Cache()
    {
        // Opened at the first call, which each test makes only after placing its files.
        if (!cache)
            cache = std::make_unique<QEL::CResourceManager>(files.Open(), log);
        return *cache;
    }
    int UseCount(const std::string& path)
    {
        QEL::IResource* resource = Cache().GetResource(path);
        // GetResource takes a use of its own, so one is subtracted: 0 means that the readers gave
        // back every use they took. A missing resource gives -100, which cannot pass for a real
        // count.
        const int count = resource ? resource->GetUseCount() - 1 : -100;
        if (resource)
            resource->Release();
        return count;
    }

    // The cache is built from the files and the log and is declared after them, so it is destroyed
    // before them. Keep this order.
    qeltest::FilesFixture files;
    QEL::CLog log;
    std::unique_ptr<QEL::CResourceManager> cache;
};

TEST(NonogramsSides, EverySideFromOneToTwentyFiveCells)
{
    // The limits are tested on both sides, 0 against 1 and 25 against 26. Sides such as 7 and 12
    // show that a multiple of five is not required here.
    const struct
    {
        int side;
        bool accepted;
    } cases[] = {{-5, false}, {0, false}, {1, true},  {3, true},   {4, true},   {5, true},   {7, true},
                 {8, true},   {12, true}, {24, true}, {25, true},  {26, false}, {30, false}, {100000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNonogramsSideAccepted(c.side), c.accepted) << c.side;
}

TEST(NonogramsLevelPath, PackAndLevelInPlainDecimal)
{
    EXPECT_EQ(NonogramsLevelPath(2, 7), "xml/levels_nonograms/2/7.xml");
    EXPECT_EQ(NonogramsLevelPath(1, 20), "xml/levels_nonograms/1/20.xml");
}

struct BalanceCase
{
    const char* name;
    int pack, level;
    // A level without an entry gives 0 lives, and -1 stands for no background colour.
    int lives, backColorId;
};

class BalanceTable : public NonogramsFilesTest, public testing::WithParamInterface<BalanceCase>
{
};

TEST_P(BalanceTable, FindsThePackAndLevelByTheirDecimalText)
{
    const BalanceCase& c = GetParam();
    files.Disk(kNonogramsBalancePath, kBalance);
    const NonogramsBalance balance = ReadNonogramsBalance(Cache(), c.pack, c.level);
    EXPECT_EQ(balance.lives, c.lives);
    EXPECT_EQ(balance.backColorId, c.backColorId);
}

// The level ids are matched as text but the lives are parsed as numbers: "0x3" gives 3 and " 4"
// gives 4.
const BalanceCase kBalanceCases[] = {
    {"hexadecimal lives, no background", 1, 1, 3, -1},
    {"first of two equal ids", 1, 2, 2, 4},
    {"leading blank", 2, 7, 4, -1},
    {"pack 01 is not pack 1", 1, 5, 0, -1},
    {"no such pack", 3, 1, 0, -1},
};
INSTANTIATE_TEST_SUITE_P(Levels, BalanceTable, testing::ValuesIn(kBalanceCases),
                         [](const testing::TestParamInfo<BalanceCase>& info) {
                             // GoogleTest allows no blanks in a parameter name and the case names
                             // have them, so the name goes through CaseName together with the
                             // index.
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(NonogramsFilesTest, ThePaletteIsReadInOrderAndEveryFileGoesBackToTheCache)
{
    files.Disk(kNonogramsPalettePath, kPalette);
    files.Disk(kNonogramsBalancePath, kBalance);
    files.Disk("xml/levels_nonograms/1/1.xml", R"(<cells width="5" height="5"><cell x="1" y="1"/></cells>)");
    const std::vector<QEL::Color> palette = ReadNonogramsPalette(Cache());
    // Stops the test on a wrong size, since the lines below index up to 5.
    ASSERT_EQ(palette.size(), 6u);
    EXPECT_EQ(palette[0].GetPackedColor(), 0xFFFF0000u);
    EXPECT_EQ(palette[5].GetPackedColor(), 0xFF303030u);
    // The result is not needed here; the call is made only for the use of the balance file that it
    // must give back.
    ReadNonogramsBalance(Cache(), 1, 1);
    NonogramsLevel level;
    EXPECT_TRUE(ReadNonogramsLevel(Cache(), 1, 1, level));
    for (const char* path : {kNonogramsPalettePath, kNonogramsBalancePath, "xml/levels_nonograms/1/1.xml"})
        EXPECT_EQ(UseCount(path), 0) << path;
}

// The picture of a level over the palette above: colour ids column by column, with their image colours.
struct PictureCase
{
    const char* name;
    const char* level;
    // A palette id, not an index into the level's own colours; -1 for no background.
    int backColorId;
    std::vector<int> colorIds;         // x * height + y, for a 2 x 2 grid
    std::vector<uint32_t> imageColors; // 0: the untinted white
    const char* line;                  // part of a console line, or ""
};

class PictureTable : public testing::TestWithParam<PictureCase>
{
};

// Resolves each picture in layers: cells set both the colour id and the image colour, back cells
// change only the image colour, and the background then fills the image of the cells that have no
// colour id.
TEST_P(PictureTable, CellsThenBackCellsThenTheBackground)
{
    const PictureCase& c = GetParam();
    pugi::xml_document paletteDocument, levelDocument;
    paletteDocument.load_string(kPalette);
    // The reader takes whole blocks of five cells; the picture's rules are shown on a 2 x 2 grid of what it read.
    std::string text = c.level;
    const std::string small = "width=\"2\" height=\"2\"";
    // Each case must contain exactly this width and height text: otherwise find returns npos and
    // replace throws.
    text.replace(text.find(small), small.size(), "width=\"5\" height=\"5\"");
    levelDocument.load_string(text.c_str());
    qeltest::ConsoleCapture console;
    NonogramsLevel level;
    ASSERT_TRUE(ParseNonogramsLevel(levelDocument, "test.xml", level));
    // Shrunk only after parsing, so a cell at x = 2 passes as part of the 5 x 5 grid and is then
    // found off the grid by ResolveNonogramsPicture.
    level.width = level.height = 2;
    const NonogramsPicture picture =
        ResolveNonogramsPicture(level, ParseNonogramsPalette(paletteDocument.document_element()), c.backColorId, "test.xml");
    EXPECT_EQ(picture.colorIds, c.colorIds);
    ASSERT_EQ(picture.imageColors.size(), c.imageColors.size());
    for (size_t i = 0; i < c.imageColors.size(); ++i)
        EXPECT_EQ(picture.imageColors[i].GetPackedColor(), c.imageColors[i] ? c.imageColors[i] : 0xFFFFFFFFu) << i;
    // A case without an expected line also demands silence: neither parsing nor resolving may
    // print anything.
    if (*c.line)
        EXPECT_NE(console.Text().find(c.line), std::string::npos) << console.Text();
    else
        EXPECT_EQ(console.Text(), "");
}

// The six colours of kPalette in order, ids 0 to 5, as packed ARGB values.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kDark = 0xFF101010,
                   kDarker = 0xFF202020, kDarkest = 0xFF303030;
// A cell's color is an index into the level's colour list, whose color_id then points into the
// palette. In the first case, color 0 leads to color_id 2, so cell (0, 0) gets id 2 and blue. With
// background 5, the empty cell (0, 1) shows kDarkest instead of its back colour 3, while the
// coloured cell (0, 0) keeps its back colour 4, kDarker, and its id 1.
const PictureCase kPictureCases[] = {
    {"cells name level colours",
     R"(<cells width="2" height="2"><cell x="0" y="0" color="0"/><cell x="1" y="1" color="1"/></cells>
        <colors><color color_id="2"/><color color_id="0"/></colors>)",
     -1, {2, -1, -1, 0}, {kBlue, 0, 0, kRed}, ""},
    {"a cell named twice takes the later colour",
     R"(<cells width="2" height="2"><cell x="1" y="0" color="0"/><cell x="1" y="0" color="1"/></cells>
        <colors><color color_id="2"/><color color_id="0"/></colors>)",
     -1, {-1, -1, 0, -1}, {0, 0, kRed, 0}, ""},
    {"a back cell tints without joining the picture",
     R"(<cells width="2" height="2"><cell x="0" y="0" color="0"/></cells><colors><color color_id="1"/></colors>
        <back_cells><cell x="0" y="1" color="3"/><cell x="0" y="0" color="4"/></back_cells>)",
     -1, {1, -1, -1, -1}, {kDarker, kDark, 0, 0}, ""},
    {"the background wins over back cells on empty cells",
     R"(<cells width="2" height="2"><cell x="0" y="0" color="0"/></cells><colors><color color_id="1"/></colors>
        <back_cells><cell x="0" y="1" color="3"/><cell x="0" y="0" color="4"/></back_cells>)",
     5, {1, -1, -1, -1}, {kDarker, kDarkest, kDarkest, kDarkest}, ""},
    {"a fourth level colour still paints its cells",
     R"(<cells width="2" height="2"><cell x="0" y="0" color="3"/></cells>
        <colors><color color_id="0"/><color color_id="1"/><color color_id="2"/><color color_id="3"/></colors>)",
     -1, {3, -1, -1, -1}, {kDark, 0, 0, 0}, ""},
    {"a cell off the grid is skipped",
     R"(<cells width="2" height="2"><cell x="2" y="0" color="0"/><cell x="0" y="-1" color="0"/>
        <cell x="1" y="1" color="0"/></cells><colors><color color_id="1"/></colors>)",
     -1, {-1, -1, -1, 1}, {0, 0, 0, kGreen}, "cell (2, 0) lies off the grid: skipped"},
    {"a colour outside the level's list is skipped",
     R"(<cells width="2" height="2"><cell x="0" y="0" color="1"/><cell x="0" y="1" color="-1"/></cells>
        <colors><color color_id="1"/></colors>)",
     -1, {-1, -1, -1, -1}, {0, 0, 0, 0}, "names level colour 1, which the level has not"},
    {"a level colour outside the palette is skipped",
     R"(<cells width="2" height="2"><cell x="0" y="0" color="0"/></cells><colors><color color_id="6"/></colors>)",
     -1, {-1, -1, -1, -1}, {0, 0, 0, 0}, "names palette colour 6, which the palette has not"},
    {"a back cell outside the palette is skipped",
     R"(<cells width="2" height="2"/><back_cells><cell x="1" y="0" color="9"/></back_cells>)", -1,
     {-1, -1, -1, -1}, {0, 0, 0, 0}, "back cell (1, 0) with palette colour 9 lies off the grid or the palette"},
    {"a background outside the palette is none",
     R"(<cells width="2" height="2"/>)", 7, {-1, -1, -1, -1}, {0, 0, 0, 0},
     "background colour 7 lies outside the palette"},
    {"no cells at all",
     R"(<cells width="2" height="2"/><colors><color color_id="1"/></colors>)", -1, {-1, -1, -1, -1},
     {0, 0, 0, 0}, ""},
};
INSTANTIATE_TEST_SUITE_P(Levels, PictureTable, testing::ValuesIn(kPictureCases),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

struct DamagedCase
{
    const char* name;
    const char* text; // null: no file at all
    // Part of the console line that must appear. For a missing file it is just the path.
    const char* line;
};

class DamagedLevelTable : public NonogramsFilesTest, public testing::WithParamInterface<DamagedCase>
{
};

TEST_P(DamagedLevelTable, GiveAnEmptyFieldWithAConsoleLine)
{
    const DamagedCase& c = GetParam();
    // Null leaves the path without a file, whereas "" places a file with nothing in it; the two
    // are told apart by their console lines.
    if (c.text)
        files.Disk("xml/levels_nonograms/3/7.xml", c.text);
    NonogramsLevel level;
    // A leftover value: the zero expected below shows that a failed read clears the level it was
    // given instead of leaving it as it was.
    level.width = 9;
    qeltest::ConsoleCapture console;
    EXPECT_FALSE(ReadNonogramsLevel(Cache(), 3, 7, level));
    EXPECT_EQ(level.width, 0);
    EXPECT_EQ(level.height, 0);
    EXPECT_TRUE(level.cells.empty());
    EXPECT_NE(console.Text().find(c.line), std::string::npos) << console.Text();
}

// A missing height counts as 0 and fails the range check, but a width that is not a number has a
// message of its own. The truncated text is reported as having no "cells" although that start tag
// is complete, so nothing of a half-read document is used. The grid message names both sides even
// when only one is out of range.
const DamagedCase kDamagedCases[] = {
    {"no file", nullptr, "xml/levels_nonograms/3/7.xml"},
    {"empty file", "", "has no \"cells\""},
    {"truncated", R"(<cells width="5" height="5"><cell x="1" y)", "has no \"cells\""},
    {"width 0", R"(<cells width="0" height="5"><cell x="0" y="0"/></cells>)",
     "a grid of 0 x 5: each side must be from 1 to 25 cells"},
    {"no height", R"(<cells width="5"/>)", "a grid of 5 x 0"},
    {"width 51", R"(<cells width="51" height="5"/>)", "a grid of 51 x 5"},
    {"width 100000", R"(<cells width="100000" height="5"/>)", "a grid of 100000 x 5"},
    {"a side past 25", R"(<cells width="26" height="5"/>)", "a grid of 26 x 5"},
    {"a height past 25", R"(<cells width="5" height="30"/>)", "a grid of 5 x 30"},
    {"negative height", R"(<cells width="5" height="-3"/>)", "a grid of 5 x -3"},
    {"width in words", R"(<cells width="five" height="5"/>)", "\"width\" is no number"},
};
INSTANTIATE_TEST_SUITE_P(Files, DamagedLevelTable, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });
} // namespace
