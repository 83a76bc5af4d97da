#include "window/Console.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace platform::window
{
std::string ConsoleColourEscape(int attribute)
{
    // White is the console's normal text; the terminal's own default keeps it readable on light themes too.
    if ((attribute & 0x0F) == 15)
        return "\x1b[0m";
    const int blue = attribute & 1, green = (attribute >> 1) & 1, red = (attribute >> 2) & 1;
    const int bright = (attribute >> 3) & 1;
    const int ansiIndex = red | (green << 1) | (blue << 2);
    return "\x1b[" + std::to_string((bright ? 90 : 30) + ansiIndex) + "m";
}

bool ShouldColourConsole(bool isTerminal, const char* noColour)
{
    // Any value of NO_COLOR, even an empty one, would be a choice, but an empty one is commonly an unset one.
    return isTerminal && !(noColour && *noColour);
}

void SetConsoleTextAttribute(int attribute)
{
    // A file or a pipe would keep the escapes as text.
    if (!ShouldColourConsole(isatty(fileno(stdout)) == 1, std::getenv("NO_COLOR")))
        return;
    const std::string escape = ConsoleColourEscape(attribute);
    std::fwrite(escape.data(), 1, escape.size(), stdout);
}
} // namespace platform::window
