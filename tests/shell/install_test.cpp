// The install rules for a desktop prefix: each game as the freedesktop conventions expect (a program of its own
// name on bin/, its data under share/, a menu entry, icons, metainfo), entries the desktop's own checkers accept,
// and a program that finds its data from where it is installed, whatever folder it is started from.
#include "support/FreshFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the command through the shell with its output in the file; answers its exit status.
int RunShell(const std::string& command, const fs::path& output)
{
    const int status = std::system((command + " > '" + output.string() + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the program in the folder, headless, its console into console.txt there.
pid_t StartIn(const fs::path& folder, const fs::path& program)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    if (chdir(folder.c_str()) != 0 || !freopen("console.txt", "w", stdout) || !freopen("console.txt", "a", stderr))
        _exit(127);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

bool WaitForText(const fs::path& file, const std::string& text, int seconds)
{
    for (int wait = 0; wait < seconds * 20; ++wait)
    {
        if (ReadFile(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int StopAndWait(pid_t child)
{
    kill(child, SIGTERM);
    int status = 0;
    for (int wait = 0; wait < 400 && waitpid(child, &status, WNOHANG) != child; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (kill(child, 0) == 0)
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct DesktopGame
{
    std::string game, otherLevels;
    std::string Name() const { return "quellmark-" + game; }
    std::string Id() const { return "org.quellmark." + game; }
};

const DesktopGame kGames[] = {{"mahjong", "xml/levels_nonograms"}, {"nonograms", "xml/levels"}};

// One install for every test of the suite: the copy is the slow part.
class DesktopInstall : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        s_Root = fs::temp_directory_path() / ("qel-install-" + std::to_string(getpid()));
        fs::remove_all(s_Root);
        fs::create_directories(s_Root);
        s_Prefix = s_Root / "home/.local";
        s_InstallStatus = RunShell(std::string(QEL_CMAKE_COMMAND) + " --install " + QEL_BUILD_DIR + " --prefix '" +
                                  s_Prefix.string() + "'",
                              s_Root / "install.txt");
    }
    static void TearDownTestSuite() { fs::remove_all(s_Root); }
    void SetUp() override { ASSERT_EQ(s_InstallStatus, 0) << ReadFile(s_Root / "install.txt"); }

    static inline fs::path s_Root, s_Prefix;
    static inline int s_InstallStatus = -1;
};
} // namespace

TEST_F(DesktopInstall, EachGameHasItsProgramDataMenuEntryIconsAndMetainfoUnderThePrefix)
{
    for (const DesktopGame& game : kGames)
    {
        SCOPED_TRACE(game.game);
        const fs::path program = s_Prefix / "bin" / game.Name();
        ASSERT_TRUE(fs::is_regular_file(program));
        EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
        const fs::path data = s_Prefix / "share" / game.Name() / "Resources";
        EXPECT_TRUE(fs::is_regular_file(data / "xml/config.xml"));
        EXPECT_NE(ReadFile(data / "xml/config.xml").find("value=\"" + game.game + "\""), std::string::npos);
        EXPECT_FALSE(fs::exists(data / game.otherLevels));
        EXPECT_FALSE(fs::exists(data / "CMakeFiles"));

        const std::string entry = ReadFile(s_Prefix / "share/applications" / (game.Id() + ".desktop"));
        EXPECT_NE(entry.find("\nExec=" + program.string() + "\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find("\nIcon=" + game.Id() + "\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find("\nStartupWMClass=" + game.Id() + "\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find("\nName[ru]="), std::string::npos) << entry;
        EXPECT_NE(entry.find("\nComment[ru]="), std::string::npos) << entry;
        EXPECT_NE(entry.find("\nCategories=Game;"), std::string::npos) << entry;

        const fs::path icons = s_Prefix / "share/icons/hicolor";
        EXPECT_TRUE(fs::is_regular_file(icons / "scalable/apps" / (game.Id() + ".svg")));
        EXPECT_EQ(ReadFile(icons / "scalable/apps" / (game.Id() + ".svg")).find('{'), std::string::npos)
            << "a palette name left in the scalable icon";
        for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
            EXPECT_TRUE(fs::is_regular_file(icons / size / "apps" / (game.Id() + ".png"))) << size;

        const std::string metainfo = ReadFile(s_Prefix / "share/metainfo" / (game.Id() + ".metainfo.xml"));
        for (const std::string& part : {"<id>" + game.Id() + "</id>", "<launchable type=\"desktop-id\">" + game.Id() +
                                           ".desktop</launchable>",
                                       std::string("<content_rating"), std::string("<release version=\""),
                                       std::string("<screenshot type=\"default\">"), std::string("xml:lang=\"ru\"")})
            EXPECT_NE(metainfo.find(part), std::string::npos) << part;
    }
    // Nothing of the folder layout beside it.
    EXPECT_FALSE(fs::exists(s_Prefix / "mahjong"));
    EXPECT_FALSE(fs::exists(s_Prefix / "nonograms"));
}

TEST_F(DesktopInstall, TheDesktopsOwnCheckersAcceptTheMenuEntriesAndTheMetainfo)
{
    ASSERT_NE(std::string(QEL_DESKTOP_FILE_VALIDATE), "") << "desktop-file-validate is missing: run scripts/setup";
    ASSERT_NE(std::string(QEL_APPSTREAMCLI), "") << "appstreamcli is missing: run scripts/setup";
    for (const DesktopGame& game : kGames)
    {
        SCOPED_TRACE(game.game);
        const fs::path entry = s_Prefix / "share/applications" / (game.Id() + ".desktop");
        const fs::path said = s_Root / (game.game + "-checked.txt");
        // desktop-file-validate answers 0 with hints on its output; any line it prints is a fault to mend.
        EXPECT_EQ(RunShell(std::string(QEL_DESKTOP_FILE_VALIDATE) + " '" + entry.string() + "'", said), 0)
            << ReadFile(said);
        EXPECT_EQ(ReadFile(said), "");
        const fs::path metainfo = s_Prefix / "share/metainfo" / (game.Id() + ".metainfo.xml");
        EXPECT_EQ(RunShell(std::string(QEL_APPSTREAMCLI) + " validate --no-net --pedantic '" + metainfo.string() + "'",
                      said),
                  0)
            << ReadFile(said);
    }
}

// Started by its menu entry's path from a folder that is no part of the install, with the offscreen driver, each
// game finds its data under share/, passes its splash and loading screen and reaches its title. The two run side
// by side, as the desktop lets them.
TEST_F(DesktopInstall, TheInstalledProgramReachesTheTitleFromAnyFolder)
{
    pid_t children[2] = {};
    for (size_t index = 0; index < 2; ++index)
    {
        const DesktopGame& game = kGames[index];
        // The log (written in the working folder) shows the scenes; the installed configuration is this test's.
        const fs::path config = s_Prefix / "share" / game.Name() / "Resources/xml/config.xml";
        std::string text = ReadFile(config);
        text.replace(text.rfind("</elements>"), 11, "<element id='use_log' type='bool' value='true'/></elements>");
        std::ofstream(config) << text;
        const fs::path elsewhere = s_Root / ("elsewhere-" + game.game);
        fs::create_directories(elsewhere);
        children[index] = StartIn(elsewhere, s_Prefix / "bin" / game.Name());
    }
    for (size_t index = 0; index < 2; ++index)
    {
        const DesktopGame& game = kGames[index];
        SCOPED_TRACE(game.game);
        if (children[index] <= 0)
        {
            ADD_FAILURE() << "the program did not start";
            continue;
        }
        const fs::path elsewhere = s_Root / ("elsewhere-" + game.game);
        const bool titled = WaitForText(elsewhere / "log.txt", "Scene title", 90);
        EXPECT_EQ(StopAndWait(children[index]), 1);
        const std::string console = ReadFile(elsewhere / "console.txt");
        EXPECT_TRUE(titled) << console << ReadFile(elsewhere / "log.txt");
        EXPECT_EQ(console.find("ERROR"), std::string::npos) << console;
    }
}
