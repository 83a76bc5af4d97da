// The window service with a real window on the offscreen driver: desktop fitting, the message loop and the
// window procedure, driven by injected SDL events and posted messages.
#include "CGameApplication.h"
#include "CInputTextWidget.h"
#include "COperatingSystem.h"
#include "CRender.h"

#include "clock/ScopedFakeClock.h"
#include "support/ConsoleCapture.h"
#include "window/Desktop.h"
#include "window/MessageQueue.h"
#include "window/VirtualKeys.h"
#include "window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace QEL;
namespace window = platform::window;

namespace
{
const Vector kGameSize(1366, 768, 0);

class WindowService : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Previous = g_GameApplication;
        g_GameApplication = &m_Application;
        window::SetFakeDesktop(1920, 1080, 96.0f);
        m_Application.SetFullscreenSize(kGameSize);
        m_Application.SetWindowedSize(kGameSize);
        m_Application.SetDesignSize(kGameSize);
        // What Run does before the engine load.
        m_Application.GetLogicalSize() = kGameSize;
        m_Application.GetSystemInfo().UpdateViewport(kGameSize, m_Application.GetLogicalSize());
        ASSERT_TRUE(System().CreateGameWindow()) << window::GetLastErrorMessage();
        m_Application.GetTimeManager().Init();
        RecordHooks();
        RunUntilIdle();
        m_Events.clear();
    }
    void TearDown() override
    {
        window::Shutdown();
        window::ClearFakeDesktop();
        g_IgnoreMouseButtons = false;
        g_GameApplication = m_Previous;
    }

    COperatingSystem& System() { return static_cast<COperatingSystem&>(m_Application.GetOperatingSystem()); }

    void RecordHooks()
    {
        CInputManager& input = m_Application.GetInputManager();
        m_Application.SetKeyDownCallback([this, &input](int key) {
            m_Events.push_back("down " + std::to_string(key) + " typed " + std::to_string(int(input.GetTypedChar()[0])) +
                               (input.IsKeyDown(key) ? " held" : ""));
        });
        m_Application.SetKeyUpCallback([this](int key) { m_Events.push_back("up " + std::to_string(key)); });
        m_Application.SetMouseDownCallback([this](int button) { m_Events.push_back("press " + std::to_string(button)); });
        m_Application.SetMouseUpCallback([this](int button) { m_Events.push_back("release " + std::to_string(button)); });
        m_Application.SetFocusChangeCallback([this](FocusChangeType change) {
            m_Events.push_back(change == FocusChangeType_Activated ? "activated" : "deactivated");
        });
        m_Application.SetUpdateCallback([this] {
            ++m_Updates;
            m_FrameTimes.push_back(m_Application.GetFrameTime());
        });
        m_Application.SetRenderCallback([this](CRenderState&) { ++m_Draws; });
    }

    // Passes until one finds no message (at most a bounded number).
    void RunUntilIdle()
    {
        for (int pass = 0; pass < 1000 && System().RunPass(); ++pass)
        {
        }
    }

    std::uint32_t WindowId()
    {
        return SDL_GetWindowID(static_cast<SDL_Window*>(window::GetNativeWindow(System().GetWindow())));
    }
    void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, const char* text = nullptr)
    {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = WindowId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = keycode;
        SDL_PushEvent(&event);
        if (text)
            PushText(text);
    }
    void PushText(const char* text)
    {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        typed.text.windowID = WindowId();
        std::strncpy(typed.text.text, text, sizeof typed.text.text - 1);
        SDL_PushEvent(&typed);
    }
    void PushButton(bool down, Uint8 button, int x, int y)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = WindowId();
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    void PushClick(Uint8 button, int x, int y)
    {
        PushButton(true, button, x, y);
        PushButton(false, button, x, y);
    }
    void PushFocus(bool gained)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = WindowId();
        event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&event);
    }

    // The device on the window for a test's frames, released before the window goes.
    struct DeviceOnWindow
    {
        explicit DeviceOnWindow(WindowService& test) : render(test.m_Application.GetRender())
        {
            render.CreateDirect3D(test.System().GetDeviceWindow());
        }
        ~DeviceOnWindow() { render.ReleaseDevice(); }
        CRender& render;
    };

    platform::clock::ScopedFakeClock m_Clock{10000};
    CGameApplication m_Application;
    CGameApplication* m_Previous = nullptr;
    std::vector<std::string> m_Events;
    std::vector<double> m_FrameTimes;
    int m_Updates = 0;
    int m_Draws = 0;
};
} // namespace

