#include "LevelCheck.h"

#include "nonograms/NonogramsLevelFile.h"
#include "nonograms/NonogramsSolver.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int kMaxColors = 3;
constexpr int kMinLives = 1;
constexpr int kMaxLives = 6;
// The clue panels hold six numbers above a column and eight left of a row.
constexpr size_t kMaxColumnClues = 6;
constexpr size_t kMaxRowClues = 8;

int ToNumber(const std::string& text)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(text);
}

struct Sources
{
    std::vector<QEL::Color> palette;
    pugi::xml_document balance;
    pugi::xml_document strings;
};

bool HasNames(const pugi::xml_document& strings, const std::string& key)
{
    const pugi::xml_node entry = strings.child("texts").child("strings").find_child_by_attribute("s", "key", key.c_str());
    return *entry.attribute("en").as_string() && *entry.attribute("ru").as_string();
}

// The level's rows, top down, with each cell's level colour letter ("." empty) and "?" where line logic left it
// open.
std::string OpenCells(const NonogramsLevel& level, const NonogramsSolution& solution)
{
    std::string grid;
    for (int y = 0; y < level.height; ++y)
    {
        grid += "      ";
        for (int x = 0; x < level.width; ++x)
        {
            const int id = solution.cells[size_t(x) * size_t(level.height) + size_t(y)];
            char cell = id == -2 ? '?' : '.';
            for (size_t c = 0; id >= 0 && c < level.colors.size(); ++c)
                if (level.colors[c] == id)
                    cell = char('a' + c);
            grid += cell;
        }
        grid += "\n";
    }
    return grid;
}

struct LevelReport
{
    std::string summary;
    std::vector<std::string> problems;
    // The cells line logic left open, when it did.
    std::string openCells;
};

// The problems of one level; none for a level fit to ship.
LevelReport CheckLevel(const Sources& sources, int pack, int number, const fs::path& file)
{
    LevelReport report;
    std::vector<std::string>& problems = report.problems;
    const std::string path = NonogramsLevelPath(pack, number);
    pugi::xml_document document;
    NonogramsLevel level;
    if (!document.load_file(file.c_str()))
    {
        problems.push_back("unreadable level file");
        return report;
    }
    if (!ParseNonogramsLevel(document, path, level))
    {
        // The game refuses the same files: a level it cannot open is told to the player as damaged.
        const pugi::xml_node cells = document.child("cells");
        if (!cells)
            problems.push_back("no \"cells\" element");
        else
            problems.push_back(std::string("size ") + cells.attribute("width").as_string() + " x " +
                               cells.attribute("height").as_string() + ": " + NonogramsSideRule());
        return report;
    }

    if (level.colors.empty() || level.colors.size() > size_t(kMaxColors))
        problems.push_back(std::to_string(level.colors.size()) + " colours: a level has one to " +
                           std::to_string(kMaxColors));
    for (size_t i = 0; i < level.colors.size(); ++i)
    {
        const int id = level.colors[i];
        if (id < 0 || size_t(id) >= sources.palette.size())
        {
            problems.push_back("colour " + std::to_string(id) + " is not in the palette");
            continue;
        }
        for (size_t j = 0; j < i; ++j)
            if (level.colors[j] >= 0 && size_t(level.colors[j]) < sources.palette.size() &&
                sources.palette[size_t(level.colors[j])] == sources.palette[size_t(id)])
                problems.push_back("colours " + std::to_string(j) + " and " + std::to_string(i) +
                                   " are the same colour");
    }
    const NonogramsBalance balance = ParseNonogramsBalance(sources.balance.child("packs"), pack, number);
    if (!balance.found)
        problems.push_back("no entry in the balance table");
    else if (balance.lives < kMinLives || balance.lives > kMaxLives)
        problems.push_back(std::to_string(balance.lives) + " lives: a level has " + std::to_string(kMinLives) +
                           " to " + std::to_string(kMaxLives));
    const std::string name = "level_name_" + std::to_string(pack) + "_" + std::to_string(number);
    if (!HasNames(sources.strings, name))
        problems.push_back("no " + name + " in both English and Russian");

    const NonogramsPicture picture = ResolveNonogramsPicture(level, sources.palette, balance.backColorId, path);
    const NonogramsPuzzle puzzle = PuzzleOfPicture(picture.width, picture.height, picture.colorIds);
    for (size_t x = 0; x < puzzle.columns.size(); ++x)
        if (puzzle.columns[x].size() > kMaxColumnClues)
            problems.push_back("column " + std::to_string(x) + " has " + std::to_string(puzzle.columns[x].size()) +
                               " clues, more than its panel holds (" + std::to_string(kMaxColumnClues) + ")");
    for (size_t y = 0; y < puzzle.rows.size(); ++y)
        if (puzzle.rows[y].size() > kMaxRowClues)
            problems.push_back("row " + std::to_string(y) + " has " + std::to_string(puzzle.rows[y].size()) +
                               " clues, more than its panel holds (" + std::to_string(kMaxRowClues) + ")");
    if (!picture.HasColoredCell())
        problems.push_back("no coloured cell");

    const NonogramsSolution solution = SolveByLines(puzzle);
    report.summary = std::to_string(level.width) + " x " + std::to_string(level.height) + ", " +
                     std::to_string(level.colors.size()) + (level.colors.size() == 1 ? " colour, " : " colours, ") +
                     std::to_string(balance.lives) + " lives, " + std::to_string(solution.sweeps) + " sweeps";
    if (!solution.solved)
    {
        problems.push_back("not uniquely solvable by line logic: " + std::to_string(solution.openCells) +
                           " cells left open (?)");
        report.openCells = OpenCells(level, solution);
    }
    else if (const int differs = FirstDifferingCell(solution.cells, picture.colorIds); differs >= 0)
    {
        // Solved is not enough: what the clues lead to must be the level's own picture.
        const int x = level.height > 0 ? differs / level.height : 0;
        const int y = level.height > 0 ? differs % level.height : 0;
        problems.push_back("the solved cells differ from the picture, first at (" + std::to_string(x) + ", " +
                           std::to_string(y) + ")");
    }
    return report;
}
} // namespace

