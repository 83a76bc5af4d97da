#include "window/Cursor.h"

#include "window/WindowInternal.h"

namespace platform::window
{
namespace
{
struct CursorState
{
    int displayCount = 0;
    bool cursorSet = true; // windows start with the class cursor, the arrow
    SDL_Cursor* arrow = nullptr;
};

CursorState& State()
{
    static CursorState state;
    return state;
}

void Apply()
{
    if (!detail::EnsureStarted())
        return;
    SDL_ShowCursor(IsSystemCursorVisible() ? SDL_ENABLE : SDL_DISABLE);
}
} // namespace

int ShowCursor(bool show)
{
    CursorState& state = State();
    state.displayCount += show ? 1 : -1;
    Apply();
    return state.displayCount;
}

void SetArrowCursor()
{
    CursorState& state = State();
    if (detail::EnsureStarted())
    {
        if (!state.arrow)
            state.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        if (state.arrow)
            SDL_SetCursor(state.arrow);
    }
    state.cursorSet = true;
    Apply();
}

void SetNoCursor()
{
    State().cursorSet = false;
    Apply();
}

bool IsSystemCursorVisible()
{
    const CursorState& state = State();
    return state.cursorSet && state.displayCount >= 0;
}

namespace detail
{
void ResetCursor()
{
    CursorState& state = State();
    if (state.arrow)
        SDL_FreeCursor(state.arrow);
    state = CursorState{};
}
} // namespace detail

bool GetCursorClientPosition(const Window* window, int& x, int& y)
{
    if (!window || !window->sdlWindow || !detail::EnsureStarted())
        return false;
    if (SDL_GetMouseFocus() == window->sdlWindow)
    {
        SDL_GetMouseState(&x, &y);
        return true;
    }
    int globalX = 0;
    int globalY = 0;
    int windowX = 0;
    int windowY = 0;
    SDL_GetGlobalMouseState(&globalX, &globalY);
    SDL_GetWindowPosition(window->sdlWindow, &windowX, &windowY);
    x = globalX - windowX;
    y = globalY - windowY;
    return true;
}
} // namespace platform::window
