/*
 * Gives each window test a freshly initialised window layer and the means to feed it. SetUp makes
 * a hidden window of a class without a procedure and drains what its creation reported; TearDown
 * shuts the layer down again. The Push helpers stamp a zeroed SDL event with that window's SDL id
 * and queue it with SDL. The events come out as the layer's own messages when a test takes them,
 * mostly through TakeAll, so a test pushes, takes and then compares kinds and fields.
 */
#pragma once
// Shared by the window layer's tests: a hidden game window on the offscreen driver, SDL events to push, and a
// way to take every queued message.

#include "window/MessageQueue.h"
#include "window/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace windowtest
{
inline const std::wstring TestClassName = L"QuellmarkGameEngineClass";

// Every message waiting now, in order.
inline std::vector<platform::window::Message> TakeAll()
{
    std::vector<platform::window::Message> taken;
    platform::window::Message message;
    // Each successful peek also removes the message, which is what ends this loop; the queue is
    // empty afterwards.
    while (platform::window::PeekMessage(message))
        taken.push_back(message);
    return taken;
}

inline std::vector<unsigned> KindsOf(const std::vector<platform::window::Message>& messages)
{
    std::vector<unsigned> kinds;
    for (const auto& message : messages)
        kinds.push_back(message.message);
    return kinds;
}

class WindowFixture : public testing::Test
{
  protected:
    // The order matters: the class must be registered before a window can name it. A failed
    // assertion here skips the test's body.
    void SetUp() override
    {
        ASSERT_TRUE(platform::window::Initialise()) << platform::window::GetLastErrorMessage();
        // The empty procedure leaves messages for this window to default handling. A test that
        // wants to watch dispatching registers the class again and makes a window of its own.
        ASSERT_TRUE(platform::window::RegisterWindowClass({TestClassName, {}}));
        m_Window = platform::window::CreateGameWindow({TestClassName, L"Test", 640, 480, false});
        ASSERT_NE(m_Window, nullptr) << platform::window::GetLastErrorMessage();
        TakeAll(); // what the driver reports about the new window
    }
    // GoogleTest calls this even when SetUp stopped at a failed assertion.
    void TearDown() override { platform::window::Shutdown(); }

    // The SDL id is how an event names its window. Events that leave it at zero or carry another
    // window's id are treated differently, so every helper sets it.
    std::uint32_t WindowId() const
    {
        return SDL_GetWindowID(static_cast<SDL_Window*>(platform::window::GetNativeWindow(m_Window)));
    }

    // Builds the event without queuing it, so that tests can list events in tables. The modifiers
    // travel inside the event, because pushing an event does not change SDL's own keyboard state.
    SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers = KMOD_NONE,
                       bool repeat = false) const
    {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = WindowId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = keycode;
        event.key.keysym.mod = modifiers;
        return event;
    }
    SDL_Event TextEvent(const char* utf8) const
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        // The copy stops one byte short of the array, and the zeroed event supplies the
        // terminator. Longer text is cut.
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        return event;
    }
    void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 modifiers = KMOD_NONE,
                 bool repeat = false)
    {
        SDL_Event event = KeyEvent(type, scancode, keycode, modifiers, repeat);
        SDL_PushEvent(&event);
    }
    void PushText(const char* utf8)
    {
        SDL_Event event = TextEvent(utf8);
        SDL_PushEvent(&event);
    }
    void PushMotion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = WindowId();
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }
    void PushButton(Uint32 type, Uint8 button, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = WindowId();
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
    void PushWheel(float notches, bool flipped = false)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = WindowId();
        // The cast drops the fraction: 0.3 leaves 0 here and survives only in preciseY, while -2.0
        // gives -2 in both.
        event.wheel.y = static_cast<Sint32>(notches); // the whole notches SDL has gathered
        event.wheel.preciseY = notches;
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&event);
    }
    void PushWindowEvent(SDL_WindowEventID id)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = WindowId();
        event.window.event = id;
        SDL_PushEvent(&event);
    }

    platform::window::Window* m_Window = nullptr;
};
} // namespace windowtest
