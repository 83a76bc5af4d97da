#pragma once
// The system cursor over the game window: ShowCursor, SetCursor with the arrow, with the game's own image or with
// none, and GetCursorPos in client coordinates. Main thread only.

#include <cstdint>

namespace platform::window
{
class Window;

// ShowCursor: raises (true) or lowers (false) the display count and answers the new count; the system cursor
// is visible while the count is 0 or more and a cursor is set.
int ShowCursor(bool show);
// SetCursor(LoadCursorW(IDC_ARROW)): the system arrow is the cursor.
void SetArrowCursor();
// SetCursor(nullptr): no system cursor over the window (the game draws its own).
void SetNoCursor();
// CreateIconIndirect with a colour bitmap: the game's cursor from B, G, R, A rows of straight alpha (top row
// first, `pitch` bytes apart) whose pixel (hotX, hotY) is at the pointer. It replaces the one made before and,
// when the game's cursor is set, shows at once. False (the last one kept) when the system cannot make it.
bool MakeGameCursor(const std::uint8_t* bgra, int width, int height, int pitch, int hotX, int hotY);
// SetCursor with the game's cursor: the image made above shows over the window; until one is made, no system
// cursor shows (the game draws its own).
void SetGameCursor();
// Whether the game's cursor is set and the system has its image, so that the game need not draw it.
bool IsGameCursorShownBySystem();
// Whether the system cursor shows now (both of the above and the display count agree).
bool IsSystemCursorVisible();
// GetCursorPos and ScreenToClient: the pointer in the window's client coordinates; false when unknown.
bool GetCursorClientPosition(const Window* window, int& x, int& y);
} // namespace platform::window
