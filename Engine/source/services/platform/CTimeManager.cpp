#include "CTimeManager.h"

#include "clock/Clock.h"

#include <cstdint>
#include <cstdlib>

namespace QEL
{
void CTimeManager::Init()
{
    platform::clock::TimeBeginPeriod(1);
    m_RememberedTime = GetCurrentTime();
    std::srand(static_cast<unsigned>(platform::clock::TimeGetTime() & 0xFFFFFFFFu));
}

double CTimeManager::GetDeltaTime()
{
    const double now = GetCurrentTime();
    // Scaled by the single-precision 0.001, as every frame step of the engine has been.
    const double seconds = (now - m_RememberedTime) * static_cast<double>(0.001f);
    m_RememberedTime = now;
    return seconds;
}

double CTimeManager::GetCurrentTime() { return static_cast<double>(platform::clock::TimeGetTime()); }

double CTimeManager::GetElapsedTime() { return GetCurrentTime() - m_RememberedTime; }
} // namespace QEL
