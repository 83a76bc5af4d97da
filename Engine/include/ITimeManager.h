#pragma once
// The clock of the frame loop: the time step between two frames, in seconds, from the millisecond clock.

namespace QEL
{
class ITimeManager
{
  public:
    virtual ~ITimeManager() = default;
    // Starts the clock: 1 ms timer resolution, the current time remembered, the C random generator seeded.
    virtual void Init() = 0;
    // Seconds since the remembered time; the current time is remembered again.
    virtual double GetDeltaTime() = 0;
    // Milliseconds of the system clock.
    virtual double GetCurrentTime() = 0;
    // Milliseconds since the remembered time; nothing is remembered.
    virtual double GetElapsedTime() = 0;
};
} // namespace QEL
