/*
 * Tests the start-up of the game application: its defaults before Init, and what Init does with
 * the configuration. The path to the configuration has to be set before Init, which reads the file
 * and from it decides about the log and the locale. The application is also reached through the
 * global g_GameApplication, so each test points that global at the object under test and the old
 * value is put back afterwards.
 */
#include "CGameApplication.h"
#include "MathUtils.h"

#include "support/ConsoleCapture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace QEL;

namespace
{
// Puts a fresh application behind the global for each test.
class Application : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Saved so that TearDown can restore it; otherwise the global would point at a destroyed
        // object once the fixture is gone.
        m_Previous = g_GameApplication;
        g_GameApplication = &m_Application;
    }
    void TearDown() override { g_GameApplication = m_Previous; }

    CGameApplication m_Application;
    CGameApplication* m_Previous = nullptr;
};

// Reads the whole file in binary mode, so line ends are compared as they were written. A file that
// cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

// Init is not called here, so these values come from construction alone.
TEST_F(Application, StartsWithItsBuiltInNamesSizesAndFlags)
{
    EXPECT_EQ(m_Application.GetFontsListPath(), "xml/fonts.xml");
    EXPECT_EQ(m_Application.GetLocalizationPath(), "xml/strings.xml");
    EXPECT_EQ(m_Application.GetSoundBankPath(), "");
    EXPECT_EQ(m_Application.GetConfigPath(), "xml/config.xml");
    EXPECT_EQ(m_Application.GetAtlasFolder(), "atlases");
    EXPECT_EQ(m_Application.GetEditionFile(), "edition.xml");
    EXPECT_EQ(m_Application.GetEditionsFolder(), "xml/editions");
    EXPECT_EQ(m_Application.GetFullscreenSize(), Vector(1024, 768));
    EXPECT_EQ(m_Application.GetWindowedSize(), Vector(1024, 768));
    EXPECT_EQ(m_Application.GetDesignSize(), Vector(1024, 768));
    EXPECT_EQ(m_Application.GetLogicalSize(), Vector(1024, 768));
    EXPECT_FALSE(m_Application.IsFullscreen());
    EXPECT_FALSE(m_Application.IsQuit());
    EXPECT_FALSE(m_Application.IsPaused());
    EXPECT_EQ(m_Application.GetTotalTime(), 0.0);
    EXPECT_EQ(m_Application.GetRenderState().GetCount(), 1);
    EXPECT_EQ(m_Application.GetDebugIndex(), -1);
    m_Application.SetDebugIndex(2);
    EXPECT_EQ(m_Application.GetDebugIndex(), 2);
}

TEST_F(Application, InitFillsTheSineTableAndFindsTheResourcesFolder)
{
    // The sine table is shared by the whole process. Clearing this entry first means a table
    // filled by an earlier test cannot make the check pass; Init must put back 1, the sine of a
    // quarter turn.
    g_SinTable[1024] = 0.0f;
    qeltest::ConsoleCapture console;
    EXPECT_TRUE(m_Application.Init());
    EXPECT_FLOAT_EQ(g_SinTable[1024], 1.0f);
    EXPECT_FALSE(m_Application.GetSystemInfo().GetResourcesPath().empty());
    EXPECT_EQ(m_Application.GetSystemInfo().GetWindowSize(), Vector(1366, 768));
}

TEST_F(Application, InitOpensTheLogOnlyWhenTheConfigurationAsksForIt)
{
    struct Case
    {
        const char* config;
        bool logCreated;
        // Init answers whether the configuration was read; the start-up stops when it was not.
        bool read;
    } cases[] = {
        {"config/use_log.xml", true, true},
        {"config/typed_values.xml", false, true},
        {"config/does_not_exist.xml", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.config);
        // A log left by the previous case would otherwise count as created by this one.
        std::filesystem::remove("log.html");
        // Each case needs an application that has not been initialised. It lives for one pass of
        // the loop, so the global has to return to m_Application before the pass ends.
        CGameApplication application;
        g_GameApplication = &application;
        application.SetConfigPath(qeltest::FixturePath(c.config));
        qeltest::ConsoleCapture console;
        EXPECT_EQ(application.Init(), c.read);
        EXPECT_EQ(std::filesystem::exists("log.html"), c.logCreated);
        if (c.logCreated)
        {
            application.GetLog().Error("after init");
            // Read while the application is still alive, so the entry must already have reached
            // the file and not wait for the log to close.
            const std::string log = ReadFile("log.html");
            // Searching backwards from position 0 can match only at the very start, so this means
            // "begins with".
            EXPECT_EQ(log.rfind("<html><head><title>Quellmark Games - Log File</title>", 0), 0u);
            EXPECT_NE(log.find("</style></head><body>\n<div class='error'>Error:\tafter init</div>\n"),
                      std::string::npos);
        }
        g_GameApplication = &m_Application;
    }
}

// A failed read must name the path in the console and leave the application with its defaults.
TEST_F(Application, MissingConfigurationIsReportedAndLeavesEveryDefault)
{
    m_Application.SetConfigPath("xml/no_such_config.xml");
    qeltest::ConsoleCapture console;
    EXPECT_FALSE(m_Application.Init());
    EXPECT_TRUE(console.Contains("ERROR: No such file - xml/no_such_config.xml"));
    // Preset to false, so the check also holds when GetBool finds no such element and leaves the
    // variable alone.
    bool useLog = false;
    m_Application.GetConfig().GetBool("use_log", &useLog);
    EXPECT_FALSE(useLog);
    EXPECT_FALSE(std::filesystem::exists("log.html"));
    EXPECT_EQ(m_Application.GetSystemInfo().GetLocale(), "");
}

// The counterpart of the test above, where the locale stays empty: here it must be taken from the
// file.
TEST_F(Application, LocaleComesFromTheLoadedConfiguration)
{
    m_Application.SetConfigPath(qeltest::FixturePath("config/use_log.xml"));
    qeltest::ConsoleCapture console;
    m_Application.Init();
    EXPECT_EQ(m_Application.GetSystemInfo().GetLocale(), "fr");
}
