#include "ParticleShapes.h"

#include <algorithm>
#include <cmath>

namespace particlegen
{
namespace
{
// Distances are measured from the centre of each pixel to the centre of the square, in units of half a side.
template <typename Shape> std::vector<uint8_t> Draw(int side, Shape shape)
{
    std::vector<uint8_t> alpha(static_cast<size_t>(side) * side);
    const float half = side / 2.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const float dx = (x + 0.5f - half) / half;
            const float dy = (y + 0.5f - half) / half;
            const float value = std::clamp(shape(dx, dy), 0.0f, 1.0f);
            alpha[static_cast<size_t>(y) * side + x] = static_cast<uint8_t>(std::lround(value * 255.0f));
        }
    return alpha;
}

float Glow(float dx, float dy)
{
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r >= 1.0f)
        return 0.0f;
    // Smooth at both ends: full in the middle, no visible edge at the rim.
    const float fall = 1.0f - r;
    return fall * fall * (3.0f - 2.0f * fall);
}

// A ray along one axis: thin, fading towards its tip.
float Ray(float along, float across, float length, float width)
{
    const float a = std::fabs(along) / length;
    if (a >= 1.0f)
        return 0.0f;
    const float thickness = width * (1.0f - a);
    const float c = std::fabs(across);
    if (c >= thickness)
        return 0.0f;
    return (1.0f - c / thickness) * (1.0f - a);
}
} // namespace

std::vector<uint8_t> DrawGlow(int side) { return Draw(side, Glow); }

std::vector<uint8_t> DrawSparkle(int side)
{
    return Draw(side, [](float dx, float dy) {
        const float core = Glow(dx * 3.0f, dy * 3.0f);
        const float halo = 0.35f * Glow(dx * 1.4f, dy * 1.4f);
        const float axes = std::max(Ray(dx, dy, 1.0f, 0.12f), Ray(dy, dx, 1.0f, 0.12f));
        const float u = (dx + dy) * 0.70710678f;
        const float v = (dx - dy) * 0.70710678f;
        const float diagonals = 0.7f * std::max(Ray(u, v, 0.55f, 0.08f), Ray(v, u, 0.55f, 0.08f));
        return std::max({core, halo, axes, diagonals});
    });
}
} // namespace particlegen
