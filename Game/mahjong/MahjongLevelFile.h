#pragma once
// The mahjong level file: a "tiles" root with the deal distance and the two step targets, and one "object" per
// tile with its cell, type and (when the designer fixed it) suit. The game, the tester and the editor read it.

#include "MahjongBoard.h"
#include "shell/LevelNumber.h"

#include <string>
#include <vector>

namespace pugi
{
class xml_node;
}

namespace QEL
{
class CResourceManager;
}

struct LevelTile
{
    TileCell cell;
    int type = 1;
    int suit = 0;
};

struct MahjongLevel
{
    int distance = 0;
    int minStepTask = 0;
    int maxStepTask = 0;
    // Whether the file names the step targets at all (the editor leaves an absent one's field empty).
    bool minStepTaskGiven = false;
    bool maxStepTaskGiven = false;
    // In document order: a tile's index is its position here.
    std::vector<LevelTile> tiles;
};

// "xml/levels/temp.xml" when the pack or the level is -1 (the editor's work), else "xml/levels/<pack>/<level>.xml".
std::string MahjongLevelPath(int pack, int level);

// Reads the root "tiles" of a level document. Objects whose cell lies off the board, or whose numbers cannot be
// read, are skipped with a console line naming the file and the object's number, so the kept tiles are numbered
// without gaps. False, with a console line, when there is no "tiles" root.
bool ParseMahjongLevel(const pugi::xml_node& root, const std::string& fileName, MahjongLevel& level);

// The level's document from the resource cache (unused resources freed first, so an edited file is read fresh).
// False when it cannot be read; the level is then left empty.
bool ReadMahjongLevel(QEL::CResourceManager& resources, int pack, int levelNumber, MahjongLevel& level);
