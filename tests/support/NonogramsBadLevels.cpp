/*
 * Holds a table of faulty nonogram levels and turns its rows of letters into level data. A colour
 * passes through two steps: a letter picks a position in the level's colour list, and the number
 * there picks a palette entry. The tables are built on their first use and live until the program
 * ends, so the references handed out stay valid.
 */
#include "support/NonogramsBadLevels.h"

#include "nonograms/NonogramsLevelFile.h"

#include <sstream>

namespace qeltest
{
namespace
{
// Height comes first here, while the problem texts below give the width first.
std::vector<std::string> Blank(size_t height, size_t width) { return std::vector<std::string>(height, std::string(width, '.')); }

std::vector<std::string> SevenCluesOnAColumn()
{
    std::vector<std::string> rows = Blank(15, 5);
    // Rows 0, 2, 4, 6, 8, 10 and 12 get a cell in column 0. The blank row between two cells keeps
    // them apart, which makes seven clues of one cell.
    for (size_t y = 0; y < 13; y += 2)
        rows[y] = "a....";
    return rows;
}
} // namespace

const std::vector<std::string>& NonogramsTablePaletteTexts()
{
    // Entries 0 and 5 must stay equal: the "0 5" level below relies on two different indexes
    // giving one colour.
    static const std::vector<std::string> texts = {"#FFFF0000", "#FF00FF00", "#FF0000FF",
                                                   "#FFFFFF00", "#FF00FFFF", "#FFFF0000"};
    return texts;
}

std::vector<QEL::Color> NonogramsTablePalette()
{
    std::vector<QEL::Color> palette;
    for (const std::string& text : NonogramsTablePaletteTexts())
        palette.emplace_back(text);
    return palette;
}

const std::vector<std::string>& NonogramsBoatRows()
{
    static const std::vector<std::string> boat = {".....", "...aa", "..aa.", ".aaa.", "aaaaa"};
    return boat;
}

const std::vector<BadNonogramsLevel>& BadNonogramsLevels()
{
    const std::vector<std::string>& boat = NonogramsBoatRows();
    // The numbers in the problem texts follow from the rows and must change with them. Five rows
    // of 26 letters read as "26 x 5", and the last level's first row has nine letters parted by
    // dots, one more than the 8 its panel holds.
    static const std::vector<BadNonogramsLevel> levels = {
        {"four colours", boat, "1 2 3 4", "4 colours: a level has one to 3", false},
        {"a colour twice", boat, "4 4", "colours 0 and 1 are the same colour", false},
        {"two palette entries of one colour", boat, "0 5", "colours 0 and 1 are the same colour", false},
        // Its cells name a colour the palette lacks, so none of the picture is left.
        {"a colour outside the palette", boat, "9", "colour 9 is not in the palette", true},
        {"no colours", boat, "", "0 colours: a level has one to 3", true},
        {"no coloured cell", Blank(5, 5), "4", "no coloured cell", true},
        {"a side past 25", std::vector<std::string>(5, std::string(26, 'a')), "4",
         "size 26 x 5: each side must be from 1 to 25 cells", true},
        {"thirty rows", std::vector<std::string>(30, "aaaaa"), "4", "size 5 x 30: each side must be from 1 to 25 cells",
         true},
        {"seven clues on a column", SevenCluesOnAColumn(), "4", "column 0 has 7 clues, more than its panel holds (6)",
         false},
        {"nine clues on a row",
         {"a.a.a.a.a.a.a.a.a...", "....................", "....................", "....................",
          "...................."},
         "4",
         "row 0 has 9 clues, more than its panel holds (8)",
         false},
    };
    return levels;
}

NonogramsLevel NonogramsLevelOfRows(const std::vector<std::string>& rows, const std::string& colors)
{
    NonogramsLevel level;
    level.height = static_cast<int>(rows.size());
    // The first row sets the width for the whole level, and no rows at all give 0 x 0.
    level.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    // Empty squares are left out of the cell list. The boat's row 1, "...aa", adds (3, 1) and (4,
    // 1), both with colour 0, as 'a' - 'a' is 0.
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] != '.')
                level.cells.push_back({int(x), int(y), rows[y][x] - 'a'});
    std::istringstream ids(colors);
    // Reading stops at the end or at the first thing that is not a number: "0 5" gives two
    // colours, "" gives none.
    for (int id = 0; ids >> id;)
        level.colors.push_back(id);
    return level;
}
} // namespace qeltest
