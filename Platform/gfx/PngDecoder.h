#pragma once
// The texture service's own PNG path through libpng: palette and grey expanded to colour, a transparency chunk
// turned into alpha, 16-bit channels reduced to 8, channels in blue, green, red (alpha) order. An image whose
// decoded form has alpha is ready to copy into an A8R8G8B8 texture; one without alpha goes to the image loader.
//
// Damaged input is answered with false: the signature is checked, every read stays inside the bytes, sizes are
// capped (kMaxImageSide), and libpng's errors return here instead of ending the process.

#include "gfx/PixelBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::gfx
{
struct PngImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;  // after the transformations: 8
    int colorType = 0; // after the transformations: kPngColorRgb or kPngColorRgbAlpha
    size_t rowBytes = 0;
    PixelBytes pixels; // height rows of rowBytes, from the top

    bool HasAlpha() const;
};

// libpng's colour type values of the decoded output.
constexpr int kPngColorRgb = 2;
constexpr int kPngColorRgbAlpha = 6;

bool DecodePng(const void* data, size_t size, PngImage* image, std::string* error = nullptr);
} // namespace platform::gfx
