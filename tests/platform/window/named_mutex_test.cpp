/*
 * Exercises a named mutex that lets one instance of the game hold a name and a later one ask that
 * holder to come back. The holder lives in the test body; the other side is a second object, a raw
 * socket or this very program, spawned by RunSecondInstance with an extra environment variable.
 * Parent and child meet in the same folder because the child inherits the setting its fixture has
 * overridden. A request is judged both by the answer the asker gets and by what TakeAll then finds
 * in the holder's queue.
 */
#include "EnvironmentOverride.h"
#include "WindowTestSupport.h"

#include "support/FreshFolder.h"
#include "window/NamedMutex.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

// POSIX leaves this declaration to the program. It is read at each spawn, so a child sees the
// overrides in force at that moment.
extern char** environ;

namespace window = platform::window;
using windowtest::EnvironmentOverride;
using windowtest::TakeAll;

namespace
{
constexpr char HelperVariable[] = "QEL_NAMED_MUTEX_HELPER";
constexpr char MutexName[] = "QEL_MAHJONG_GAME";

// Each test keeps its mutexes in its own folder, so that tests running side by side never share one.
class NamedMutexTest : public testing::Test
{
  protected:
    NamedMutexTest() : m_Runtime("XDG_RUNTIME_DIR", qeltest::CurrentTestFolder().c_str()) {}
    void TearDown() override { window::Shutdown(); }

