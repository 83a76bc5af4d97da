#pragma once
// ShellExecuteA with the verb "open" for a web link: the desktop's opener (xdg-open, found on PATH) gets the
// link as its one argument, started directly, never through a shell. Only http:// and https:// links are opened.

#include <string>

namespace platform::window
{
// Whether the link may be opened: http:// or https:// (either case) with something after it, and no control
// characters. Blanks, quotes and ';' are allowed: they reach the opener untouched.
bool IsOpenableLink(const std::string& link);
// Starts the opener for the link and answers at once whether it started; its end is awaited in the background.
// False, with error filled when given, for a refused link or an opener that does not start.
bool ShellOpenLink(const std::string& link, std::string* error = nullptr);
} // namespace platform::window