TEST_F(WindowService, WindowSizeIsFittedToTheDesktopAndItsScaling)
{
    struct Case
    {
        int desktopWidth;
        int desktopHeight;
        float dpi;
        bool fullscreen;
        int clientWidth;
        int clientHeight;
    } cases[] = {
        {1920, 1080, 96.0f, false, 1366, 768},
        {1417, 819, 96.0f, false, 1366, 768}, // 1416 < 1417 and 818 < 819
        {1416, 818, 96.0f, false, 1067, 600}, // the margin must be strictly inside
        {1280, 720, 96.0f, false, 1067, 600},
        {1920, 1080, 144.0f, false, 1067, 600}, // counts as 1280 x 720
        {900, 600, 96.0f, false, 640, 480}, // 854 + 50 is not below 900, and 800 x 600 is too tall
        {600, 400, 96.0f, true, 600, 400},      // no window fits: full screen over the desktop
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.desktopWidth) + " x " + std::to_string(c.desktopHeight) + " at " +
                     std::to_string(int(c.dpi)));
        window::SetFakeDesktop(c.desktopWidth, c.desktopHeight, c.dpi);
        CBasePlayer& player = *m_Application.GetPlayersManager().GetCurrentPlayer();
        player.SetFullscreen(false);
        m_Application.SetFullscreen(false);
        EXPECT_EQ(m_Application.IsFullscreen(), c.fullscreen);
        EXPECT_EQ(player.IsFullscreen(), c.fullscreen); // a desktop too small for any window is remembered
        EXPECT_EQ(window::IsFullscreenMode(System().GetWindow()), c.fullscreen);
        EXPECT_EQ(System().HasFittingWindowSize(), !c.fullscreen);
        const Vector windowSize = m_Application.GetSystemInfo().GetWindowSize();
        EXPECT_EQ(windowSize, Vector(float(c.clientWidth), float(c.clientHeight), 0));
        if (!c.fullscreen)
        {
            int width = 0;
            int height = 0;
            ASSERT_TRUE(window::GetClientSize(System().GetWindow(), width, height));
            EXPECT_EQ(width, c.clientWidth);
            EXPECT_EQ(height, c.clientHeight);
        }
        // Every viewport update leaves the design size as the logical size.
        EXPECT_EQ(m_Application.GetLogicalSize(), kGameSize);
        m_Application.StoreFullscreenState(false);
    }
}

TEST_F(WindowService, FitsOnDesktopTakesMinusOneForTheWindowedSize)
{
    window::SetFakeDesktop(1280, 720, 96.0f);
    EXPECT_FALSE(System().FitsOnDesktop(Vector(-1, -1, 0)));
    EXPECT_TRUE(System().FitsOnDesktop(Vector(1067, 600, 0)));
    Vector chosen(7, 7, 0);
    window::SetFakeDesktop(640, 480, 96.0f);
    EXPECT_FALSE(System().ChooseWindowSize(chosen));
    EXPECT_EQ(chosen, Vector(7, 7, 0));
}

TEST_F(WindowService, KeysReachTheHooksWithTheirTypedCharacterAndTheKeyTable)
{
    struct Case
    {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        const char* text;
        int virtualKey;
        int typed; // the typed character the key-down hook sees
    } cases[] = {
        {SDL_SCANCODE_A, SDLK_a, "a", 'A', 'a'},
        {SDL_SCANCODE_EQUALS, SDLK_EQUALS, "=", window::VK_OEM_PLUS, '='},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr, window::VK_RETURN, '\r'},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, nullptr, window::VK_LEFT, '\r'}, // types nothing: the last one stays
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, nullptr, window::VK_SHIFT, '\r'},
    };
    CInputManager& input = m_Application.GetInputManager();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.virtualKey);
        m_Events.clear();
        PushKey(SDL_KEYDOWN, c.scancode, c.keycode, c.text);
        RunUntilIdle();
        // The key enters the table after its hook has run.
        EXPECT_EQ(m_Events, std::vector<std::string>{"down " + std::to_string(c.virtualKey) + " typed " +
                                                     std::to_string(c.typed)});
        EXPECT_TRUE(input.IsKeyDown(c.virtualKey));
        PushKey(SDL_KEYUP, c.scancode, c.keycode);
        RunUntilIdle();
        EXPECT_EQ(m_Events.back(), "up " + std::to_string(c.virtualKey));
        EXPECT_FALSE(input.IsKeyDown(c.virtualKey));
    }
}

