#include "mahjong/MahjongLevelFile.h"

#include "services/files/FilesFixture.h"
#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include "CLog.h"
#include "CResourceManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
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
    int value = 99;
    EXPECT_EQ(ParseLevelNumber(c.text, value), c.readable) << "\"" << c.text << "\"";
    EXPECT_EQ(value, c.value) << "\"" << c.text << "\"";
}

const NumberCase kNumberCases[] = {
    {"12", true, 12},      {"0x2C", true, 44},  {"0X2c", true, 44},  {" -3", true, -3},  {"\t7 ", true, 7},
    {"", true, 0},         {"   ", true, 0},    {"-0x10", true, -16}, {"abc", false, 0}, {"12abc", false, 0},
    {"0x", false, 0},      {"-", false, 0},     {"1.5", false, 0},   {"99999999999", false, 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, LevelNumberTable, testing::ValuesIn(kNumberCases),
                         [](const testing::TestParamInfo<NumberCase>& info) {
                             return qeltest::CaseName(info.index, info.param.text);
                         });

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
        if (!cache)
            cache = std::make_unique<QEL::CResourceManager>(files.Open(), log);
        return ReadMahjongLevel(*cache, pack, level, out);
    }

    qeltest::FilesFixture files;
    QEL::CLog log;
    std::unique_ptr<QEL::CResourceManager> cache;
};

TEST_F(LevelFileTest, ReadsTheRootValuesAndEveryObjectInOrder)
{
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

TEST_F(LevelFileTest, MissingTargetsReadAsZero)
{
    files.Disk("xml/levels/1/2.xml", R"(<tiles><object x="2" y="2" floor="0"/><object x="4" y="2" floor="0"/></tiles>)");
    MahjongLevel level;
    ASSERT_TRUE(Read(1, 2, level));
    EXPECT_EQ(level.distance, 0);
    EXPECT_EQ(level.minStepTask, 0);
    EXPECT_EQ(level.maxStepTask, 0);
    EXPECT_EQ(level.tiles[0].type, 0);
}

TEST_F(LevelFileTest, PackOrLevelMinusOneReadsTheTestLevel)
{
    files.Disk("xml/levels/temp.xml", R"(<tiles distance="5"><object x="2" y="2" floor="0"/></tiles>)");
    for (const auto& [pack, number] : {std::pair{-1, -1}, std::pair{-1, 3}, std::pair{4, -1}})
    {
        MahjongLevel level;
        ASSERT_TRUE(Read(pack, number, level));
        EXPECT_EQ(level.distance, 5);
    }
}

TEST_F(LevelFileTest, OneCellTwiceGivesTwoTiles)
{
    files.Disk("xml/levels/1/3.xml",
               R"(<tiles><object x="2" y="2" floor="0" suit="5"/><object x="2" y="2" floor="0" suit="6"/></tiles>)");
    MahjongLevel level;
    ASSERT_TRUE(Read(1, 3, level));
    ASSERT_EQ(level.tiles.size(), 2u);
    EXPECT_EQ(level.tiles[1].suit, 6);
}

TEST_F(LevelFileTest, AnEditedFileIsReadAfresh)
{
    files.Disk("xml/levels/temp.xml", R"(<tiles><object x="2" y="2" floor="0"/></tiles>)");
    MahjongLevel level;
    ASSERT_TRUE(Read(-1, -1, level));
    files.Disk("xml/levels/temp.xml", R"(<tiles><object x="2" y="2" floor="0"/><object x="4" y="2" floor="0"/></tiles>)");
    ASSERT_TRUE(Read(-1, -1, level));
    EXPECT_EQ(level.tiles.size(), 2u);
}

struct DamagedCase
{
    const char* name;
    const char* text; // null: no file at all
    size_t tiles;
    const char* line; // part of the console line that reports it
};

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
    ReadMahjongLevel(cache, 3, 7, level);
    EXPECT_EQ(level.tiles.size(), c.tiles);
    EXPECT_NE(console.Text().find(c.line), std::string::npos) << console.Text();
}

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
};

INSTANTIATE_TEST_SUITE_P(Files, DamagedLevelTable, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });
} // namespace
