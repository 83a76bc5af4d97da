// DirectDraw surfaces: the top level of an uncompressed (bit-mask RGB, luminance, alpha) or DXT1, DXT3 or DXT5
// file, expanded to blue, green, red, alpha rows. Files with the extended header are refused.
#include "gfx/DecoderSupport.h"
#include "gfx/ImageLoader.h"

#include <cstring>

namespace platform::gfx::decoders
{
namespace
{
constexpr size_t kHeaderEnd = 128; // magic + 124-byte header
constexpr uint32_t kFlagAlphaPixels = 0x1;
constexpr uint32_t kFlagAlphaOnly = 0x2;
constexpr uint32_t kFlagFourCC = 0x4;
constexpr uint32_t kFlagRgb = 0x40;
constexpr uint32_t kFlagLuminance = 0x20000;

// Puts the first character in the lowest byte, to match what Read32 gets from the file: "DXT1"
// becomes 0x31545844.
constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) | (uint32_t(uint8_t(d)) << 24);
}

// Filled by ReadHeader. The decoders choose their path by pixelFlags and masks; format separates
// the block kinds and is what DdsInfo reports.
struct DdsHeader
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 1;
    uint32_t pixelFlags = 0;
    uint32_t fourCC = 0;
    uint32_t bitCount = 0;
    uint32_t masks[4] = {}; // red, green, blue, alpha
    Format format = Format::Unknown;
    size_t dataSize = 0; // bytes of the top level
};

// Takes a nonzero alpha mask as proof of an alpha channel, so ReadHeader must clear an undeclared
// mask before calling this.
Format UncompressedFormat(const DdsHeader& h)
{
    if (h.bitCount == 32)
        return h.masks[3] != 0 ? Format::A8R8G8B8 : Format::X8R8G8B8;
    if (h.bitCount == 24)
        return Format::R8G8B8;
    if (h.bitCount == 16)
    {
        // Green is tested first, since six green bits leave no room for alpha in 16 bits.
        if (h.masks[1] == 0x07E0)
            return Format::R5G6B5;
        if (h.masks[3] == 0xF000)
            return Format::A4R4G4B4;
        return h.masks[3] != 0 ? Format::A1R5G5B5 : Format::X1R5G5B5;
    }
    return h.bitCount == 8 ? Format::L8 : Format::Unknown;
}

// Fills the header and proves that the top level fits in the file, which lets the decoding loops
// run without bounds checks on their input.
bool ReadHeader(const uint8_t* data, size_t size, DdsHeader* h, std::string* error)
{
    if (!IsDds(data, size))
        return Fail(error, "not a DDS file");
    // The length test comes first; the fields read below all end before byte 128.
    if (size < kHeaderEnd || Read32(data + 4) != 124 || Read32(data + 76) != 32)
        return Fail(error, "damaged DDS header");
    h->height = Read32(data + 12);
    h->width = Read32(data + 16);
    h->mipLevels = Read32(data + 28);
    if (h->mipLevels == 0)
        h->mipLevels = 1;
    h->pixelFlags = Read32(data + 80);
    h->fourCC = Read32(data + 84);
    h->bitCount = Read32(data + 88);
    for (int i = 0; i < 4; ++i)
        h->masks[i] = Read32(data + 92 + i * 4);
    if (h->width == 0 || h->height == 0 || h->width > kMaxImageSide || h->height > kMaxImageSide)
        return Fail(error, "DDS size out of range");
    // Partial blocks at the edges are stored whole, so sides round up: 5 x 5 pixels take 2 x 2 = 4
    // blocks, or 32 bytes in DXT1.
    const size_t blocks = size_t((h->width + 3) / 4) * ((h->height + 3) / 4);
    if (h->pixelFlags & kFlagFourCC)
    {
        // DXT2 and DXT4 share the block layouts of DXT3 and DXT5. Their colours are passed on as
        // stored, without dividing by alpha.
        if (h->fourCC == FourCC('D', 'X', 'T', '1'))
            h->format = Format::Dxt1, h->dataSize = blocks * 8;
        else if (h->fourCC == FourCC('D', 'X', 'T', '2') || h->fourCC == FourCC('D', 'X', 'T', '3'))
            h->format = Format::Dxt3, h->dataSize = blocks * 16;
        else if (h->fourCC == FourCC('D', 'X', 'T', '4') || h->fourCC == FourCC('D', 'X', 'T', '5'))
            h->format = Format::Dxt5, h->dataSize = blocks * 16;
        else
            return Fail(error, "unsupported DDS compression");
    }
    else if (h->pixelFlags & (kFlagRgb | kFlagLuminance | kFlagAlphaOnly))
    {
        if (h->bitCount != 8 && h->bitCount != 16 && h->bitCount != 24 && h->bitCount != 32)
            return Fail(error, "unsupported DDS depth");
        // The mask field may hold leftovers when no alpha is declared. It is cleared before the
        // format choice and before decoding, which both read a nonzero mask as alpha.
        if (!(h->pixelFlags & (kFlagAlphaPixels | kFlagAlphaOnly)))
            h->masks[3] = 0;
        h->format = UncompressedFormat(*h);
        // These two tests override the choice by bit count, alpha-only last. Format::Unknown does
        // not stop decoding, because DecodeUncompressed goes by the flags.
        if (h->pixelFlags & kFlagLuminance)
            h->format = h->masks[3] != 0 ? Format::A8L8 : Format::L8;
        if (h->pixelFlags & kFlagAlphaOnly)
            h->format = Format::Unknown;
        // Rows are counted without padding: 3 x 2 pixels of 24 bits are 18 bytes.
        h->dataSize = size_t(h->width) * h->height * (h->bitCount / 8);
    }
    else
        return Fail(error, "unsupported DDS pixel format");
    // Only the top level has to be present; smaller mip levels are reported but not checked.
    if (h->dataSize > size - kHeaderEnd)
        return Fail(error, "DDS pixels outside the file");
    return true;
}

