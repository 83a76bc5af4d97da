#pragma once
// Inside the window layer: the window record behind the opaque handle and the links between the window calls
// and the message queue. Not for use outside Platform/window.

#include "window/Window.h"

#include <SDL.h>

#include <cstdint>
#include <string>

namespace platform::window
{
class Window
{
  public:
    SDL_Window* sdlWindow = nullptr;
    std::uint32_t id = 0; // SDL's window id; fixed for the window's life, read by IsForeground from any thread
    WindowProcedure procedure;
    bool minimized = false;
    bool fullscreen = false;
};

namespace detail
{
// Starts SDL video and events if they are not running; false with a message kept.
bool EnsureStarted();
void SetLastErrorMessage(std::string message);
// True when the video driver has no window manager that moves the focus between windows.
bool IsHeadlessDriver();
// True when the start named a video driver (SDL_VIDEODRIVER), as the tests name the offscreen one.
bool DriverAskedFor();

// The live window with this SDL id; for id 0 (input while no window has the focus) the game window, the first
// live one; null for a window that is not ours.
Window* ResolveWindow(std::uint32_t sdlWindowId);
// The first live window, or null.
Window* GameWindow();

// The foreground moved to window (null: to no window of ours); queues WM_ACTIVATEAPP for each side that changed.
void SetForeground(Window* window);
// Forgets the window's queued messages and its foreground.
void ForgetWindowMessages(Window* window);
// Empties the queue and the foreground (window system shut down).
void ResetQueue();
// Frees the cursor made for the window system and forgets the cursor choice (window system shut down).
void ResetCursor();
} // namespace detail
} // namespace platform::window
