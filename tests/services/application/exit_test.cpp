// Exit: once only, and the survey link goes to the desktop's opener as one argument, web links only.
#include "CGameApplication.h"

#include "platform/window/EnvironmentOverride.h"
#include "support/ConsoleCapture.h"
#include "support/FreshFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace QEL;
namespace fs = std::filesystem;

namespace
{
// Runs with the resources folder unset, so "../link.xml" is read from the parent of the working folder.
class ExitLink : public testing::Test
{
  protected:
    // m_Root must be initialised before m_Path, which is built from it, and the order of
    // declaration ensures that. The test's bin folder goes first in PATH, so its own xdg-open is
    // found before an installed one. A null result from getenv is replaced because it cannot be
    // added to a string.
    ExitLink()
        : m_Root(qeltest::CurrentTestFolder()),
          m_Path("PATH", ((m_Root / "bin").string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str())
    {
    }
    void SetUp() override
    {
        fs::create_directories(m_Root / "bin");
        fs::create_directories(m_Root / "run");
        fs::current_path(m_Root / "run");
        // The opener notes how many arguments it got and the first one.
        const fs::path opener = m_Root / "bin/xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << (m_Root / "opened.txt").string()
                              << "'\n";
        // Without the execute permission the script could not be started from PATH.
        chmod(opener.c_str(), 0755);
        m_Previous = g_GameApplication;
    }
    void TearDown() override
    {
        g_GameApplication = m_Previous;
        // Leaves the run folder for its parent once the test is over.
        fs::current_path(m_Root);
    }

    // pugixml escapes characters such as & on saving, so the link read back equals the one passed
    // in.
    void WriteLink(const std::string& link)
    {
        pugi::xml_document document;
        document.append_child("survey").append_attribute("link") = link.c_str();
        document.save_file((m_Root / "link.xml").c_str());
    }
    // Feeds the survey switch straight into the configuration, so Exit can be tested without Init
    // or a file.
    static void Configure(CGameApplication& application, bool survey)
    {
        pugi::xml_document document;
        document.load_string(survey ? "<elements><element id='survey' type='bool' value='true'/></elements>"
                                    : "<elements/>");
        application.GetConfig().ParseElements(document.child("elements"));
    }
    // The opener runs as a separate process, so its file may lag behind Exit. It is read again
    // every 10 ms, up to 500 times or about five seconds, until enough lines are there. The lines
    // are sorted because several openers may finish in any order.
    std::vector<std::string> Opened(std::size_t expected)
    {
        std::vector<std::string> lines;
        for (int wait = 0; wait < 500; ++wait)
        {
            lines.clear();
            std::ifstream in(m_Root / "opened.txt");
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() >= expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // Must stay declared above m_Path.
    fs::path m_Root;
    windowtest::EnvironmentOverride m_Path;
    CGameApplication* m_Previous = nullptr;
};
} // namespace

TEST_F(ExitLink, OnlyWebLinksReachTheOpenerEachAsOneArgument)
{
    // The survey field says whether the configuration asks for a survey, and the opened field
    // whether the link should then reach the opener. Both a survey and a web link are needed.
    struct Case
    {
        const char* link;
        bool survey;
        bool opened;
    } cases[] = {
        {"https://example.org/survey?a=1&b=2", true, true},
        {"HTTP://example.org/it's a; test", true, true}, // blanks, quotes and ';' reach the opener untouched
        {"http://example.org/not-asked", false, false},  // no survey
        {"file:///etc/passwd", true, false},
        {"javascript:alert(1)", true, false},
        {"$(touch pwned)", true, false},
        {"", true, false},
    };
    qeltest::ConsoleCapture console;
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.link);
        WriteLink(c.link);
        // A new application for each case, since one application acts on Exit only once.
        CGameApplication application;
        g_GameApplication = &application;
        Configure(application, c.survey);
        application.Exit();
        EXPECT_TRUE(application.IsQuit());
        // The 1 is the argument count, so a link split at its blanks would show up as a higher
        // number.
        if (c.opened)
            expected.push_back(std::string("1|") + c.link);
    }
    std::sort(expected.begin(), expected.end());
    // All cases are checked together at the end, so a refused link that was opened after all
    // appears as an extra line.
    EXPECT_EQ(Opened(expected.size()), expected);
    // This file would appear in the working folder if a shell had expanded the $(...) link.
    EXPECT_FALSE(fs::exists(m_Root / "run/pwned"));
    EXPECT_TRUE(console.Contains("ERROR: Link not opened - file:///etc/passwd (only http:// and https:// links are opened)"));
}

TEST_F(ExitLink, ASecondExitSavesNothingAndOpensNothingMore)
{
    WriteLink("https://example.org/once");
    CGameApplication application;
    g_GameApplication = &application;
    Configure(application, true);
    CPlayersManager& players = application.GetPlayersManager();
    players.InitPaths("Company", "Product", "");
    ASSERT_TRUE(players.AddPlayer(L"Ann"));
    int writeSteps = 0;
    // Set after the player is added, so only the writes made by Exit are counted.
    players.SetWriteHook([&](ProfileWriteStage) { ++writeSteps; });
    application.Exit();
    // The number of steps in one save is recorded and not fixed in the test; the second Exit must
    // leave it unchanged.
    const int stepsOfOneSave = writeSteps;
    EXPECT_GT(stepsOfOneSave, 0);
    EXPECT_TRUE(fs::exists(m_Root / ".local/share/Company/Product/players.dat"));
    application.Exit();
    EXPECT_EQ(writeSteps, stepsOfOneSave);
    // A third link, opened by another application, marks the point by which any second opening would show.
    WriteLink("https://example.org/marker");
    // Another application is needed because the first one has already exited and would ignore the
    // call.
    CGameApplication other;
    g_GameApplication = &other;
    Configure(other, true);
    other.Exit();
    // Waits for two lines and requires exactly these. They are in sorted order, "marker" before
    // "once", whatever order the openers ran in.
    EXPECT_EQ(Opened(2), (std::vector<std::string>{"1|https://example.org/marker", "1|https://example.org/once"}));
}

// WriteLink is not called, so there is no link.xml to read. The error is reported, but the
// application still quits.
TEST_F(ExitLink, MissingLinkFileOpensNothing)
{
    qeltest::ConsoleCapture console;
    CGameApplication application;
    g_GameApplication = &application;
    Configure(application, true);
    application.Exit();
    EXPECT_TRUE(application.IsQuit());
    EXPECT_TRUE(console.Contains("ERROR: No such file - ../link.xml"));
    EXPECT_FALSE(fs::exists(m_Root / "opened.txt"));
}
