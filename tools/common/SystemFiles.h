#pragma once
// What a generator says when a file it takes from the system is missing: the file and the Debian package that
// holds it, so that a new machine's builder knows what to install.

#include <string>

namespace systemfiles
{
inline std::string MissingFileMessage(const std::string& what, const std::string& path, const std::string& package)
{
    std::string message = "cannot open " + what + " " + path;
    if (!package.empty())
        message += " - it comes with the Debian package " + package + " (scripts/setup installs it)";
    return message;
}
} // namespace systemfiles
