/*
 * Checks finished nonogram levels under a resources folder and reports on standard output what is
 * wrong with them. CheckLevels loads the palette, balance table and strings once, collects the
 * level files into a map sorted by pack and level number, and runs CheckLevel on each. CheckLevel
 * reads and validates a level, solves the puzzle made from its picture, and compares the solver's
 * cells with that picture. Problems are gathered as text in a LevelReport rather than ending the
 * run, so one pass covers the whole set. The shared Sources must be filled before any level is
 * checked and are only read afterwards.
 */
#include "LevelCheck.h"

#include "nonograms/NonogramsLevelFile.h"
#include "nonograms/NonogramsLevelValidation.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int kMinLives = 1;
constexpr int kMaxLives = 6;

// Returns -1 for anything but one to four decimal digits, so names such as "notes" or "-3" drop
// out as numbers below 1. The length limit also keeps std::stoi from overflowing and throwing.
// Leading zeros are accepted: "007" gives 7.
int ToNumber(const std::string& text)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(text);
}

// Filled in place by ReadSources, because pugi::xml_document cannot be copied. The balance and
// strings stay as documents since each level looks up its own entries in them.
struct Sources
{
    std::vector<QEL::Color> palette;
    pugi::xml_document balance;
    pugi::xml_document strings;
};

bool HasNames(const pugi::xml_document& strings, const std::string& key)
{
    // In pugixml a failed lookup gives a null node, whose attributes read as "". A missing entry
    // and an empty translation therefore both end as false, without a separate null check.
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
            // Cells are stored column by column, so the index is x * height + y: with height 5,
            // the cell at x 2, y 3 is number 13. Swapping the two would scramble the printed grid
            // for most sizes.
            const int id = solution.cells[size_t(x) * size_t(level.height) + size_t(y)];
            // Here -2 stands for a cell left open; any other negative id prints as ".". A
            // non-negative id becomes the letter of its place in level.colors, so the third colour
            // prints as "c".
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

// An empty problems list means the level passed. The summary stays empty when the file could not
// be read or parsed, because there is nothing to measure.
struct LevelReport
{
    std::string summary;
    std::vector<std::string> problems;
    // The cells line logic left open, when it did.
    std::string openCells;
};

// A level the game cannot open: the same files it tells the player of as damaged.
std::string WhyUnreadable(const pugi::xml_document& document)
{
    const pugi::xml_node cells = document.child("cells");
    if (!cells)
        return "no \"cells\" element";
    // An absent attribute reads as "", so this line can be built even when width or height is
    // missing; the gap in the text then shows which one.
    return std::string("size ") + cells.attribute("width").as_string() + " x " + cells.attribute("height").as_string() +
           ": " + NonogramsSideRule();
}

void CheckBalanceAndNames(const Sources& sources, int pack, int number, const NonogramsBalance& balance,
                          std::vector<std::string>& problems)
{
    // Lives are tested only when an entry was found, so a missing entry gives one problem instead
    // of two.
    if (!balance.found)
        problems.push_back("no entry in the balance table");
    else if (balance.lives < kMinLives || balance.lives > kMaxLives)
        problems.push_back(std::to_string(balance.lives) + " lives: a level has " + std::to_string(kMinLives) +
                           " to " + std::to_string(kMaxLives));
    const std::string name = "level_name_" + std::to_string(pack) + "_" + std::to_string(number);
    if (!HasNames(sources.strings, name))
        problems.push_back("no " + name + " in both English and Russian");
}

// The clues must lead, by line logic alone, to the level's own picture.
void CheckSolution(const NonogramsLevel& level, const NonogramsPicture& picture, const NonogramsSolution& solution,
                   LevelReport& report)
{
    if (!solution.solved)
    {
        report.problems.push_back("not uniquely solvable by line logic: " + std::to_string(solution.openCells) +
                                  " cells left open (?)");
        report.openCells = OpenCells(level, solution);
    }
    else if (const int differs = FirstDifferingCell(solution.cells, picture.colorIds); differs >= 0)
    {
        // Solved is not enough: what the clues lead to must be the level's own picture.
        const int x = level.height > 0 ? differs / level.height : 0;
        // Undoes the column-by-column index: with height 5, cell 13 gives x = 13 / 5 = 2 and y =
        // 13 % 5 = 3. The height test avoids a division by zero.
        const int y = level.height > 0 ? differs % level.height : 0;
        report.problems.push_back("the solved cells differ from the picture, first at (" + std::to_string(x) + ", " +
                                  std::to_string(y) + ")");
    }
}

std::string Summary(const NonogramsLevel& level, const NonogramsBalance& balance, const NonogramsSolution& solution)
{
    return std::to_string(level.width) + " x " + std::to_string(level.height) + ", " +
           std::to_string(level.colors.size()) + (level.colors.size() == 1 ? " colour, " : " colours, ") +
           std::to_string(balance.lives) + " lives, " + std::to_string(solution.sweeps) + " sweeps";
}

// The problems of one level; none for a level fit to ship.
LevelReport CheckLevel(const Sources& sources, int pack, int number, const fs::path& file,
                       const NonogramsLineSolver& solve)
{
    LevelReport report;
    const std::string path = NonogramsLevelPath(pack, number);
    pugi::xml_document document;
    NonogramsLevel level;
    // A file that fails to load or parse ends the check here, since the steps below need a filled
    // level. Later problems only add to the list, so a level can report several at once.
    if (!document.load_file(file.c_str()))
    {
        report.problems.push_back("unreadable level file");
        return report;
    }
    if (!ParseNonogramsLevel(document, path, level))
    {
        report.problems.push_back(WhyUnreadable(document));
        return report;
    }
    for (const NonogramsLevelProblem& problem : ValidateNonogramsLevel(level, sources.palette))
        report.problems.push_back(problem.text);
    const NonogramsBalance balance = ParseNonogramsBalance(sources.balance.child("packs"), pack, number);
    CheckBalanceAndNames(sources, pack, number, balance, report.problems);

    const NonogramsPicture picture = ResolveNonogramsPicture(level, sources.palette, balance.backColorId, path);
    // The solver is handed the puzzle made from the resolved picture, and its cells are compared
    // with that same picture in CheckSolution. Both must keep the same cell order for the
    // comparison to mean anything.
    const NonogramsSolution solution = solve(PuzzleOfPicture(picture.width, picture.height, picture.colorIds));
    report.summary = Summary(level, balance, solution);
    CheckSolution(level, picture, solution, report);
    return report;
}
// The palette, the balance table and the strings; false when one is missing.
bool ReadSources(const fs::path& resources, Sources& sources)
{
    // Only the parsed colours are kept, so this document can go when the function returns, unlike
    // the two held in Sources.
    pugi::xml_document palette;
    if (!palette.load_file((resources / kNonogramsPalettePath).c_str()) ||
        !sources.balance.load_file((resources / kNonogramsBalancePath).c_str()) ||
        !sources.strings.load_file((resources / "xml/strings.xml").c_str()))
        return false;
    sources.palette = ParseNonogramsPalette(palette.document_element());
    return true;
}

// pack -> level -> file, in number order.
using LevelFiles = std::map<int, std::map<int, fs::path>>;

// Expects folder/<pack>/<level>.xml and passes over other names. With an error code given, a
// folder that cannot be opened yields no entries, and CheckLevels then reports that there are no
// levels.
LevelFiles FindLevelFiles(const fs::path& folder)
{
    LevelFiles packs;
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
    return packs;
}
} // namespace

