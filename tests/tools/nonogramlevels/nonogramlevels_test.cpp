#include "support/TestNames.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;

struct BuildRun
{
    int status = -1;
    std::string output;
};

// The builder over one recipe written to <pack>/<level>.txt of a fresh recipes folder.
BuildRun Build(const std::string& relative, const std::string& recipe, const fs::path& out)
{
    const fs::path recipes = fs::current_path() / "recipes";
    fs::remove_all(recipes);
    fs::create_directories((recipes / relative).parent_path());
    std::ofstream(recipes / relative) << recipe;
    const std::string command = std::string(QEL_BUILD_DIR) + "/tools/nonogramlevels/nonogramlevels build '" +
                                recipes.string() + "' '" + out.string() + "' 2>&1";
    BuildRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), int(buffer.size()), pipe))
        run.output += buffer.data();
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(NonogramLevels, ARecipeBecomesItsLevelFileAndItsBalanceEntry)
{
    const fs::path out = fs::current_path() / "out";
    const BuildRun run = Build("2/7.txt", "# a test\ncolors 4 9\nlives 0x3\nback 12\n.ab\nba.\n", out);
    // "0x3" is no decimal number: the recipe is refused.
    EXPECT_EQ(run.status, 1) << run.output;
    const BuildRun good = Build("2/7.txt", "# a test\ncolors 4 9\nlives 5\nback 12\n.ab\nba.\n", out);
    ASSERT_EQ(good.status, 0) << good.output;
    pugi::xml_document level, balance;
    ASSERT_TRUE(level.load_file((out / "2/7.xml").c_str()));
    ASSERT_TRUE(balance.load_file((out / "balance.xml").c_str()));
    EXPECT_EQ(level.child("cells").attribute("width").as_int(), 3);
    EXPECT_EQ(level.child("cells").attribute("height").as_int(), 2);
    std::string cells;
    for (const pugi::xml_node& cell : level.child("cells").children("cell"))
        cells += std::to_string(cell.attribute("x").as_int()) + std::to_string(cell.attribute("y").as_int()) +
                 std::to_string(cell.attribute("color").as_int()) + " ";
    EXPECT_EQ(cells, "100 201 011 110 ");
    std::string colors;
    for (const pugi::xml_node& color : level.child("colors").children("color"))
        colors += std::to_string(color.attribute("color_id").as_int()) + " ";
    EXPECT_EQ(colors, "4 9 ");
    const pugi::xml_node entry = balance.child("packs").find_child_by_attribute("id", "2").find_child_by_attribute("id", "7");
    EXPECT_EQ(entry.attribute("start_life").as_int(), 5);
    EXPECT_EQ(entry.attribute("back_tiles_color_id").as_int(), 12);
}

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
                             return qeltest::CaseName(info.index, info.param.name);
                         });
} // namespace