TEST_F(WindowService, EveryTypedLetterReachesTheNameFieldOnceWhateverProducedIt)
{
    using QEL::veltrum::ui::CInputTextWidget;
    CInputTextWidget* field = CInputTextWidget::Create();
    field->SetAllowedChars(CInputTextWidget::GetDefaultAllowedChars() + L"\u00E9");
    field->SetFocused(true);
    m_Application.SetKeyDownCallback([field](int key) { field->OnKeyDown(key); });
    m_Application.SetKeyUpCallback([field](int key) { field->OnKeyUp(key); });
    // What SDL reports: a key going down (with the text that follows it, if any) or up, or text alone.
    struct Step
    {
        Uint32 type;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        const char* text;
    };
    constexpr Uint32 down = SDL_KEYDOWN;
    constexpr Uint32 up = SDL_KEYUP;
    constexpr Uint32 text = SDL_TEXTINPUT;
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        std::wstring typed;
    } cases[] = {
        {"a key with its text", {{down, SDL_SCANCODE_A, SDLK_a, "a"}, {up, SDL_SCANCODE_A, SDLK_a, nullptr}}, L"a"},
        {"text without a key", {{text, {}, {}, "b"}}, L"b"},
        {"an input method's commit", {{text, {}, {}, "\xD0\xBF\xD1\x80\xD0\xB8"}}, L"\u043F\u0440\u0438"},
        {"a dead key, then the letter with the composed text",
         {{down, SDL_SCANCODE_APOSTROPHE, SDLK_UNKNOWN, nullptr},
          {up, SDL_SCANCODE_APOSTROPHE, SDLK_UNKNOWN, nullptr},
          {down, SDL_SCANCODE_E, SDLK_e, "\xC3\xA9"},
          {up, SDL_SCANCODE_E, SDLK_e, nullptr}},
         L"\u00E9"},
        {"a dead key, then the composed text after the letter",
         {{down, SDL_SCANCODE_APOSTROPHE, SDLK_UNKNOWN, nullptr},
          {up, SDL_SCANCODE_APOSTROPHE, SDLK_UNKNOWN, nullptr},
          {down, SDL_SCANCODE_E, SDLK_e, nullptr},
          {up, SDL_SCANCODE_E, SDLK_e, nullptr},
          {text, {}, {}, "\xC3\xA9"}},
         L"\u00E9"},
        {"a key with no text", {{down, SDL_SCANCODE_A, SDLK_a, nullptr}, {up, SDL_SCANCODE_A, SDLK_a, nullptr}}, L""},
    };
    CInputManager& input = m_Application.GetInputManager();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        field->SetText(L"");
        for (const Step& step : c.steps)
        {
            if (step.type == text)
                PushText(step.text);
            else
                PushKey(step.type, step.scancode, step.keycode, step.text);
        }
        RunUntilIdle();
        EXPECT_EQ(field->GetText(), c.typed);
        EXPECT_EQ(field->GetCaretIndex(), int(c.typed.size()));
        EXPECT_FALSE(input.IsKeyDown(window::VK_PACKET)) << "a character's own press stays down";
    }
    field->Destroy();
}

TEST_F(WindowService, PointerIsStoredInDesignUnitsAndButtonsReachTheHooks)
{
    CInputManager& input = m_Application.GetInputManager();
    PushClick(SDL_BUTTON_LEFT, 683, 384);
    PushClick(SDL_BUTTON_RIGHT, 0, 0);
    PushClick(SDL_BUTTON_MIDDLE, 10, 10); // the middle button is not the game's
    Vector atPress;
    m_Application.SetMouseDownCallback([&](int button) {
        m_Events.push_back("press " + std::to_string(button));
        if (button == 0)
            atPress = input.GetPointerPosition();
    });
    RunUntilIdle();
    EXPECT_EQ(m_Events, (std::vector<std::string>{"press 0", "release 0", "press 2", "release 2"}));
    EXPECT_EQ(atPress, Vector(0, 0, 0));
    EXPECT_EQ(input.GetPointerPosition(), Vector(-683, -384, 0) + Vector(10, 10, 0));
}

