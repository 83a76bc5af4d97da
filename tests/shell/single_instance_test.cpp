// The game program as a process: a second start of a game finds the first and ends with 0, while the other game
// starts beside it; a normal run ends with 1; the log moves from log.html to log.txt at the end of the start-up;
// each installed game runs from its own folder of real files.
#include "platform/window/EnvironmentOverride.h"
#include "shell/StartUp.h"
#include "support/TestNames.h"
#include "support/FreshFolder.h"

#include "window/MessageQueue.h"
#include "window/NamedMutex.h"
#include "window/Window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace window = platform::window;
namespace fs = std::filesystem;

namespace
{
const fs::path kMahjongFolder = fs::path(QEL_OUTPUT_DIR) / "mahjong";
const fs::path kNonogramsFolder = fs::path(QEL_OUTPUT_DIR) / "nonograms";

// Each test keeps its single-instance name in its own folder, so that tests side by side never share it.
class GameProcess : public testing::Test
{
  protected:
    GameProcess() : m_Runtime("XDG_RUNTIME_DIR", qeltest::CurrentTestFolder().c_str()) {}
    void TearDown() override
    {
        if (m_Child > 0)
        {
            kill(m_Child, SIGKILL);
            waitpid(m_Child, nullptr, 0);
        }
        window::Shutdown();
    }

