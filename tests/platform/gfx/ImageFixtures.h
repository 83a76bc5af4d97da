#pragma once
// Small images of every kind the loader reads, written in memory at test time (PNG through libpng, JPEG through
// libjpeg, BMP and DDS byte by byte), so no binary fixture needs committing.

#include <cstdint>
#include <string>
#include <vector>

namespace gfxtest
{
using Bytes = std::vector<uint8_t>;

struct PngLayout
{
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = 0; // libpng's PNG_COLOR_TYPE_*
    int bitDepth = 8;
    Bytes samples;              // packed rows as libpng expects them (for 16 bits, big-endian samples)
    Bytes palette;              // R, G, B triples for palette images
    Bytes transparency;         // tRNS entries for palette images
    bool interlaced = false;
};

Bytes EncodePng(const PngLayout& layout);
// A JPEG of 0xRRGGBB pixels given row by row.
Bytes EncodeJpeg(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgb, int quality);

// Little-endian writers for hand-made headers.
void Put16(Bytes& out, uint32_t value);
void Put32(Bytes& out, uint32_t value);
// Overwrites 4 bytes at `offset`.
void Poke32(Bytes& out, size_t offset, uint32_t value);

// A DDS file header (magic included) for the given pixel format.
Bytes DdsHeader(uint32_t width, uint32_t height, uint32_t pixelFlags, uint32_t fourCC, uint32_t bitCount,
                uint32_t redMask, uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask);
// A BMP file with a 40-byte header followed by the bit-field masks (a 56-byte header with four masks),
// `pixels` already padded rows.
Bytes BmpFile(int32_t width, int32_t height, uint16_t bitsPerPixel, uint32_t compression, const Bytes& palette,
              const std::vector<uint32_t>& masks, const Bytes& pixels);
} // namespace gfxtest