TEST_F(WindowService, ClickThatActivatesTheWindowIsDroppedWholly)
{
    PushFocus(false);
    RunUntilIdle();
    ASSERT_TRUE(m_Application.IsPaused());

    // Activated by a click: its press and its release are dropped.
    PushFocus(true);
    PushClick(SDL_BUTTON_LEFT, 100, 100);
    RunUntilIdle();
    EXPECT_FALSE(m_Application.IsPaused());
    EXPECT_EQ(m_Events, (std::vector<std::string>{"deactivated", "activated"}));

    // Activated by a press held for a while: the late release is dropped too.
    m_Events.clear();
    PushFocus(false);
    RunUntilIdle();
    PushFocus(true);
    PushButton(true, SDL_BUTTON_LEFT, 100, 100);
    RunUntilIdle();
    for (int pass = 0; pass < 5; ++pass)
        System().RunPass();
    PushButton(false, SDL_BUTTON_LEFT, 100, 100);
    RunUntilIdle();
    EXPECT_EQ(m_Events, (std::vector<std::string>{"deactivated", "activated"}));

    // The next click is the player's.
    m_Events.clear();
    PushClick(SDL_BUTTON_RIGHT, 100, 100);
    RunUntilIdle();
    EXPECT_EQ(m_Events, (std::vector<std::string>{"press 2", "release 2"}));
}

TEST_F(WindowService, ActivationByKeyboardLetsTheNextClickThrough)
{
    PushFocus(false);
    RunUntilIdle();
    PushFocus(true);
    RunUntilIdle();
    m_Events.clear();
    PushClick(SDL_BUTTON_LEFT, 50, 50);
    RunUntilIdle();
    EXPECT_EQ(m_Events, (std::vector<std::string>{"press 0", "release 0"}));
}

TEST_F(WindowService, NothingUpdatesOrDrawsWhilePausedAndTheInactiveTimeIsForgotten)
{
    PushFocus(false);
    RunUntilIdle();
    const int updates = m_Updates;
    const int draws = m_Draws;
    const std::uint64_t before = m_Clock.Now();
    for (int pass = 0; pass < 20; ++pass)
        System().RunPass();
    EXPECT_EQ(m_Updates, updates);
    EXPECT_EQ(m_Draws, draws);
    // Each paused pass sleeps 1 ms for the empty queue and 100 ms more.
    EXPECT_EQ(m_Clock.Now() - before, 20u * 101u);

    m_FrameTimes.clear();
    PushFocus(true);
    System().RunPass();
    System().RunPass();
    ASSERT_EQ(m_FrameTimes.size(), 2u);
    EXPECT_EQ(m_FrameTimes[0], 0.0);
    // The first empty pass after the pause sleeps until the next draw is due, and the step is that sleep.
    EXPECT_DOUBLE_EQ(m_FrameTimes[1], static_cast<double>(0.016f));
}

TEST_F(WindowService, AnEmptyQueueSleepsUntilTheNextDrawIsDue)
{
    RunUntilIdle();
    for (int pass = 0; pass < 3; ++pass)
        System().RunPass();
    // From here on every empty pass sleeps one draw interval and draws once, whatever came before.
    const int updates = m_Updates;
    const int draws = m_Draws;
    const std::uint64_t before = m_Clock.Now();
    for (int pass = 0; pass < 10; ++pass)
        System().RunPass();
    EXPECT_EQ(m_Updates - updates, 10);
    EXPECT_EQ(m_Draws - draws, 10);
    EXPECT_EQ(m_Clock.Now() - before, 10u * 16u);

    // A message waiting is taken at once, without a sleep.
    window::PostMessage(System().GetWindow(), window::WM_MOUSEMOVE, 0, 0);
    const std::uint64_t atMessage = m_Clock.Now();
    EXPECT_TRUE(System().RunPass());
    EXPECT_EQ(m_Clock.Now(), atMessage);
}