int CheckLevels(const fs::path& resources)
{
    Sources sources;
    const fs::path folder = resources / "xml/levels_nonograms";
    pugi::xml_document palette;
    if (!palette.load_file((resources / kNonogramsPalettePath).c_str()) ||
        !sources.balance.load_file((resources / kNonogramsBalancePath).c_str()) ||
        !sources.strings.load_file((resources / "xml/strings.xml").c_str()))
    {
        std::fprintf(stderr, "nonogramlevels: %s lacks the palette, the balance table or the strings\n",
                     resources.string().c_str());
        return 1;
    }
    sources.palette = ParseNonogramsPalette(palette.document_element());

    // pack -> level -> file, in number order.
    std::map<int, std::map<int, fs::path>> packs;
    std::error_code code;
    for (const auto& packEntry : fs::directory_iterator(folder, code))
    {
        const int pack = ToNumber(packEntry.path().filename().string());
        if (!packEntry.is_directory() || pack < 1)
            continue;
        for (const auto& levelEntry : fs::directory_iterator(packEntry.path(), code))
        {
            const int level = ToNumber(levelEntry.path().stem().string());
            if (levelEntry.is_regular_file() && levelEntry.path().extension() == ".xml" && level >= 1)
                packs[pack][level] = levelEntry.path();
        }
    }
    if (packs.empty())
    {
        std::fprintf(stderr, "nonogramlevels: no levels in %s\n", folder.string().c_str());
        return 1;
    }

    int failed = 0, checked = 0;
    int expectedPack = 1;
    for (const auto& [pack, levels] : packs)
    {
        // The game plays the levels in order and ends at the first one missing.
        if (pack != expectedPack)
        {
            std::printf("pack %d: the packs before it are missing\n", pack);
            ++failed;
        }
        expectedPack = pack + 1;
        int expectedLevel = 1;
        for (const auto& [number, file] : levels)
        {
            ++checked;
            LevelReport report = CheckLevel(sources, pack, number, file);
            if (number != expectedLevel)
                report.problems.insert(report.problems.begin(), "the levels before it in its pack are missing");
            expectedLevel = number + 1;
            std::printf("%d/%d: %s%s\n", pack, number, report.summary.c_str(),
                        report.problems.empty() ? "" : "  FAILED");
            for (const std::string& problem : report.problems)
                std::printf("    %s\n", problem.c_str());
            std::printf("%s", report.openCells.c_str());
            failed += report.problems.empty() ? 0 : 1;
        }
    }
    std::printf("%d levels checked, %d failed\n", checked, failed);
    return failed ? 1 : 0;
}
