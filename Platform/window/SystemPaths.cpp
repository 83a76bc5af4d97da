/*
 * Asks /proc, the environment and the password database afresh on each call and keeps no state of
 * its own; a source that gives nothing leads to the next one, or to an empty, "." or false answer.
 */
#include "window/SystemPaths.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform::window
{
std::string GetModuleFileName()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;)
    {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        // readlink neither adds a terminator nor reports truncation, so a result that fills the
        // buffer may be cut short; it is read again into twice the space.
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

static std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return {};
}

std::string GetAppDataPath()
{
    // The base-directory rules ignore a relative XDG_DATA_HOME.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return dataHome;
    const std::string home = HomeFolder();
    if (home.empty())
        return ".";
    return home + "/.local/share";
}

bool IsDebuggerPresent()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        const std::string key = "TracerPid:";
        // A line shorter than the key simply compares unequal; atoi skips the tab before the
        // number.
        if (line.compare(0, key.size(), key) == 0)
            return std::atoi(line.c_str() + key.size()) != 0;
    }
    return false;
}
} // namespace platform::window
