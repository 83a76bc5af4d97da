// The shipped pack 1 pictures as the level builder made them from their recipes, read back as the field reads them.
#include "nonograms/NonogramsLevelFile.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace
{
// One expected picture: `rows` runs top down with a character per cell, "." for empty, "a" for the
// level's first colour and "b" for its second. `colours` is how many colours the level file must
// list.
struct ShippedLevel
{
    int level;
    std::vector<std::string> rows;
    int colours;
};

const ShippedLevel kShipped[] = {
    {1, {".....", "...aa", "..aa.", ".aaa.", "aaaaa"}, 1},
    {2, {".aaa.", ".aaa.", "aaaaa", "..b..", ".aaa."}, 2},
    {3, {"..a..", ".aaa.", ".aaa.", "aaaaa", "aaaaa", "aaaaa", ".aaa.", "..b..", "..b..", ".bbb."}, 2},
};

TEST(ShippedNonograms, PackOneLevelsOneToThreeArePicturedExactlyWithThreeLives)
{
    pugi::xml_document paletteDocument, balanceDocument;
    ASSERT_TRUE(paletteDocument.load_file(qeltest::BuiltResourcesPath(kNonogramsPalettePath).c_str()));
    ASSERT_TRUE(balanceDocument.load_file(qeltest::BuiltResourcesPath(kNonogramsBalancePath).c_str()));
    const std::vector<QEL::Color> palette = ParseNonogramsPalette(paletteDocument.document_element());
    EXPECT_GE(palette.size(), 20u);
    for (const ShippedLevel& shipped : kShipped)
    {
        SCOPED_TRACE(shipped.level);
        const std::string path = NonogramsLevelPath(1, shipped.level);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(qeltest::BuiltResourcesPath(path).c_str()));
        NonogramsLevel level;
        ASSERT_TRUE(ParseNonogramsLevel(document, path, level));
        const NonogramsBalance balance = ParseNonogramsBalance(balanceDocument.child("packs"), 1, shipped.level);
        EXPECT_EQ(balance.lives, 3);
        // Checked before the cells, because the letters below are positions in this list.
        ASSERT_EQ(static_cast<int>(level.colors.size()), shipped.colours);
        const NonogramsPicture picture = ResolveNonogramsPicture(level, palette, balance.backColorId, path);
        // The height must match before the loop, which uses y as an index into the expected rows.
        ASSERT_EQ(picture.height, static_cast<int>(shipped.rows.size()));
        ASSERT_EQ(picture.width, 5);
        for (int y = 0; y < picture.height; ++y)
        {
            std::string row;
            for (int x = 0; x < picture.width; ++x)
            {
                // A cell holds a palette id, not a position, so it is looked up in the level's own
                // list. In level 2 the cell (2, 3) holds the id at position 1, and 'a' + 1 gives
                // "b". An empty cell's -1 leaves the ".", as does an id missing from the list.
                const int id = picture.ColorAt(x, y);
                char cell = '.';
                for (size_t c = 0; c < level.colors.size(); ++c)
                    if (id != -1 && id == level.colors[c])
                        cell = char('a' + c);
                row += cell;
            }
            EXPECT_EQ(row, shipped.rows[size_t(y)]) << "row " << y;
        }
    }
}
} // namespace
