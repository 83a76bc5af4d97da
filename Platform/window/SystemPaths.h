#pragma once
// Where the program and the user's data live: the executable's own path and the application-data folder.
// Narrow strings, UTF-8, "/" separators.

#include <string>

namespace platform::window
{
// The executable's full path (from /proc/self/exe); empty when it cannot be read.
std::string GetModuleFileName();

// The user's application-data folder without a trailing "/": $XDG_DATA_HOME when it is an absolute path,
// else $HOME/.local/share (the password database's home when HOME is unset), else ".".
std::string GetAppDataPath();

// True while a debugger is attached to the process (its tracer, from /proc/self/status).
bool IsDebuggerPresent();
} // namespace platform::window
