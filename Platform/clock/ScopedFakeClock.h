#pragma once
// A fake clock for the life of a test: TimeGetTime answers it until the scope ends, then the real clock again.

#include "clock/Clock.h"

#include <cstdint>

namespace platform::clock
{
class ScopedFakeClock
{
  public:
    explicit ScopedFakeClock(std::uint64_t startMilliseconds = 1000) { UseFakeClock(startMilliseconds); }
    ~ScopedFakeClock() { UseRealClock(); }
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

    void Advance(std::uint64_t milliseconds) { AdvanceFakeClock(milliseconds); }
    std::uint64_t Now() const { return TimeGetTime(); }
};
} // namespace platform::clock
