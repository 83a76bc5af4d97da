#pragma once
// What the program answers on its command line before anything of the game starts: --help and --version on the
// console, with or without a display. Started without arguments (as the desktop's menu starts it), it plays.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The exit code of a command line the program does not understand.
constexpr int kCommandLineUsageExitCode = 2;

// The arguments as given, the program's own name first. Answers the exit code when the command line has been
// answered (0 for --help and --version, kCommandLineUsageExitCode with a line on errors for anything else), or
// nothing when the game is to start.
std::optional<int> AnswerCommandLine(const std::vector<std::string>& arguments, const std::string& version,
                                     std::ostream& out, std::ostream& errors);
