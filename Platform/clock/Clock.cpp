/*
 * Answers the time and sleeps by either the system's monotonic clock or a fake counter, chosen by
 * one atomic flag. The flag and the counter are shared by all threads.
 */
#include "clock/Clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace platform::clock
{
namespace
{
std::atomic<bool> g_FakeInUse{false};
std::atomic<std::uint64_t> g_FakeMilliseconds{0};

std::uint64_t MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Part milliseconds are cut off: 2 s and 345,678,901 ns give 2345.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}
} // namespace

unsigned TimeBeginPeriod(unsigned) { return 0; }

unsigned TimeEndPeriod(unsigned) { return 0; }

std::uint64_t TimeGetTime() { return g_FakeInUse ? g_FakeMilliseconds.load() : MonotonicMilliseconds(); }

void Sleep(unsigned milliseconds)
{
    if (g_FakeInUse)
    {
        g_FakeMilliseconds += milliseconds;
        return;
    }
    // Split because the nanoseconds must stay below one billion: 2500 ms becomes 2 s and
    // 500,000,000 ns.
    timespec wait{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    timespec left{};
    // A signal can end the wait early; the loop then sleeps for what is left.
    while (nanosleep(&wait, &left) != 0 && errno == EINTR)
        wait = left;
}

void UseFakeClock(std::uint64_t startMilliseconds)
{
    // The start is stored before the flag, so a thread that sees the fake clock in use does not
    // read an older count.
    g_FakeMilliseconds = startMilliseconds;
    g_FakeInUse = true;
}

void AdvanceFakeClock(std::uint64_t milliseconds)
{
    if (g_FakeInUse)
        g_FakeMilliseconds += milliseconds;
}

void UseRealClock() { g_FakeInUse = false; }

bool IsFakeClockInUse() { return g_FakeInUse; }
} // namespace platform::clock
