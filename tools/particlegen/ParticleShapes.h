#pragma once
// The particle shapes as alpha masks of a square side, 0 (clear) to 255 (opaque), row by row from the top.

#include <cstdint>
#include <vector>

namespace particlegen
{
// A round glow whose opacity falls off smoothly from the centre to nothing at the rim.
std::vector<uint8_t> DrawGlow(int side);
// A bright core with four long rays along the axes and four short ones on the diagonals.
std::vector<uint8_t> DrawSparkle(int side);
} // namespace particlegen
