// The program's command line: --help and --version answer on the console and end with 0, before anything of
// the game starts, so with or without a display; anything else is refused with a hint, and no arguments start
// the game.
#include "shell/CommandLine.h"
#include "support/FreshFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// An empty exit code means the command line was not answered and the game should start.
struct Answer
{
    std::optional<int> exitCode;
    std::string out, errors;
};

// Every path under the folder, so that a run that writes anything shows what it wrote.
std::vector<std::string> Listing(const fs::path& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.push_back(entry.path().string());
    // Directory iteration has no fixed order, so the paths are sorted to make two listings
    // comparable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Runs the parser in this process with string streams for the console and a fixed version, so that
// its output can be compared word for word.
Answer Ask(const std::vector<std::string>& arguments)
{
    std::ostringstream out, errors;
    Answer answer;
    answer.exitCode = AnswerCommandLine(arguments, "1.2.3", out, errors);
    answer.out = out.str();
    answer.errors = errors.str();
    return answer;
}
} // namespace

TEST(CommandLine, HelpAndVersionAnswerWithZeroUnderTheNameTheProgramWasStartedBy)
{
    const Answer help = Ask({"/usr/bin/quellmark-mahjong", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Searching backwards from position 0 can match only at the start, so this means "begins
    // with". The folder of the program's path must be gone from the name.
    EXPECT_EQ(help.out.rfind("Usage: quellmark-mahjong [--help | --version]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("PREFIX/share/quellmark-mahjong/Resources"), std::string::npos) << help.out;
    EXPECT_EQ(help.errors, "");
    EXPECT_EQ(Ask({"game", "-h"}).out.rfind("Usage: game ", 0), 0u);

    const Answer version = Ask({"./quellmark-nonograms", "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "quellmark-nonograms (Quellmark Puzzles) 1.2.3\n");
    EXPECT_EQ(version.errors, "");
}

TEST(CommandLine, AnythingElseIsRefusedWithAHintAndNoArgumentsStartTheGame)
{
    EXPECT_EQ(Ask({"game"}).exitCode, std::nullopt);
    // Even the program's own name may be missing from the list.
    EXPECT_EQ(Ask({}).exitCode, std::nullopt);
    struct Case
    {
        std::vector<std::string> arguments;
        // The argument the message must quote. With "--help --fullscreen" that is the second one:
        // a known option first does not excuse what follows, even when that is another known
        // option. An empty argument still counts and is quoted as ''.
        std::string named;
    } cases[] = {
        {{"game", "--verison"}, "--verison"},
        {{"game", "level.xml"}, "level.xml"},
        {{"game", "--help", "--fullscreen"}, "--fullscreen"},
        {{"game", "--version", "--help"}, "--help"},
        {{"game", ""}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.named);
        const Answer answer = Ask(c.arguments);
        EXPECT_EQ(answer.exitCode, kCommandLineUsageExitCode);
        EXPECT_EQ(answer.out, "");
        EXPECT_EQ(answer.errors, "game: unknown argument '" + c.named + "'\nTry 'game --help'.\n");
    }
}

// The real program, with no display and no video driver named: it answers and ends, and writes nothing.
TEST(CommandLine, TheProgramAnswersWithoutADisplayAndWritesNothing)
{
    const fs::path program = fs::path(QEL_OUTPUT_DIR) / "mahjong/game";
    struct Case
    {
        const char* argument;
        int exitCode;
        const char* said;
    } cases[] = {
        {"--help", 0, "Usage: game [--help | --version]"},
        {"--version", 0, "game (Quellmark Puzzles) "},
        {"--bogus", kCommandLineUsageExitCode, "game: unknown argument '--bogus'"},
    };
    // Taken once before the first run, so a file left by any of the runs shows up in the
    // comparison after it.
    const std::vector<std::string> before = Listing(fs::current_path());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.argument);
        // Unsets the display variables this test may have inherited. The runtime folder points at
        // the listed folder, so anything the program put there would be noticed too. Errors are
        // joined to the output because popen reads only the latter, and the refusal is written as
        // an error.
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=" +
                                    fs::current_path().string() + " " + program.string() + " " + c.argument +
                                    " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string said;
        char buffer[512];
        // Reads to the end before closing the pipe; output longer than the buffer arrives in
        // pieces and is joined.
        while (std::fgets(buffer, sizeof buffer, pipe))
            said += buffer;
        const int status = pclose(pipe);
        // pclose gives a wait status, not an exit code; the code can be taken from it only after a
        // normal exit.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // A mention of a display would mean that the program had got as far as looking for one.
        EXPECT_EQ(said.find("display"), std::string::npos) << said;
        EXPECT_EQ(Listing(fs::current_path()), before) << "the program wrote into its folder";
    }
}
