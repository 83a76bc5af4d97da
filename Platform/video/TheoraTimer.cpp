/*
 * Keeps a pausable clock with adjustable speed as a whole count of nanoseconds, converting from
 * and to seconds only at its edges. Pausing holds back Update alone: a seek or a set time moves a
 * paused clock too.
 */
#include "video/TheoraTimer.h"

#include <cmath>

namespace platform::video
{
std::int64_t SecondsToNanoseconds(double seconds) { return std::llround(seconds * 1e9); }

void TheoraTimer::Update(float timeStep)
{
    // Each step is rounded once, after the speed is applied: 0.25 s at speed 2 adds 500,000,000
    // ns.
    if (!m_Paused)
        m_TimeNanoseconds += SecondsToNanoseconds(static_cast<double>(timeStep) * m_Speed);
}

void TheoraTimer::Pause() { m_Paused = true; }

void TheoraTimer::Play() { m_Paused = false; }

bool TheoraTimer::IsPaused() const { return m_Paused; }

void TheoraTimer::Seek(double time) { SetTime(time); }

double TheoraTimer::GetTime() const { return static_cast<double>(m_TimeNanoseconds) / 1e9; }

std::int64_t TheoraTimer::GetTimeNanoseconds() const { return m_TimeNanoseconds; }

void TheoraTimer::SetTime(double seconds) { m_TimeNanoseconds = SecondsToNanoseconds(seconds); }

void TheoraTimer::SetTimeNanoseconds(std::int64_t nanoseconds) { m_TimeNanoseconds = nanoseconds; }

float TheoraTimer::GetSpeed() const { return m_Speed; }

void TheoraTimer::SetSpeed(float speed) { m_Speed = speed; }
} // namespace platform::video
