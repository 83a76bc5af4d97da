/*
 * Switches the screen saver through SDL, which also holds the state, so nothing is remembered
 * here; both functions need EnsureStarted to succeed first.
 */
#include "window/Power.h"

#include "window/WindowInternal.h"

namespace platform::window
{
void SetDisplayRequired(bool required)
{
    if (!detail::EnsureStarted())
        return;
    if (required)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool IsDisplayRequired() { return detail::EnsureStarted() && !SDL_IsScreenSaverEnabled(); }
} // namespace platform::window
