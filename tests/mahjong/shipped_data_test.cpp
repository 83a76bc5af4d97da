/*
 * Checks the level files and tile images in the resources directly, without opening a scene. Each
 * level is parsed, its tiles are placed on a board, and its counts, pairing and free tiles are
 * tested against fixed bounds. Two further tests look at the tutorial level and at the size of the
 * last pack's levels. The last table compares each tile set's image files with the entries of its
 * atlas, so a change to one must be matched in the other.
 */
#include "mahjong/CBaseTile.h"
#include "mahjong/MahjongLevelFile.h"

#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <string>

namespace
{
// With the constant below this gives 6 x 20 = 120 level cases; a level file outside these ranges
// is not tested.
constexpr int kPacks = 6;
constexpr int kLevelsInPack = 20;

struct LevelCase
{
    int pack, level;
};

class ShippedLevelTable : public testing::TestWithParam<LevelCase>
{
};

// Every shipped level reads without a console line, lies on the board with no two tiles in one place, has an even
// count, gold and fixed faces that can all be paired, and grows with its pack.
TEST_P(ShippedLevelTable, ReadsCleanlyAndPairsUp)
{
    const LevelCase& c = GetParam();
    const std::string path = MahjongLevelPath(c.pack, c.level);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((std::string(QEL_SOURCE_DIR) + "/Resources/" + path).c_str())) << path;
    MahjongLevel level;
    // Capturing starts after the file is loaded, so the text holds what the parser prints.
    qeltest::ConsoleCapture console;
    ASSERT_TRUE(ParseMahjongLevel(document.document_element(), path, level));
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(document.document_element().attribute("pack").as_int(), c.pack);
    EXPECT_EQ(document.document_element().attribute("level").as_int(), c.level);

    const size_t count = level.tiles.size();
    EXPECT_EQ(count % 2, 0u);
    EXPECT_GE(count, 36u);
    EXPECT_LE(count, 144u);
    EXPECT_GE(level.distance, 0);
    EXPECT_LE(level.distance, 300);
    EXPECT_LE(level.minStepTask, level.maxStepTask);
    MahjongBoard board;
    int gold = 0, highest = 0, free = 0;
    std::map<int, int> groups; // pairing group of each fixed face -> count
    for (size_t i = 0; i < count; ++i)
    {
        const LevelTile& tile = level.tiles[i];
        EXPECT_TRUE(tile.type >= 1 && tile.type <= 3);
        // The cell is checked before it is filled, because Set would put the new index in place of
        // an earlier one and hide the duplicate.
        EXPECT_EQ(board.At(tile.cell.column, tile.cell.row, tile.cell.floor), kNoTile) << "cell used twice";
        board.Set(tile.cell.column, tile.cell.row, tile.cell.floor, int(i));
        gold += tile.type == 3 ? 1 : 0;
        highest = std::max(highest, tile.cell.floor);
        if (tile.suit == 0)
            continue;
        // Seasons and flowers pair within their group, marks crosswise: count each pairing class.
        int group = tile.suit;
        // Members of these groups need not be equal to pair: suits 36 and 38 both count under 35
        // and give a balance of 2.
        if (tile.suit >= 35 && tile.suit <= 38)
            group = 35;
        else if (tile.suit >= 39 && tile.suit <= 42)
            group = 39;
        else if (tile.suit >= 44)
            group = 44 + (tile.suit - 44) % 3;
        // The marks fall into three classes, 44 with 47, 45 with 48 and 46 with 49, and the upper
        // three count as -1. A 44 and a 47 cancel to 0, while two 44s give 2 and fail, since a
        // mark pairs only with its counterpart. Other groups simply count up and must end even.
        groups[group] += tile.suit >= 47 ? -1 : 1;
    }
    // This needs a second pass: whether a tile is free depends on its neighbours, so the board
    // must be complete first.
    for (const LevelTile& tile : level.tiles)
        free += IsTileFree(board, tile.cell) ? 1 : 0;
    for (const auto& [group, balance] : groups)
        if (group >= 44)
            EXPECT_EQ(balance, 0) << "mark " << group << " without its partner";
        else
            EXPECT_EQ(balance % 2, 0) << "fixed face " << group << " without a partner";
    EXPECT_GE(gold, 2);
    EXPECT_LE(gold, 12);
    EXPECT_LE(highest, 4);
    EXPECT_GE(free, 2) << "nothing to take at the start";
    if (c.pack >= 3)
    {
        // The key remains in the map when its balance is 0, so this finds a 44 and 47 pair even
        // though the two cancel out.
        EXPECT_GT(groups.count(44), 0u) << "packs from the third have mark pairs";
    }
}

std::vector<LevelCase> AllLevels()
{
    std::vector<LevelCase> levels;
    for (int pack = 1; pack <= kPacks; ++pack)
        for (int level = 1; level <= kLevelsInPack; ++level)
            levels.push_back({pack, level});
    return levels;
}

INSTANTIATE_TEST_SUITE_P(Packs, ShippedLevelTable, testing::ValuesIn(AllLevels()),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             // The pack and level go into the name, so a failing case points to
                             // its file.
                             return qeltest::CaseName(info.index, "pack " + std::to_string(info.param.pack) +
                                                                      " level " + std::to_string(info.param.level));
                         });

