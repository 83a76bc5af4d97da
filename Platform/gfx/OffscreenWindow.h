#pragma once
// A hidden SDL window with an OpenGL surface, for tests, benchmarks and tools that draw without the game window.
// With SDL_VIDEODRIVER=offscreen it needs no display.

#include <string>

struct SDL_Window;

namespace platform::gfx
{
class OffscreenWindow
{
  public:
    // Shown, the window is mapped as the game's is, for measures where the display's copy counts.
    OffscreenWindow(int width, int height, bool shown = false);
    ~OffscreenWindow();
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;

    // Null when SDL's video or the window could not start; Error() then says why.
    SDL_Window* Window() const { return m_Window; }
    const std::string& Error() const { return m_Error; }

  private:
    SDL_Window* m_Window = nullptr;
    bool m_VideoStarted = false;
    std::string m_Error;
};
} // namespace platform::gfx
