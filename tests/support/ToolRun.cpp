/*
 * Runs a shell command and collects its printed text and exit code.
 */
#include "support/ToolRun.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace qeltest
{
ToolRun RunTool(const std::string& command)
{
    ToolRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 256> buffer{};
    // Reading to the end before pclose keeps a talkative tool from blocking on a full pipe.
    while (std::fgets(buffer.data(), int(buffer.size()), pipe))
        run.output += buffer.data();
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
} // namespace qeltest