    // A member rather than a local, so the override outlasts the test body and is still in force
    // when TearDown runs.
    EnvironmentOverride m_Runtime;
};

// Started again with the helper variable naming a mutex, this program is a second instance of the game: it finds
// the holder of the name, asks it to come back and ends with 0 when all of that worked, before any test runs.
const bool g_RunsAsSecondInstance = [] {
    const char* name = std::getenv(HelperVariable);
    if (!name)
        return false;
    bool found = false;
    {
        // The inner block ends the mutex's life before std::exit, which does not destroy the
        // locals of the function it is called from.
        window::NamedMutex mutex(name);
        // Not owning the name is not enough: a refused name is not owned either, but it reports no
        // earlier holder. The request is sent only once both checks agree that somebody else has
        // the name.
        found = !mutex.IsOwned() && mutex.AlreadyExisted() && window::ActivateRunningInstance(name);
        if (!found)
            std::fprintf(stderr, "second instance: %s\n", mutex.GetErrorMessage().c_str());
    }
    std::exit(found ? 0 : 1);
}();

// Runs this test program again as a second instance of the name and answers its exit status.
int RunSecondInstance(const std::string& mutexName)
{
    std::string program = "/proc/self/exe";
    char* arguments[] = {program.data(), nullptr};
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    // The parent cannot carry this variable itself, or it would have ended in the initializer
    // above, so the entry is never a duplicate.
    variables.push_back(std::string(HelperVariable) + "=" + mutexName);
    std::vector<char*> environment;
    // Pointers are taken only after the last push_back, because growing the vector moves the
    // strings and would leave earlier data() pointers dangling.
    for (auto& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit status and gives -1, the same as a failed spawn, so
    // only a clean 0 counts as success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folder of the mutexes: the test's own as the runtime folder, or none, so that the shared temporary
// folder serves (a name of this process's own keeps tests side by side apart there).
struct FolderCase
{
    // Becomes part of the test's name, where googletest accepts only letters, digits and
    // underscores.
    const char* name;
    bool runtimeFolder;
};

class SecondInstance : public testing::TestWithParam<FolderCase>
{
  protected:
    SecondInstance()
        : m_Runtime("XDG_RUNTIME_DIR", GetParam().runtimeFolder ? qeltest::CurrentTestFolder().c_str() : nullptr),
          m_Name(GetParam().runtimeFolder ? std::string(MutexName)
                                          : std::string(MutexName) + "_" + std::to_string(getpid()))
    {
    }
    void TearDown() override
    {
        window::Shutdown();
        if (!GetParam().runtimeFolder)
        {
            // For process 4711 of user 1000 this gives /tmp/QEL_MAHJONG_GAME_4711-1000. A file
            // that is already gone does no harm, since remove just answers false for it.
            const std::string base = "/tmp/" + m_Name + "-" + std::to_string(getuid());
            std::filesystem::remove(base + ".lock");
            std::filesystem::remove(base + ".socket");
        }
    }

    EnvironmentOverride m_Runtime;
    std::string m_Name;
};

TEST_P(SecondInstance, SeesTheFirstAndItsRequestReachesTheFirstsQueue)
{
    EXPECT_EQ(window::NamedMutexFolder(),
              GetParam().runtimeFolder ? qeltest::CurrentTestFolder().string() : std::string("/tmp"));
    ASSERT_TRUE(window::RegisterWindowClass({windowtest::TestClassName, {}}));
    window::Window* gameWindow = window::CreateGameWindow({windowtest::TestClassName, L"First", 320, 200, false});
    ASSERT_NE(gameWindow, nullptr);
    window::ShowWindow(gameWindow, window::ShowCommand::ShowNormal);
    // Minimized first, so that the final checks can tell a restored window from one that was never
    // touched.
    window::ShowWindow(gameWindow, window::ShowCommand::Minimize);
    // Empties the queue of whatever creating and showing the window posted, so the exact
    // comparison below sees the request alone.
    TakeAll();

    window::NamedMutex first(m_Name);
    ASSERT_TRUE(first.IsOwned()) << first.GetErrorMessage();
    EXPECT_FALSE(first.AlreadyExisted());
    EXPECT_TRUE(first.GetErrorMessage().empty()) << first.GetErrorMessage();

    // This thread sits in waitpid until the child ends, so the holder has to answer without the
    // test pumping messages.
    ASSERT_EQ(RunSecondInstance(m_Name), 0);

    // The first instance answered before the second ended, so the request is already posted.
    const auto messages = TakeAll();
    ASSERT_EQ(windowtest::KindsOf(messages), (std::vector<unsigned>{window::WM_APP_RESTOREANDRAISE}));
    EXPECT_EQ(messages[0].window, gameWindow);
    window::DispatchMessage(messages[0]);
    EXPECT_FALSE(window::IsMinimized(gameWindow));
    EXPECT_TRUE(window::IsForeground(gameWindow));
}

INSTANTIATE_TEST_SUITE_P(Folders, SecondInstance,
                         testing::Values(FolderCase{"RuntimeFolder", true},
                                         FolderCase{"TemporaryFolderWithoutARuntimeFolder", false}),
                         [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST_F(NamedMutexTest, NameIsFreeAgainOnceItsHolderClosesIt)
{
    auto first = std::make_unique<window::NamedMutex>(MutexName);
    ASSERT_TRUE(first->IsOwned());
    {
        // Both objects live in one process, so the name has to be exclusive between objects too.
        // Plain fcntl record locks would not do, as a process never conflicts with its own.
        window::NamedMutex second(MutexName);
        EXPECT_FALSE(second.IsOwned());
        EXPECT_TRUE(second.AlreadyExisted());
    }
    first.reset();
    window::NamedMutex third(MutexName);
    EXPECT_TRUE(third.IsOwned());
    EXPECT_FALSE(third.AlreadyExisted());
}

TEST_F(NamedMutexTest, AskingWhenNoInstanceHoldsTheNameAnswersFalse)
{
    EXPECT_FALSE(window::ActivateRunningInstance(MutexName, 200));
    EXPECT_TRUE(TakeAll().empty());
}

TEST_F(NamedMutexTest, SocketLeftByAHolderThatDiedIsReplaced)
{
    const std::string socketPath = window::NamedMutexFolder() + "/" + MutexName + ".socket";
    {
        const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socketPath.c_str());
        // bind creates the file, and while it exists another bind to the same path fails with
        // EADDRINUSE. That is the obstacle the new holder has to clear.
        ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(stale); // closed without removing its file, as a crash leaves it
    }
    window::NamedMutex holder(MutexName);
    ASSERT_TRUE(holder.IsOwned());
    EXPECT_TRUE(holder.GetErrorMessage().empty()) << holder.GetErrorMessage();
    EXPECT_TRUE(window::ActivateRunningInstance(MutexName));
    std::vector<unsigned> kinds;
    // Reads the queue up to 100 times and stops at the first message, rather than relying on the
    // request being there at the first look.
    for (int attempt = 0; attempt < 100 && kinds.empty(); ++attempt)
        kinds = windowtest::KindsOf(TakeAll());
    EXPECT_EQ(kinds, (std::vector<unsigned>{window::WM_APP_RESTOREANDRAISE}));
}

TEST_F(NamedMutexTest, HolderIgnoresAnythingButTheRequest)
{
    window::NamedMutex holder(MutexName);
    ASSERT_TRUE(holder.IsOwned());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, (window::NamedMutexFolder() + "/" + MutexName + ".socket").c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const char junk[] = "RAISE ME TOO\n";
    // Sends 13 bytes, leaving out the terminating NUL. MSG_NOSIGNAL turns a connection the holder
    // has already closed into an error return instead of a SIGPIPE that would end the test
    // program.
    ASSERT_GT(send(fd, junk, sizeof junk - 1, MSG_NOSIGNAL), 0);
    char answer[8];
    EXPECT_EQ(recv(fd, answer, sizeof answer, 0), 0); // closed without an answer
    close(fd);
    EXPECT_TRUE(TakeAll().empty());
}

TEST_F(NamedMutexTest, ProgramsStartedByTheHolderDoNotKeepTheName)
{
    auto holder = std::make_unique<window::NamedMutex>(MutexName);
    ASSERT_TRUE(holder->IsOwned());
    // The child outlives the handover below by far. A descriptor it inherited would stay open in
    // it, and a lock tied to that open file would survive the holder.
    std::string program = "sleep";
    std::string seconds = "30";
    char* arguments[] = {program.data(), seconds.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ), 0);
    holder.reset();
    window::NamedMutex next(MutexName);
    // An EXPECT, not an ASSERT, so that a failure still reaches the lines that kill the child and
    // reap it.
    EXPECT_TRUE(next.IsOwned()) << "the started program kept the lock";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST_F(NamedMutexTest, NamesThatAreNotPlainFileNamesAreRefused)
{
    // Covers the empty name, a separator, the parent folder, a space and a path leading out of the
    // folder. Each must fail with a message yet not claim an earlier holder, so a caller can tell
    // a bad name from a running instance.
    for (const char* name : {"", "a/b", "..", "has space", "../escape"})
    {
        window::NamedMutex mutex(name);
        EXPECT_FALSE(mutex.IsOwned()) << name;
        EXPECT_FALSE(mutex.AlreadyExisted()) << name;
        EXPECT_FALSE(mutex.GetErrorMessage().empty()) << name;
        EXPECT_FALSE(window::ActivateRunningInstance(name, 50)) << name;
    }
}

TEST(NamedMutexFolderChoice, WithoutARuntimeFolderTheSharedTemporaryFolderKeepsUsersApart)
{
    // The variable is set here but its folder does not exist, which must lead to /tmp just as an
    // unset variable does.
    EnvironmentOverride runtime("XDG_RUNTIME_DIR", "/nonexistent/runtime");
    EXPECT_EQ(window::NamedMutexFolder(), "/tmp");
    const std::string name = "QEL_TEST_" + std::to_string(getpid());
    {
        window::NamedMutex mutex(name);
        ASSERT_TRUE(mutex.IsOwned()) << mutex.GetErrorMessage();
        EXPECT_TRUE(std::filesystem::exists("/tmp/" + name + "-" + std::to_string(getuid()) + ".lock"));
    }
    // Done after the block has closed the mutex, so the file is not taken away from under a live
    // holder.
    std::filesystem::remove("/tmp/" + name + "-" + std::to_string(getuid()) + ".lock");
    window::Shutdown();
}
} // namespace
