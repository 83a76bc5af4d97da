/*
 * Runs the nonogram level tool on small made-up inputs and checks its exit status and printed
 * text. The build tests write a recipe and, where it is accepted, read back the XML it became; the
 * check tests write a whole Resources folder holding one deliberate flaw or none. The last group
 * calls CheckLevels inside this program instead, so that it can hand over a solver with a
 * falsified answer. The input folders lie under the working directory and are wiped before each
 * use, so two of these tests must not run in the same directory at once.
 */
#include "LevelCheck.h"

#include "nonograms/NonogramsSolver.h"

#include "support/NonogramsBadLevels.h"
#include "support/TestNames.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

using BuildRun = qeltest::ToolRun;

// The builder over one recipe written to <pack>/<level>.txt of a fresh recipes folder.
BuildRun Build(const std::string& relative, const std::string& recipe, const fs::path& out)
{
    // Wiped so that a recipe left by an earlier call is not built along with this one. The out
    // folder is not wiped: files of an earlier build stay there until they are overwritten.
    const fs::path recipes = fs::current_path() / "recipes";
    fs::remove_all(recipes);
    fs::create_directories((recipes / relative).parent_path());
    // The unnamed stream is closed at the end of this statement, so the recipe is on disk before
    // the tool starts.
    std::ofstream(recipes / relative) << recipe;
    const std::string command = std::string(QEL_BUILD_DIR) + "/tools/nonogramlevels/nonogramlevels build '" +
                                recipes.string() + "' '" + out.string() + "'";
    return qeltest::RunTool(command);
}

TEST(NonogramLevels, ARecipeBecomesItsLevelFileAndItsBalanceEntry)
{
    const fs::path out = fs::current_path() / "out";
    const BuildRun run = Build("2/7.txt", "# a test\ncolors 4 9\nlives 0x3\nback 12\n.ab\nba.\n", out);
    // "0x3" is no decimal number: the recipe is refused.
    EXPECT_EQ(run.status, 1) << run.output;
    // Differs from the refused recipe in the lives line alone, which ties the refusal to "0x3".
    // ASSERT, because the files read below exist only after a build that succeeded.
    const BuildRun good = Build("2/7.txt", "# a test\ncolors 4 9\nlives 5\nback 12\n.ab\nba.\n", out);
    ASSERT_EQ(good.status, 0) << good.output;
    pugi::xml_document level, balance;
    ASSERT_TRUE(level.load_file((out / "2/7.xml").c_str()));
    ASSERT_TRUE(balance.load_file((out / "balance.xml").c_str()));
    EXPECT_EQ(level.child("cells").attribute("width").as_int(), 3);
    EXPECT_EQ(level.child("cells").attribute("height").as_int(), 2);
    std::string cells;
    // Three digits per cell: x, y, colour index. Row 0 ".ab" gives 100 and 201, row 1 "ba." gives
    // 011 and 110, so the string pins the row-by-row order too. It reads unambiguously only while
    // the values have one digit.
    for (const pugi::xml_node& cell : level.child("cells").children("cell"))
        cells += std::to_string(cell.attribute("x").as_int()) + std::to_string(cell.attribute("y").as_int()) +
                 std::to_string(cell.attribute("color").as_int()) + " ";
    EXPECT_EQ(cells, "100 201 011 110 ");
    std::string colors;
    for (const pugi::xml_node& color : level.child("colors").children("color"))
        colors += std::to_string(color.attribute("color_id").as_int()) + " ";
    EXPECT_EQ(colors, "4 9 ");
    // Pack 2 and level 7 come from the recipe's path, not from its text. A missing entry yields a
    // null node whose attributes read as 0, so the two checks below fail without a crash.
    const pugi::xml_node entry = balance.child("packs").find_child_by_attribute("id", "2").find_child_by_attribute("id", "7");
    EXPECT_EQ(entry.attribute("start_life").as_int(), 5);
    EXPECT_EQ(entry.attribute("back_tiles_color_id").as_int(), 12);
}

// A recipe the builder must refuse: where it is written, its text, and a fragment of the complaint
// expected in the output.
struct DamagedRecipe
{
    const char* name;
    const char* path;
    const char* text;
    const char* message;
};

class DamagedRecipes : public testing::TestWithParam<DamagedRecipe>
{
};

