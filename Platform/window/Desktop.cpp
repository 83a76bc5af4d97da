/*
 * Answers desktop size and density, from a fake if one is set and otherwise from SDL. The mutex
 * guards only the fake, so it can be set or cleared from another thread.
 */
#include "window/Desktop.h"

#include "window/WindowInternal.h"

#include <mutex>
#include <optional>

namespace platform::window
{
namespace
{
std::mutex g_FakeMutex;
std::optional<DesktopMetrics> g_Fake;

// Beyond these a reported density is a wrong monitor size, not a scaling the user chose.
bool IsPlausibleDpi(float dpi) { return dpi >= 48.0f && dpi <= 480.0f; }
} // namespace

bool GetDesktopMetrics(DesktopMetrics& out, const Window* window)
{
    {
        // The inner scope releases the lock before the SDL calls below.
        std::lock_guard lock(g_FakeMutex);
        if (g_Fake)
        {
            out = *g_Fake;
            return true;
        }
    }
    if (!detail::EnsureStarted())
        return false;
    int display = 0;
    if (window && window->sdlWindow)
        display = SDL_GetWindowDisplayIndex(window->sdlWindow);
    // SDL answers a negative index when it cannot tell the window's display, so the first display
    // stands in.
    if (display < 0)
        display = 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0)
    {
        detail::SetLastErrorMessage(std::string("the desktop did not answer: ") + SDL_GetError());
        return false;
    }
    DesktopMetrics metrics;
    metrics.width = mode.w;
    metrics.height = mode.h;
    float diagonal = 0.0f;
    float horizontal = 0.0f;
    float vertical = 0.0f;
    // Both axes must pass, or both keep the default 96; one plausible value is not used alone.
    if (SDL_GetDisplayDPI(display, &diagonal, &horizontal, &vertical) == 0 && IsPlausibleDpi(horizontal) &&
        IsPlausibleDpi(vertical))
    {
        metrics.dpiX = horizontal;
        metrics.dpiY = vertical;
    }
    out = metrics;
    return true;
}

void SetFakeDesktop(int width, int height, float dpi)
{
    std::lock_guard lock(g_FakeMutex);
    // The given density applies to both axes and skips the plausibility check.
    g_Fake = DesktopMetrics{width, height, dpi, dpi};
}

void ClearFakeDesktop()
{
    std::lock_guard lock(g_FakeMutex);
    g_Fake.reset();
}
} // namespace platform::window
