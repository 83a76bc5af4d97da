/*
 * Checks where a log message goes and in what form: coloured on a terminal, plain into a pipe or
 * file, and as an HTML line in a log file. WriteOneOfEach sends the same four messages in the
 * format tests, so their expected texts list plain, error, info and success in that order.
 * Terminal output is read through a pseudo-terminal that takes the place of standard output, while
 * other tests use a ConsoleCapture. Standard output and the NO_COLOR variable belong to the whole
 * process, so what a test changes there can reach the next one.
 */
#include "CLog.h"
#include "ConsoleOutput.h"

#include "support/ConsoleCapture.h"

#include "window/Console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <termios.h>
#include <unistd.h>

using namespace QEL;

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compared byte for byte with the start of a log file, so the spaces before some of the line ends
// count.
const std::string kHead = "<html><head><title>Quellmark Games - Log File</title><style TYPE='text/css'>\n"
                          ".normal{color: #000000; font-size: 16px;} \n"
                          ".info{color: #014e9b; font-size: 16px;} \n"
                          ".error{color: #9b2201; font-size: 18px; font-weight: bold;} \n"
                          ".success{color: #327e04; font-size: 18px; font-weight: bold;} \n"
                          "div{border: 1px solid black;} \n"
                          "</style></head><body>\n";

// The error text carries markup on purpose: it shows whether a message reaches the console and the
// file unescaped.
void WriteOneOfEach(CLog& log)
{
    log.Log("plain");
    log.Error("broken <b>bold</b>");
    log.Info("note");
    log.Success("done");
}
} // namespace

// Standard output as a terminal for the life of the object: what is written there is read back from the
// terminal's other side.
class TerminalOutput
{
  public:
    // An early return leaves m_Saved at -1, so IsOpen() is false and the test can skip itself
    // instead of failing.
    TerminalOutput()
    {
        m_Master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_Master < 0 || grantpt(m_Master) != 0 || unlockpt(m_Master) != 0)
            return;
        const int terminal = open(ptsname(m_Master), O_RDWR | O_NOCTTY);
        // Raw: the terminal would otherwise turn each line end into two bytes.
        termios settings{};
        tcgetattr(terminal, &settings);
        cfmakeraw(&settings);
        tcsetattr(terminal, TCSANOW, &settings);
        // Text still buffered from earlier output has to leave before the descriptor changes, or
        // it would turn up in what Read() returns.
        std::fflush(stdout);
        m_Saved = dup(STDOUT_FILENO);
        dup2(terminal, STDOUT_FILENO);
        // Standard output now refers to the terminal by itself. Without this close, the terminal
        // side would stay open after Restore().
        close(terminal);
    }
    ~TerminalOutput()
    {
        Restore();
        if (m_Master >= 0)
            close(m_Master);
    }
    bool IsOpen() const { return m_Saved >= 0; }
    // Puts standard output back first, which also flushes the pending text into the terminal. An
    // object therefore serves for one reading: later output goes to the old target.
    std::string Read()
    {
        Restore();
        std::string text;
        char buffer[256];
        pollfd ready{m_Master, POLLIN, 0};
        // Waits at most 100 ms for more text. A hang-up can wake the poll without any data, hence
        // the extra test for POLLIN.
        while (poll(&ready, 1, 100) > 0 && (ready.revents & POLLIN))
        {
            const ssize_t count = read(m_Master, buffer, sizeof buffer);
            if (count <= 0)
                break;
            text.append(buffer, static_cast<size_t>(count));
        }
        return text;
    }

  private:
    // Runs from both Read() and the destructor; m_Saved at -1 marks the work as done, so the
    // second call changes nothing.
    void Restore()
    {
        if (m_Saved < 0)
            return;
        // Must come before dup2: text still in the buffer would otherwise go to the restored
        // output and be missing from the reading.
        std::fflush(stdout);
        dup2(m_Saved, STDOUT_FILENO);
        close(m_Saved);
        m_Saved = -1;
    }
    int m_Master = -1;
    // Duplicate of the original standard output, owned by this object; -1 before the swap and
    // again after Restore().
    int m_Saved = -1;
};

TEST(Log, PrintsEachLevelOnATerminalInItsColour)
{
    unsetenv("NO_COLOR");
    CLog log;
    TerminalOutput terminal;
    if (!terminal.IsOpen())
        GTEST_SKIP() << "no pseudo-terminal to be had here";
    WriteOneOfEach(log);
    // Attribute 15 gives the reset sequence "\x1b[0m", as the attribute test below expects. A
    // plain message sets it beforehand; the other three set their own colour and return to it
    // after the line end.
    const std::string white = platform::window::ConsoleColourEscape(15);
    EXPECT_EQ(terminal.Read(), white + "plain\n" + "\x1b[91mERROR: broken <b>bold</b>\n" + white +
                                   "\x1b[96mnote\n" + white + "\x1b[92mdone\n" + white);
}

