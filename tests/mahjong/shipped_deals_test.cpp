/*
 * Loads each of the 120 shipped level files from the source tree, lays it out as tiles and has the
 * shared path builder deal it 20 times in each of the two modes. Each deal starts from a fresh
 * copy of the layout and from its own seed, so a failure can be repeated. The builder is then
 * asked whether it fell back on the random deal, and the dealt tiles are compared with the layout
 * they came from.
 */
#include "mahjong/CPathBuilder.h"
#include "mahjong/MahjongLevelFile.h"

#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr int kPacks = 6;
constexpr int kLevelsInPack = 20;
constexpr int kDealsPerMode = 20;

struct LevelCase
{
    int pack, level;
};

std::vector<LevelCase> AllLevels()
{
    std::vector<LevelCase> cases;
    for (int pack = 1; pack <= kPacks; ++pack)
        for (int level = 1; level <= kLevelsInPack; ++level)
            cases.push_back({pack, level});
    return cases;
}

class ShippedDealTable : public testing::TestWithParam<LevelCase>
{
};

// Every shipped level is dealt, in both modes and whatever the seed, by playing it backwards: never by the
// random deal, which may leave a level that cannot be cleared.
TEST_P(ShippedDealTable, IsDealtWithoutTheRandomDeal)
{
    const LevelCase& c = GetParam();
    const std::string path = MahjongLevelPath(c.pack, c.level);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((std::string(QEL_SOURCE_DIR) + "/Resources/" + path).c_str())) << path;
    MahjongLevel level;
    ASSERT_TRUE(ParseMahjongLevel(document.document_element(), path, level));
    MahjongBoard board;
    const std::vector<DealTile> tiles = DealTilesOfLevel(level, CellGeometry(), board);
    CPathBuilder& builder = CPathBuilder::GetInstance();
    for (bool relaxed : {false, true})
        for (int deal = 0; deal < kDealsPerMode; ++deal)
        {
            // No two deals share a seed: pack 1, level 1 uses 1040 to 1079, and level 2 starts at
            // 1080. More than 20 deals per mode would make neighbouring levels overlap.
            std::srand(static_cast<unsigned>(c.pack * 1000 + c.level * 40 + deal * 2 + relaxed));
            // Build writes the suits into this copy; the untouched layout is needed for the
            // comparison below.
            std::vector<DealTile> dealt = tiles;
            std::string console;
            {
                // The capture ends with this block, so its text is copied out first for the
                // failure message.
                qeltest::ConsoleCapture capture;
                builder.Build(dealt, board, static_cast<float>(level.distance), relaxed, true, false);
                console = capture.Text();
            }
            ASSERT_FALSE(builder.UsedRandomDeal()) << (relaxed ? "relaxed" : "normal") << " deal " << deal << "\n"
                                                   << console;
            for (size_t i = 0; i < dealt.size(); ++i)
            {
                // Suit 0 in the layout asks the deal for a face, so none may remain; any other
                // suit was fixed by the level and must survive.
                ASSERT_NE(dealt[i].suit, 0) << "tile " << i;
                if (tiles[i].suit != 0)
                {
                    ASSERT_EQ(dealt[i].suit, tiles[i].suit) << "fixed tile " << i;
                }
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Packs, ShippedDealTable, testing::ValuesIn(AllLevels()),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             return qeltest::CaseName(info.index, "pack " + std::to_string(info.param.pack) +
                                                                      " level " + std::to_string(info.param.level));
                         });
} // namespace
