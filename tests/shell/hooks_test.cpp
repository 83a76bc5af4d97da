// The start-up's set-up of the application and the hooks that carry frames and input to the game's root.
#include "RecordingRoot.h"

#include "CGameApplication.h"
#include "COperatingSystem.h"
#include "shell/StartUp.h"

#include "clock/ScopedFakeClock.h"
#include "support/ConsoleCapture.h"
#include "window/Desktop.h"
#include "window/MessageQueue.h"
#include "window/Window.h"

#include <gtest/gtest.h>

using namespace QEL;
namespace window = platform::window;

namespace
{
class Hooks : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Previous = g_GameApplication;
        g_GameApplication = &m_Application;
        ConfigureApplication(m_Application);
        InstallGameHooks(m_Application);
        m_Application.GetSystemInfo().UpdateViewport(Vector(1366, 768, 0), m_Application.GetLogicalSize());
    }
    void TearDown() override
    {
        g_MainScenesManager = nullptr;
        g_GameApplication = m_Previous;
        window::Shutdown();
        window::ClearFakeDesktop();
    }

    // Every hook once, as the engine would call them.
    void CallEveryHook()
    {
        m_Application.GetInputManager().SetPointerPosition(683 + 10, 384 - 20, true);
        m_Application.OnMouseMove();
        m_Application.OnMouseDown(0);
        m_Application.OnMouseUp(2);
        m_Application.OnKeyDown('A');
        m_Application.OnKeyUp('A');
        m_Application.OnRenderChange(RenderChangeType_BeforeReset);
        m_Application.OnRenderChange(RenderChangeType_AfterReset);
        m_Application.OnFocusChange(FocusChangeType_Deactivated);
        m_Clock.Advance(16);
        m_Application.Update();
        m_Application.Draw();
    }

    platform::clock::ScopedFakeClock m_Clock{1000};
    CGameApplication m_Application;
    CGameApplication* m_Previous = nullptr;
};
} // namespace

TEST_F(Hooks, StartUpSetsTheGamesFileNamesAndSizes)
{
    EXPECT_EQ(m_Application.GetFontsListPath(), "xml/fonts.xml");
    EXPECT_EQ(m_Application.GetLocalizationPath(), "xml/strings.xml");
    EXPECT_EQ(m_Application.GetConfigPath(), "xml/config.xml");
    EXPECT_EQ(m_Application.GetAtlasFolder(), "atlases");
    EXPECT_EQ(m_Application.GetEditionFile(), "edition.xml");
    EXPECT_EQ(m_Application.GetEditionsFolder(), "xml/editions");
    EXPECT_EQ(m_Application.GetSoundBankPath(), "");
    for (const Vector& size :
         {m_Application.GetFullscreenSize(), m_Application.GetWindowedSize(), m_Application.GetDesignSize()})
        EXPECT_EQ(size, Vector(1366, 768, 0));
}

TEST_F(Hooks, BeforeTheInitHookNothingReachesARoot)
{
    m_Application.GetTimeManager().Init();
    CallEveryHook(); // nothing to reach, nothing breaks
    EXPECT_EQ(g_MainScenesManager, nullptr);
}

TEST_F(Hooks, AfterTheInitHookFramesAndInputReachTheRoot)
{
    RecordingRoot root;
    g_MainScenesManager = &root;
    qeltest::ConsoleCapture console;
    OnGameInit();
    EXPECT_EQ(g_MainScenesManager, &root);
    m_Application.GetTimeManager().Init();
    CallEveryHook();
    EXPECT_EQ(root.calls, (std::vector<std::string>{"move 10,-20", "down 0 10,-20", "up 2 10,-20", "key down 65",
                                                    "key up 65", "render change 0", "size 1366,768",
                                                    "render change 1", "focus 1", "draw 1", "end frame"}));
    EXPECT_EQ(root.updates, 1);
    EXPECT_FLOAT_EQ(root.lastFrameTime, 0.016f);
}

TEST_F(Hooks, InputTraceGoesToTheLogOnlyWhenItIsOpen)
{
    RecordingRoot root;
    g_MainScenesManager = &root;
    {
        qeltest::ConsoleCapture console;
        m_Application.OnKeyDown('Q');
        EXPECT_EQ(console.Text(), "");
    }
    ASSERT_TRUE(m_Application.GetLog().Open("log.txt"));
    qeltest::ConsoleCapture console;
    m_Application.GetInputManager().SetPointerPosition(683, 384, true);
    m_Application.OnMouseDown(0);
    m_Application.OnKeyUp('Q');
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{"Mouse down 0 at 0, 0", "Key up 81"}));
}

TEST_F(Hooks, InputThroughTheWindowReachesTheRoot)
{
    window::SetFakeDesktop(1920, 1080, 96.0f);
    RecordingRoot root;
    g_MainScenesManager = &root;
    auto& system = static_cast<COperatingSystem&>(m_Application.GetOperatingSystem());
    ASSERT_TRUE(system.CreateGameWindow());
    m_Application.GetTimeManager().Init();
    while (system.RunPass())
    {
    }
    root.calls.clear();
    window::PostMessage(system.GetWindow(), window::WM_MOUSEMOVE, 0, window::MakeLParam(0, 768));
    window::PostMessage(system.GetWindow(), window::WM_LBUTTONDOWN, 0, 0);
    window::PostMessage(system.GetWindow(), window::WM_LBUTTONUP, 0, 0);
    while (system.RunPass())
    {
    }
    std::vector<std::string> input;
    for (const std::string& call : root.calls)
        if (call.rfind("draw", 0) != 0 && call != "end frame")
            input.push_back(call);
    EXPECT_EQ(input, (std::vector<std::string>{"move -683,384", "down 0 -683,384", "up 0 -683,384"}));
}
