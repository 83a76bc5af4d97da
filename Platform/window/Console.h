#pragma once
// Console text colours for the engine's diagnostics. The values are the classic console attributes
// (bit 0 blue, 1 green, 2 red, 3 bright; e.g. 15 white, 12 bright red, 11 bright cyan, 10 bright green),
// written to standard output as ANSI escapes.

#include <string>

namespace platform::window
{
// Writes the escape that selects the colour for the text that follows on standard output, when that output is
// a terminal and NO_COLOR is not set; otherwise nothing.
void SetConsoleTextAttribute(int attribute);
// Colours go to a terminal only, and never when NO_COLOR holds a value (no-color.org).
bool ShouldColourConsole(bool isTerminal, const char* noColour);

// The escape written for an attribute (exposed for tests and for code that builds whole lines).
std::string ConsoleColourEscape(int attribute);
} // namespace platform::window
