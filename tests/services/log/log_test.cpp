#include "CLog.h"
#include "ConsoleOutput.h"

#include "support/ConsoleCapture.h"

#include "window/Console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

const std::string kHead = "<html><head><title>Quellmark Games - Log File</title><style TYPE='text/css'>\n"
                          ".normal{color: #000000; font-size: 16px;} \n"
                          ".info{color: #014e9b; font-size: 16px;} \n"
                          ".error{color: #9b2201; font-size: 18px; font-weight: bold;} \n"
                          ".success{color: #327e04; font-size: 18px; font-weight: bold;} \n"
                          "div{border: 1px solid black;} \n"
                          "</style></head><body>\n";

void WriteOneOfEach(CLog& log)
{
    log.Log("plain");
    log.Error("broken <b>bold</b>");
    log.Info("note");
    log.Success("done");
}
} // namespace

TEST(Log, PrintsEachLevelOnTheConsoleInItsColour)
{
    CLog log;
    qeltest::ConsoleCapture console;
    WriteOneOfEach(log);
    EXPECT_EQ(console.Lines(),
              (std::vector<std::string>{"plain", "ERROR: broken <b>bold</b>", "note", "done"}));
    const std::string white = platform::window::ConsoleColourEscape(15);
    EXPECT_EQ(console.Raw(), white + "plain\n" + "\x1b[91mERROR: broken <b>bold</b>\n" + white + "\x1b[96mnote\n" +
                                 white + "\x1b[92mdone\n" + white);
}

TEST(Log, WritesTheHeadAndOneHtmlLinePerMessageUnescaped)
{
    CLog log;
    qeltest::ConsoleCapture console;
    ASSERT_TRUE(log.Open("log.html"));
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
        qeltest::ConsoleCapture console;
        platform::window::SetConsoleTextAttribute(c.attribute);
        EXPECT_EQ(console.Raw(), c.escape);
    }
}
