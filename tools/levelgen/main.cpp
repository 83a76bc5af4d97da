// levelgen RECIPE LEVELS
// Writes every pack of the recipe into LEVELS/<pack>/<level>.xml: our own shapes (pyramids, towers, bridges,
// spirals, rings, stairs, arches) grown to each level's tile count, with gold tiles spread over the layout and
// mark pairs fixed on tiles that are free at the start. The objects are written in the level editor's order.
// Any fault stops the run with a message.
#include "Shapes.h"

#include "MahjongBoard.h"
#include "MahjongLevelWriter.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Range
{
    int low = 0, high = 0;
    int At(double t) const { return low + static_cast<int>(t * (high - low) + 0.5); }
};

Range ReadRange(const pugi::xml_node& node, const char* name)
{
    Range range;
    if (std::sscanf(node.attribute(name).as_string(), "%d-%d", &range.low, &range.high) != 2)
        range.high = range.low;
    return range;
}

int Even(int value) { return value - value % 2; }

using Tile = LevelTile;

bool WriteLevel(const std::filesystem::path& folder, int pack, int level, int distance, int minSteps, int maxSteps,
                std::vector<Tile> tiles, std::string& error)
{
    pugi::xml_document document;
    BuildMahjongLevelDocument(document, pack, level, distance, minSteps, maxSteps, std::move(tiles));
    const std::filesystem::path path = folder / std::to_string(pack) / (std::to_string(level) + ".xml");
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    if (code || !document.save_file(path.c_str()))
    {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

MahjongBoard BoardOf(const std::vector<Tile>& tiles)
{
    MahjongBoard board;
    for (size_t i = 0; i < tiles.size(); ++i)
        board.Set(tiles[i].cell.column, tiles[i].cell.row, tiles[i].cell.floor, static_cast<int>(i));
    return board;
}

// Gold on tiles spread evenly over the editor's order, marks on pairs of free tiles far apart.
void Decorate(std::vector<Tile>& tiles, int gold, int markPairs)
{
    std::sort(tiles.begin(), tiles.end(),
              [](const Tile& a, const Tile& b) { return ComesBeforeInEditorOrder(a.cell, b.cell); });
    const MahjongBoard board = BoardOf(tiles);
    std::vector<size_t> free;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (IsTileFree(board, tiles[i].cell))
            free.push_back(i);
    // The free tiles from the top floor down, then left to right, so that each pair spans the layout.
    std::sort(free.begin(), free.end(), [&](size_t a, size_t b) {
        if (tiles[a].cell.floor != tiles[b].cell.floor)
            return tiles[a].cell.floor > tiles[b].cell.floor;
        return tiles[a].cell.column < tiles[b].cell.column;
    });
    // Marks never take every free tile: the deal must have ordinary pairs to offer from the start too.
    const int room = std::max(1, (static_cast<int>(free.size()) - 4) / 2);
    for (int pair = 0; pair < std::min(markPairs, room) && free.size() >= 2; ++pair)
    {
        const size_t first = free.front(), second = free.back();
        tiles[first].suit = kFirstMarkSuit + pair;
        tiles[second].suit = kFirstMarkSuit + pair + 3;
        free.erase(free.begin());
        free.pop_back();
    }
    std::vector<size_t> plain;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].suit == 0)
            plain.push_back(i);
    for (int g = 0; g < gold && !plain.empty(); ++g)
    {
        const size_t pick = plain[(static_cast<size_t>(g) * plain.size() + plain.size() / 2) / static_cast<size_t>(gold)];
        tiles[pick].type = 3;
    }
}

bool ReadHandLevel(const pugi::xml_node& node, std::vector<Tile>& tiles, std::string& error)
{
    for (const pugi::xml_node& row : node.children("row"))
    {
        const int floor = row.attribute("floor").as_int(), y = row.attribute("y").as_int();
        std::vector<int> columns;
        if (row.attribute("columns"))
        {
            std::istringstream list(row.attribute("columns").as_string());
            for (int column; list >> column;)
                columns.push_back(column);
        }
        else
            for (int x = row.attribute("from").as_int(); x <= row.attribute("to").as_int(); x += row.attribute("step").as_int(2))
                columns.push_back(x);
        for (int column : columns)
            tiles.push_back({{column, y, floor}, 1, 0});
    }
    const auto find = [&](const pugi::xml_node& entry) -> Tile* {
        const TileCell cell{entry.attribute("x").as_int(), entry.attribute("y").as_int(), entry.attribute("floor").as_int()};
        for (Tile& tile : tiles)
            if (tile.cell == cell)
                return &tile;
        error = "hand level: no tile at (" + std::to_string(cell.column) + ", " + std::to_string(cell.row) + ", " +
                std::to_string(cell.floor) + ")";
        return nullptr;
    };
    for (const pugi::xml_node& fixed : node.children("fixed"))
        if (Tile* tile = find(fixed))
            tile->suit = fixed.attribute("suit").as_int();
        else
            return false;
    for (const pugi::xml_node& gold : node.children("gold"))
        if (Tile* tile = find(gold))
            tile->type = 3;
        else
            return false;
    return true;
}

// The pack's step targets from its "steps" element: the level's entry of each list, when there is one.
void ReadStepTargets(const pugi::xml_node& root, int pack, int level, int& minSteps, int& maxSteps)
{
    const pugi::xml_node steps = root.find_child_by_attribute("steps", "pack", std::to_string(pack).c_str());
    const auto entry = [level](const char* list, int& value) {
        std::istringstream values(list);
        int read = 0;
        for (int n = 1; values >> read; ++n)
            if (n == level)
            {
                value = read;
                return;
            }
    };
    if (steps)
    {
        entry(steps.attribute("min").as_string(), minSteps);
        entry(steps.attribute("max").as_string(), maxSteps);
    }
}

