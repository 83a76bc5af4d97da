/*
 * Turns a level's XML into the tiles and step numbers that the mahjong code works with. One reader
 * goes through the resource cache, the other looks on the disk first, and both end in
 * ParseMahjongLevel, which takes the root's numbers and then checks the objects one at a time. A
 * refused object costs its own tile, not the level. The caller's level is cleared before anything
 * is read into it, so nothing of an earlier level survives a failure.
 */
#include "MahjongLevelFile.h"

#include "CGameApplication.h"
#include "CResourceManager.h"
#include "CXMLResource.h"
#include "ConsoleOutput.h"

#include <pugixml.hpp>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

std::string MahjongLevelPath(int pack, int level)
{
    // One -1 is enough: pack 3 with level -1 is the editor's work too, while 3 and 7 give
    // "xml/levels/3/7.xml".
    if (pack == -1 || level == -1)
        return "xml/levels/temp.xml";
    return "xml/levels/" + std::to_string(pack) + "/" + std::to_string(level) + ".xml";
}

namespace
{
// Past this many, the skipped objects of a file are counted, not named: a junk file stays one screen of lines.
constexpr int kNamedSkips = 20;

bool ReadNumber(const pugi::xml_node& element, const char* name, int& value, const std::string& where)
{
    // An absent attribute reaches the parser as an empty string, so absent and empty are treated
    // alike here; callers that must tell them apart test the attribute itself.
    if (ParseLevelNumber(element.attribute(name).as_string(), value))
        return true;
    QEL::ConsoleError(where + ": \"" + name + "\" is no number: \"" + element.attribute(name).as_string() + "\"");
    return false;
}

// The root's numbers: absent ones read as 0, said once for the designer.
void ReadRoot(const pugi::xml_node& root, const std::string& fileName, MahjongLevel& level)
{
    // The results are not looked at: an unreadable number in the root is reported but does not
    // refuse the level.
    ReadNumber(root, "distance", level.distance, fileName);
    ReadNumber(root, "min_step_task", level.minStepTask, fileName);
    ReadNumber(root, "max_step_task", level.maxStepTask, fileName);
    // Presence is what counts, not readability: min_step_task="abc" is still given.
    level.minStepTaskGiven = bool(root.attribute("min_step_task"));
    level.maxStepTaskGiven = bool(root.attribute("max_step_task"));
    std::string absent;
    for (const char* name : {"distance", "min_step_task", "max_step_task"})
        if (!root.attribute(name))
            absent += std::string(absent.empty() ? "" : ", ") + "\"" + name + "\"";
    if (!absent.empty())
        QEL::ConsoleLog("Mahjong level " + fileName + " names no " + absent + ": 0");
}

// The objects that leave a value to its default, said in one line each for the whole file.
struct Omissions
{
    int types = 0;
    int suits = 0;
};

// Why the object cannot be a tile, or empty; its values are in tile. An object without a type is ordinary, one
// without a suit blank.
std::string ReadObject(const pugi::xml_node& object, const std::string& where, LevelTile& tile, Omissions& omitted)
{
    // Presence is tested before the values are read, because 0 is a valid coordinate and an absent
    // one could not be told from it afterwards.
    for (const char* name : {"x", "y", "floor"})
        if (!object.attribute(name))
            return std::string("names no \"") + name + "\"";
    // Reading stops at the first unreadable number, so an object gets one line about its value,
    // then the caller's line that it is skipped.
    if (!ReadNumber(object, "x", tile.cell.column, where) || !ReadNumber(object, "y", tile.cell.row, where) ||
        !ReadNumber(object, "floor", tile.cell.floor, where) || !ReadNumber(object, "type", tile.type, where) ||
        !ReadNumber(object, "suit", tile.suit, where))
        return "has a value that is no number";
    if (!IsOnBoard(tile.cell))
        return "lies off the board (" + std::to_string(tile.cell.column) + ", " + std::to_string(tile.cell.row) +
               ", floor " + std::to_string(tile.cell.floor) + ")";
    omitted.suits += object.attribute("suit") ? 0 : 1;
    // A written type of 0 is handled as an absent one: both become 1 and are counted.
    if (tile.type == 0)
    {
        ++omitted.types;
        tile.type = 1;
    }
    if (tile.type < 1 || tile.type > 3)
        return "has the type " + std::to_string(tile.type) + ", not 1 to 3";
    if (tile.suit < 0 || tile.suit > kHighestSuit)
        return "has the suit " + std::to_string(tile.suit) + ", not 0 to " + std::to_string(kHighestSuit);
    return {};
}

// The tile of the board that a tile at that cell would overlap on its floor (one within a half-cell), or kNoTile.
int TileOverlapping(const MahjongBoard& board, const TileCell& cell)
{
    // Tiles are two half-cells wide and high, so neighbours one step away overlap: for column 4,
    // row 6 the search covers columns 3 to 5 and rows 5 to 7. For a cell on the board's edge it
    // also asks the board about cells just outside.
    for (int column = cell.column - 1; column <= cell.column + 1; ++column)
        for (int row = cell.row - 1; row <= cell.row + 1; ++row)
            if (const int index = board.At(column, row, cell.floor); index != kNoTile)
                return index;
    return kNoTile;
}
} // namespace

