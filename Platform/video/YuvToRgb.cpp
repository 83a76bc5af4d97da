/*
 * Turns planar Y'CbCr pictures into interleaved 8-bit pixels using integer lookup tables.
 * ConvertYuvToRgb settles the byte order and the ConvertRows instantiation once per picture, so
 * the pixel loop never tests the mode. ConvertRows then sums table entries for each pixel and
 * Clamp scales the sums back to bytes.
 */
#include "video/YuvToRgb.h"

#include <algorithm>
#include <array>

namespace platform::video
{
int GetBytesPerPixel(TheoraOutputMode mode) { return mode == TheoraOutputMode::Rgb ? 3 : 4; }

bool IsPackedAlpha(TheoraOutputMode mode)
{
    return mode == TheoraOutputMode::RgbaPackedAlpha || mode == TheoraOutputMode::BgraPackedAlpha;
}

namespace
{
// Fixed-point BT.601 coefficients scaled by 256.
struct ConversionTables
{
    std::array<int, 256> luma{};
    std::array<int, 256> redFromV{};
    std::array<int, 256> greenFromU{};
    std::array<int, 256> greenFromV{};
    std::array<int, 256> blueFromU{};

    ConversionTables()
    {
        for (int i = 0; i < 256; ++i)
        {
            // The 128 is half of the 256 scale, so the shift in Clamp rounds to nearest; it sits
            // only here because every channel sum includes luma exactly once. Luma 16 gives 128,
            // which becomes 0, and 235 gives 65390, which becomes 255.
            luma[i] = 298 * (i - 16) + 128;
            redFromV[i] = 409 * (i - 128);
            greenFromU[i] = -100 * (i - 128);
            greenFromV[i] = -208 * (i - 128);
            blueFromU[i] = 516 * (i - 128);
        }
    }
};

const ConversionTables& Tables()
{
    static const ConversionTables tables;
    return tables;
}

// Sums can leave the byte range, so the clamp must come before the cast: luma 16 with V 0 gives
// 128 - 52352 = -52224, shifted to -204 and stored as 0.
inline unsigned char Clamp(int scaled) { return static_cast<unsigned char>(std::clamp(scaled >> 8, 0, 255)); }

// Byte positions of red, green, blue and alpha within a destination pixel.
struct Layout
{
    int red, green, blue, alpha;
};

Layout LayoutOf(TheoraOutputMode mode)
{
    switch (mode)
    {
    case TheoraOutputMode::Bgra:
    case TheoraOutputMode::BgraPackedAlpha:
        return {2, 1, 0, 3};
    case TheoraOutputMode::Rgb:
        // The -1 is never used as an index, because the three-byte instantiation compiles the
        // alpha write out.
        return {0, 1, 2, -1};
    default:
        return {0, 1, 2, 3};
    }
}

template <int BytesPerPixel, bool PackedAlpha>
void ConvertRows(const YuvPicture& picture, Layout layout, unsigned char* dest, int destStride)
{
    const ConversionTables& tables = Tables();
    const int outputWidth = PackedAlpha ? picture.width / 2 : picture.width;
    // A packed picture holds colour in its left half and alpha as luma in its right half. At width
    // 640, output pixel 0 takes its alpha from luma column 320.
    const int alphaOffset = picture.width / 2;
    for (int y = 0; y < picture.height; ++y)
    {
        const unsigned char* lumaRow = picture.planes[0] + y * picture.strides[0];
        // With a shift of 1, luma rows 4 and 5 both read chroma row 2.
        const unsigned char* uRow = picture.planes[1] + (y >> picture.chromaShiftY) * picture.strides[1];
        const unsigned char* vRow = picture.planes[2] + (y >> picture.chromaShiftY) * picture.strides[2];
        unsigned char* out = dest + y * destStride;
        for (int x = 0; x < outputWidth; ++x, out += BytesPerPixel)
        {
            const int luma = tables.luma[lumaRow[x]];
            const int u = uRow[x >> picture.chromaShiftX];
            const int v = vRow[x >> picture.chromaShiftX];
            out[layout.red] = Clamp(luma + tables.redFromV[v]);
            out[layout.green] = Clamp(luma + tables.greenFromU[u] + tables.greenFromV[v]);
            out[layout.blue] = Clamp(luma + tables.blueFromU[u]);
            // Alpha goes through the luma table too, so studio-range 16 to 235 spreads to 0 to
            // 255.
            if constexpr (BytesPerPixel == 4)
                out[layout.alpha] = PackedAlpha ? Clamp(tables.luma[lumaRow[x + alphaOffset]]) : 255;
        }
    }
}
} // namespace

void ConvertYuvToRgb(const YuvPicture& picture, TheoraOutputMode mode, unsigned char* dest, int destStride)
{
    const Layout layout = LayoutOf(mode);
    if (mode == TheoraOutputMode::Rgb)
        ConvertRows<3, false>(picture, layout, dest, destStride);
    else if (IsPackedAlpha(mode))
        ConvertRows<4, true>(picture, layout, dest, destStride);
    else
        ConvertRows<4, false>(picture, layout, dest, destStride);
}
} // namespace platform::video
