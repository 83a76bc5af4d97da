#pragma once
// Console text colours for the engine's diagnostics. The values are the classic console attributes
// (bit 0 blue, 1 green, 2 red, 3 bright; e.g. 15 white, 12 bright red, 11 bright cyan, 10 bright green),
// written to standard output as ANSI escapes.

#include <string>

namespace platform::window
{
// Writes the escape that selects the colour for the text that follows on standard output.
void SetConsoleTextAttribute(int attribute);

// The escape written for an attribute (exposed for tests and for code that builds whole lines).
std::string ConsoleColourEscape(int attribute);
} // namespace platform::window
