/*
 * Runs the configuration reader and the shared fallback texture through a whole application object
 * instead of a hand-built cache. Each test gets a new application, reachable through the global
 * pointer while the fixture lives. The first test serves one path from the disk and then from a
 * pack, with a different value in each, so the value read tells which copy was used.
 */
#include "services/files/FilesFixture.h"

#include "CConfig.h"
#include "CGameApplication.h"
#include "CTextureResource.h"
#include "CXMLResource.h"

#include <gtest/gtest.h>

namespace
{
// Before CSystemInfo::Init the resources folder is empty, so data paths are read from the working directory.
class ApplicationFilesTest : public testing::Test
{
  protected:
    // Members are constructed before this body runs, so the global gets a finished application;
    // the destructor clears it before the member is destroyed.
    ApplicationFilesTest() { g_GameApplication = &application; }
    ~ApplicationFilesTest() override { g_GameApplication = nullptr; }

    QEL::CGameApplication application;
};

TEST_F(ApplicationFilesTest, ConfigurationIsReadThroughTheCacheAndThePack)
{
    qeltest::WriteTextFile("xml/config.xml",
                           "<elements><element id='game_type' type='string' value='mahjong'/></elements>");
    qeltest::WriteBytes("game.pack",
                        QEL::BuildPackImage({{"xml/config.xml", "<elements><element id='game_type' type='string' "
                                                                "value='nonograms'/></elements>"}}));
    QEL::CConfig config;
    std::string gameType;
    config.Load("xml/config.xml");
    config.GetString("game_type", &gameType);
    EXPECT_EQ(gameType, "mahjong");

    // The cache holds the parsed file, given back, until the collect pass; then the pack serves.
    EXPECT_TRUE(application.GetResourceManager().IsCached("xml/config.xml"));
    application.GetResourceManager().ReleaseUnused();
    application.GetFileSystem().Init();
    config.Load("xml/config.xml");
    config.GetString("game_type", &gameType);
    EXPECT_EQ(gameType, "nonograms");
    auto* cached = static_cast<QEL::CXMLResource*>(application.GetResourceManager().GetResource("xml/config.xml"));
    // The single use is this test's own GetResource, so the second Load kept none.
    EXPECT_EQ(cached->GetUseCount(), 1);
    cached->Release();
}

TEST_F(ApplicationFilesTest, SharedFallbackTextureResourceComesFromTheApplicationsCache)
{
    EXPECT_EQ(QEL::GetFallbackTextureResource(), application.GetResourceManager().GetFallbackTextureResource());
    EXPECT_EQ(QEL::GetFallbackTextureResource()->GetWidth(), 32);
}
} // namespace