int CheckLevels(const fs::path& resources, const NonogramsLineSolver& solve)
{
    Sources sources;
    if (!ReadSources(resources, sources))
    {
        std::fprintf(stderr, "nonogramlevels: %s lacks the palette, the balance table or the strings\n",
                     resources.string().c_str());
        return 1;
    }
    const fs::path folder = resources / "xml/levels_nonograms";
    const LevelFiles packs = FindLevelFiles(folder);
    if (packs.empty())
    {
        std::fprintf(stderr, "nonogramlevels: no levels in %s\n", folder.string().c_str());
        return 1;
    }

    // A gap before a pack adds to failed as well, so failed can be larger than checked.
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
        // Counting goes on from the pack just seen, so one gap is reported once: with packs 1, 3
        // and 4, only pack 3 is flagged. Levels inside a pack follow the same rule.
        expectedPack = pack + 1;
        int expectedLevel = 1;
        for (const auto& [number, file] : levels)
        {
            ++checked;
            LevelReport report = CheckLevel(sources, pack, number, file, solve);
            // Inserted before the printing below, so a gap marks the level FAILED even if its
            // content is fine.
            if (number != expectedLevel)
                report.problems.insert(report.problems.begin(), "the levels before it in its pack are missing");
            expectedLevel = number + 1;
            std::printf("%d/%d: %s%s\n", pack, number, report.summary.c_str(),
                        report.problems.empty() ? "" : "  FAILED");
            for (const std::string& problem : report.problems)
                std::printf("    %s\n", problem.c_str());
            std::printf("%s", report.openCells.c_str());
            // A level counts once however many problems it has.
            failed += report.problems.empty() ? 0 : 1;
        }
    }
    std::printf("%d levels checked, %d failed\n", checked, failed);
    return failed ? 1 : 0;
}
