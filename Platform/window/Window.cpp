#include "window/Window.h"

#include "window/TextConversion.h"
#include "window/WindowInternal.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace platform::window
{
namespace
{
struct WindowSystem
{
    std::map<std::wstring, WindowProcedure> classes;
    std::vector<std::unique_ptr<Window>> windows; // in creation order; the first is the game window
    bool started = false;
};

WindowSystem& System()
{
    static WindowSystem system;
    return system;
}

// One message per thread, as each thread's failures are its own to explain.
thread_local std::string g_LastError;

bool IsLive(const Window* window)
{
    if (!window)
        return false;
    for (const auto& live : System().windows)
        if (live.get() == window)
            return true;
    return false;
}

bool FailNotLive(const Window* window)
{
    if (!IsLive(window))
    {
        detail::SetLastErrorMessage("no such window");
        return true;
    }
    return false;
}

int DisplayOf(const Window* window)
{
    const int display = SDL_GetWindowDisplayIndex(window->sdlWindow);
    return display < 0 ? 0 : display;
}

// Full screen is a borderless window over the whole display, placed by hand: this works with or without a
// window manager, and leaves the desktop's video mode alone.
void CoverDisplay(Window* window)
{
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(DisplayOf(window), &bounds) != 0)
        return;
    SDL_SetWindowPosition(window->sdlWindow, bounds.x, bounds.y);
    SDL_SetWindowSize(window->sdlWindow, bounds.w, bounds.h);
}

// A window manager takes its frame off a window that loses its border a moment later, and SDL learns of it from an
// event: until then SDL places the window as if the frame were still around it, off the display's corner by it.
void WaitForFrameRemoved(SDL_Window* sdlWindow)
{
    constexpr Uint64 longestWaitMilliseconds = 250;
    const Uint64 end = SDL_GetTicks64() + longestWaitMilliseconds;
    for (;;)
    {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        // No window manager (or a driver without frames) answers at once.
        if (SDL_GetWindowBordersSize(sdlWindow, &top, &left, &bottom, &right) != 0 ||
            (top == 0 && left == 0 && bottom == 0 && right == 0) || SDL_GetTicks64() >= end)
            return;
        SDL_Delay(5);
        // The events stay queued for the game's own pass.
        SDL_PumpEvents();
    }
}
} // namespace

namespace detail
{
void SetLastErrorMessage(std::string message)
{
    g_LastError = std::move(message);
}

// Why no display could be had: none was named, or the one named does not answer (a broken ssh -X, a display
// server that has ended).
static std::string NoDisplayReason()
{
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    std::string named;
    if (x11 && *x11)
        named = std::string("DISPLAY is \"") + x11 + "\"";
    if (wayland && *wayland)
        named += (named.empty() ? "" : " and ") + std::string("WAYLAND_DISPLAY is \"") + wayland + "\"";
    if (named.empty())
        return "no display to show the game on: start it from a desktop session (DISPLAY and WAYLAND_DISPLAY are "
               "not set)";
    return "no display to show the game on: " + named + ", but no display answers there";
}

bool EnsureStarted()
{
    WindowSystem& system = System();
    if (system.started)
        return true;
    // The window procedure decides what closing means; the screen saver is held off only while full screen;
    // losing the focus in full screen is the game's to handle.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        const std::string error = SDL_GetError();
        SetLastErrorMessage(DriverAskedFor() ? "SDL video did not start: " + error
                                             : NoDisplayReason() + " (" + error + ")");
        return false;
    }
    // Where no display answers, SDL falls back to a driver that draws nowhere: a game nobody sees. Only a start
    // that asks for such a driver by name (the tests do) gets one.
    if (IsHeadlessDriver() && !DriverAskedFor())
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SetLastErrorMessage(NoDisplayReason());
        return false;
    }
    SDL_StartTextInput();
    system.started = true;
    return true;
}

bool DriverAskedFor()
{
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && *asked;
}

bool IsHeadlessDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

Window* ResolveWindow(std::uint32_t sdlWindowId)
{
    if (sdlWindowId == 0)
        return GameWindow();
    for (const auto& live : System().windows)
        if (live->id == sdlWindowId)
            return live.get();
    return nullptr;
}

Window* GameWindow()
{
    auto& windows = System().windows;
    return windows.empty() ? nullptr : windows.front().get();
}
} // namespace detail

