/*
 * Settles, before the game starts, whether the command line is answered on the console instead.
 * With no argument beyond the program's name the result is empty and the caller goes on to the
 * game. Otherwise the text goes to one of the two streams passed in and an exit code comes back:
 * help and version on out with 0, a refusal on errors with 2.
 */
#include "CommandLine.h"

#include "ProductName.h"

#include <filesystem>
#include <ostream>

namespace
{
// The name the player typed, without its folder, as the usage lines show it.
std::string ProgramName(const std::vector<std::string>& arguments)
{
    // A first argument of "bin/puzzles" gives "puzzles"; an empty list, an empty string or a path
    // ending in a slash leaves no name, and "game" stands in.
    const std::string name =
        arguments.empty() ? std::string() : std::filesystem::path(arguments.front()).filename().string();
    return name.empty() ? std::string("game") : name;
}

void PrintHelp(const std::string& program, std::ostream& out)
{
    out << "Usage: " << program << " [--help | --version]\n"
        << "Opens the game's window: mahjong solitaire or colour nonograms, whichever game's data the program\n"
        << "finds, in the Resources folder beside it or, for a program in PREFIX/bin, in\n"
        << "PREFIX/share/" << program << "/Resources. It reads no other option.\n"
        << "Players' profiles are saved under $XDG_DATA_HOME (by default ~/.local/share).\n"
        << "\n"
        << "  -h, --help     print this help and end\n"
        << "      --version  print the program's version and end\n";
}
} // namespace

std::optional<int> AnswerCommandLine(const std::vector<std::string>& arguments, const std::string& version,
                                     std::ostream& out, std::ostream& errors)
{
    if (arguments.size() <= 1)
        return std::nullopt;
    const std::string program = ProgramName(arguments);
    const std::string& first = arguments[1];
    if (arguments.size() == 2 && (first == "--help" || first == "-h"))
    {
        PrintHelp(program, out);
        return 0;
    }
    if (arguments.size() == 2 && first == "--version")
    {
        out << program << " (" << kProductName << ") " << version << "\n";
        return 0;
    }
    // A mistyped option must not start the game in its place.
    const std::string& unknown = (first == "--help" || first == "-h" || first == "--version") ? arguments[2] : first;
    // A known option comes this far only when more follows it, so arguments[2] exists whenever it
    // is read: "--help x" blames x, "--foo x" blames --foo.
    errors << program << ": unknown argument '" << unknown << "'\n"
           << "Try '" << program << " --help'.\n";
    return kCommandLineUsageExitCode;
}
