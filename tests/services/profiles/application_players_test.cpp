/*
 * Runs whole CGameApplication objects against profiles on disk. A first application saves, and a
 * second one built afterwards loads from the same folder, which shows that names and the cursor
 * choice survive a restart. The configuration has to be set before LoadPlayers, since the save
 * folder is built from it. The last test makes saving impossible and follows the error from Exit
 * to the console and the log.
 */
#include "services/profiles/ProfilesFixture.h"

#include "CGameApplication.h"

#include "support/ConsoleCapture.h"
#include "window/Cursor.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace QEL;

namespace
{
TEST(ApplicationPlayers, EngineLoadBuildsTheSaveFolderFromTheConfigurationAndLoadsEveryProfile)
{
    {
        // This scope ends the first application before the second starts, so the name can reach
        // the second one only through the files.
        CGameApplication application;
        application.GetConfig() = qeltest::MakeConfig(
            "<element id='company_name' type='string' value='Quellmark'/>"
            "<element id='product_name' type='string' value='Tiles'/>"
            "<element id='publisher_name' type='string' value='Вендор'/>"
            "<element id='use_default_player' type='bool' value='true'/>");
        application.LoadPlayers();
        CPlayersManager& players = application.GetPlayersManager();
        EXPECT_EQ(WideToUtf8(players.GetSaveFolder()),
                  std::string(std::getenv("XDG_DATA_HOME")) + "/Вендор/Quellmark/Tiles/");
        // No profile was added here: use_default_player supplies the current one in slot 0. The
        // second configuration leaves the element out and relies on the saved profile.
        EXPECT_EQ(players.GetCurrentIndex(), 0);
        players.GetCurrentPlayer()->SetName(L"Saved at exit");
        ASSERT_TRUE(players.SaveAll());
    }
    CGameApplication application;
    application.GetConfig() = qeltest::MakeConfig(
        "<element id='company_name' type='string' value='Quellmark'/>"
        "<element id='product_name' type='string' value='Tiles'/>"
        "<element id='publisher_name' type='string' value='Вендор'/>");
    application.LoadPlayers();
    EXPECT_EQ(application.GetPlayersManager().GetCurrentPlayer()->GetName(), L"Saved at exit");
}

TEST(ApplicationPlayers, LoadedProfilesCursorChoiceTakesEffect)
{
    for (const bool customCursor : {true, false})
    {
        CGameApplication application;
        application.LoadPlayers();
        CPlayersManager& players = application.GetPlayersManager();
        ASSERT_TRUE(players.AddPlayer(L"Cursor"));
        players.GetCurrentPlayer()->SetCustomCursor(customCursor);
        ASSERT_TRUE(players.SaveAll());
        // Sets a known cursor before the second load, so that the check below doesn't read what
        // the first application or the previous pass left.
        platform::window::SetArrowCursor();
        CGameApplication next;
        next.LoadPlayers();
        EXPECT_EQ(platform::window::IsSystemCursorVisible(), !customCursor);
        // Both passes use one save folder; removing the profile lets the next pass add the same
        // name to slot 0.
        ASSERT_TRUE(next.GetPlayersManager().DeletePlayer(0));
    }
}
} // namespace

namespace
{
TEST(ApplicationPlayers, ExitSaysWhenTheProfilesCannotBeSavedOnTheConsoleAndInTheLog)
{
    CGameApplication application;
    application.GetConfig() = qeltest::MakeConfig("<element id='company_name' type='string' value='Quellmark'/>"
                                                  "<element id='product_name' type='string' value='Tiles'/>");
    ASSERT_TRUE(application.GetLog().Open("log.html"));
    application.LoadPlayers();
    CPlayersManager& players = application.GetPlayersManager();
    ASSERT_TRUE(players.AddPlayer(L"Ann"));
    // A file where the save folder was: nothing can be written there.
    const std::string folder = WideToUtf8(players.GetSaveFolder());
    std::filesystem::remove_all(folder);
    // The save folder path ends in a slash, which has to go before the path can name a file.
    qeltest::WriteRaw(folder.substr(0, folder.size() - 1), "not a folder");
    std::vector<std::string> lines;
    {
        // Captures the output of Exit alone: one line for the failed save and one for the exit.
        qeltest::ConsoleCapture console;
        application.Exit();
        lines = console.Lines();
    }
    const std::vector<std::string> expected{"ERROR: Player profiles not saved - " + folder,
                                            "ERROR: Player profiles not saved at exit - " + folder};
    EXPECT_EQ(lines, expected);
    application.GetLog().Close();
    const std::string log = qeltest::ReadRaw("log.html");
    // Skips the 7 characters of "ERROR: ", so the log is searched for the message without its
    // console prefix.
    for (const std::string& line : expected)
        EXPECT_NE(log.find(line.substr(7)), std::string::npos) << line;
}
} // namespace
