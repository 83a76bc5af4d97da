// Windows bitmaps: 1, 4 and 8 bits with a palette, 16 bits (5-5-5 or bit fields), 24 bits, 32 bits (alpha only
// when a bit-field mask names it); bottom-up or top-down. Run-length compressed files are refused.
#include "gfx/DecoderSupport.h"
#include "gfx/ImageLoader.h"

#include <cstring>

namespace platform::gfx::decoders
{
namespace
{
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitFields = 3;

// ReadHeader fills this once, and both BmpInfo and DecodeBmp work from it instead of parsing the
// file again. After a successful read, the palette and pixel ranges it describes lie inside the
// file.
struct BmpHeader
{
    uint32_t width = 0;
    uint32_t height = 0;
    bool topDown = false;
    uint32_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t pixelOffset = 0;
    // All four stay 0 for palette, 24-bit and plain 32-bit files.
    uint32_t masks[4] = {}; // red, green, blue, alpha
    size_t paletteOffset = 0;
    uint32_t paletteCount = 0;
    uint32_t paletteEntrySize = 4;
    size_t rowBytes = 0;
};

// Checks every size and offset before DecodeBmp relies on them. On false, the header may be partly
// filled and must not be used.
bool ReadHeader(const uint8_t* data, size_t size, BmpHeader* header, std::string* error)
{
    // These 26 bytes cover the file header and the shortest info header, so the fixed reads below
    // stay inside the data and the next subtraction cannot wrap.
    if (!IsBmp(data, size) || size < kFileHeaderSize + 12)
        return Fail(error, "not a BMP file");
    header->pixelOffset = Read32(data + 10);
    const uint8_t* info = data + kFileHeaderSize;
    const uint32_t infoSize = Read32(info);
    if (infoSize < 12 || infoSize > size - kFileHeaderSize)
        return Fail(error, "damaged BMP header");
    int64_t width = 0;
    int64_t height = 0;
    // The 12-byte header holds unsigned 16-bit sides, so its rows are always bottom-up. It has no
    // compression or palette count field; both keep their 0 default.
    if (infoSize == 12)
    {
        width = Read16(info + 4);
        height = Read16(info + 6);
        header->bitsPerPixel = Read16(info + 10);
        header->paletteEntrySize = 3;
    }
    else
    {
        if (infoSize < 40)
            return Fail(error, "damaged BMP header");
        // The sign must survive the widening to 64 bits, because a negative height marks a
        // top-down image. In 64 bits even the lowest 32-bit value can be negated below.
        width = int32_t(Read32(info + 4));
        height = int32_t(Read32(info + 8));
        header->bitsPerPixel = Read16(info + 14);
        header->compression = Read32(info + 16);
        header->paletteCount = Read32(info + 32);
    }
    header->topDown = height < 0;
    if (height < 0)
        height = -height;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return Fail(error, "BMP size out of range");
    header->width = uint32_t(width);
    header->height = uint32_t(height);

    const uint32_t bpp = header->bitsPerPixel;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fail(error, "unsupported BMP depth");
    if (header->compression != kCompressionRgb &&
        !(header->compression == kCompressionBitFields && (bpp == 16 || bpp == 32)))
        return Fail(error, "unsupported BMP compression");

    if (header->compression == kCompressionBitFields)
    {
        // The masks follow a 40-byte header, or are part of the longer headers.
        const size_t maskOffset = kFileHeaderSize + 40;
        // Headers of 40 to 55 bytes supply only the three colour masks, and the alpha mask stays
        // 0, which means opaque.
        const size_t maskCount = infoSize >= 56 ? 4 : 3;
        if (maskOffset + maskCount * 4 > size)
            return Fail(error, "damaged BMP header");
        for (size_t i = 0; i < maskCount; ++i)
            header->masks[i] = Read32(data + maskOffset + i * 4);
    }
    else if (bpp == 16)
    {
        // Without stored masks, 16 bits means 5-5-5, and the top bit belongs to no channel.
        header->masks[0] = 0x7C00;
        header->masks[1] = 0x03E0;
        header->masks[2] = 0x001F;
    }
    if (bpp <= 8)
    {
        // A count of 0 means a full table: 2, 16 or 256 entries. A smaller count is kept, and
        // DecodeBmp checks each index against it.
        const uint32_t most = 1u << bpp;
        if (header->paletteCount == 0 || header->paletteCount > most)
            header->paletteCount = most;
        header->paletteOffset = kFileHeaderSize + infoSize;
        if (header->paletteOffset + size_t(header->paletteCount) * header->paletteEntrySize > size)
            return Fail(error, "BMP palette outside the file");
    }
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits give (120 + 31) / 32 * 4 =
    // 16 bytes for 15 bytes of colour.
    header->rowBytes = (size_t(header->width) * bpp + 31) / 32 * 4;
    // The offset is tested first so that the subtraction after it cannot wrap.
    if (header->pixelOffset > size || header->rowBytes * header->height > size - header->pixelOffset)
        return Fail(error, "BMP pixels outside the file");
    return true;
}

} // namespace

bool IsBmp(const uint8_t* data, size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

bool BmpInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error)
{
    BmpHeader header;
    if (!ReadHeader(data, size, &header, error))
        return false;
    info->width = header.width;
    info->height = header.height;
    info->depth = 1;
    info->mipLevels = 1;
    info->fileFormat = ImageFileFormat::Bmp;
    switch (header.bitsPerPixel)
    {
    // The green mask tells the two 16-bit layouts apart: six bits at 0x07E0 mean 5-6-5.
    case 16: info->format = header.masks[1] == 0x07E0 ? Format::R5G6B5 : Format::X1R5G5B5; break;
    case 24: info->format = Format::R8G8B8; break;
    case 32: info->format = header.masks[3] != 0 ? Format::A8R8G8B8 : Format::X8R8G8B8; break;
    default: info->format = Format::P8; break;
    }
    return true;
}

// Writes rows from the top, four bytes per pixel in B, G, R, A order, whatever the row order in
// the file.
bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* image, std::string* error)
{
    BmpHeader header;
    if (!ReadHeader(data, size, &header, error))
        return false;
    image->width = header.width;
    image->height = header.height;
    image->bgra = PixelBytes(size_t(header.width) * header.height * 4);
    const uint32_t bpp = header.bitsPerPixel;
    for (uint32_t row = 0; row < header.height; ++row)
    {
        // In a bottom-up file of height 3, output row 0 comes from stored row 2.
        const uint32_t sourceRow = header.topDown ? row : header.height - 1 - row;
        const uint8_t* in = data + header.pixelOffset + header.rowBytes * sourceRow;
        uint8_t* out = image->bgra.data() + size_t(row) * header.width * 4;
        for (uint32_t x = 0; x < header.width; ++x, out += 4)
        {
            if (bpp <= 8)
            {
                const uint32_t bitOffset = x * bpp;
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 1 has bit
                // offset 4 and shift 8 - 4 - 4 = 0, the low half of byte 0.
                const uint32_t index = (in[bitOffset / 8] >> (8 - bpp - bitOffset % 8)) & ((1u << bpp) - 1);
                // A short palette may not cover every index the bits can express; this keeps the
                // read inside the table.
                if (index < header.paletteCount)
                {
                    const uint8_t* entry = data + header.paletteOffset + size_t(index) * header.paletteEntrySize;
                    // Entries are stored blue, green, red, as in the output. The fourth byte of a
                    // longer entry is not alpha, so it is left behind.
                    std::memcpy(out, entry, 3);
                }
                out[3] = 0xFF;
            }
            else if (bpp == 24)
            {
                std::memcpy(out, in + x * 3, 3);
                out[3] = 0xFF;
            }
            else
            {
                const uint32_t pixel = bpp == 16 ? Read16(in + x * 2) : Read32(in + x * 4);
                // Plain 32-bit files have no masks, and FieldValue would turn each empty mask into
                // 0, so the colour bytes are copied directly.
                if (bpp == 32 && header.compression == kCompressionRgb)
                {
                    std::memcpy(out, in + x * 4, 3);
                    out[3] = 0xFF;
                    continue;
                }
                out[0] = FieldValue(pixel, header.masks[2]);
                out[1] = FieldValue(pixel, header.masks[1]);
                out[2] = FieldValue(pixel, header.masks[0]);
                // An empty mask would give alpha 0, so a missing alpha channel has to be made
                // opaque here.
                out[3] = header.masks[3] != 0 ? FieldValue(pixel, header.masks[3]) : 0xFF;
            }
        }
    }
    return true;
}
} // namespace platform::gfx::decoders