bool Initialise() { return detail::EnsureStarted(); }

void Shutdown()
{
    WindowSystem& system = System();
    detail::ResetQueue();
    detail::ResetCursor();
    for (auto& window : system.windows)
        SDL_DestroyWindow(window->sdlWindow);
    system.windows.clear();
    system.classes.clear();
    if (system.started)
    {
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        system.started = false;
    }
}

std::string GetLastErrorMessage()
{
    return g_LastError;
}

bool RegisterWindowClass(const WindowClass& windowClass)
{
    if (windowClass.className.empty())
    {
        detail::SetLastErrorMessage("a window class needs a name");
        return false;
    }
    WindowSystem& system = System();
    if (!system.started)
    {
        // Read by SDL when its video starts: the class that window managers group and match windows by.
        const std::string name = detail::Utf8FromWide(windowClass.className);
        setenv("SDL_VIDEO_X11_WMCLASS", name.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", name.c_str(), 0);
    }
    system.classes[windowClass.className] = windowClass.procedure;
    return true;
}

void SetDesktopApplicationId(const std::string& id)
{
    if (id.empty())
        return;
    setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 1);
    // SDL reads the class once, when its video starts. Started already (the desktop's size was asked for) but
    // with no window yet, the video stops here and starts again under the new name on its next need.
    WindowSystem& system = System();
    if (system.started && system.windows.empty())
    {
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        system.started = false;
    }
}

Window* CreateGameWindow(const WindowCreation& creation)
{
    if (!detail::EnsureStarted())
        return nullptr;
    WindowSystem& system = System();
    const auto found = system.classes.find(creation.className);
    if (found == system.classes.end())
    {
        detail::SetLastErrorMessage("the window class is not registered");
        return nullptr;
    }
    if (!creation.fullscreen && (creation.clientWidth <= 0 || creation.clientHeight <= 0))
    {
        detail::SetLastErrorMessage("a window needs a client size");
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (creation.fullscreen)
        flags |= SDL_WINDOW_BORDERLESS;
    const int width = creation.clientWidth > 0 ? creation.clientWidth : 1;
    const int height = creation.clientHeight > 0 ? creation.clientHeight : 1;
    const std::string title = detail::Utf8FromWide(creation.title);
    SDL_Window* sdlWindow =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!sdlWindow)
    {
        detail::SetLastErrorMessage(std::string("the window was not created: ") + SDL_GetError());
        return nullptr;
    }
    auto window = std::make_unique<Window>();
    window->sdlWindow = sdlWindow;
    window->id = SDL_GetWindowID(sdlWindow);
    window->procedure = found->second;
    window->fullscreen = creation.fullscreen;
    if (creation.fullscreen)
        CoverDisplay(window.get());
    system.windows.push_back(std::move(window));
    return system.windows.back().get();
}

void DestroyWindow(Window* window)
{
    if (!IsLive(window))
        return;
    detail::ForgetWindowMessages(window);
    SDL_DestroyWindow(window->sdlWindow);
    auto& windows = System().windows;
    std::erase_if(windows, [window](const std::unique_ptr<Window>& live) { return live.get() == window; });
}

void ShowWindow(Window* window, ShowCommand command)
{
    if (!IsLive(window))
        return;
    SDL_Window* sdlWindow = window->sdlWindow;
    switch (command)
    {
    case ShowCommand::Hide:
        SDL_HideWindow(sdlWindow);
        if (detail::IsHeadlessDriver() && IsForeground(window))
            detail::SetForeground(nullptr);
        return;
    case ShowCommand::Minimize:
        SDL_MinimizeWindow(sdlWindow);
        window->minimized = true;
        if (detail::IsHeadlessDriver() && IsForeground(window))
            detail::SetForeground(nullptr);
        return;
    case ShowCommand::ShowNormal:
    case ShowCommand::Restore:
        SDL_ShowWindow(sdlWindow);
        if (window->minimized || (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_MINIMIZED))
            SDL_RestoreWindow(sdlWindow);
        window->minimized = false;
        break;
    case ShowCommand::Show:
        SDL_ShowWindow(sdlWindow);
        break;
    }
    if (detail::IsHeadlessDriver())
        detail::SetForeground(window);
}