// Frames that repeat the picture on the device for a second make a still screen: the loop then waits for a
// message, the pass an update asked for, or a quarter second; every update after such a wait runs the whole wait
// in steps no longer than the longest one (so timers keep time) and the frame is still drawn; a message or a
// frame that differs brings back a pass at every due draw.
TEST_F(WindowService, AStillScreenSleepsUntilAskedAndCatchesUpInStepsUntilAMessageOrAFrameThatDiffers)
{
    const DeviceOnWindow device(*this);
    CRender& render = device.render;
    ASSERT_TRUE(render.HasDevice());
    float lineX = 0.0f;
    m_Application.SetRenderCallback([&](CRenderState&) {
        ++m_Draws;
        render.DrawLine(2.0f, lineX, -50.0f, lineX, 50.0f, Color(0xFFFFFFFFu));
    });
    double askedWithin = -1.0;
    m_Application.SetUpdateCallback([&] {
        ++m_Updates;
        m_FrameTimes.push_back(m_Application.GetFrameTime());
        if (askedWithin >= 0.0)
            m_Application.RequestPassWithin(askedWithin);
    });
    const auto passUntilStill = [this] {
        for (int pass = 0; pass < 500 && !m_Application.IsStill(); ++pass)
            System().RunPass();
        return m_Application.IsStill();
    };
    ASSERT_TRUE(passUntilStill());
    System().RunPass();

    // Asked for nothing: a pass a quarter second, its wait caught up in steps of at most 0.04 s.
    struct Case
    {
        double asked;
        unsigned waitMilliseconds;
        std::size_t steps;
    };
    // A time kept in single precision lies a hair under its value: the wait still reaches the moment asked for.
    for (const Case& expected : {Case{-1.0, 250u, 7u}, Case{0.1, 100u, 3u}, Case{0.0, 16u, 1u}, Case{0.5, 250u, 7u},
                                 Case{double(0.03f), 30u, 1u}})
    {
        askedWithin = expected.asked;
        System().RunPass(); // takes the request
        m_FrameTimes.clear();
        const int draws = m_Draws;
        const std::uint64_t before = m_Clock.Now();
        for (int pass = 0; pass < 20; ++pass)
            System().RunPass();
        EXPECT_EQ(m_Clock.Now() - before, 20u * expected.waitMilliseconds) << "asked " << expected.asked;
        EXPECT_EQ(m_FrameTimes.size(), 20u * expected.steps) << "asked " << expected.asked;
        double sum = 0.0;
        for (double step : m_FrameTimes)
        {
            EXPECT_LE(step, static_cast<double>(0.04f)) << "asked " << expected.asked;
            sum += step;
        }
        EXPECT_NEAR(sum, double(m_Clock.Now() - before) * 0.001, 1e-5) << "asked " << expected.asked;
        EXPECT_EQ(m_Draws - draws, 20) << "asked " << expected.asked;
        EXPECT_TRUE(m_Application.IsStill()) << "asked " << expected.asked;
    }
    askedWithin = -1.0;
    System().RunPass();

    // A message owes the frames that show what it changed: passes come at every due draw until they are drawn.
    // A message that changed nothing, or changed the picture once (a hover), leaves the screen still after them,
    // not after another second of frames.
    const auto passWhileOwed = [this](const char* what) {
        EXPECT_FALSE(m_Application.IsStill()) << what;
        const int draws = m_Draws;
        for (int pass = 0; pass < 10 && !m_Application.IsStill(); ++pass)
        {
            const std::uint64_t beforePass = m_Clock.Now();
            System().RunPass();
            EXPECT_LE(m_Clock.Now() - beforePass, 16u) << what;
        }
        EXPECT_TRUE(m_Application.IsStill()) << what;
        EXPECT_EQ(m_Draws - draws, 2) << what;
    };
    window::PostMessage(System().GetWindow(), window::WM_MOUSEMOVE, 0, 0);
    System().RunPass();
    passWhileOwed("a message that changed nothing");
    m_Application.SetMouseMoveCallback([&] { lineX += 5.0f; });
    const std::uint64_t repeatedBeforeHover = render.GetDevice()->GetRepeatedFrameCount();
    window::PostMessage(System().GetWindow(), window::WM_MOUSEMOVE, 0, 0);
    System().RunPass();
    passWhileOwed("a message that changed the picture once");
    EXPECT_EQ(render.GetDevice()->GetRepeatedFrameCount(), repeatedBeforeHover + 1) << "the change was shown";
    m_Application.SetMouseMoveCallback([] {});

    // The window lost its picture: the next frame is shown although it repeats (so it is not counted as one).
    ASSERT_TRUE(passUntilStill());
    const std::uint64_t repeated = render.GetDevice()->GetRepeatedFrameCount();
    const auto passUntilDrawn = [this] {
        const int before = m_Draws;
        for (int pass = 0; pass < 10 && m_Draws == before; ++pass)
            System().RunPass();
    };
    window::PostMessage(System().GetWindow(), window::WM_PAINT, 0, 0);
    passUntilDrawn();
    EXPECT_EQ(render.GetDevice()->GetRepeatedFrameCount(), repeated);
    passUntilDrawn();
    EXPECT_EQ(render.GetDevice()->GetRepeatedFrameCount(), repeated + 1);

    ASSERT_TRUE(passUntilStill());
    lineX = 10.0f;
    System().RunPass();
    EXPECT_FALSE(m_Application.IsStill()) << "a frame that differs";
    const std::uint64_t afterChange = m_Clock.Now();
    System().RunPass();
    EXPECT_LE(m_Clock.Now() - afterChange, 16u);
}

