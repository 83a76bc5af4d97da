#include "window/Console.h"

#include <cstdio>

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

void SetConsoleTextAttribute(int attribute)
{
    const std::string escape = ConsoleColourEscape(attribute);
    std::fwrite(escape.data(), 1, escape.size(), stdout);
}
} // namespace platform::window
