#pragma once
// The system cursor over the game window: ShowCursor, SetCursor with the arrow or with none, and GetCursorPos
// in client coordinates. Main thread only.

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
// Whether the system cursor shows now (both of the above and the display count agree).
bool IsSystemCursorVisible();
// GetCursorPos and ScreenToClient: the pointer in the window's client coordinates; false when unknown.
bool GetCursorClientPosition(const Window* window, int& x, int& y);
} // namespace platform::window