void SetWindowText(Window* window, const std::wstring& text)
{
    if (IsLive(window))
        SDL_SetWindowTitle(window->sdlWindow, detail::Utf8FromWide(text).c_str());
}

bool SetWindowIcon(Window* window, int width, int height, const std::uint32_t* pixels)
{
    if (FailNotLive(window))
        return false;
    if (width <= 0 || height <= 0 || !pixels)
    {
        detail::SetLastErrorMessage("an icon needs pixels");
        return false;
    }
    // ARGB8888 is a packed 0xAARRGGBB per pixel, the engine's own colour layout.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
    {
        detail::SetLastErrorMessage(std::string("the icon was refused: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window->sdlWindow, surface);
    SDL_FreeSurface(surface);
    return true;
}

bool SetWindowIconFromPng(Window* window, const void* bytes, std::size_t size)
{
    if (FailNotLive(window))
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!bytes || size == 0 || !png_image_begin_read_from_memory(&image, bytes, size))
    {
        detail::SetLastErrorMessage(std::string("the icon is not a PNG: ") + (size ? image.message : "no bytes"));
        png_image_free(&image);
        return false;
    }
    // BGRA bytes in memory are 0xAARRGGBB words on a little-endian machine; ask libpng for the word order itself.
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    constexpr png_uint_32 largestSide = 1024;
    if (image.width == 0 || image.height == 0 || image.width > largestSide || image.height > largestSide)
    {
        detail::SetLastErrorMessage("the icon's size is out of range");
        png_image_free(&image);
        return false;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        detail::SetLastErrorMessage(std::string("the icon did not decode: ") + image.message);
        png_image_free(&image);
        return false;
    }
    return SetWindowIcon(window, static_cast<int>(image.width), static_cast<int>(image.height), pixels.data());
}

bool SetFullscreenMode(Window* window)
{
    if (FailNotLive(window))
        return false;
    SDL_SetWindowBordered(window->sdlWindow, SDL_FALSE);
    WaitForFrameRemoved(window->sdlWindow);
    CoverDisplay(window);
    window->fullscreen = true;
    return true;
}

bool SetWindowedMode(Window* window, int clientWidth, int clientHeight)
{
    if (FailNotLive(window))
        return false;
    if (clientWidth <= 0 || clientHeight <= 0)
    {
        detail::SetLastErrorMessage("a window needs a client size");
        return false;
    }
    SDL_Window* sdlWindow = window->sdlWindow;
    if (SDL_SetWindowFullscreen(sdlWindow, 0) != 0)
    {
        detail::SetLastErrorMessage(std::string("leaving full screen was refused: ") + SDL_GetError());
        return false;
    }
    window->fullscreen = false;
    // A maximised window would keep the window manager's size instead of ours.
    if (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(sdlWindow);
    SDL_SetWindowBordered(sdlWindow, SDL_TRUE);
    SDL_SetWindowResizable(sdlWindow, SDL_FALSE);
    SDL_SetWindowSize(sdlWindow, clientWidth, clientHeight);
    const int display = DisplayOf(window);
    SDL_SetWindowPosition(sdlWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    return true;
}

bool IsFullscreenMode(const Window* window) { return IsLive(window) && window->fullscreen; }

bool GetClientSize(const Window* window, int& width, int& height)
{
    if (FailNotLive(window))
        return false;
    // SDL resizes a full-screen window only once it is shown; until then it will cover its display.
    SDL_Rect bounds{};
    if (window->fullscreen && !(SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) &&
        SDL_GetDisplayBounds(DisplayOf(window), &bounds) == 0)
    {
        width = bounds.w;
        height = bounds.h;
        return true;
    }
    SDL_GetWindowSize(window->sdlWindow, &width, &height);
    return true;
}

bool IsMinimized(const Window* window)
{
    if (!IsLive(window))
        return false;
    return window->minimized || (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

bool IsVisible(const Window* window)
{
    return IsLive(window) && (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) != 0;
}

void SetForegroundWindow(Window* window)
{
    if (!IsLive(window))
        return;
    SDL_RaiseWindow(window->sdlWindow);
    if (detail::IsHeadlessDriver())
        detail::SetForeground(window);
}

void* GetNativeWindow(const Window* window) { return window ? window->sdlWindow : nullptr; }
} // namespace platform::window