// Repeats the high bits of each channel in the low ones, so that the full range is reached: 31
// becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132. Alpha is left to the caller.
void Expand565(uint16_t color, uint8_t* bgr)
{
    const uint32_t r = (color >> 11) & 0x1F, g = (color >> 5) & 0x3F, b = color & 0x1F;
    bgr[0] = uint8_t((b << 3) | (b >> 2));
    bgr[1] = uint8_t((g << 2) | (g >> 4));
    bgr[2] = uint8_t((r << 3) | (r >> 2));
}

// Decodes one colour block into 16 B, G, R, A pixels; the 3-colour mode with transparency only for DXT1.
void DecodeColorBlock(const uint8_t* block, bool allowThreeColor, uint8_t out[16][4])
{
    const uint16_t c0 = Read16(block), c1 = Read16(block + 2);
    uint8_t palette[4][4] = {};
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    for (int channel = 0; channel < 3; ++channel)
    {
        const int a = palette[0][channel], b = palette[1][channel];
        // The order of the two raw 16-bit colours selects the mode. In four-colour mode, channel
        // values 255 and 0 give 170 and 85 between them.
        if (c0 > c1 || !allowThreeColor)
        {
            palette[2][channel] = uint8_t((2 * a + b + 1) / 3);
            palette[3][channel] = uint8_t((a + 2 * b + 1) / 3);
        }
        else
        {
            palette[2][channel] = uint8_t((a + b) / 2);
            palette[3][channel] = 0;
        }
    }
    palette[2][3] = 255;
    // In three-colour mode the last entry is transparent black.
    palette[3][3] = (c0 > c1 || !allowThreeColor) ? 255 : 0;
    // Two bits per pixel, lowest bits first, row by row: pixel 5 uses bits 10 and 11.
    const uint32_t indices = Read32(block + 4);
    for (int i = 0; i < 16; ++i)
        std::memcpy(out[i], palette[(indices >> (2 * i)) & 3], 4);
}

