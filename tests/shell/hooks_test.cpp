// The start-up's set-up of the application, and its hooks installed on the application: window messages reach
// the current scene through them.
#include "ui/widgets/WidgetFixture.h"

#include "CGameApplication.h"
#include "COperatingSystem.h"
#include "CScenesManager.h"
#include "shell/GameHooks.h"
#include "shell/RunningGame.h"
#include "shell/StartUp.h"

#include "clock/ScopedFakeClock.h"
#include "support/ConsoleCapture.h"
#include "window/Desktop.h"
#include "window/MessageQueue.h"
#include "window/Window.h"

#include <gtest/gtest.h>

using namespace QEL;
using namespace QEL::veltrum::ui;
using QEL::veltrum::managers::CScenesManager;
namespace window = platform::window;

namespace
{
// Puts the application through the real start-up calls, so the tests see the file names and hooks
// that the game itself gets.
class StartUpHooks : public qeltest::WidgetTest
{
  protected:
    StartUpHooks()
    {
        delete g_ScenesManager;
        g_MainScenesManager = nullptr;
        // The settings go in before the game type is read from the configuration and the hooks are
        // installed for it.
        ConfigureApplication(application);
        InstallGameHooks(application, ReadGameType(application.GetConfig()));
    }
    ~StartUpHooks() override
    {
        if (g_ScenesManager)
        {
            // The scene and root are released while the manager still exists, because both are
            // reached through it.
            g_ScenesManager->SetScene(nullptr);
            if (g_ScenesManager->GetRoot())
                g_ScenesManager->GetRoot()->Destroy();
        }
        delete g_ScenesManager;
        g_MainScenesManager = nullptr;
        // The sound's focus watcher asks the window for the foreground until it stops: it stops first.
        application.GetSoundManager().Shutdown();
        window::Shutdown();
        // The fake desktop is global state; clearing it keeps its size from leaking into the next
        // test.
        window::ClearFakeDesktop();
    }

    // As a member, the clock is in place before the constructor's body runs and is removed after
    // the destructor's body, so both the set-up and the shutdowns above run on fake time. It moves
    // when a test advances it.
    platform::clock::ScopedFakeClock m_Clock{1000};
};
} // namespace

TEST_F(StartUpHooks, StartUpSetsTheGamesFileNamesAndSizes)
{
    EXPECT_EQ(application.GetFontsListPath(), "xml/fonts.xml");
    EXPECT_EQ(application.GetLocalizationPath(), "xml/strings.xml");
    EXPECT_EQ(application.GetConfigPath(), "xml/config.xml");
    EXPECT_EQ(application.GetAtlasFolder(), "atlases");
    EXPECT_EQ(application.GetEditionFile(), "edition.xml");
    EXPECT_EQ(application.GetEditionsFolder(), "xml/editions");
    EXPECT_EQ(application.GetSoundBankPath(), "");
    // With the windowed size equal to the design size, one window pixel is one design unit. The
    // pointer position in the next test relies on that.
    for (const Vector& size :
         {application.GetFullscreenSize(), application.GetWindowedSize(), application.GetDesignSize()})
        EXPECT_EQ(size, Vector(1366, 768, 0));
}

TEST_F(StartUpHooks, WindowInputAndFramesReachTheSceneThroughTheInstalledHooks)
{
    // The desktop has to exist before the window is created on it, and it is larger than the 1366
    // by 768 window.
    window::SetFakeDesktop(1920, 1080, 96.0f);
    auto& system = static_cast<COperatingSystem&>(application.GetOperatingSystem());
    ASSERT_TRUE(system.CreateGameWindow());
    application.GetTimeManager().Init();
    {
        qeltest::ConsoleCapture console;
        application.LoadEngine(); // ends with the init hook
    }
    // The fixture left no manager, so finding one here shows that the installed init hook ran
    // during the load.
    ASSERT_EQ(g_MainScenesManager, g_ScenesManager);
    CBaseWidget* scene = CBaseWidget::Create();
    // The test's own scene takes the place of the start scene, so the box is what the input meets.
    g_MainScenesManager->SetScene(scene);
    CBaseWidget* box = AddBox(scene, 0, 0, 40, 40);
    std::vector<std::string> seen;
    // Other event types, such as those from the pointer's move, are left out so the expected list
    // holds just the press, the click and the key.
    box->SetEventCallback([&](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData data) {
        if (type == CBaseWidget_EventType_MouseDown)
            seen.push_back("down " + std::to_string(data.code));
        if (type == CBaseWidget_EventType_MouseUpInside)
            seen.push_back("click " + std::to_string(data.code));
        if (type == CBaseWidget_EventType_KeyDown)
            seen.push_back("key " + std::to_string(data.code));
        return ReturnCodes_None;
    });
    auto* probe = qeltest::ProbeWidget::Make();
    scene->AddChild(probe);
    // Passes run until one answers false, before the test posts input of its own.
    while (system.RunPass())
    {
    }
    // Ten pixels right of and below the window's centre: design units (10, 10), inside the box.
    window::PostMessage(system.GetWindow(), window::WM_MOUSEMOVE, 0, window::MakeLParam(693, 394));
    // The button messages carry a zero position, yet the box is expected to get them: the place
    // comes from the move posted before, at 683 + 10 = 693 and 384 + 10 = 394. The move therefore
    // has to stay first.
    window::PostMessage(system.GetWindow(), window::WM_LBUTTONDOWN, 0, 0);
    window::PostMessage(system.GetWindow(), window::WM_LBUTTONUP, 0, 0);
    window::PostMessage(system.GetWindow(), window::WM_KEYDOWN, 'S', 0);
    // Four messages are waiting. Ten passes leave room for frames as well, even if a pass handled
    // a single message, and the clock advances by 160 in total.
    for (int pass = 0; pass < 10; ++pass)
    {
        m_Clock.Advance(16);
        system.RunPass();
    }
    // The left button has code 0, and 'S' is 83 as a character code.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 0", "click 0", "key 83"}));
    // The exact number of frames is left open; one draw is enough to show that the render hook
    // reaches the scene.
    EXPECT_GT(probe->drawCount, 0);
}
