#pragma once
// The pixel layout a clip converts its frames to.

namespace platform::video
{
enum class TheoraOutputMode
{
    Rgb,  // 3 bytes a pixel: R, G, B
    Rgba, // 4 bytes: R, G, B, 255
    Bgra, // 4 bytes: B, G, R, 255 (texture memory order)
    // Videos whose right half carries the alpha as grey: the frames are half the picture wide, the colour from
    // the left half and the alpha from the brightness of the matching pixel of the right half.
    RgbaPackedAlpha,
    BgraPackedAlpha,
};

int GetBytesPerPixel(TheoraOutputMode mode);
bool IsPackedAlpha(TheoraOutputMode mode);
} // namespace platform::video