// A caret's blink is the only change on screen: every 0.7 s it turns, having asked for the pass that turns it. The
// screen is still between its turns and across them, so over a few seconds the loop passes at the blink and at the
// longest still wait only, not at every due draw; a change that nobody asked for still ends the stillness.
TEST_F(WindowService, AScreenWhoseOnlyChangeIsAskedForInTimeStaysStillAcrossIt)
{
    const DeviceOnWindow device(*this);
    CRender& render = device.render;
    ASSERT_TRUE(render.HasDevice());
    bool caretShown = true;
    float lineX = 0.0f;
    m_Application.SetRenderCallback([&](CRenderState&) {
        ++m_Draws;
        render.DrawLine(2.0f, lineX, -50.0f, lineX, 50.0f, Color(0xFFFFFFFFu));
        if (caretShown)
            render.DrawLine(2.0f, 100.0f, -20.0f, 100.0f, 20.0f, Color(0xFFFFFFFFu));
    });
    // As the input field's caret keeps its time: single precision, asking for its next turn.
    float untilTurn = 0.7f;
    int turns = 0;
    m_Application.SetUpdateCallback([&] {
        ++m_Updates;
        untilTurn -= static_cast<float>(m_Application.GetFrameTime());
        if (untilTurn <= 0.0f)
        {
            untilTurn = 0.7f;
            caretShown = !caretShown;
            ++turns;
        }
        m_Application.RequestPassWithin(untilTurn);
    });
    int passes = 0;
    for (; passes < 500 && !m_Application.IsStill(); ++passes)
        System().RunPass();
    ASSERT_TRUE(m_Application.IsStill()) << "after " << passes << " passes and " << turns << " turns";

    const int turnsBefore = turns, drawsBefore = m_Draws;
    const std::uint64_t before = m_Clock.Now();
    int stillPasses = 0;
    for (passes = 0; m_Clock.Now() - before < 5000u && passes < 1000; ++passes)
    {
        System().RunPass();
        stillPasses += m_Application.IsStill() ? 1 : 0;
    }
    EXPECT_GE(turns - turnsBefore, 7) << "the caret keeps its time";
    EXPECT_EQ(stillPasses, passes) << "still across every turn";
    // Three passes a turn (two longest waits and the turn), give or take one: some twenty in five seconds, where
    // every due draw would be some three hundred.
    EXPECT_LE(passes, 5 * 6) << "passes in five seconds";
    // A pass that wakes a hair before the turn (the caret's time is single precision) leaves it, and its frame,
    // to one more pass soon after.
    EXPECT_NEAR(m_Draws - drawsBefore, passes, 2) << "passes draw their frames";

    // Something moves between the turns: the screen is not still.
    untilTurn = 0.7f;
    System().RunPass();
    lineX = 10.0f;
    System().RunPass();
    EXPECT_FALSE(m_Application.IsStill()) << "a change nobody asked for";
}

