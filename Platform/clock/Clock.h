#pragma once
// The multimedia timer calls the game makes (timeBeginPeriod, timeEndPeriod, timeGetTime) and Sleep, on the
// monotonic clock. Tests may put a fake clock in place of the real one; Sleep then advances it instead of
// waiting. Every call is safe from any thread.

#include <cstdint>

namespace platform::clock
{
// timeBeginPeriod / timeEndPeriod: the system timer already runs at a millisecond or finer here; answers 0
// (TIMERR_NOERROR).
unsigned TimeBeginPeriod(unsigned milliseconds);
unsigned TimeEndPeriod(unsigned milliseconds);
// timeGetTime: whole milliseconds of the monotonic clock, counted from the system's start; it never wraps
// (unlike timeGetTime's 32 bits). To seed rand() from it, keep the low 32 bits (a cast of a larger double to
// unsigned is undefined).
std::uint64_t TimeGetTime();
// Sleep: waits at least that many milliseconds (a fake clock is advanced by them at once).
void Sleep(unsigned milliseconds);

// From now on TimeGetTime answers a fake clock that starts at startMilliseconds and moves only when told.
void UseFakeClock(std::uint64_t startMilliseconds);
// Moves the fake clock forward (nothing when the real clock is in use).
void AdvanceFakeClock(std::uint64_t milliseconds);
// Back to the monotonic clock.
void UseRealClock();
bool IsFakeClockInUse();
} // namespace platform::clock
