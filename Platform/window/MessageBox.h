#pragma once
// MessageBoxW with MB_OK | MB_ICONERROR, for a start that ends before the game window opens: a native message box
// where the desktop can show one, else the program's own message window (MessageWindow.h).

#include <string>

namespace platform::window
{
// Shows the message and waits until the player closes it. Nothing is shown, and false answered at once, where no
// display answers or a driver that draws nowhere was asked for by name (the tests' offscreen and dummy drivers).
bool ShowErrorMessageBox(const std::string& title, const std::string& text);
} // namespace platform::window
