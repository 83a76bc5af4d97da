/*
 * Turns the XML files of a nonograms level, the palette and the balance into plain values, and
 * decides whether a level can be played. The Read functions fetch a document through the resource
 * cache and hand it to the matching Parse function, which copies out what it needs before the
 * document is released. A parsed level still holds raw entries; ResolveNonogramsPicture then
 * checks them against the grid and the palette and lays them out as one colour id and one image
 * colour per cell. A bad entry is reported and skipped, while a missing "cells" element or a
 * refused grid size fails the whole level.
 */
#include "NonogramsLevelFile.h"

#include "NonogramsLevelValidation.h"

#include "shell/LevelNumber.h"

#include "CResourceManager.h"
#include "CXMLResource.h"
#include "ConsoleOutput.h"

#include <pugixml.hpp>

#include <functional>

namespace
{
// An absent attribute gives the fallback silently, since it counts as optional; one that is
// present but does not parse gives the same fallback and an error line, with `where` naming its
// source.
int ReadInt(const pugi::xml_node& element, const char* name, int fallback, const std::string& where)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute)
        return fallback;
    int value = 0;
    if (ParseLevelNumber(attribute.as_string(), value))
        return value;
    QEL::ConsoleError(where + ": \"" + name + "\" is no number: \"" + attribute.as_string() + "\"");
    return fallback;
}

// Both sides are checked separately because the flat index x * height + y could map a cell with y
// too large onto a valid slot of the next column.
bool InGrid(const NonogramsCellEntry& cell, int width, int height)
{
    return cell.x >= 0 && cell.x < width && cell.y >= 0 && cell.y < height;
}

std::string CellText(const NonogramsCellEntry& cell)
{
    return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
}

// The document of a path from the cache, handed to the reader and given back at once.
bool WithDocument(QEL::CResourceManager& resources, const std::string& path,
                  const std::function<void(const pugi::xml_document&)>& read)
{
    // The document belongs to the cached resource, so `read` must copy what it wants and keep no
    // node or reference past its return.
    QEL::IResource* resource = resources.GetResource(path);
    auto* xml = dynamic_cast<QEL::CXMLResource*>(resource);
    if (xml)
        read(xml->GetDocument());
    else
        QEL::ConsoleError("Nonograms: cannot read " + path);
    // Release stands outside the cast check: a resource that loaded but is not XML has to be given
    // back too.
    if (resource)
        resource->Release();
    return xml != nullptr;
}
} // namespace

bool IsNonogramsSideAccepted(int side) { return side >= kNonogramsMinSide && side <= kNonogramsMaxSide; }

std::string NonogramsSideRule()
{
    return "each side must be from " + std::to_string(kNonogramsMinSide) + " to " + std::to_string(kNonogramsMaxSide) +
           " cells";
}

// Ids are compared as text, so an id written "07" does not match 7. The first match wins. A null
// parent has no children and yields a null node, which lets lookups be chained without a check
// between them.
pugi::xml_node FindNonogramsElementById(const pugi::xml_node& parent, int id)
{
    const std::string text = std::to_string(id);
    for (const pugi::xml_node& child : parent.children())
        if (child.type() == pugi::node_element && text == child.attribute("id").as_string())
            return child;
    return pugi::xml_node();
}

// An id of -1 marks a cell with nothing to find, so a picture made only of back cells or
// background counts as having none.
bool NonogramsPicture::HasColoredCell() const
{
    for (int id : colorIds)
        if (id != -1)
            return true;
    return false;
}

std::string NonogramsLevelPath(int pack, int level)
{
    return "xml/levels_nonograms/" + std::to_string(pack) + "/" + std::to_string(level) + ".xml";
}

