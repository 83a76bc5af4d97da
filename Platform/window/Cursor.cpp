/*
 * Models the Win32 cursor rules on top of SDL: a display count and a chosen cursor live in one
 * static state, and visibility is derived from both. The setters and ShowCursor change that state,
 * then call Apply to pass the result to SDL. The state has no lock, so calls must stay on one
 * thread.
 */
#include "window/Cursor.h"

#include "window/WindowInternal.h"

#include <vector>

namespace platform::window
{
namespace
{
enum class Chosen
{
    Arrow, // windows start with the class cursor, the arrow
    None,
    Game,
};

struct CursorState
{
    // Hides and shows must balance: two hides bring the count to -2, and the cursor returns only
    // after two shows.
    int displayCount = 0;
    Chosen chosen = Chosen::Arrow;
    // Both cursors are owned by this state and are freed in ResetCursor; the game's is also freed
    // when a new one replaces it.
    SDL_Cursor* arrow = nullptr;
    SDL_Cursor* game = nullptr;
};

CursorState& State()
{
    static CursorState state;
    return state;
}

bool IsCursorSet(const CursorState& state)
{
    return state.chosen == Chosen::Arrow || (state.chosen == Chosen::Game && state.game);
}

void Apply()
{
    // When SDL cannot start, the state keeps the change and a later Apply passes it on.
    if (!detail::EnsureStarted())
        return;
    SDL_ShowCursor(IsSystemCursorVisible() ? SDL_ENABLE : SDL_DISABLE);
}

// The X cursor format takes colours multiplied by their alpha.
std::vector<std::uint8_t> Premultiplied(const std::uint8_t* bgra, int width, int height, int pitch)
{
    std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y)
    {
        // Source rows may have padding after their pixels, while the output is packed at width * 4
        // bytes per row.
        const std::uint8_t* from = bgra + std::ptrdiff_t(y) * pitch;
        std::uint8_t* to = out.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width * 4; x += 4)
        {
            const unsigned alpha = from[x + 3];
            // Adding 127 rounds the division to nearest: 200 at alpha 128 gives 25727 / 255 = 100,
            // and alpha 0 clears the colour.
            for (int channel = 0; channel < 3; ++channel)
                to[x + channel] = std::uint8_t((from[x + channel] * alpha + 127) / 255);
            to[x + 3] = std::uint8_t(alpha);
        }
    }
    return out;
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
    state.chosen = Chosen::Arrow;
    Apply();
}

void SetNoCursor()
{
    // SDL's current cursor is left in place and merely hidden.
    State().chosen = Chosen::None;
    Apply();
}

bool MakeGameCursor(const std::uint8_t* bgra, int width, int height, int pitch, int hotX, int hotY)
{
    // The pitch must cover a full row and the hot spot must lie inside the image.
    if (!bgra || width <= 0 || height <= 0 || pitch < width * 4 || hotX < 0 || hotY < 0 || hotX >= width ||
        hotY >= height || !detail::EnsureStarted())
        return false;
    std::vector<std::uint8_t> pixels = Premultiplied(bgra, width, height, pitch);
    // The surface borrows the vector's memory rather than copying it, so pixels must outlive the
    // surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    SDL_Cursor* made = surface ? SDL_CreateColorCursor(surface, hotX, hotY) : nullptr;
    SDL_FreeSurface(surface);
    if (!made)
    {
        detail::SetLastErrorMessage(SDL_GetError());
        return false;
    }
    CursorState& state = State();
    // The new cursor is put in use before the old one is freed, since SDL falls back to its
    // default cursor when the current one is freed.
    if (state.chosen == Chosen::Game)
        SDL_SetCursor(made);
    if (state.game)
        SDL_FreeCursor(state.game);
    state.game = made;
    Apply();
    return true;
}

void SetGameCursor()
{
    CursorState& state = State();
    // Without an image the choice is still recorded, and Apply then hides the system cursor.
    if (state.game && detail::EnsureStarted())
        SDL_SetCursor(state.game);
    state.chosen = Chosen::Game;
    Apply();
}

bool IsGameCursorShownBySystem()
{
    const CursorState& state = State();
    return state.chosen == Chosen::Game && state.game;
}

bool IsSystemCursorVisible()
{
    const CursorState& state = State();
    return IsCursorSet(state) && state.displayCount >= 0;
}

namespace detail
{
void ResetCursor()
{
    CursorState& state = State();
    if (state.arrow)
        SDL_FreeCursor(state.arrow);
    if (state.game)
        SDL_FreeCursor(state.game);
    // Clearing the freed pointers lets later calls create new cursors; the count returns to 0 and
    // the choice to the arrow.
    state = CursorState{};
}
} // namespace detail
bool GetCursorClientPosition(const Window* window, int& x, int& y)
{
    if (!window || !window->sdlWindow || !detail::EnsureStarted())
        return false;
    // With mouse focus, SDL's position is already relative to the window. Otherwise it is derived
    // from desktop coordinates: pointer 500 and window 420 give 80, and a pointer left of or above
    // the window gives negative values.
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