TEST_P(DamagedRecipes, StopTheBuildWithTheRecipesName)
{
    const DamagedRecipe& c = GetParam();
    const BuildRun run = Build(c.path, c.text, fs::current_path() / "out");
    EXPECT_EQ(run.status, 1);
    // The path is searched for as given, relative to the recipes folder, so the output may carry
    // any prefix before it.
    EXPECT_NE(run.output.find(c.path), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
}

const DamagedRecipe kDamaged[] = {
    {"no rows", "1/1.txt", "colors 4\nlives 3\nback -1\n", "needs colors, lives, back and at least one row"},
    {"ragged rows", "1/1.txt", "colors 4\nlives 3\nback -1\naa.\na.\n", "line 5: a row of another width"},
    {"unknown colour", "1/1.txt", "colors 4\nlives 3\nback -1\nab.\n", "\"b\" names a colour the recipe has not"},
    {"four colours", "1/1.txt", "colors 1 2 3 4\nlives 3\nback -1\na\n", "one to three palette indexes"},
    {"lives in words", "1/1.txt", "colors 4\nlives three\nback -1\na\n", "\"lives\" needs a number"},
    {"unknown line", "1/1.txt", "colors 4\nlives 3\nback -1\nname Boat\na\n", "unknown \"name\""},
    {"not a level number", "1/first.txt", "colors 4\nlives 3\nback -1\na\n", "expected <pack>/<level>.txt"},
};
INSTANTIATE_TEST_SUITE_P(Recipes, DamagedRecipes, testing::ValuesIn(kDamaged),
                         [](const testing::TestParamInfo<DamagedRecipe>& info) {
                             // gtest needs unique test names without spaces, so the readable case
                             // name goes through CaseName together with its index.
                             return qeltest::CaseName(info.index, info.param.name);
                         });
} // namespace

namespace
{
using CheckRun = qeltest::ToolRun;

// One level 1 of pack 1 (unless the case says otherwise) in a fresh Resources folder with a small palette, its
// balance entry and its names, checked by the tool.
struct CheckCase
{
    const char* name;
    // One string per row of the picture: "." is an empty cell, a letter is an index into colors,
    // "a" being the first.
    std::vector<std::string> rows;
    // Palette ids separated by blanks, in the order the letters refer to them.
    std::string colors = "4";
    // Raw XML put into pack 1 of the balance table, so a case can alter or drop the entry of level
    // 1.
    std::string balance = "<level id=\"1\" start_life=\"3\" back_tiles_color_id=\"-1\"/>";
    // Raw attributes of the level_name_1_1 text; a case drops a language by leaving its attribute
    // out.
    std::string names = "en=\"Boat\" ru=\"Лодка\"";
    // Refusal is the default, so the cases that expect success have to set 0 themselves.
    int status = 1;
    const char* message = "";
    // Another level file beside level 1: its number, its rows.
    int otherLevel = 0;
};

// The level file's XML for a picture. The rows must not be empty, since the width is taken from
// the first one; longer or shorter rows are still walked to their own end, so a ragged picture
// reaches the tool as cells that do not fit the stated width.
std::string LevelXml(const std::vector<std::string>& rows, const std::string& colors)
{
    std::string xml = "<cells width=\"" + std::to_string(rows.front().size()) + "\" height=\"" +
                      std::to_string(rows.size()) + "\">";
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] != '.')
                xml += "<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" color=\"" +
                       std::to_string(rows[y][x] - 'a') + "\"/>";
    xml += "</cells><colors>";
    // Split at blanks and copied as text: "4 9" becomes two color elements, and a faulty id is
    // passed on for the tool to judge.
    std::istringstream ids(colors);
    for (std::string id; ids >> id;)
        xml += "<color color_id=\"" + id + "\"/>";
    return xml + "</colors>";
}

// The case's Resources folder, written afresh.
fs::path WriteResources(const CheckCase& c)
{
    const fs::path resources = fs::current_path() / "Resources";
    // Without this, the 3.xml of the gap case would still lie beside level 1 in a later case and
    // be checked with it.
    fs::remove_all(resources);
    fs::create_directories(resources / "xml/levels_nonograms/1");
    // Palette 5 repeats palette 0.
    std::ofstream palette(resources / "xml/levels_nonograms/colors.xml");
    palette << "<colors>";
    for (const std::string& color : qeltest::NonogramsTablePaletteTexts())
        palette << "<color color=\"" << color << "\"/>";
    palette << "</colors>";
    palette.close();
    // Level 3 has a balance entry here and a name below in every case, so that when a case adds
    // 3.xml, the gap before it is the one thing wrong with it.
    std::ofstream(resources / "xml/levels_nonograms/balance.xml")
        << "<packs><pack id=\"1\">" << c.balance
        << "<level id=\"3\" start_life=\"3\"/></pack></packs>";
    std::ofstream(resources / "xml/strings.xml")
        << "<texts><strings><s key=\"level_name_1_1\" " << c.names
        << "/><s key=\"level_name_1_3\" en=\"Three\" ru=\"Три\"/></strings></texts>";
    std::ofstream(resources / "xml/levels_nonograms/1/1.xml") << LevelXml(c.rows, c.colors);
    // 0 stands for no second file; otherwise the second level repeats the picture and colours of
    // level 1.
    if (c.otherLevel)
        std::ofstream(resources / ("xml/levels_nonograms/1/" + std::to_string(c.otherLevel) + ".xml"))
            << LevelXml(c.rows, c.colors);
    return resources;
}

