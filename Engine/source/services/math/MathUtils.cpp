/*
 * Provides table-based sine and cosine and points on a quadratic Bezier curve. A full turn is
 * 65536 units and a table step is 16 of them; FillSinTable must run before the first lookup, as
 * the table is zero until then.
 */
#include "MathUtils.h"

#include <cmath>

namespace QEL
{
float g_SinTable[kSinTableSize];

void FillSinTable()
{
    const float stepRadians = 9.58738e-5f; // 2 pi / 65536
    for (int i = 0; i < kSinTableSize; ++i)
    {
        const float angle = static_cast<float>(i) * 16.0f * stepRadians;
        g_SinTable[i] = static_cast<float>(std::sin(static_cast<double>(angle)));
    }
}

int AngleToTableUnits(float radians)
{
    const float units = radians * 10430.378f;
    if (!std::isfinite(units))
        return 0;
    // fmod is exact, and only the angle modulo 65536 units selects an entry.
    return static_cast<int>(std::fmod(units, 65536.0f));
}

// Negative angles wrap as well: -16 units shift to -1 and mask to entry 4095.
float TableSin(float radians) { return g_SinTable[(AngleToTableUnits(radians) >> 4) & 0xFFF]; }

// Adding a quarter turn, 0x4000 units, makes the sine table give the cosine.
float TableCos(float radians) { return g_SinTable[((AngleToTableUnits(radians) + 0x4000) >> 4) & 0xFFF]; }

Vector GetQuadraticBezierPoint(const Vector& p0, const Vector& control, const Vector& p2, float t)
{
    // The end points come back as given, z included, while points between them get a z of 0.
    if (t == 0.0f)
        return p0;
    if (t == 1.0f)
        return p2;
    const float u = 1.0f - t;
    return {u * u * p0.x + 2.0f * t * u * control.x + t * t * p2.x,
            u * u * p0.y + 2.0f * t * u * control.y + t * t * p2.y, 0.0f};
}
} // namespace QEL
