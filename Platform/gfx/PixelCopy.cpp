/*
 * Writes rows of pixels into locked texture memory, either unchanged or reordered from R, G, B to
 * B, G, R, A. The two converters check the pixel size before the first write. Bounds are not
 * checked here: the lock must cover the whole width and height being copied.
 */
#include "gfx/PixelCopy.h"

#include <cstring>

namespace platform::gfx
{
void CopyBgraRows(const LockedRect& locked, const uint8_t* source, size_t sourcePitch, uint32_t width, uint32_t height)
{
    auto* destination = static_cast<uint8_t*>(locked.bits);
    // Just the pixels are copied, not the row padding: 5 pixels are 20 bytes, even where the pitch
    // is 32.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(destination + size_t(y) * locked.pitch, source + y * sourcePitch, size_t(width) * 4);
}

bool CopyRgbFrame(const LockedRect& locked, const uint8_t* source, uint32_t bytesPerPixel, uint32_t width,
                  uint32_t height)
{
    if (bytesPerPixel != 3 && bytesPerPixel != 4)
        return false;
    for (uint32_t y = 0; y < height; ++y)
    {
        uint8_t* out = static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
        const uint8_t* in = source + size_t(y) * width * bytesPerPixel;
        for (uint32_t x = 0; x < width; ++x, in += bytesPerPixel, out += 4)
        {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = bytesPerPixel == 4 ? in[3] : 255;
        }
    }
    return true;
}

bool CopyRgbFrameWithAlpha(const LockedRect& locked, const uint8_t* source, uint32_t bytesPerPixel,
                           uint32_t frameWidth, uint32_t height)
{
    if (bytesPerPixel != 3 && bytesPerPixel != 4)
        return false;
    // A frame 640 wide gives 320 pixels, and pixel 0 takes its alpha from source pixel 320. With
    // an odd width the last column goes unread.
    const uint32_t width = frameWidth / 2;
    for (uint32_t y = 0; y < height; ++y)
    {
        uint8_t* out = static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
        const uint8_t* row = source + size_t(y) * frameWidth * bytesPerPixel;
        for (uint32_t x = 0; x < width; ++x, out += 4)
        {
            const uint8_t* colour = row + size_t(x) * bytesPerPixel;
            const uint8_t* alpha = row + size_t(width + x) * bytesPerPixel;
            out[0] = colour[2];
            out[1] = colour[1];
            out[2] = colour[0];
            out[3] = alpha[0];
        }
    }
    return true;
}
} // namespace platform::gfx