CheckRun Check(const CheckCase& c)
{
    const fs::path resources = WriteResources(c);
    const std::string command = std::string(QEL_BUILD_DIR) + "/tools/nonogramlevels/nonogramlevels check '" +
                                resources.string() + "'";
    return qeltest::RunTool(command);
}

const std::vector<std::string>& kBoat = qeltest::NonogramsBoatRows();

class LevelCheckTable : public testing::TestWithParam<CheckCase>
{
};

TEST_P(LevelCheckTable, RefusesEveryLevelThatBreaksARule)
{
    const CheckCase& c = GetParam();
    const CheckRun run = Check(c);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
}

// A case around the boat picture with the default balance, names and status 1; the caller then
// changes what its rule is about. The name and message are kept as pointers, so their text must
// outlive the tests.
CheckCase Case(const char* name, const char* message)
{
    CheckCase c;
    c.name = name;
    c.rows = kBoat;
    c.message = message;
    return c;
}

std::vector<CheckCase> CheckCases()
{
    std::vector<CheckCase> cases;
    // The message spans the level's line and the closing count, which also shows that the spare
    // balance entry for level 3 is not counted as a level.
    CheckCase good = Case("a good level", "1/1: 5 x 5, 1 colour, 3 lives, 2 sweeps\n1 levels checked, 0 failed");
    good.status = 0;
    cases.push_back(good);
    // The two cells lie on a diagonal: rows 0 and 1 and columns 0 and 1 each have the clue 1. The
    // other diagonal of that 2 x 2 block fits as well, so its 4 cells stay open.
    CheckCase two = Case("two solutions", "not uniquely solvable by line logic: 4 cells left open");
    two.rows = {"a....", ".a...", ".....", ".....", "....."};
    cases.push_back(two);
    // This picture has one solution, yet no single line yields it. Row 3 fills columns 0 to 3,
    // which leaves one cell per column for rows 0 and 1. The clue 2 in row 1 can stand in three
    // places and "1 1" in row 0 in three, with no cell common to them, so 8 cells stay open until
    // both rows are weighed together.
    CheckCase guess = Case("a guess needed", "not uniquely solvable by line logic: 8 cells left open");
    guess.rows = {"a..a.", ".aa..", ".....", "aaaa.", "....."};
    cases.push_back(guess);
    // The same picture, now for the printed grid: "?" marks an open cell, while column 4 and row
    // 2, which have no coloured cells, are settled as ".".
    CheckCase open = Case("the open cells shown", "      ????.\n      ????.\n      .....\n");
    open.rows = guess.rows;
    cases.push_back(open);
    // The levels the pure check refuses are refused by the tool with the same line.
    for (const qeltest::BadNonogramsLevel& bad : qeltest::BadNonogramsLevels())
    {
        // Takes a pointer into the list's own string, so that list has to live until the tests
        // have run.
        CheckCase refused = Case(bad.name, bad.problem.c_str());
        refused.rows = bad.rows;
        refused.colors = bad.colors;
        cases.push_back(refused);
    }
    // Every side from 1 to 25 is taken, as the game plays it; the blocks of five are only how the grid is drawn.
    const struct
    {
        const char* name;
        std::vector<std::string> rows;
        const char* summary;
    } sizes[] = {
        {"one cell", {"a"}, "1/1: 1 x 1, 1 colour, 3 lives"},
        {"three by three", {"aaa", "a.a", "aaa"}, "1/1: 3 x 3, 1 colour, 3 lives"},
        {"a side not a multiple of five", {"aaaaaaa", ".......", "aaaaaaa", ".......", "aaaaaaa"},
         "1/1: 7 x 5, 1 colour, 3 lives"},
        {"twelve by eight", std::vector<std::string>(8, "aaaaaaaaaaaa"), "1/1: 12 x 8, 1 colour, 3 lives"},
        {"twenty-five wide", std::vector<std::string>(5, std::string(25, 'a')), "1/1: 25 x 5, 1 colour, 3 lives"},
    };
    // The summaries stop before the sweep count, so these cases do not depend on how many sweeps a
    // size takes. Width comes first: eight rows of twelve cells are "12 x 8".
    for (const auto& size : sizes)
    {
        CheckCase taken = Case(size.name, size.summary);
        taken.rows = size.rows;
        taken.status = 0;
        cases.push_back(taken);
    }
    // 0 here and 7 below are the values just outside the accepted range of 1 to 6.
    CheckCase noLives = Case("no lives", "0 lives: a level has 1 to 6");
    noLives.balance = "<level id=\"1\" start_life=\"0\"/>";
    cases.push_back(noLives);
    CheckCase manyLives = Case("seven lives", "7 lives: a level has 1 to 6");
    manyLives.balance = "<level id=\"1\" start_life=\"7\"/>";
    cases.push_back(manyLives);
    // The table and its pack are there but list level 2, so the lookup of level 1 itself is what
    // fails.
    CheckCase noEntry = Case("no balance entry", "no entry in the balance table");
    noEntry.balance = "<level id=\"2\" start_life=\"3\"/>";
    cases.push_back(noEntry);
    CheckCase english = Case("a name in English only", "no level_name_1_1 in both English and Russian");
    english.names = "en=\"Boat\"";
    cases.push_back(english);
    // Levels 1 and 3 exist and 2 does not. The complaint is expected under 1/3, the level after
    // the gap.
    CheckCase gap = Case("a gap in the levels", "1/3: 5 x 5, 1 colour, 3 lives, 2 sweeps  FAILED\n"
                                                "    the levels before it in its pack are missing");
    gap.otherLevel = 3;
    cases.push_back(gap);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rules, LevelCheckTable, testing::ValuesIn(CheckCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });
} // namespace

