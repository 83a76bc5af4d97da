/*
 * Builds hand-made DDS and BMP images for tests by appending little-endian fields to a byte vector
 * in file order. A field's offset follows from the order of the calls, so one left out shifts what
 * comes after it. Poke32 changes a field in bytes already written and needs offset + 4 to lie
 * within them.
 */
#include "ImageFixtures.h"

namespace gfxtest
{
void Put16(Bytes& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void Poke32(Bytes& out, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = uint8_t(value >> (8 * i));
}

Bytes DdsHeader(uint32_t width, uint32_t height, uint32_t pixelFlags, uint32_t fourCC, uint32_t bitCount,
                uint32_t redMask, uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask)
{
    Bytes out = {'D', 'D', 'S', ' '};
    // The size leaves out the magic: 7 fields, 11 reserved, 8 of pixel format and 5 at the end
    // make 31 x 4 = 124 bytes.
    Put32(out, 124);
    Put32(out, 0x1007); // caps, height, width, pixel format
    Put32(out, height);
    Put32(out, width);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 1);
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    Put32(out, 32);
    Put32(out, pixelFlags);
    Put32(out, fourCC);
    Put32(out, bitCount);
    Put32(out, redMask);
    Put32(out, greenMask);
    Put32(out, blueMask);
    Put32(out, alphaMask);
    Put32(out, 0x1000);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    return out;
}

Bytes BmpFile(int32_t width, int32_t height, uint16_t bitsPerPixel, uint32_t compression, const Bytes& palette,
              const std::vector<uint32_t>& masks, const Bytes& pixels)
{
    // Pixels start after the headers, masks and palette: three masks and no palette give 14 + 40 +
    // 12 = 66.
    const uint32_t offset = uint32_t(14 + 40 + masks.size() * 4 + palette.size());
    Bytes out = {'B', 'M'};
    Put32(out, uint32_t(offset + pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, masks.size() == 4 ? 56 : 40); // four masks make the header a longer one that names alpha
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, bitsPerPixel);
    Put32(out, compression);
    Put32(out, uint32_t(pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, uint32_t(palette.size() / 4));
    Put32(out, 0);
    for (uint32_t mask : masks)
        Put32(out, mask);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}
} // namespace gfxtest
