/*
 * Bounds font metrics to a range, with a fallback for NaN. inRange is only ever cleared, so the
 * caller sets it to true first and can share it between several calls.
 */
#include "FontMetrics.h"

#include <cmath>

namespace QEL
{
int32_t ClampFontMetric(double value, int32_t low, int32_t high, int32_t fallback, bool& inRange)
{
    if (std::isnan(value))
    {
        inRange = false;
        return fallback;
    }
    // Truncated before the test, so 10.9 passes a limit of 10.
    const double truncated = std::trunc(value);
    if (truncated < low || truncated > high)
    {
        inRange = false;
        return truncated < low ? low : high;
    }
    return static_cast<int32_t>(truncated);
}

float ClampFontMetric(float value, float low, float high, float fallback, bool& inRange)
{
    if (std::isnan(value))
    {
        inRange = false;
        return fallback;
    }
    if (value < low || value > high)
    {
        inRange = false;
        return value < low ? low : high;
    }
    return value;
}
} // namespace QEL
