#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace
{
namespace fs = std::filesystem;

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The shipped levels are the generator's output for the committed recipe: a changed recipe or generator is
// committed with the levels it makes, and hand edits made in the editor show up here.
TEST(LevelGenerator, MakesExactlyTheShippedLevels)
{
    const fs::path source = QEL_SOURCE_DIR;
    const fs::path out = fs::current_path() / "levels";
    const std::string command = std::string(QEL_BUILD_DIR) + "/tools/levelgen/levelgen '" +
                                (source / "tools/levelgen/recipe.xml").string() + "' '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    int compared = 0;
    for (int pack = 1; pack <= 6; ++pack)
        for (int level = 1; level <= 20; ++level)
        {
            const fs::path name = fs::path(std::to_string(pack)) / (std::to_string(level) + ".xml");
            EXPECT_EQ(Read(out / name), Read(source / "Resources/xml/levels" / name)) << name;
            ++compared;
        }
    EXPECT_EQ(compared, 120);
}
} // namespace