std::vector<QEL::Color> ParseNonogramsPalette(const pugi::xml_node& root)
{
    std::vector<QEL::Color> palette;
    // A colour's id is its position among the "color" elements, counted from 0; reordering them in
    // the file recolours every level that uses them.
    for (const pugi::xml_node& color : root.children("color"))
        palette.emplace_back(std::string(color.attribute("color").as_string()));
    return palette;
}

NonogramsBalance ParseNonogramsBalance(const pugi::xml_node& packs, int pack, int level)
{
    NonogramsBalance balance;
    // If the pack is absent, the inner lookup gives a null node and the outer one then finds
    // nothing, so both cases end at the check below with `found` left unset.
    const pugi::xml_node entry = FindNonogramsElementById(FindNonogramsElementById(packs, pack), level);
    if (!entry)
        return balance;
    balance.found = true;
    const std::string where = "Nonograms balance, pack " + std::to_string(pack) + " level " + std::to_string(level);
    balance.lives = ReadInt(entry, "start_life", 0, where);
    balance.backColorId = ReadInt(entry, "back_tiles_color_id", -1, where);
    return balance;
}

bool ParseNonogramsLevel(const pugi::xml_document& document, const std::string& fileName, NonogramsLevel& level)
{
    // Clearing first means a refused level comes back empty, not with remains of an earlier one;
    // the sizes are stored only after they pass.
    level = NonogramsLevel();
    const std::string where = "Nonograms level " + fileName;
    const pugi::xml_node cells = document.child("cells");
    if (!cells)
    {
        QEL::ConsoleError(where + " has no \"cells\": an empty field");
        return false;
    }
    const int width = ReadInt(cells, "width", 0, where);
    const int height = ReadInt(cells, "height", 0, where);
    if (!IsNonogramsSideAccepted(width) || !IsNonogramsSideAccepted(height))
    {
        QEL::ConsoleError(where + ": a grid of " + std::to_string(width) + " x " + std::to_string(height) + ": " +
                          NonogramsSideRule());
        return false;
    }
    level.width = width;
    level.height = height;
    const auto readCells = [&](const pugi::xml_node& parent, std::vector<NonogramsCellEntry>& into) {
        for (const pugi::xml_node& cell : parent.children("cell"))
            into.push_back({ReadInt(cell, "x", 0, where), ReadInt(cell, "y", 0, where),
                            ReadInt(cell, "color", 0, where)});
    };
    readCells(cells, level.cells);
    // "cells", "back_cells" and "colors" are siblings at the top of the document, not nested. If
    // either of the last two is absent, its list simply stays empty.
    readCells(document.child("back_cells"), level.backCells);
    for (const pugi::xml_node& color : document.child("colors").children("color"))
        level.colors.push_back(ReadInt(color, "color_id", 0, where));
    return true;
}

