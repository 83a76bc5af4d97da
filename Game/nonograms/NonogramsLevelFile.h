#pragma once
// The nonograms data files: the shared palette, the balance table (lives and background colour of each level)
// and the level file (the picture's cells, the level's few palette colours and the cells tinted without being part
// of the picture), and the picture they make together. Read through the resource cache, never written.

#include "Color.h"

#include <string>
#include <vector>

namespace pugi
{
class xml_node;
class xml_document;
} // namespace pugi

namespace QEL
{
class CResourceManager;
}

// The grid sides a level may have, for the game and the level check alike: from one cell to the most the screen
// and the clue panels hold.
constexpr int kNonogramsMinSide = 1;
constexpr int kNonogramsMaxSide = 25;
bool IsNonogramsSideAccepted(int side);
// What the game and the level check say of a side it does not take.
std::string NonogramsSideRule();

struct NonogramsCellEntry
{
    int x = 0;
    int y = 0;
    // A level colour index for the picture's cells, a palette index for back cells.
    int color = 0;
};

struct NonogramsLevel
{
    int width = 0;
    int height = 0;
    // Palette indexes, in the order of the file's "colors" list.
    std::vector<int> colors;
    std::vector<NonogramsCellEntry> cells;
    std::vector<NonogramsCellEntry> backCells;
};

struct NonogramsBalance
{
    int lives = 0;
    int backColorId = -1;
    // The table has an entry for the level.
    bool found = false;
};

// The solved picture, column by column (index x * height + y).
struct NonogramsPicture
{
    int width = 0;
    int height = 0;
    // Palette index of the cell in the picture; -1 for a cell outside it.
    std::vector<int> colorIds;
    // The tint of each cell's picture image.
    std::vector<QEL::Color> imageColors;

    int ColorAt(int x, int y) const { return colorIds[size_t(x) * size_t(height) + size_t(y)]; }
    QEL::Color ImageColorAt(int x, int y) const { return imageColors[size_t(x) * size_t(height) + size_t(y)]; }
    bool HasColoredCell() const;
};

std::string NonogramsLevelPath(int pack, int level);
constexpr const char* kNonogramsPalettePath = "xml/levels_nonograms/colors.xml";
constexpr const char* kNonogramsBalancePath = "xml/levels_nonograms/balance.xml";

// The first element child whose "id" text is the plain decimal number; an empty node without one.
pugi::xml_node FindNonogramsElementById(const pugi::xml_node& parent, int id);
// Every "color" child of the document element, in order; an unreadable colour text gives what the colour parser
// makes of it.
std::vector<QEL::Color> ParseNonogramsPalette(const pugi::xml_node& root);
// The level element of the "packs" table whose pack and level "id" texts are the plain decimal numbers; without
// one, no lives and no background colour.
NonogramsBalance ParseNonogramsBalance(const pugi::xml_node& packs, int pack, int level);
// The level document's "cells", "colors" and "back_cells". False, with a console line, when "cells" is missing or
// its width or height is not an accepted side: the level is then empty.
bool ParseNonogramsLevel(const pugi::xml_document& document, const std::string& fileName, NonogramsLevel& level);
// The picture of a level: the cells with their level colours, then the back cells, then the background colour on
// every empty cell. Entries outside the grid, the level's colours or the palette are skipped with a console line.
// A level none of whose cells is left has nothing to find and cannot be played. Quiet: no console lines.
NonogramsPicture ResolveNonogramsPicture(const NonogramsLevel& level, const std::vector<QEL::Color>& palette,
                                         int backColorId, const std::string& fileName, bool quiet = false);
// The console line of a level whose picture has no cell left.
void ReportNoPictureLeft(const std::string& fileName);

// The same files through the resource cache, each given back once read. A missing or damaged file leaves the
// default (an empty palette, no lives, an empty level) with a console line.
std::vector<QEL::Color> ReadNonogramsPalette(QEL::CResourceManager& resources);
NonogramsBalance ReadNonogramsBalance(QEL::CResourceManager& resources, int pack, int level);
// False when the file is missing, unreadable or its grid is not accepted: the level cannot be played.
bool ReadNonogramsLevel(QEL::CResourceManager& resources, int pack, int levelNumber, NonogramsLevel& level);
// The level file read and its picture made with the palette: false, with a console line, when the file cannot be
// read or no cell of its picture is left to find.
bool IsNonogramsLevelPlayable(QEL::CResourceManager& resources, int pack, int levelNumber);
