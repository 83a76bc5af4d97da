#pragma once
// The engine's one lock, made by the program's entry point before anything else; null in programs that have
// no second thread (tests), where locking it is skipped.

#include <mutex>

extern std::mutex* g_EngineMutex;

namespace QEL
{
// A lock on g_EngineMutex, or no lock while there is none.
inline std::unique_lock<std::mutex> LockEngineMutex()
{
    return g_EngineMutex ? std::unique_lock<std::mutex>(*g_EngineMutex) : std::unique_lock<std::mutex>();
}
} // namespace QEL
