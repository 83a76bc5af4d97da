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
class CGameApplication;
class CResourceManager;
} // namespace QEL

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

// Reads the root "tiles" of a level document. Objects that cannot be tiles are skipped, with a console line naming
// the file, the object's number and why: a number that cannot be read, no "x", "y" or "floor", a cell off the
// board, a type outside 1-3, a suit outside 0-49, a tile overlapping an earlier one on its floor; past the board's
// cell count objects are only counted. So the kept tiles are numbered without gaps. A missing type reads as an
// ordinary tile, a missing suit as blank, each said once for the file. False, with a console line, when there is
// no "tiles" root.
bool ParseMahjongLevel(const pugi::xml_node& root, const std::string& fileName, MahjongLevel& level);

// The level's document from the resource cache (unused resources freed first, so an edited file is read fresh).
// False when it cannot be read; the level is then left empty.
bool ReadMahjongLevel(QEL::CResourceManager& resources, int pack, int levelNumber, MahjongLevel& level);
// The level as the editor wrote it: the file on the disk under the resources folder when there is one (a pack
// would hold the level as it was before), else as ReadMahjongLevel reads it.
bool ReadWrittenMahjongLevel(const std::string& resourcesFolder, QEL::CResourceManager& resources, int pack,
                             int levelNumber, MahjongLevel& level);
// The same under the application's resources folder, through its cache.
bool ReadWrittenMahjongLevel(QEL::CGameApplication& application, int pack, int levelNumber, MahjongLevel& level);

// Why the level cannot be played, or empty when it can: no tile at all, or an odd number of them, which always
// leaves one without a partner.
std::string UnplayableReason(const MahjongLevel& level);
