// The game program: answers --help and --version, and otherwise reads no command line; the game it presents is
// chosen by the configuration of the Resources folder it finds (beside it, or installed for it under share/).
#include "shell/CommandLine.h"
#include "shell/StartUp.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const std::optional<int> answered = AnswerCommandLine(arguments, QEL_VERSION, std::cout, std::cerr))
        return *answered;
    return EntryPoint();
}
