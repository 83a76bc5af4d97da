/*
 * Fills an XML document with one level in the form that ParseMahjongLevel reads back; saving it is
 * left to the caller.
 */
#include "MahjongLevelWriter.h"

#include <pugixml.hpp>

#include <algorithm>

void BuildMahjongLevelDocument(pugi::xml_document& document, int pack, int level, int distance, int minSteps,
                               int maxSteps, std::vector<LevelTile> tiles)
{
    // The tiles came by value, so the caller's order is untouched. This order becomes the tiles'
    // numbering on the next read.
    std::sort(tiles.begin(), tiles.end(),
              [](const LevelTile& a, const LevelTile& b) { return ComesBeforeInEditorOrder(a.cell, b.cell); });
    // Emptied first, so that a reused document does not end up with two roots.
    document.reset();
    pugi::xml_node root = document.append_child("tiles");
    root.append_attribute("pack") = pack;
    root.append_attribute("level") = level;
    root.append_attribute("distance") = distance;
    root.append_attribute("min_step_task") = minSteps;
    root.append_attribute("max_step_task") = maxSteps;
    for (const LevelTile& tile : tiles)
    {
        pugi::xml_node object = root.append_child("object");
        object.append_attribute("x") = tile.cell.column;
        object.append_attribute("y") = tile.cell.row;
        object.append_attribute("floor") = tile.cell.floor;
        object.append_attribute("type") = tile.type;
        object.append_attribute("suit") = tile.suit;
    }
}
