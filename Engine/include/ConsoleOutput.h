#pragma once
// The engine's coloured console lines (standard output), the console half of the log. Code that reports on
// the console only uses these; code that also logs uses CLog, which prints the same lines.

#include <string>

namespace QEL
{
constexpr int kConsoleWhite = 15;
constexpr int kConsoleRed = 12;
constexpr int kConsoleCyan = 11;
constexpr int kConsoleGreen = 10;

// White text and a line break.
void ConsoleLog(const std::string& text);
// Red "ERROR: " and the text, a line break, back to white.
void ConsoleError(const std::string& text);
// Cyan text, a line break, back to white.
void ConsoleInfo(const std::string& text);
// Green text, a line break, back to white.
void ConsoleSuccess(const std::string& text);
} // namespace QEL
