#include "window/MessageBox.h"

#include <SDL.h>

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
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}
} // namespace platform::window