TEST_F(WindowService, QuitMessageIsReportedAndDoesNotEndTheLoop)
{
    qeltest::ConsoleCapture console;
    window::PostQuitMessage(0);
    EXPECT_TRUE(System().RunPass());
    EXPECT_FALSE(m_Application.IsQuit());
    EXPECT_EQ(console.Text(), "WM_Quit\n");
    const int updates = m_Updates;
    System().RunPass();
    EXPECT_EQ(m_Updates, updates + 1);
}

TEST_F(WindowService, ClosingTheWindowEndsTheLoop)
{
    qeltest::ConsoleCapture console;
    window::PostMessage(System().GetWindow(), window::WM_CLOSE, 0, 0);
    System().Run();
    EXPECT_TRUE(m_Application.IsQuit());
    EXPECT_EQ(console.Text(), "Stopped\n");
}

TEST_F(WindowService, AltEnterTogglesFullScreenAndAMaximiseOnlyEntersIt)
{
    const auto post = [this](unsigned kind, std::uintptr_t wParam, std::intptr_t lParam) {
        window::PostMessage(System().GetWindow(), kind, wParam, lParam);
        RunUntilIdle();
    };
    CBasePlayer& player = *m_Application.GetPlayersManager().GetCurrentPlayer();
    post(window::WM_SYSCOMMAND, window::SC_KEYMENU, window::VK_RETURN);
    EXPECT_TRUE(m_Application.IsFullscreen());
    EXPECT_TRUE(player.IsFullscreen()); // the choice is the player's
    EXPECT_TRUE(window::IsFullscreenMode(System().GetWindow()));
    EXPECT_EQ(m_Application.GetSystemInfo().GetWindowSize(), Vector(1920, 1080, 0));
    post(window::WM_SYSCOMMAND, window::SC_KEYMENU, window::VK_RETURN);
    EXPECT_FALSE(m_Application.IsFullscreen());
    EXPECT_FALSE(player.IsFullscreen());
    EXPECT_EQ(m_Application.GetSystemInfo().GetWindowSize(), kGameSize);
    post(window::WM_SYSCOMMAND, window::SC_KEYMENU, 'F'); // Alt with another key is no switch
    EXPECT_FALSE(m_Application.IsFullscreen());
    post(window::WM_SIZE, window::SIZE_MAXIMIZED, 0);
    EXPECT_TRUE(m_Application.IsFullscreen());
    EXPECT_FALSE(player.IsFullscreen()); // a maximise is not stored
    post(window::WM_SIZE, window::SIZE_MAXIMIZED, 0);
    EXPECT_TRUE(m_Application.IsFullscreen());
}

TEST_F(WindowService, AltEnterOnADesktopWithRoomForNoWindowStaysInFullScreenForThePlayer)
{
    m_Application.SetFullscreen(true);
    RunUntilIdle();
    window::SetFakeDesktop(600, 400, 96.0f);
    CBasePlayer& player = *m_Application.GetPlayersManager().GetCurrentPlayer();
    player.SetFullscreen(true);
    window::PostMessage(System().GetWindow(), window::WM_SYSCOMMAND, window::SC_KEYMENU, window::VK_RETURN);
    RunUntilIdle();
    EXPECT_TRUE(m_Application.IsFullscreen());
    EXPECT_TRUE(window::IsFullscreenMode(System().GetWindow()));
    EXPECT_TRUE(player.IsFullscreen());
}

TEST_F(WindowService, LosingTheActivationInFullScreenMinimisesTheWindow)
{
    m_Application.SetFullscreen(true);
    RunUntilIdle();
    PushFocus(false);
    RunUntilIdle();
    EXPECT_TRUE(window::IsMinimized(System().GetWindow()));
    EXPECT_EQ(m_Events.back(), "deactivated");
}

TEST_F(WindowService, WithTheLogOpenPressesReleasesAndKeysAreTraced)
{
    {
        qeltest::ConsoleCapture console;
        m_Application.OnKeyDown('Q');
        EXPECT_EQ(console.Text(), "");
    }
    ASSERT_TRUE(m_Application.GetLog().Open("log.txt"));
    qeltest::ConsoleCapture console;
    PushClick(SDL_BUTTON_LEFT, 683 + 100, 384 - 50);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_q, "q");
    PushKey(SDL_KEYUP, SDL_SCANCODE_Q, SDLK_q);
    RunUntilIdle();
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{"Mouse down 0 at 100, -50", "Mouse up 0 at 100, -50",
                                                         "Key down 81", "Key up 81"}));
}
