#pragma once
// The level file as the level editor and the level generator write it: the root "tiles" with the pack, the level,
// the distance and the two step targets, then one "object" per tile in the editor's order of the cells.

#include "MahjongLevelFile.h"

#include <vector>

namespace pugi
{
class xml_document;
}

void BuildMahjongLevelDocument(pugi::xml_document& document, int pack, int level, int distance, int minSteps,
                               int maxSteps, std::vector<LevelTile> tiles);
