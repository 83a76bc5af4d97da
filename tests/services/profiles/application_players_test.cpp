#include "services/profiles/ProfilesFixture.h"

#include "CGameApplication.h"

#include "window/Cursor.h"

#include <gtest/gtest.h>

using namespace QEL;

namespace
{
TEST(ApplicationPlayers, EngineLoadBuildsTheSaveFolderFromTheConfigurationAndLoadsEveryProfile)
{
    {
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
        platform::window::SetArrowCursor();
        CGameApplication next;
        next.LoadPlayers();
        EXPECT_EQ(platform::window::IsSystemCursorVisible(), !customCursor);
        ASSERT_TRUE(next.GetPlayersManager().DeletePlayer(0));
    }
}
} // namespace