NonogramsPicture ResolveNonogramsPicture(const NonogramsLevel& level, const std::vector<QEL::Color>& palette,
                                         int backColorId, const std::string& fileName, bool quiet)
{
    const auto report = [quiet](const std::string& line) {
        if (!quiet)
            QEL::ConsoleError(line);
    };
    NonogramsPicture picture;
    picture.width = level.width;
    picture.height = level.height;
    const size_t count = size_t(level.width) * size_t(level.height);
    picture.colorIds.assign(count, -1);
    picture.imageColors.assign(count, QEL::Color());
    const std::string where = "Nonograms level " + fileName;
    const int paletteSize = static_cast<int>(palette.size());
    // Cells are stored column by column: with a height of 5, cell (2, 3) goes to 2 * 5 + 3 = 13.
    const auto index = [&](const NonogramsCellEntry& cell) { return size_t(cell.x) * size_t(level.height) + size_t(cell.y); };
    for (const NonogramsCellEntry& cell : level.cells)
    {
        if (!InGrid(cell, level.width, level.height))
        {
            report(where + ": cell " + CellText(cell) + " lies off the grid: skipped");
            continue;
        }
        if (cell.color < 0 || cell.color >= static_cast<int>(level.colors.size()))
        {
            report(where + ": cell " + CellText(cell) + " names level colour " + std::to_string(cell.color) +
                   ", which the level has not: skipped");
            continue;
        }
        // A picture cell names its colour in two steps: with level colours {4, 7}, a cell of
        // colour 1 takes palette entry 7. Both indices are checked before use, and a later entry
        // for the same cell replaces the earlier one.
        const int colorId = level.colors[size_t(cell.color)];
        if (colorId < 0 || colorId >= paletteSize)
        {
            report(where + ": cell " + CellText(cell) + " names palette colour " + std::to_string(colorId) +
                   ", which the palette has not: skipped");
            continue;
        }
        picture.colorIds[index(cell)] = colorId;
        picture.imageColors[index(cell)] = palette[size_t(colorId)];
    }
    for (const NonogramsCellEntry& cell : level.backCells)
    {
        if (!InGrid(cell, level.width, level.height) || cell.color < 0 || cell.color >= paletteSize)
        {
            report(where + ": back cell " + CellText(cell) + " with palette colour " + std::to_string(cell.color) +
                   " lies off the grid or the palette: skipped");
            continue;
        }
        // Back cells index the palette directly, without the level's colour list, and change only
        // the image; the colour id is untouched, so they add nothing to find.
        picture.imageColors[index(cell)] = palette[size_t(cell.color)];
    }
    if (backColorId != -1)
    {
        if (backColorId < 0 || backColorId >= paletteSize)
            report(where + ": background colour " + std::to_string(backColorId) +
                   " lies outside the palette: no background");
        else
            for (size_t i = 0; i < count; ++i)
                if (picture.colorIds[i] == -1)
                    picture.imageColors[i] = palette[size_t(backColorId)];
    }
    return picture;
}

void ReportNoPictureLeft(const std::string& fileName)
{
    QEL::ConsoleError("Nonograms level " + fileName + ": no cell of its picture is left: it cannot be played");
}

std::vector<QEL::Color> ReadNonogramsPalette(QEL::CResourceManager& resources)
{
    std::vector<QEL::Color> palette;
    WithDocument(resources, kNonogramsPalettePath,
                 [&](const pugi::xml_document& document) { palette = ParseNonogramsPalette(document.document_element()); });
    return palette;
}

NonogramsBalance ReadNonogramsBalance(QEL::CResourceManager& resources, int pack, int level)
{
    NonogramsBalance balance;
    WithDocument(resources, kNonogramsBalancePath, [&](const pugi::xml_document& document) {
        balance = ParseNonogramsBalance(document.child("packs"), pack, level);
    });
    return balance;
}

bool ReadNonogramsLevel(QEL::CResourceManager& resources, int pack, int levelNumber, NonogramsLevel& level)
{
    // Reset here as well, because the parser does not run when the document cannot be read.
    level = NonogramsLevel();
    const std::string path = NonogramsLevelPath(pack, levelNumber);
    bool parsed = false;
    WithDocument(resources, path,
                 [&](const pugi::xml_document& document) { parsed = ParseNonogramsLevel(document, path, level); });
    return parsed;
}

bool IsNonogramsLevelPlayable(QEL::CResourceManager& resources, int pack, int levelNumber)
{
    NonogramsLevel level;
    if (!ReadNonogramsLevel(resources, pack, levelNumber, level))
        return false;
    const std::string path = NonogramsLevelPath(pack, levelNumber);
    // The field that plays it tells of every skipped entry; only a level that is refused tells of them here.
    const std::vector<QEL::Color> palette = ReadNonogramsPalette(resources);
    if (CanBePlayed(ValidateNonogramsLevel(level, palette)))
        return true;
    // Called only for its error lines, so the picture is dropped. Passing -1 leaves out the
    // background, which has no effect on which cells are to be found.
    ResolveNonogramsPicture(level, palette, -1, path);
    ReportNoPictureLeft(path);
    return false;
}