void DecodeExplicitAlpha(const uint8_t* block, uint8_t out[16][4])
{
    for (int i = 0; i < 16; ++i)
    {
        // The even pixel of each pair is in the low half of the byte. Multiplying by 17 spreads
        // 0..15 evenly over 0..255, so 8 becomes 136.
        const uint8_t nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
        out[i][3] = uint8_t(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t out[16][4])
{
    const int a0 = block[0], a1 = block[1];
    uint8_t alphas[8] = {uint8_t(a0), uint8_t(a1)};
    // With a0 greater than a1, six steps lie between them: 255 and 0 give 219 first. Otherwise,
    // equal values included, there are four steps, and the last two entries are fixed at 0 and
    // 255.
    if (a0 > a1)
        for (int i = 1; i < 7; ++i)
            alphas[i + 1] = uint8_t(((7 - i) * a0 + i * a1 + 3) / 7);
    else
    {
        for (int i = 1; i < 5; ++i)
            alphas[i + 1] = uint8_t(((5 - i) * a0 + i * a1 + 2) / 5);
        alphas[6] = 0;
        alphas[7] = 255;
    }
    // The 3-bit indices cross byte borders (pixel 2 uses bits 6 to 8), so all 48 bits are joined
    // first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i][3] = alphas[(bits >> (3 * i)) & 7];
}

void DecodeBlocks(const DdsHeader& h, const uint8_t* in, DecodedImage* image)
{
    const size_t blockSize = h.format == Format::Dxt1 ? 8 : 16;
    const uint32_t blocksWide = (h.width + 3) / 4, blocksHigh = (h.height + 3) / 4;
    for (uint32_t by = 0; by < blocksHigh; ++by)
        for (uint32_t bx = 0; bx < blocksWide; ++bx, in += blockSize)
        {
            uint8_t pixels[16][4];
            if (h.format == Format::Dxt1)
                DecodeColorBlock(in, true, pixels);
            else
            {
                // The alpha half comes first in the block. Colour must be decoded before alpha,
                // because DecodeColorBlock also writes the alpha bytes.
                DecodeColorBlock(in + 8, false, pixels);
                if (h.format == Format::Dxt3)
                    DecodeExplicitAlpha(in, pixels);
                else
                    DecodeInterpolatedAlpha(in, pixels);
            }
            for (uint32_t py = 0; py < 4; ++py)
                for (uint32_t px = 0; px < 4; ++px)
                {
                    const uint32_t x = bx * 4 + px, y = by * 4 + py;
                    // Drops the pixels of edge blocks that lie outside the image: at width 5, the
                    // second block supplies only its first column.
                    if (x < h.width && y < h.height)
                        std::memcpy(&image->bgra[(size_t(y) * h.width + x) * 4], pixels[py * 4 + px], 4);
                }
        }
}

// Joins each pixel's bytes into one little-endian value, then takes the channels out by mask, so
// one loop serves all depths and channel orders.
void DecodeUncompressed(const DdsHeader& h, const uint8_t* in, DecodedImage* image)
{
    const uint32_t bytes = h.bitCount / 8;
    const bool alphaOnly = (h.pixelFlags & kFlagAlphaOnly) != 0;
    const bool luminance = (h.pixelFlags & kFlagLuminance) != 0;
    for (size_t i = 0; i < size_t(h.width) * h.height; ++i, in += bytes)
    {
        uint32_t pixel = 0;
        for (uint32_t b = 0; b < bytes; ++b)
            pixel |= uint32_t(in[b]) << (8 * b);
        uint8_t* out = &image->bgra[i * 4];
        if (alphaOnly)
        {
            out[0] = out[1] = out[2] = 0;
            out[3] = FieldValue(pixel, h.masks[3]);
            continue;
        }
        // Grey is held in the red mask alone and copied to all three colours.
        if (luminance)
            out[0] = out[1] = out[2] = FieldValue(pixel, h.masks[0]);
        else
        {
            out[0] = FieldValue(pixel, h.masks[2]);
            out[1] = FieldValue(pixel, h.masks[1]);
            out[2] = FieldValue(pixel, h.masks[0]);
        }
        out[3] = h.masks[3] != 0 ? FieldValue(pixel, h.masks[3]) : 255;
    }
}
} // namespace

bool IsDds(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "DDS ", 4) == 0; }

bool DdsInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error)
{
    DdsHeader h;
    if (!ReadHeader(data, size, &h, error))
        return false;
    info->width = h.width;
    info->height = h.height;
    info->depth = 1;
    info->mipLevels = h.mipLevels;
    info->format = h.format;
    info->fileFormat = ImageFileFormat::Dds;
    return true;
}

bool DecodeDds(const uint8_t* data, size_t size, DecodedImage* image, std::string* error)
{
    DdsHeader h;
    if (!ReadHeader(data, size, &h, error))
        return false;
    image->width = h.width;
    image->height = h.height;
    image->bgra = PixelBytes(size_t(h.width) * h.height * 4);
    // This is the flag ReadHeader tested first, so h.format is one of the three block formats on
    // this path.
    if (h.pixelFlags & kFlagFourCC)
        DecodeBlocks(h, data + kHeaderEnd, image);
    else
        DecodeUncompressed(h, data + kHeaderEnd, image);
    return true;
}
} // namespace platform::gfx::decoders