TEST(ShippedLevels, TheFirstLevelHoldsTheTutorialsLessons)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((std::string(QEL_SOURCE_DIR) + "/Resources/xml/levels/1/1.xml").c_str()));
    MahjongLevel level;
    ASSERT_TRUE(ParseMahjongLevel(document.document_element(), "1/1", level));
    // Gives -1 when no tile stands in the cell, which differs from 0, the suit of a tile without a
    // fixed face.
    const auto suitAt = [&](int column, int row, int floor) {
        for (const LevelTile& tile : level.tiles)
            if (tile.cell == TileCell{column, row, floor})
                return tile.suit;
        return -1;
    };
    EXPECT_EQ(level.tiles.size(), 36u);
    EXPECT_NE(suitAt(0, 10, 1), 0);
    EXPECT_EQ(suitAt(0, 10, 1), suitAt(6, 10, 1));
    EXPECT_NE(suitAt(20, 10, 1), 0);
    EXPECT_EQ(suitAt(20, 10, 1), suitAt(24, 10, 1));
    // The two lesson pairs must differ, or a tile of one could be matched with a tile of the
    // other.
    EXPECT_NE(suitAt(0, 10, 1), suitAt(20, 10, 1));
    int flowers = 0, seasons = 0, gold = 0;
    bool goldAtTheBottomCentre = false;
    for (const LevelTile& tile : level.tiles)
    {
        flowers += tile.suit >= 39 && tile.suit <= 42 ? 1 : 0;
        seasons += tile.suit >= 35 && tile.suit <= 38 ? 1 : 0;
        gold += tile.type == 3 ? 1 : 0;
        // Once set, the flag stays set, so the position of the gold tile in the list does not
        // matter.
        goldAtTheBottomCentre = goldAtTheBottomCentre || (tile.type == 3 && tile.cell == TileCell{12, 11, 0});
    }
    EXPECT_EQ(flowers, 2);
    EXPECT_EQ(seasons, 2);
    EXPECT_EQ(gold, 4);
    EXPECT_TRUE(goldAtTheBottomCentre);
}

TEST(ShippedLevels, TheLastPackHasAFiveFloorLevelOfAHundredAndFortyFourTiles)
{
    int fiveFloors = 0;
    size_t largest = 0;
    for (int level = 1; level <= kLevelsInPack; ++level)
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(
            (std::string(QEL_SOURCE_DIR) + "/Resources/" + MahjongLevelPath(6, level)).c_str()));
        MahjongLevel parsed;
        ParseMahjongLevel(document.document_element(), "6", parsed);
        int highest = 0;
        for (const LevelTile& tile : parsed.tiles)
            highest = std::max(highest, tile.cell.floor);
        // Floors count from 0, so a highest floor of 4 means five floors.
        fiveFloors += highest == 4 ? 1 : 0;
        largest = std::max(largest, parsed.tiles.size());
    }
    EXPECT_GT(fiveFloors, 0);
    // 144 is also the upper bound in the level table, so the largest level of this pack must reach
    // it exactly.
    EXPECT_EQ(largest, 144u);
}

class TileSetTable : public testing::TestWithParam<int>
{
};

TEST_P(TileSetTable, HasItsFiftyFiveImagesAndItsAtlas)
{
    const int set = GetParam();
    const std::filesystem::path resources = QEL_RESOURCES_DIR;
    std::vector<std::string> files = {"bone_normal.png", "bone_silver.png", "bone_gold.png",
                                      "shadow.png",      "active_light.png", "hint.png"};
    for (int suit = 1; suit <= 49; ++suit)
        files.push_back(TileFaceFile(suit));
    // Six shared images and 49 faces make 55; the same total is expected of the atlas at the end.
    EXPECT_EQ(files.size(), 55u);
    pugi::xml_document atlas;
    ASSERT_TRUE(atlas.load_file((resources / ("atlases/tiles_" + std::to_string(set) + ".xml")).c_str()));
    // In pugixml a missing child gives an empty node that can still be queried, so a wrong atlas
    // structure shows up as a failed id comparison and not as a crash.
    const pugi::xml_node texture = atlas.child("QELTexturePacker").child("texture");
    EXPECT_EQ(std::string(texture.attribute("id").as_string()), "tiles_" + std::to_string(set) + ".png");
    EXPECT_TRUE(std::filesystem::exists(resources / "atlases" / texture.attribute("id").as_string()));
    for (const std::string& file : files)
    {
        const std::string path = TileImagePath(set, file);
        EXPECT_TRUE(std::filesystem::exists(resources / path)) << path;
        const pugi::xml_node image = texture.child("images").find_child_by_attribute("image", "id", path.c_str());
        // The test stops here on a missing entry, since an empty node would only report sizes of 0
        // below.
        ASSERT_TRUE(image) << path << " is not in the atlas";
        // The file name decides the expected size: names that begin with a digit from 1 to 9 or
        // with mark_ are 62 by 88, and the rest, such as bone_gold.png and shadow.png, are 68 by
        // 94.
        const bool face = file[0] >= '1' && file[0] <= '9';
        const bool mark = file.rfind("mark_", 0) == 0;
        EXPECT_EQ(image.attribute("bwidth").as_int(), face || mark ? 62 : 68) << path;
        EXPECT_EQ(image.attribute("bheight").as_int(), face || mark ? 88 : 94) << path;
    }
    // The loop shows that each expected image is present; the exact count shows that the atlas
    // holds no others.
    EXPECT_EQ(std::distance(texture.child("images").children("image").begin(),
                            texture.child("images").children("image").end()),
              55);
}

INSTANTIATE_TEST_SUITE_P(Sets, TileSetTable, testing::Values(1, 2), [](const testing::TestParamInfo<int>& info) {
    return "set_" + std::to_string(info.param);
});
} // namespace
