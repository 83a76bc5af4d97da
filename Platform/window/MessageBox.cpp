#include "window/MessageBox.h"

#include "window/MessageWindow.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace platform::window
{
namespace
{
bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

bool HeadlessDriverAsked()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}
} // namespace

bool ShowErrorMessageBox(const std::string& title, const std::string& text)
{
    if (HeadlessDriverAsked() || !(IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")))
        return false;
    // SDL's handlers turn an end request into an event that nothing reads while the box waits; the program ends
    // after the box anyway, so the request may end it at once.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0)
        return true;
    // SDL's box needs a window manager on some servers, and its helper process may fail; ours needs neither.
    return ShowMessageWindow(title, text);
}
} // namespace platform::window
