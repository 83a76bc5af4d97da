/*
 * Checks that a test runs in a folder of its own, which is also its home, and that captured
 * console text comes back without colour codes. The first two tests are a pair: one leaves a file
 * under a relative path and the next expects it gone, so cleanup is shown only in this order.
 */
#include "support/ConsoleCapture.h"
#include "support/FreshFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
TEST(FreshFolder, EachTestRunsInItsOwnHomeAndWorkingDirectory)
{
    const std::filesystem::path folder = qeltest::CurrentTestFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(std::filesystem::current_path(), folder);
    EXPECT_EQ(std::string(getenv("HOME")), folder.string());
    EXPECT_EQ(std::string(getenv("XDG_DATA_HOME")), (folder / ".local/share").string());
    std::ofstream("left-behind.txt") << "x";
}

TEST(FreshFolder, FilesOfAnEarlierTestAreGone)
{
    EXPECT_FALSE(std::filesystem::exists("left-behind.txt"));
}

TEST(ConsoleCapture, StripsColourEscapesAndSplitsLines)
{
    qeltest::ConsoleCapture console;
    std::printf("\x1b[91mERROR: broken\x1b[97m\nplain\n");
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{"ERROR: broken", "plain"}));
    EXPECT_TRUE(console.Contains("plain"));
    console.Clear();
    std::printf("after\n");
    EXPECT_EQ(console.Text(), "after\n");
}
} // namespace
