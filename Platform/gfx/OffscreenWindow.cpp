/*
 * Starts SDL's video subsystem, then opens an OpenGL window; a failed step leaves m_Window null
 * and SDL's text in m_Error. The destructor undoes the steps that succeeded, window first.
 */
#include "gfx/OffscreenWindow.h"

#include "gfx/GLDevice.h"

#include <SDL.h>

namespace platform::gfx
{
OffscreenWindow::OffscreenWindow(int width, int height, bool shown)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        m_Error = SDL_GetError();
        return;
    }
    // Kept apart from m_Window so the subsystem is released even when no window was made.
    m_VideoStarted = true;
    RequestWindowSurface();
    m_Window = SDL_CreateWindow("offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                SDL_WINDOW_OPENGL | (shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
    if (m_Window == nullptr)
        m_Error = SDL_GetError();
}

OffscreenWindow::~OffscreenWindow()
{
    if (m_Window != nullptr)
        SDL_DestroyWindow(m_Window);
    if (m_VideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
} // namespace platform::gfx
