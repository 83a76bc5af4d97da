// The files the content generators take from the system: each comes from a Debian package that scripts/setup
// installs, and a missing one is named with its package.

#include "support/TestPaths.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// One file that a recipe takes from the system, with the package the recipe claims it comes from.
struct SystemFile
{
    // Only labels the failure trace with the generator's name.
    std::string recipe;
    std::string path;
    std::string package;
};

// Every face of the font recipe and the tile recipe's font, with the package each names.
std::vector<SystemFile> RecipeSystemFiles()
{
    std::vector<SystemFile> files;
    pugi::xml_document fonts;
    // An expectation, not an assertion: gtest's fatal assertions work only in functions returning
    // void.
    EXPECT_TRUE(fonts.load_file(qeltest::SourcePath("tools/fontgen/recipe.xml").c_str()));
    for (const pugi::xml_node& font : fonts.child("fontgen").children("font"))
        files.push_back({"fontgen", font.attribute("face").value(), font.attribute("package").value()});
    pugi::xml_document tiles;
    EXPECT_TRUE(tiles.load_file(qeltest::SourcePath("tools/tilegen/recipe.xml").c_str()));
    const pugi::xml_node tileRoot = tiles.child("tilegen");
    files.push_back({"tilegen", tileRoot.attribute("font").value(), tileRoot.attribute("package").value()});
    return files;
}

// The packages in scripts/setup's list.
std::set<std::string> SetupPackages()
{
    std::ifstream in(qeltest::SourcePath("scripts/setup"));
    std::stringstream text;
    text << in.rdbuf();
    // Needs a name of its own, because the match results point into this string and are read after
    // the search.
    const std::string script = text.str();
    std::smatch list;
    // Captures everything up to the first closing parenthesis, line breaks included: packages=(a
    // b) gives "a b", which is split into a and b. Without a match the set stays empty, and the
    // test's first assertion reports it.
    std::regex_search(script, list, std::regex(R"(packages=\(([^)]*)\))"));
    std::set<std::string> packages;
    std::istringstream words(list.size() > 1 ? list[1].str() : "");
    for (std::string word; words >> word;)
        packages.insert(word);
    return packages;
}
} // namespace

TEST(SystemFiles, EachRecipeFileNamesAPackageThatSetupInstallsAndThatHoldsIt)
{
    const std::set<std::string> installed = SetupPackages();
    ASSERT_FALSE(installed.empty()) << "scripts/setup lists no packages";
    const std::vector<SystemFile> files = RecipeSystemFiles();
    // The tile font is added unconditionally, so two entries mean that at least one font face was
    // read too.
    ASSERT_GE(files.size(), 2u);
    for (const SystemFile& file : files)
    {
        SCOPED_TRACE(file.recipe + ": " + file.path);
        ASSERT_FALSE(file.package.empty()) << "the recipe names no package for the file";
        EXPECT_TRUE(installed.count(file.package)) << file.package << " is not installed by scripts/setup";
        // The package database tells which package put the file there.
        const qeltest::ToolRun owner = qeltest::RunTool("dpkg-query -S '" + file.path + "'");
        ASSERT_EQ(owner.status, 0) << owner.output;
        // dpkg-query prints "package: path", so the text before the first colon is the package
        // name. An architecture suffix, as in "name:amd64: path", is cut off as well.
        EXPECT_EQ(owner.output.substr(0, owner.output.find(':')), file.package);
    }
}

TEST(SystemFiles, AMissingFaceFailsTheFontRunNamingTheFileAndItsPackage)
{
    const fs::path recipe = fs::current_path() / "recipe.xml";
    // The temporary stream closes at the end of this statement, so the recipe is complete on disk
    // before the generator starts.
    std::ofstream(recipe) << "<fontgen><charset name=\"digits\"><chars text=\"01\"/></charset>"
                             "<font name=\"numbers\" face=\"/usr/share/fonts/truetype/none/Missing.ttf\" "
                             "package=\"fonts-missing-extra\" size=\"24\"><charset name=\"digits\"/></font>"
                             "</fontgen>";
    const qeltest::ToolRun run = qeltest::RunTool(std::string(QEL_BUILD_DIR) + "/tools/fontgen/fontgen '" +
                                                  recipe.string() + "' '" + (fs::current_path() / "out").string() +
                                                  "'");
    // A negative status is ruled out first, so that the next check accepts only a run that ended
    // by itself and reported failure.
    ASSERT_GE(run.status, 0) << "the generator did not run to its end";
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("/usr/share/fonts/truetype/none/Missing.ttf"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Debian package fonts-missing-extra"), std::string::npos) << run.output;
}
