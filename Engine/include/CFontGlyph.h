#pragma once
// One character of a bitmap font: where its image lies on the font's page and how it moves the pen.

#include <cstdint>

namespace QEL
{
struct CFontGlyph
{
    // Pixels, as in the descriptor.
    int32_t xoffset = 0;
    int32_t yoffset = 0;
    int32_t xadvance = 0;
    // The glyph rectangle in texture coordinates.
    float u1 = 0.0f;
    float v1 = 0.0f;
    float u2 = 0.0f;
    float v2 = 0.0f;
    // The character code, cut to 16 bits.
    uint16_t code = 0;
    // Position in the font's table, which is sorted by code.
    int32_t index = 0;
    // The rectangle's size in pixels.
    float width = 0.0f;
    float height = 0.0f;
};
} // namespace QEL
