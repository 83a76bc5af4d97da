#include "MahjongLevelFile.h"

#include "CResourceManager.h"
#include "CXMLResource.h"
#include "ConsoleOutput.h"

#include <pugixml.hpp>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

std::string MahjongLevelPath(int pack, int level)
{
    if (pack == -1 || level == -1)
        return "xml/levels/temp.xml";
    return "xml/levels/" + std::to_string(pack) + "/" + std::to_string(level) + ".xml";
}

namespace
{
bool ReadNumber(const pugi::xml_node& element, const char* name, int& value, const std::string& where)
{
    if (ParseLevelNumber(element.attribute(name).as_string(), value))
        return true;
    QEL::ConsoleError(where + ": \"" + name + "\" is no number: \"" + element.attribute(name).as_string() + "\"");
    return false;
}
} // namespace

bool ParseMahjongLevel(const pugi::xml_node& root, const std::string& fileName, MahjongLevel& level)
{
    level = MahjongLevel();
    if (!root || std::string(root.name()) != "tiles")
    {
        QEL::ConsoleError("Mahjong level " + fileName + " has no \"tiles\" root: no tiles");
        return false;
    }
    ReadNumber(root, "distance", level.distance, fileName);
    ReadNumber(root, "min_step_task", level.minStepTask, fileName);
    ReadNumber(root, "max_step_task", level.maxStepTask, fileName);
    level.minStepTaskGiven = bool(root.attribute("min_step_task"));
    level.maxStepTaskGiven = bool(root.attribute("max_step_task"));
    int number = 0;
    for (const pugi::xml_node& object : root.children("object"))
    {
        const std::string where = "Mahjong level " + fileName + ", object " + std::to_string(number++);
        LevelTile tile;
        const bool readable = ReadNumber(object, "x", tile.cell.column, where) &&
                              ReadNumber(object, "y", tile.cell.row, where) &&
                              ReadNumber(object, "floor", tile.cell.floor, where) &&
                              ReadNumber(object, "type", tile.type, where) && ReadNumber(object, "suit", tile.suit, where);
        if (!readable)
        {
            QEL::ConsoleError(where + " skipped");
            continue;
        }
        if (!IsOnBoard(tile.cell))
        {
            QEL::ConsoleError(where + " lies off the board (" + std::to_string(tile.cell.column) + ", " +
                              std::to_string(tile.cell.row) + ", floor " + std::to_string(tile.cell.floor) +
                              "): skipped");
            continue;
        }
        level.tiles.push_back(tile);
    }
    if (number == 0)
        QEL::ConsoleError("Mahjong level " + fileName + " holds no tiles");
    return true;
}

bool ReadMahjongLevel(QEL::CResourceManager& resources, int pack, int levelNumber, MahjongLevel& level)
{
    level = MahjongLevel();
    resources.ReleaseUnused();
    const std::string path = MahjongLevelPath(pack, levelNumber);
    QEL::IResource* resource = resources.GetResource(path);
    auto* xml = dynamic_cast<QEL::CXMLResource*>(resource);
    const bool read = xml && ParseMahjongLevel(xml->GetDocument().document_element(), path, level);
    if (resource)
        resource->Release();
    return read;
}
