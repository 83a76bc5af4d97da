#pragma once
// Nonograms levels that break one rule of the level check each, written as rows of level colour letters ("a" the
// first of the level's colours, "." empty) over one small palette: the same table drives the pure check and the
// level tool.

#include "Color.h"

#include <string>
#include <vector>

struct NonogramsLevel;

namespace qeltest
{
struct BadNonogramsLevel
{
    const char* name;
    std::vector<std::string> rows;
    // The level's palette indexes, separated by spaces.
    std::string colors;
    // A line the check tells of the level.
    std::string problem;
    // The game itself refuses to play it.
    bool refusesPlay;
};

// Six colours, the last one the first one again.
const std::vector<std::string>& NonogramsTablePaletteTexts();
std::vector<QEL::Color> NonogramsTablePalette();
// A five by five boat in one colour, a level that passes every rule.
const std::vector<std::string>& NonogramsBoatRows();
const std::vector<BadNonogramsLevel>& BadNonogramsLevels();
// The level the rows and colours make, as the level file reader would give it.
NonogramsLevel NonogramsLevelOfRows(const std::vector<std::string>& rows, const std::string& colors);
} // namespace qeltest
