/*
 * Prints one coloured line per call to standard output. The public functions differ in colour,
 * prefix and whether white is restored afterwards, which a plain log line does not need.
 */
#include "ConsoleOutput.h"

#include "window/Console.h"

#include <cstdio>

namespace QEL
{
namespace
{
void WriteLine(int colour, const std::string& prefix, const std::string& text, bool backToWhite)
{
    platform::window::SetConsoleTextAttribute(colour);
    std::fputs(prefix.c_str(), stdout);
    // Written by length, so a zero byte inside the text does not cut the line short.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    if (backToWhite)
        platform::window::SetConsoleTextAttribute(kConsoleWhite);
    std::fflush(stdout);
}
} // namespace

void ConsoleLog(const std::string& text) { WriteLine(kConsoleWhite, "", text, false); }
void ConsoleError(const std::string& text) { WriteLine(kConsoleRed, "ERROR: ", text, true); }
void ConsoleInfo(const std::string& text) { WriteLine(kConsoleCyan, "", text, true); }
void ConsoleSuccess(const std::string& text) { WriteLine(kConsoleGreen, "", text, true); }
} // namespace QEL