namespace
{
// The solver handed to the level check inside this program: the real one, or, given a cell, one whose solved
// picture has that cell other than the clues give.
NonogramsLineSolver SolverAnsweringOtherwise(int cellSolvedOtherwise)
{
    return [cellSolvedOtherwise](const NonogramsPuzzle& puzzle) {
        // The real answer comes first and one cell of it is changed afterwards, so whatever else
        // the solver reports stays as it was.
        NonogramsSolution solution = SolveByLines(puzzle);
        // A negative index asks for the unchanged answer. An index past the cells, or a puzzle
        // without colours, leaves it unchanged too.
        if (cellSolvedOtherwise >= 0 && size_t(cellSolvedOtherwise) < solution.cells.size() && !puzzle.colors.empty())
        {
            int& cell = solution.cells[size_t(cellSolvedOtherwise)];
            // -1 is an empty cell: it turns into the puzzle's first colour, and a coloured cell
            // turns empty, so the value differs from the solver's in either case.
            cell = cell == -1 ? puzzle.colors.front() : -1;
        }
        return solution;
    };
}

struct OtherSolution
{
    const char* name;
    // Column and row of the cell the solver answers otherwise; -1 for the real solver.
    int x, y;
    int status;
    std::string message;
};

// gtest finds this by argument-dependent lookup and prints the case's name in place of its raw
// bytes, so it must stay in the struct's namespace.
void PrintTo(const OtherSolution& c, std::ostream* out) { *out << c.name; }

class SolvedOtherwise : public testing::TestWithParam<OtherSolution>
{
};

// Solved is not enough: a level whose clues lead to another picture than its own is refused, at its first
// differing cell (the game would finish it with cells the picture has not, or never finish it).
TEST_P(SolvedOtherwise, RefusesALevelWhoseSolvedCellsAreNotItsPicture)
{
    const OtherSolution& c = GetParam();
    CheckCase boat = Case("the boat", "");
    const fs::path resources = WriteResources(boat);
    const int height = int(boat.rows.size());
    // The solution stores its cells column by column: with height 5, column 2 and row 3 give 2 * 5
    // + 3 = 13. A negative column selects the real solver.
    const NonogramsLineSolver solver = SolverAnsweringOtherwise(c.x < 0 ? -1 : c.x * height + c.y);
    // The check runs in this process, so there is no tool output to collect; standard output is
    // captured around the call instead.
    testing::internal::CaptureStdout();
    const int status = CheckLevels(resources, solver);
    // Text still in the C library's buffer has to reach the capture before it is read back.
    std::fflush(stdout);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.status) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
}

// One cell is changed per case, so the first difference reported must be that cell. The unequal
// pair (2, 3) also shows that the column is printed before the row.
const OtherSolution kOtherSolutions[] = {
    {"the real solver", -1, -1, 0, "1/1: 5 x 5, 1 colour, 3 lives, 2 sweeps\n1 levels checked, 0 failed"},
    {"a coloured cell solved empty", 4, 4, 1, "the solved cells differ from the picture, first at (4, 4)"},
    {"an empty cell solved coloured", 0, 0, 1, "the solved cells differ from the picture, first at (0, 0)"},
    {"a cell inside the picture", 2, 3, 1, "the solved cells differ from the picture, first at (2, 3)"},
};
INSTANTIATE_TEST_SUITE_P(Solver, SolvedOtherwise, testing::ValuesIn(kOtherSolutions),
                         [](const testing::TestParamInfo<OtherSolution>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });
} // namespace
