#pragma once
// Copies into a locked texture level. Every writer steps destination rows by the locked pitch, which may be
// larger than width x 4 (a texture's rows are padded to 16 bytes).

#include "gfx/Types.h"

#include <cstddef>
#include <cstdint>

namespace platform::gfx
{
// Rows of width x 4 bytes B, G, R, A, `sourcePitch` bytes apart.
void CopyBgraRows(const LockedRect& locked, const uint8_t* source, size_t sourcePitch, uint32_t width,
                  uint32_t height);

// A video frame of width x height pixels R, G, B (bytesPerPixel 3) or R, G, B, A (4), rows one after another,
// as B, G, R, A with A = 255 for 3-byte pixels. Other pixel sizes copy nothing and answer false.
bool CopyRgbFrame(const LockedRect& locked, const uint8_t* source, uint32_t bytesPerPixel, uint32_t width,
                  uint32_t height);

// A video frame whose right half carries the alpha: `frameWidth` x height pixels of R, G, B, `bytesPerPixel` bytes
// each; destination pixel x of a row takes B, G, R from source pixel x and A from the red byte of source pixel
// frameWidth / 2 + x. The destination is frameWidth / 2 wide.
bool CopyRgbFrameWithAlpha(const LockedRect& locked, const uint8_t* source, uint32_t bytesPerPixel,
                           uint32_t frameWidth, uint32_t height);
} // namespace platform::gfx