TEST(Log, PrintsPlainLinesIntoAFileOrAPipeAndOnATerminalWithNoColourSet)
{
    CLog log;
    {
        // The inner scope ends the capture before the pseudo-terminal takes over standard output.
        qeltest::ConsoleCapture console;
        WriteOneOfEach(log);
        EXPECT_EQ(console.Raw(), "plain\nERROR: broken <b>bold</b>\nnote\ndone\n");
    }
    setenv("NO_COLOR", "1", 1);
    TerminalOutput terminal;
    if (!terminal.IsOpen())
        GTEST_SKIP() << "no pseudo-terminal to be had here";
    WriteOneOfEach(log);
    EXPECT_EQ(terminal.Read(), "plain\nERROR: broken <b>bold</b>\nnote\ndone\n");
    unsetenv("NO_COLOR");
}

TEST(Log, WritesTheHeadAndOneHtmlLinePerMessageUnescaped)
{
    CLog log;
    qeltest::ConsoleCapture console;
    ASSERT_TRUE(log.Open("log.html"));
    // The head is on disk as soon as Open() returns, before any message.
    EXPECT_EQ(ReadFile("log.html"), kHead);
    WriteOneOfEach(log);
    // Flushed after every message: readable before the log is closed.
    EXPECT_EQ(ReadFile("log.html"), kHead + "<div class='normal'>\tplain</div>\n"
                                            "<div class='error'>Error:\tbroken <b>bold</b></div>\n"
                                            "<div class='info'>Info:\tnote</div>\n"
                                            "<div class='success'>Success:\tdone</div>\n");
}

TEST(Log, WithoutAFileMessagesGoToTheConsoleOnly)
{
    CLog log;
    qeltest::ConsoleCapture console;
    log.Log("before");
    // Open() does not create missing folders: it returns false, the log stays usable for the
    // console, and the last check shows that no folder was left behind.
    EXPECT_FALSE(log.Open("no/such/folder/log.html"));
    EXPECT_FALSE(log.IsOpen());
    log.Error("still shown");
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{"before", "ERROR: still shown"}));
    EXPECT_FALSE(std::filesystem::exists("no"));
}

TEST(Log, ASecondOpenMovesLaterMessagesToTheNewFile)
{
    CLog log;
    qeltest::ConsoleCapture console;
    ASSERT_TRUE(log.Open("log.html"));
    log.Info("first stage");
    // No Close() in between: the second Open() ends the first file's part, and the new file starts
    // with a head of its own.
    ASSERT_TRUE(log.Open("log.txt"));
    log.Success("Complete loading engine!");
    log.Info("Starting load game code!");
    EXPECT_EQ(ReadFile("log.html"), kHead + "<div class='info'>Info:\tfirst stage</div>\n");
    EXPECT_EQ(ReadFile("log.txt"), kHead + "<div class='success'>Success:\tComplete loading engine!</div>\n"
                                           "<div class='info'>Info:\tStarting load game code!</div>\n");
    log.Close();
    log.Log("after close");
    EXPECT_EQ(ReadFile("log.txt").find("after close"), std::string::npos);
}

TEST(Console, HelpersPrintTheLogsConsoleLines)
{
    qeltest::ConsoleCapture console;
    // Only the error helper adds a prefix; info and success differ from plain text by colour
    // alone, which a capture does not show.
    ConsoleLog("a");
    ConsoleError("b");
    ConsoleInfo("c");
    ConsoleSuccess("d");
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{"a", "ERROR: b", "c", "d"}));
}

TEST(Console, AttributesMapToAnsiColours)
{
    struct Case
    {
        int attribute;
        const char* escape;
    } cases[] = {
        {15, "\x1b[0m"}, {12, "\x1b[91m"}, {11, "\x1b[96m"}, {10, "\x1b[92m"},
        {14, "\x1b[93m"}, {7, "\x1b[37m"}, {4, "\x1b[31m"}, {9, "\x1b[94m"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        EXPECT_EQ(platform::window::ConsoleColourEscape(c.attribute), c.escape);
    }
}

// An empty NO_COLOR counts as unset, so a terminal is still coloured; output that is not a
// terminal stays plain in both cases tried.
TEST(Console, ColoursOnlyATerminalWithoutNoColour)
{
    struct Case
    {
        bool terminal;
        const char* noColour;
        bool coloured;
    } cases[] = {{true, nullptr, true}, {true, "", true}, {true, "1", false}, {false, nullptr, false}, {false, "1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::window::ShouldColourConsole(c.terminal, c.noColour), c.coloured)
            << c.terminal << " " << (c.noColour ? c.noColour : "(unset)");
}