    pid_t Start(const fs::path& program, const char* console = "console.txt")
    {
        std::string path = program.string();
        char* arguments[] = {path.data(), nullptr};
        pid_t child = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The game's console lines go to a file of the test's folder.
        posix_spawn_file_actions_addopen(&actions, 1, console, O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int result = posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        return result == 0 ? child : -1;
    }

    // The exit code, or -1 when it did not end in time (it is then killed).
    static int WaitForExit(pid_t child, int timeoutMilliseconds = 20000)
    {
        for (int waited = 0; waited < timeoutMilliseconds; waited += 10)
        {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }

    // Waits until the game's console says the engine has loaded (the single-instance name is held by then).
    static bool WaitUntilLoaded(const char* console = "console.txt")
    {
        for (int wait = 0; wait < 2000; ++wait)
        {
            if (ReadFile(console).find("Complete loading engine!") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A game folder of the test's own, "game" in its folder: a copy of mahjong's program beside Resources that
    // link to the build's, but for a configuration file of the test's.
    static fs::path GameFolderWithConfig(const std::string& config)
    {
        const fs::path folder = fs::current_path() / "game";
        fs::create_directories(folder / "Resources/xml");
        fs::copy_file(kMahjongFolder / "game", folder / "game");
        for (const auto& entry : fs::directory_iterator(kMahjongFolder / "Resources"))
            if (entry.path().filename() != "xml")
                fs::create_directory_symlink(fs::canonical(entry.path()),
                                             folder / "Resources" / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(kMahjongFolder / "Resources/xml"))
            if (entry.path().filename() != "config.xml")
                fs::create_symlink(fs::canonical(entry.path()), folder / "Resources/xml" / entry.path().filename());
        std::ofstream(folder / "Resources/xml/config.xml") << config;
        return folder;
    }

    // Mahjong's configuration with the log on.
    static std::string ConfigWithTheLogOn()
    {
        std::string config = ReadFile(kMahjongFolder / "Resources/xml/config.xml");
        config.replace(config.rfind("</elements>"), 11,
                       "<element id='use_log' type='bool' value='true'/></elements>");
        return config;
    }

    // Waits until the log file holds the text; answers what it holds then.
    static std::string WaitForLog(const fs::path& log, const std::string& text)
    {
        std::string logText;
        for (int wait = 0; wait < 2000 && logText.find(text) == std::string::npos; ++wait)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            logText = ReadFile(log);
        }
        return logText;
    }

    // Every file under the folder, but the test's game folder, the game's console and the single-instance lock
    // (this folder is the test's runtime folder too).
    static std::vector<std::string> WrittenFiles(const fs::path& folder)
    {
        std::vector<std::string> files;
        for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator();
             ++entry)
        {
            if (entry->path().filename() == "game" && entry.depth() == 0)
            {
                entry.disable_recursion_pending();
                continue;
            }
            if (entry->is_regular_file() && entry->path().filename() != "console.txt" &&
                entry->path().extension() != ".lock")
                files.push_back(fs::relative(entry->path(), folder).string());
        }
        return files;
    }

    windowtest::EnvironmentOverride m_Runtime;
    pid_t m_Child = -1;
};
} // namespace

struct GameGuard
{
    const char* game;
    const char* mutexName;
};

class GameProcessOfEachGame : public GameProcess, public testing::WithParamInterface<GameGuard>
{
};

TEST_P(GameProcessOfEachGame, SecondStartEndsWithZeroAndAsksTheFirstToComeForward)
{
    // This test is the first instance: it holds the game's name and has the game window's class.
    window::NamedMutex first(GetParam().mutexName);
    ASSERT_TRUE(first.IsOwned()) << first.GetErrorMessage();
    ASSERT_TRUE(window::RegisterWindowClass({L"QuellmarkGameEngineClass", {}}));
    window::Window* gameWindow = window::CreateGameWindow({L"QuellmarkGameEngineClass", L"First", 320, 200, false});
    ASSERT_NE(gameWindow, nullptr);
    window::ShowWindow(gameWindow, window::ShowCommand::Minimize);

    const pid_t second = Start(fs::path(QEL_OUTPUT_DIR) / GetParam().game / "game");
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForExit(second), 0);
    // It started nothing of the game.
    EXPECT_EQ(ReadFile("console.txt"), "");

    bool askedToComeForward = false;
    for (int wait = 0; wait < 200 && !askedToComeForward; ++wait)
    {
        window::Message message;
        while (window::PeekMessage(message))
            if (message.message == window::WM_APP_RESTOREANDRAISE)
            {
                askedToComeForward = true;
                window::DispatchMessage(message);
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(askedToComeForward);
    EXPECT_FALSE(window::IsMinimized(gameWindow));
}

INSTANTIATE_TEST_SUITE_P(Games, GameProcessOfEachGame,
                         testing::Values(GameGuard{"mahjong", "QEL_MAHJONG_GAME"},
                                         GameGuard{"nonograms", "QEL_NONOGRAMS_GAME"}),
                         [](const testing::TestParamInfo<GameGuard>& info) {
                             return qeltest::CaseName(info.index, info.param.game);
                         });

TEST_F(GameProcess, NonogramsStartsWhileMahjongRuns)
{
    // Mahjong's name is held, as a running mahjong holds it: nonograms, with its own save folder, still starts.
    window::NamedMutex mahjong(kMahjongInstanceMutexName);
    ASSERT_TRUE(mahjong.IsOwned()) << mahjong.GetErrorMessage();
    m_Child = Start(kNonogramsFolder / "game");
    ASSERT_GT(m_Child, 0);
    ASSERT_TRUE(WaitUntilLoaded()) << ReadFile("console.txt");
    kill(m_Child, SIGTERM);
    EXPECT_EQ(WaitForExit(m_Child), 1);
    m_Child = -1;
}

TEST(InstanceMutexName, EachGameHasItsOwnAndAnyOtherValueIsServedAsMahjong)
{
    const std::pair<const char*, const char*> cases[] = {{"mahjong", "QEL_MAHJONG_GAME"},
                                                         {"nonograms", "QEL_NONOGRAMS_GAME"},
                                                         {"", "QEL_MAHJONG_GAME"},
                                                         {"../nonograms", "QEL_MAHJONG_GAME"}};
    for (const auto& [gameType, name] : cases)
        EXPECT_EQ(InstanceMutexName(gameType), name) << gameType;
}

TEST_F(GameProcess, NormalRunEndsWithExitCodeOneAndAnotherStartMeanwhileWithZero)
{
    m_Child = Start(kMahjongFolder / "game");
    ASSERT_GT(m_Child, 0);
    ASSERT_TRUE(WaitUntilLoaded());
    const pid_t second = Start(kMahjongFolder / "game");
    EXPECT_EQ(WaitForExit(second), 0);
    // The session's end request closes the window, which ends the run.
    kill(m_Child, SIGTERM);
    EXPECT_EQ(WaitForExit(m_Child), 1);
    m_Child = -1;
    const std::string console = ReadFile("console.txt");
    EXPECT_NE(console.find("Complete loading engine!"), std::string::npos) << console;
    EXPECT_NE(console.find("Stopped"), std::string::npos) << console;
}

TEST_F(GameProcess, WithTheLogOnTheStartUpWritesLogHtmlAndThenLogTxt)
{
    const fs::path folder = GameFolderWithConfig(ConfigWithTheLogOn());
    m_Child = Start(folder / "game");
    ASSERT_GT(m_Child, 0);
    const std::string logText = WaitForLog("log.txt", "Starting load game code!");
    kill(m_Child, SIGTERM);
    EXPECT_EQ(WaitForExit(m_Child), 1);
    m_Child = -1;

    const std::string head = "<html><head><title>Quellmark Games - Log File</title>";
    const std::string logHtml = ReadFile("log.html");
    EXPECT_EQ(logHtml.rfind(head, 0), 0u);
    EXPECT_EQ(logText.rfind(head, 0), 0u);
    // The engine load and the game's start come after the switch, into log.txt.
    EXPECT_EQ(logHtml.find("Complete loading engine!"), std::string::npos);
    EXPECT_NE(logText.find("Complete loading engine!"), std::string::npos);
    EXPECT_NE(logText.find("Starting load game code!"), std::string::npos) << logText;
}

TEST_F(GameProcess, WithTheLogOnASecondStartLeavesTheRunningCopysLogsAsTheyAre)
{
    const fs::path folder = GameFolderWithConfig(ConfigWithTheLogOn());
    m_Child = Start(folder / "game");
    ASSERT_GT(m_Child, 0);
    ASSERT_NE(WaitForLog("log.txt", "Starting load game code!").find("Starting load game code!"), std::string::npos);
    const std::string logHtml = ReadFile("log.html");
    ASSERT_NE(logHtml.find("<html>"), std::string::npos);

    const pid_t second = Start(folder / "game", "second.txt");
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForExit(second), 0);
    EXPECT_EQ(ReadFile("second.txt"), "");
    // The running copy's first log is the same file it was, not emptied by the start that found it.
    EXPECT_EQ(ReadFile("log.html"), logHtml);
    EXPECT_NE(ReadFile("log.txt").find("Starting load game code!"), std::string::npos);
    kill(m_Child, SIGTERM);
    EXPECT_EQ(WaitForExit(m_Child), 1);
    m_Child = -1;
}

struct UnreadableConfig
{
    const char* name;
    // Answers the damaged text from the whole configuration.
    std::string (*damage)(const std::string& config);
};

class GameProcessWithUnreadableConfig : public GameProcess, public testing::WithParamInterface<UnreadableConfig>
{
};

TEST_P(GameProcessWithUnreadableConfig, EndsTheStartWithAMessageAndWritesNothing)
{
    const fs::path folder = GameFolderWithConfig(GetParam().damage(ConfigWithTheLogOn()));
    const pid_t child = Start(folder / "game");
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitForExit(child), kStartFailedExitCode);
    const std::string console = ReadFile("console.txt");
    EXPECT_NE(console.find("The game cannot start: its configuration " + (folder / "Resources/xml/config.xml").string() +
                           " is missing or damaged"),
              std::string::npos)
        << console;
    // No log, no save folder, no players list: least of all in the data folder itself.
    EXPECT_EQ(WrittenFiles(fs::current_path()), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(std::string(std::getenv("XDG_DATA_HOME")) + "/players.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Damage, GameProcessWithUnreadableConfig,
    testing::Values(UnreadableConfig{"CutToHalf", [](const std::string& config) { return config.substr(0, config.size() / 2); }},
                    UnreadableConfig{"Junk", [](const std::string&) { return std::string("\x7f\x01junk<<<&&&"); }},
                    UnreadableConfig{"Empty", [](const std::string&) { return std::string(); }},
                    UnreadableConfig{"WithoutItsRoot", [](const std::string&) {
                                         return std::string("<settings><element id='game_type' type='string' "
                                                            "value='mahjong'/></settings>");
                                     }}),
    [](const testing::TestParamInfo<UnreadableConfig>& info) { return std::string(info.param.name); });

TEST_F(GameProcess, WithoutADisplayTheStartSaysSoInOneLineAndEnds)
{
    // A start from a shell with no desktop: no display named, and no driver asked for.
    windowtest::EnvironmentOverride driver("SDL_VIDEODRIVER", nullptr);
    windowtest::EnvironmentOverride display("DISPLAY", nullptr);
    windowtest::EnvironmentOverride wayland("WAYLAND_DISPLAY", nullptr);
    const pid_t child = Start(kMahjongFolder / "game");
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitForExit(child), kStartFailedExitCode);
    const std::string console = ReadFile("console.txt");
    EXPECT_NE(console.find("no display to show the game on"), std::string::npos) << console;
    EXPECT_NE(console.find("(DISPLAY and WAYLAND_DISPLAY are not set)"), std::string::npos) << console;
    EXPECT_EQ(console.find("Complete loading engine!"), std::string::npos) << console;
    EXPECT_EQ(WrittenFiles(fs::current_path()), std::vector<std::string>{});
}

TEST_F(GameProcess, WithADisplayNamedThatDoesNotAnswerTheStartNamesIt)
{
    // A broken ssh -X: the display is set, but nothing listens there.
    windowtest::EnvironmentOverride driver("SDL_VIDEODRIVER", nullptr);
    windowtest::EnvironmentOverride display("DISPLAY", ":9983");
    windowtest::EnvironmentOverride wayland("WAYLAND_DISPLAY", nullptr);
    const pid_t child = Start(kMahjongFolder / "game");
    ASSERT_GT(child, 0);
    EXPECT_EQ(WaitForExit(child), kStartFailedExitCode);
    const std::string console = ReadFile("console.txt");
    EXPECT_NE(console.find("DISPLAY is \":9983\", but no display answers there"), std::string::npos) << console;
    EXPECT_EQ(console.find("are not set"), std::string::npos) << console;
    EXPECT_EQ(WrittenFiles(fs::current_path()), std::vector<std::string>{});
}

namespace
{
bool HasPathPart(const fs::path& relative, const std::string& word)
{
    for (const fs::path& part : relative)
        if (part.string().find(word) != std::string::npos)
            return true;
    return false;
}

struct InstalledGame
{
    const char* game;
    const char* ownLevel;
    const char* otherLevels;
    const char* otherName;
};

// The splash's two slides, the loading screen and the title's cover.
constexpr int kSecondsToTheTitle = 12;

const InstalledGame kInstalledGames[] = {
    {"mahjong", "xml/levels/1/1.xml", "xml/levels_nonograms", "nonogram"},
    {"nonograms", "xml/levels_nonograms/1/1.xml", "xml/levels", "mahjong"},
};
} // namespace

TEST_F(GameProcess, EachInstalledGameHoldsItsOwnDataAsRealFilesAndRunsFromItsFolder)
{
    const fs::path prefix = fs::current_path() / "installed";
    const std::string install = std::string(QEL_CMAKE_COMMAND) + " --install " + QEL_BUILD_DIR + " --prefix " +
                                prefix.string() + " > install.txt 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << ReadFile("install.txt");
    for (const InstalledGame& installed : kInstalledGames)
    {
        SCOPED_TRACE(installed.game);
        const fs::path folder = prefix / installed.game;
        const fs::path resources = folder / "Resources";
        ASSERT_TRUE(fs::is_regular_file(folder / "game"));
        EXPECT_TRUE(fs::is_regular_file(resources / installed.ownLevel));
        EXPECT_FALSE(fs::exists(resources / installed.otherLevels));
        EXPECT_FALSE(fs::exists(resources / "CMakeFiles"));
        EXPECT_NE(ReadFile(resources / "xml/config.xml").find("value=\"" + std::string(installed.game) + "\""),
                  std::string::npos);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
        {
            const fs::path relative = fs::relative(entry.path(), resources);
            EXPECT_FALSE(entry.is_symlink()) << entry.path();
            const std::string top = relative.begin()->string();
            if (top == "xml" || top == "images")
            {
                EXPECT_FALSE(HasPathPart(relative, installed.otherName)) << relative;
            }
        }
    }

    // Started from there, headless and side by side, each game loads and runs through its splash and loading
    // screen to the title without a complaint, then ends as a closed game does.
    pid_t games[2] = {};
    const char* consoles[2] = {"mahjong.txt", "nonograms.txt"};
    for (size_t game = 0; game < 2; ++game)
    {
        games[game] = Start(prefix / kInstalledGames[game].game / "game", consoles[game]);
        EXPECT_GT(games[game], 0);
    }
    for (size_t game = 0; game < 2; ++game)
        EXPECT_TRUE(games[game] > 0 && WaitUntilLoaded(consoles[game])) << ReadFile(consoles[game]);
    std::this_thread::sleep_for(std::chrono::seconds(kSecondsToTheTitle));
    for (size_t game = 0; game < 2; ++game)
    {
        if (games[game] <= 0)
            continue;
        kill(games[game], SIGTERM);
        EXPECT_EQ(WaitForExit(games[game]), 1) << consoles[game];
        const std::string console = ReadFile(consoles[game]);
        EXPECT_EQ(console.find("ERROR"), std::string::npos) << console;
    }
}