bool Check(const std::vector<Tile>& tiles, const std::string& name, std::string& error)
{
    if (tiles.size() % 2 != 0)
        error = name + ": an odd tile count";
    for (size_t i = 0; i < tiles.size() && error.empty(); ++i)
    {
        if (!IsOnBoard(tiles[i].cell))
            error = name + ": a tile off the board";
        for (size_t j = i + 1; j < tiles.size() && error.empty(); ++j)
            if (tiles[i].cell.floor == tiles[j].cell.floor && std::abs(tiles[i].cell.column - tiles[j].cell.column) < 2 &&
                std::abs(tiles[i].cell.row - tiles[j].cell.row) < 2)
                error = name + ": two tiles overlap on one floor";
    }
    return error.empty();
}
// The pack's ranges, read once; each level takes its point on them.
struct PackRecipe
{
    int number = 0;
    Range tiles, floors, gold, marks, distance;
    std::vector<std::string> shapes;
};

PackRecipe ReadPackRecipe(const pugi::xml_node& pack)
{
    PackRecipe recipe;
    recipe.number = pack.attribute("n").as_int();
    recipe.tiles = ReadRange(pack, "tiles");
    recipe.floors = ReadRange(pack, "floors");
    recipe.gold = ReadRange(pack, "gold");
    recipe.marks = ReadRange(pack, "marks");
    recipe.distance = ReadRange(pack, "distance");
    std::istringstream shapeList(pack.attribute("shapes").as_string());
    for (std::string shape; shapeList >> shape;)
        recipe.shapes.push_back(shape);
    return recipe;
}

struct LevelPlan
{
    std::vector<Tile> layout;
    int minSteps = 0, maxSteps = 0, distance = 0;
};

// The child element of that name for the pack's level, or an empty node.
pugi::xml_node FindLevelElement(const pugi::xml_node& root, const char* name, int pack, int level)
{
    return root.find_child([&](const pugi::xml_node& node) {
        return std::string(node.name()) == name && node.attribute("pack").as_int() == pack &&
               node.attribute("n").as_int() == level;
    });
}

bool PlanHandLevel(const pugi::xml_node& hand, LevelPlan& plan, std::string& error)
{
    if (!ReadHandLevel(hand, plan.layout, error))
        return false;
    plan.distance = hand.attribute("distance").as_int();
    plan.minSteps = hand.attribute("min_step_task").as_int();
    plan.maxSteps = hand.attribute("max_step_task").as_int();
    return true;
}

bool PlanGrownLevel(const pugi::xml_node& root, const PackRecipe& pack, int level, const std::string& name,
                    LevelPlan& plan, std::string& error)
{
    const double t = (level - 1) / 19.0;
    const int count = Even(pack.tiles.At(t));
    std::string shape = pack.shapes[static_cast<size_t>(level - 1) % pack.shapes.size()];
    int levelFloors = pack.floors.At(t), levelGold = pack.gold.At(t);
    // A level that plays too hard with its pack's values takes its own shape, floors or gold.
    const pugi::xml_node own = FindLevelElement(root, "override", pack.number, level);
    shape = own.attribute("shape").as_string(shape.c_str());
    levelFloors = own.attribute("floors").as_int(levelFloors);
    levelGold = own.attribute("gold").as_int(levelGold);
    std::vector<TileCell> cells;
    if (!GrowShape(shape, count, levelFloors, cells, error))
    {
        error = name + ": " + error;
        return false;
    }
    for (const TileCell& cell : cells)
        plan.layout.push_back({cell, 1, 0});
    Decorate(plan.layout, std::max(2, Even(levelGold)), pack.marks.At(t));
    plan.distance = pack.distance.At(t);
    // Normal mode is won once the gold is gone: a tidy path takes about half the pairs.
    plan.minSteps = std::max(Even(levelGold), count * 2 / 5);
    plan.maxSteps = count * 3 / 5;
    return true;
}

// Writes the pack's twenty levels; false at the first fault, told in error.
bool WritePack(const pugi::xml_node& root, const pugi::xml_node& packNode, const std::filesystem::path& folder,
               std::string& error)
{
    const PackRecipe pack = ReadPackRecipe(packNode);
    for (int level = 1; level <= 20; ++level)
    {
        const std::string name = "pack " + std::to_string(pack.number) + " level " + std::to_string(level);
        LevelPlan plan;
        const pugi::xml_node hand = FindLevelElement(root, "level", pack.number, level);
        if (hand ? !PlanHandLevel(hand, plan, error) : !PlanGrownLevel(root, pack, level, name, plan, error))
            return false;
        ReadStepTargets(root, pack.number, level, plan.minSteps, plan.maxSteps);
        if (!Check(plan.layout, name, error) || !WriteLevel(folder, pack.number, level, plan.distance, plan.minSteps,
                                                             plan.maxSteps, plan.layout, error))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: levelgen RECIPE LEVELS\n");
        return 2;
    }
    pugi::xml_document recipe;
    if (!recipe.load_file(argv[1]))
    {
        std::fprintf(stderr, "levelgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    const pugi::xml_node root = recipe.child("levelgen");
    std::string error;
    for (const pugi::xml_node& pack : root.children("pack"))
        if (!WritePack(root, pack, folder, error))
            break;
    if (!error.empty())
    {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
