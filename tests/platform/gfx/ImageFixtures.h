#pragma once
// Small images of every kind the loader reads, written in memory at test time (PNG and JPEG through the support
// library's encoders, BMP and DDS byte by byte), so no binary fixture needs committing.

#include "support/ImageEncoding.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gfxtest
{
using qeltest::Bytes;
using qeltest::EncodeJpeg;
using qeltest::EncodePng;
using qeltest::PngLayout;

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
