#pragma once
// A built command-line tool run through the shell, as CI runs it, with what it printed on both streams.

#include <string>

namespace qeltest
{
struct ToolRun
{
    // The exit code, or -1 when the command could not be started or did not exit by itself.
    int status = -1;
    std::string output;
};

// The command line is passed to the shell as it stands; standard error joins the output.
ToolRun RunTool(const std::string& command);
} // namespace qeltest
