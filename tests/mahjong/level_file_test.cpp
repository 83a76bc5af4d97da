/*
 * Checks how level files are found, read and judged playable. Tests write XML as loose files or
 * into a pack through FilesFixture, read it into a MahjongLevel through a resource manager, and
 * compare the tiles kept and the lines printed on the console. The reader is lenient: a faulty
 * object is skipped with a message and the rest is kept, while a file without a readable "tiles"
 * root gives no tiles at all. Number parsing, path building and the playable check are tested on
 * their own, without files.
 */
#include "mahjong/MahjongLevelFile.h"

#include "services/files/FilesFixture.h"
#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include "CLog.h"
#include "CResourceManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

namespace
{
// A text, whether it counts as a number, and the value left in the output, which is 0 for an
// unreadable text.
struct NumberCase
{
    const char* text;
    bool readable;
    int value;
};

class LevelNumberTable : public testing::TestWithParam<NumberCase>
{
};

TEST_P(LevelNumberTable, ReadsDecimalAndHexadecimalWithBlanksAndSigns)
{
    const NumberCase& c = GetParam();
    // Starts at a value no case expects, so a parse that failed without writing its output would
    // show.
    int value = 99;
    EXPECT_EQ(ParseLevelNumber(c.text, value), c.readable) << "\"" << c.text << "\"";
    EXPECT_EQ(value, c.value) << "\"" << c.text << "\"";
}

// Empty and blank texts are readable and mean 0, but a sign or a "0x" with no digits after it is
// not. Trailing letters spoil the whole text: "12abc" gives 0, not 12. Hexadecimal takes either
// case and a sign, so "0x2C" is 44 and "-0x10" is -16. Both ends of the int range are accepted and
// one step past either is refused.
const NumberCase kNumberCases[] = {
    {"12", true, 12},      {"0x2C", true, 44},  {"0X2c", true, 44},  {" -3", true, -3},  {"\t7 ", true, 7},
    {"", true, 0},         {"   ", true, 0},    {"-0x10", true, -16}, {"abc", false, 0}, {"12abc", false, 0},
    {"0x", false, 0},      {"-", false, 0},     {"1.5", false, 0},   {"99999999999", false, 0},
    {"-2147483648", true, INT_MIN}, {"2147483647", true, INT_MAX}, {"2147483648", false, 0},
    {"-2147483649", false, 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, LevelNumberTable, testing::ValuesIn(kNumberCases),
                         [](const testing::TestParamInfo<NumberCase>& info) {
                             return qeltest::CaseName(info.index, info.param.text);
                         });

// A -1 in either place picks the test level, whatever the other number says.
TEST(LevelPath, PacksAndLevelsInDecimalAndTheTestLevelForMinusOne)
{
    EXPECT_EQ(MahjongLevelPath(2, 15), "xml/levels/2/15.xml");
    EXPECT_EQ(MahjongLevelPath(6, 1), "xml/levels/6/1.xml");
    EXPECT_EQ(MahjongLevelPath(-1, 4), "xml/levels/temp.xml");
    EXPECT_EQ(MahjongLevelPath(3, -1), "xml/levels/temp.xml");
}

class LevelFileTest : public testing::Test
{
  protected:
    bool Read(int pack, int level, MahjongLevel& out)
    {
        // The manager is made at the first read, so a test lays its files before that. Later reads
        // in the same test share it, which the test of an edited file depends on.
        if (!cache)
            cache = std::make_unique<QEL::CResourceManager>(files.Open(), log);
        return ReadMahjongLevel(*cache, pack, level, out);
    }

    qeltest::FilesFixture files;
    QEL::CLog log;
    // Declared last and so destroyed first, before the log and the files it was made from.
    std::unique_ptr<QEL::CResourceManager> cache;
};

TEST_F(LevelFileTest, ReadsTheRootValuesAndEveryObjectInOrder)
{
    // The note element and the unknown "mark" attribute must be passed over in silence, so three
    // tiles come out of four children. The numbers go through the same lenient reading as above:
    // "0x1E" is 30, " 4" is 4 and the empty floor is 0.
    files.Disk("xml/levels/2/15.xml", R"(<?xml version="1.0"?>
<tiles pack="2" level="15" distance="120" min_step_task="20" max_step_task="0x1E">
  <object x="0" y="0" floor="0" type="1" suit="0"/>
  <object x="30" y="18" floor="19" type="3" suit="0x2C" mark="7"/>
  <note x="4"/>
  <object x=" 4" y="2" floor="" type="2" suit="43"/>
</tiles>)");
    MahjongLevel level;
    ASSERT_TRUE(Read(2, 15, level));
    EXPECT_EQ(level.distance, 120);
    EXPECT_EQ(level.minStepTask, 20);
    EXPECT_EQ(level.maxStepTask, 30);
    ASSERT_EQ(level.tiles.size(), 3u);
    EXPECT_EQ(level.tiles[1].cell, (TileCell{30, 18, 19}));
    EXPECT_EQ(level.tiles[1].type, 3);
    EXPECT_EQ(level.tiles[1].suit, 44);
    EXPECT_EQ(level.tiles[2].cell, (TileCell{4, 2, 0}));
    EXPECT_EQ(level.tiles[2].type, 2);
}

TEST_F(LevelFileTest, MissingTargetsReadAsZeroAMissingTypeAsOrdinaryAMissingSuitAsBlankAndEachIsSaid)
{
    files.Disk("xml/levels/1/2.xml", R"(<tiles><object x="2" y="2" floor="0"/><object x="6" y="2" floor="0"/></tiles>)");
    MahjongLevel level;
    qeltest::ConsoleCapture console;
    ASSERT_TRUE(Read(1, 2, level));
    EXPECT_EQ(level.distance, 0);
    EXPECT_EQ(level.minStepTask, 0);
    EXPECT_EQ(level.maxStepTask, 0);
    ASSERT_EQ(level.tiles.size(), 2u);
    EXPECT_EQ(level.tiles[0].type, 1);
    EXPECT_EQ(level.tiles[0].suit, 0);
    // Absent values are reported once for the whole file with a count, not once per object: two
    // objects without a type make one line.
    for (const char* line : {"names no \"distance\", \"min_step_task\", \"max_step_task\": 0",
                             "2 objects name no type: ordinary tiles", "2 objects name no suit: blank, dealt"})
        EXPECT_NE(console.Text().find(line), std::string::npos) << line << "\n" << console.Text();
}

TEST_F(LevelFileTest, PackOrLevelMinusOneReadsTheTestLevel)
{
    files.Disk("xml/levels/temp.xml", R"(<tiles distance="5"><object x="2" y="2" floor="0"/></tiles>)");
    // All three ways of asking must reach the same file; the distance 5 shows that they did.
    for (const auto& [pack, number] : {std::pair{-1, -1}, std::pair{-1, 3}, std::pair{4, -1}})
    {
        MahjongLevel level;
        ASSERT_TRUE(Read(pack, number, level));
        EXPECT_EQ(level.distance, 5);
    }
}

TEST_F(LevelFileTest, OneTileACellAndNoneOverlappingAnotherOnItsFloor)
{
    // The first object in the file wins its place. Object 1 repeats its cell and object 2 overlaps
    // it by a quarter, so both are skipped. Object 3 starts two columns on and only touches it,
    // and object 4 lies on another floor, so both are kept.
    files.Disk("xml/levels/1/3.xml", R"(<tiles>
  <object x="2" y="2" floor="0" suit="5"/>
  <object x="2" y="2" floor="0" suit="6"/>
  <object x="3" y="3" floor="0" suit="7"/>
  <object x="4" y="2" floor="0" suit="8"/>
  <object x="2" y="2" floor="1" suit="9"/>
</tiles>)");
    MahjongLevel level;
    qeltest::ConsoleCapture console;
    ASSERT_TRUE(Read(1, 3, level));
    ASSERT_EQ(level.tiles.size(), 3u);
    EXPECT_EQ(level.tiles[0].suit, 5);
    EXPECT_EQ(level.tiles[1].suit, 8);
    EXPECT_EQ(level.tiles[2].suit, 9);
    EXPECT_NE(console.Text().find("object 1 overlaps object 0 on its floor: skipped"), std::string::npos)
        << console.Text();
    EXPECT_NE(console.Text().find("object 2 overlaps object 0 on its floor: skipped"), std::string::npos);
}

// A huge file reads in one pass of the board: past the board's cells objects are only counted, and only the first
// skips are named.
TEST_F(LevelFileTest, AFileOfMoreObjectsThanCellsSaysWhatItSkippedInAFewLines)
{
    std::string text = "<tiles>";
    // The index walks the columns, then the rows, then the floors: 31 * 19 = 589 cells a floor and
    // 589 * 20 = 11780 on the whole board. From index 11780 on, the same cells come round again.
    for (int i = 0; i < 20000; ++i)
        text += "<object x=\"" + std::to_string(i % 31) + "\" y=\"" + std::to_string(i / 31 % 19) + "\" floor=\"" +
                std::to_string(i / 589 % 20) + "\"/>";
    text += "</tiles>";
    files.Disk("xml/levels/1/4.xml", text);
    MahjongLevel level;
    qeltest::ConsoleCapture console;
    ASSERT_TRUE(Read(1, 4, level));
    // A floor holds 16 by 10 tiles that do not overlap.
    EXPECT_EQ(level.tiles.size(), 20u * 16u * 10u);
    const std::string lines = console.Text();
    // A line for each skipped object would run to thousands; the bound holds the report to a
    // handful.
    EXPECT_LT(std::count(lines.begin(), lines.end(), '\n'), 40) << lines;
    EXPECT_NE(lines.find("more objects skipped (16800 of 20000; the board has 11780 cells)"), std::string::npos)
        << lines;
}

TEST_F(LevelFileTest, AnEditedFileIsReadAfresh)
{
    files.Disk("xml/levels/temp.xml", R"(<tiles><object x="2" y="2" floor="0"/></tiles>)");
    MahjongLevel level;
    ASSERT_TRUE(Read(-1, -1, level));
    // The same path is rewritten between two reads through the same manager, so a copy kept from
    // the first read would show one tile instead of two.
    files.Disk("xml/levels/temp.xml", R"(<tiles><object x="2" y="2" floor="0"/><object x="4" y="2" floor="0"/></tiles>)");
    ASSERT_TRUE(Read(-1, -1, level));
    EXPECT_EQ(level.tiles.size(), 2u);
}

// The editor writes a level on the disk; a pack that holds the level as it was must not hide the edit from the
// editor, its test play and its tester. A level the disk lacks still comes from the pack.
TEST_F(LevelFileTest, TheEditorsReaderReadsTheFileOnTheDiskBeforeThePack)
{
    // The distances tell the sources apart: 1 is level 5 in the pack, 2 is level 5 on the disk,
    // and 6 is the level that only the pack holds.
    files.Pack({{"xml/levels/2/5.xml", R"(<tiles distance="1"><object x="2" y="2" floor="0"/></tiles>)"},
                {"xml/levels/2/6.xml", R"(<tiles distance="6"><object x="2" y="2" floor="0"/></tiles>)"}});
    files.Disk("xml/levels/2/5.xml", R"(<tiles distance="2"><object x="2" y="2" floor="0"/></tiles>)");
    MahjongLevel level;
    ASSERT_TRUE(Read(2, 5, level));
    EXPECT_EQ(level.distance, 1) << "the game reads the pack first";
    ASSERT_TRUE(ReadWrittenMahjongLevel(files.Resources().string(), *cache, 2, 5, level));
    EXPECT_EQ(level.distance, 2);
    ASSERT_TRUE(ReadWrittenMahjongLevel(files.Resources().string(), *cache, 2, 6, level));
    EXPECT_EQ(level.distance, 6);
    // A disk file that exists but cannot be parsed is an error. The reader must not fall back on
    // the pack's copy, which would hide the damage behind an old level.
    files.Disk("xml/levels/2/5.xml", "<tiles");
    qeltest::ConsoleCapture console;
    EXPECT_FALSE(ReadWrittenMahjongLevel(files.Resources().string(), *cache, 2, 5, level));
    // The level still held a tile from the previous read, so a failed read has to clear it.
    EXPECT_TRUE(level.tiles.empty());
    EXPECT_NE(console.Text().find("does not read"), std::string::npos) << console.Text();
}

// The number of tiles in a level and the exact reason expected; an empty reason means the level
// can be played.
struct PlayableCase
{
    const char* name;
    size_t tiles;
    std::string reason;
};

class PlayableTable : public testing::TestWithParam<PlayableCase>
{
};

TEST_P(PlayableTable, ALevelWithoutTilesOrWithAnOddNumberCannotBePlayed)
{
    const PlayableCase& c = GetParam();
    MahjongLevel level;
    // Eight tiles to a row, spaced so that none overlap. The level is built in memory and never
    // passes the reader's board check: with 144 tiles the rows run to 17 * 2 = 34, and the reason
    // is still expected to be empty.
    for (size_t i = 0; i < c.tiles; ++i)
        level.tiles.push_back({{int(i % 8) * 4, int(i / 8) * 2, 0}, 1, 0});
    EXPECT_EQ(UnplayableReason(level), c.reason);
}

INSTANTIATE_TEST_SUITE_P(Counts, PlayableTable,
                         testing::Values(PlayableCase{"none", 0, "it holds no tile"},
                                         PlayableCase{"one", 1, "it holds an odd number of tiles (1)"},
                                         PlayableCase{"two", 2, ""},
                                         PlayableCase{"seven", 7, "it holds an odd number of tiles (7)"},
                                         PlayableCase{"144", 144, ""}),
                         [](const testing::TestParamInfo<PlayableCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

struct DamagedCase
{
    const char* name;
    const char* text; // null: no file at all
    size_t tiles;
    const char* line; // part of the console line that reports it
};

// Holds no manager, unlike the fixture above; the test body makes its own once the damaged file,
// if there is one, is in place.
class DamagedLevelTable : public testing::TestWithParam<DamagedCase>
{
  protected:
    qeltest::FilesFixture files;
    QEL::CLog log;
};

TEST_P(DamagedLevelTable, ReportsOnTheConsoleAndKeepsWhatCanBeRead)
{
    const DamagedCase& c = GetParam();
    if (c.text)
        files.Disk("xml/levels/3/7.xml", c.text);
    QEL::CResourceManager cache(files.Open(), log);
    MahjongLevel level;
    qeltest::ConsoleCapture console;
    // The result is left unchecked because the cases run from a file that is absent to one with a
    // single bad object; what counts is the tiles kept and the line printed.
    ReadMahjongLevel(cache, 3, 7, level);
    EXPECT_EQ(level.tiles.size(), c.tiles);
    EXPECT_NE(console.Text().find(c.line), std::string::npos) << console.Text();
}

// How much is lost depends on where the damage lies. Broken XML loses the whole file, even the
// complete object before the break. A bad value in an object costs that object alone, and a bad
// number on the root costs no tile. A missing type or suit gets a default, but one out of range
// skips the object, as does a missing column or floor. Objects are numbered from 0 in the
// messages. The lowest int makes sure that the board check copes with the extreme value and prints
// it in full.
const DamagedCase kDamagedCases[] = {
    {"no file", nullptr, 0, "xml/levels/3/7.xml has no \"tiles\" root"},
    {"empty file", "", 0, "has no \"tiles\" root"},
    {"another root", R"(<level><object x="2" y="2" floor="0"/></level>)", 0, "has no \"tiles\" root"},
    {"truncated", R"(<tiles><object x="2" y="2" floor="0"/><object x="4" y)", 0, "has no \"tiles\" root"},
    {"no objects", R"(<tiles distance="3"/>)", 0, "xml/levels/3/7.xml holds no tiles"},
    {"text numbers", R"(<tiles><object x="two" y="2" floor="0"/><object x="4" y="2" floor="0"/></tiles>)", 1,
     "object 0: \"x\" is no number: \"two\""},
    {"text in the root", R"(<tiles distance="far"><object x="4" y="2" floor="0"/></tiles>)", 1,
     "\"distance\" is no number"},
    {"column 31", R"(<tiles><object x="31" y="2" floor="0"/><object x="4" y="2" floor="0"/></tiles>)", 1,
     "xml/levels/3/7.xml, object 0 lies off the board"},
    {"row 19", R"(<tiles><object x="4" y="2" floor="0"/><object x="4" y="19" floor="0"/></tiles>)", 1,
     "object 1 lies off the board"},
    {"floor 20", R"(<tiles><object x="4" y="2" floor="20"/></tiles>)", 0, "object 0 lies off the board"},
    {"negative column", R"(<tiles><object x="-2" y="2" floor="0"/></tiles>)", 0, "object 0 lies off the board"},
    {"lowest int", R"(<tiles><object x="-2147483648" y="2" floor="0"/></tiles>)", 0,
     "object 0 lies off the board (-2147483648, 2, floor 0): skipped"},
    {"no column", R"(<tiles><object y="2" floor="0"/><object x="4" y="2" floor="0"/></tiles>)", 1,
     "object 0 names no \"x\": skipped"},
    {"no floor", R"(<tiles><object x="4" y="2"/></tiles>)", 0, "object 0 names no \"floor\": skipped"},
    {"type 4", R"(<tiles><object x="4" y="2" floor="0" type="4"/></tiles>)", 0,
     "object 0 has the type 4, not 1 to 3: skipped"},
    {"type -1", R"(<tiles><object x="4" y="2" floor="0" type="-1"/></tiles>)", 0, "has the type -1, not 1 to 3"},
    {"suit 50", R"(<tiles><object x="4" y="2" floor="0" suit="50"/><object x="8" y="2" floor="0"/></tiles>)", 1,
     "object 0 has the suit 50, not 0 to 49: skipped"},
    {"suit -1", R"(<tiles><object x="4" y="2" floor="0" suit="-1"/></tiles>)", 0, "has the suit -1, not 0 to 49"},
};

INSTANTIATE_TEST_SUITE_P(Files, DamagedLevelTable, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });
} // namespace
