#pragma once
// The program's own small message window, for a start that ends before the game window opens where the desktop's
// message box cannot be shown (no window manager, a box that fails to start): the text in the X server's own
// fixed font, closed by a click, a key or the window's close button.

#include <string>

namespace platform::window
{
// Shows the message and waits until the player closes it; false at once where no X display answers.
bool ShowMessageWindow(const std::string& title, const std::string& text);
} // namespace platform::window