bool ParseMahjongLevel(const pugi::xml_node& root, const std::string& fileName, MahjongLevel& level)
{
    // Cleared before the root is checked, so a false return leaves an empty level too.
    level = MahjongLevel();
    if (!root || std::string(root.name()) != "tiles")
    {
        QEL::ConsoleError("Mahjong level " + fileName + " has no \"tiles\" root: no tiles");
        return false;
    }
    ReadRoot(root, fileName, level);
    // The kept tiles by cell, and the object each came from.
    MahjongBoard placed;
    // Runs parallel to level.tiles. The two numberings part at the first skip: with object 1
    // refused, tiles 0 and 1 come from objects 0 and 2.
    std::vector<int> objectOfTile;
    int number = 0, skipped = 0;
    const int cells = kBoardColumns * kBoardRows * kBoardFloors;
    Omissions omitted;
    for (const pugi::xml_node& object : root.children("object"))
    {
        // The number counts from 1 here and from 0 in the messages. Objects past the cell count
        // are not parsed, which bounds the work on a huge file.
        if (++number > cells)
        {
            ++skipped;
            continue;
        }
        const std::string where = "Mahjong level " + fileName + ", object " + std::to_string(number - 1);
        LevelTile tile;
        std::string refusal = ReadObject(object, where, tile, omitted);
        // The overlap is looked up only for an object not yet refused, as a refused one may have a
        // cell off the board or half read.
        if (const int other = refusal.empty() ? TileOverlapping(placed, tile.cell) : kNoTile; other != kNoTile)
            refusal = "overlaps object " + std::to_string(objectOfTile[size_t(other)]) + " on its floor";
        if (!refusal.empty())
        {
            // With 25 refused objects, 20 get their own line and the closing line counts 5 more.
            if (++skipped <= kNamedSkips)
                QEL::ConsoleError(where + " " + refusal + ": skipped");
            continue;
        }
        // The size before the push is the index that the tile is about to get, so the board must
        // be set first.
        placed.Set(tile.cell.column, tile.cell.row, tile.cell.floor, static_cast<int>(level.tiles.size()));
        objectOfTile.push_back(number - 1);
        level.tiles.push_back(tile);
    }
    if (skipped > kNamedSkips)
        QEL::ConsoleError("Mahjong level " + fileName + ": " + std::to_string(skipped - kNamedSkips) +
                          " more objects skipped (" + std::to_string(skipped) + " of " + std::to_string(number) +
                          "; the board has " + std::to_string(cells) + " cells)");
    if (omitted.types > 0)
        QEL::ConsoleLog("Mahjong level " + fileName + ": " + std::to_string(omitted.types) +
                        " objects name no type: ordinary tiles");
    if (omitted.suits > 0)
        QEL::ConsoleLog("Mahjong level " + fileName + ": " + std::to_string(omitted.suits) +
                        " objects name no suit: blank, dealt");
    // Said when the root has no objects at all; a file whose objects were all refused has had its
    // lines above.
    if (number == 0)
        QEL::ConsoleError("Mahjong level " + fileName + " holds no tiles");
    // True means that a "tiles" root was found, not that the level can be played: UnplayableReason
    // answers that.
    return true;
}

bool ReadMahjongLevel(QEL::CResourceManager& resources, int pack, int levelNumber, MahjongLevel& level)
{
    // Cleared here as well, since the parser does not run when the resource is missing or is no
    // XML.
    level = MahjongLevel();
    resources.ReleaseUnused();
    const std::string path = MahjongLevelPath(pack, levelNumber);
    QEL::IResource* resource = resources.GetResource(path);
    auto* xml = dynamic_cast<QEL::CXMLResource*>(resource);
    const bool read = xml && ParseMahjongLevel(xml->GetDocument().document_element(), path, level);
    // The reference is given back whether or not the cast succeeded, and after the parsing, which
    // reads the resource's own document.
    if (resource)
        resource->Release();
    return read;
}

bool ReadWrittenMahjongLevel(const std::string& resourcesFolder, QEL::CResourceManager& resources, int pack,
                             int levelNumber, MahjongLevel& level)
{
    const std::string name = MahjongLevelPath(pack, levelNumber);
    const std::filesystem::path path = std::filesystem::path(resourcesFolder) / name;
    // With an error code the check answers false on a path it cannot examine, where the other
    // overload would throw.
    std::error_code error;
    if (resourcesFolder.empty() || !std::filesystem::is_regular_file(path, error))
        return ReadMahjongLevel(resources, pack, levelNumber, level);
    level = MahjongLevel();
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    // A truncated file keeps what was read before the fault: as the resource cache does, none of it counts.
    if (!parsed)
    {
        QEL::ConsoleError("Mahjong level " + path.string() + " does not read: " + parsed.description());
        // An emptied document has no root element, so the parser below reports it and returns
        // false. A broken file on the disk is not replaced by the cached one.
        document.reset();
    }
    return ParseMahjongLevel(document.document_element(), name, level);
}

bool ReadWrittenMahjongLevel(QEL::CGameApplication& application, int pack, int levelNumber, MahjongLevel& level)
{
    return ReadWrittenMahjongLevel(application.GetSystemInfo().GetResourcesPathUtf8(), application.GetResourceManager(),
                                   pack, levelNumber, level);
}

std::string UnplayableReason(const MahjongLevel& level)
{
    if (level.tiles.empty())
        return "it holds no tile";
    // This counts the tiles kept after skipping: one refused object makes a file of 144 objects
    // unplayable with 143. Whether the suits pair up is not checked here.
    if (level.tiles.size() % 2 != 0)
        return "it holds an odd number of tiles (" + std::to_string(level.tiles.size()) + ")";
    return {};
}
