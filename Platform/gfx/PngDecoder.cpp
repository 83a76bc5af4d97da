/*
 * Decodes PNG files from memory through libpng, or reads just their header. The public functions
 * go through ReadPng, which checks the signature, sets up libpng's structures and calls Read;
 * libpng then pulls its bytes through ReadFromMemory and reports errors through OnPngError, which
 * jumps back into Read. One PngSource carries both the read position and the error text. DecodePng
 * keeps three bytes per pixel where there is no alpha, while DecodePngToBgra asks for a filler
 * byte so its rows have four.
 */
#include "gfx/PngDecoder.h"

#include "gfx/ImageLoader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace platform::gfx
{
namespace
{
constexpr size_t kSignatureSize = 8;
// Signature plus the smallest header chunk (length, type, 13 bytes of data, CRC).
constexpr size_t kSmallestPng = kSignatureSize + 25;
// Ceiling of 16 MiB on the memory libpng may take for one chunk, whatever length the file claims.
constexpr png_alloc_size_t kMaxChunkBytes = 16 * 1024 * 1024;

struct PngSource
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    std::string message;
};

// position never passes size, so the subtraction cannot wrap; comparing count with the bytes left
// also avoids the overflow that position + count could have. With 10 bytes left, a request for 12
// raises an error and copies nothing.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->position)
        png_error(png, "the file ends too early");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

// libpng requires that its error handler does not return. The text is copied into the source,
// which lives in ReadPng's frame and so outlasts the jump.
void OnPngError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    source->message = message != nullptr ? message : "PNG error";
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Frees libpng's structures on each way out of ReadPng, including when the info structure was
// never made; info is then passed as null.
struct PngReader
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

enum class Stop
{
    AfterHeader,
    AfterImage,
};

// Sets the output transformations; answers whether the output has alpha.
bool SetTransformations(png_structp png, png_infop info, bool addFiller)
{
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 16)
        png_set_strip_16(png);
    // Grey of 1, 2 or 4 bits is scaled to the full range, so a 1-bit value of 1 becomes 255.
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency)
        png_set_tRNS_to_alpha(png);
    const bool hasAlpha = transparency || (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    // The filler goes after the colour bytes and makes the pixel opaque. It widens an RGB pixel
    // from 3 to 4 bytes without making libpng report an alpha colour type.
    if (!hasAlpha && addFiller)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    return hasAlpha;
}

// Everything that may jump back from libpng runs here, with only pointers that stay unchanged across the jump.
bool Read(PngSource* source, PngReader* reader, PngImage* image, std::vector<png_bytep>* rows, bool addFiller,
          Stop stop)
{
    // Has to precede the other libpng calls here, as any of them may raise an error that returns
    // to this point.
    if (setjmp(png_jmpbuf(reader->png)))
        return false;
    png_set_read_fn(reader->png, source, ReadFromMemory);
    png_set_user_limits(reader->png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(reader->png, kMaxChunkBytes);
    // ReadPng has already checked the signature and starts the source behind it. This count must
    // agree with that starting position, or libpng would look for signature bytes inside the first
    // chunk.
    png_set_sig_bytes(reader->png, int(kSignatureSize));
    png_read_info(reader->png, reader->info);
    image->width = png_get_image_width(reader->png, reader->info);
    image->height = png_get_image_height(reader->png, reader->info);
    image->bitDepth = png_get_bit_depth(reader->png, reader->info);
    image->colorType = png_get_color_type(reader->png, reader->info);
    // At this point image holds the file's own depth and colour type, which PngInfo needs; the
    // values below describe the transformed output instead.
    if (stop == Stop::AfterHeader)
        return true;
    SetTransformations(reader->png, reader->info, addFiller);
    // Makes the info structure reflect the transformations, so the depth, colour type and row size
    // must be asked for after it.
    png_read_update_info(reader->png, reader->info);
    image->bitDepth = png_get_bit_depth(reader->png, reader->info);
    image->colorType = png_get_color_type(reader->png, reader->info);
    image->rowBytes = png_get_rowbytes(reader->png, reader->info);
    if (image->width == 0 || image->height == 0 || image->rowBytes < size_t(image->width) * 3)
        png_error(reader->png, "unexpected row size");
    // Pixels and row pointers are owned by objects in the callers' frames, so a jump out of
    // png_read_image does not skip their destructors.
    image->pixels = PixelBytes(image->rowBytes * image->height);
    rows->resize(image->height);
    for (uint32_t y = 0; y < image->height; ++y)
        (*rows)[y] = image->pixels.data() + size_t(y) * image->rowBytes;
    png_read_image(reader->png, rows->data());
    return true;
}

bool ReadPng(const void* data, size_t size, PngImage* image, bool addFiller, Stop stop, std::string* error)
{
    // Clears the image on failure, so callers do not see a partly decoded picture.
    auto fail = [&](const std::string& message) {
        if (error != nullptr)
            *error = message;
        *image = PngImage{};
        return false;
    };
    if (data == nullptr || size < kSmallestPng)
        return fail("PNG file too short");
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (png_sig_cmp(bytes, 0, kSignatureSize) != 0)
        return fail("not a PNG file");
    PngSource source;
    source.data = bytes;
    source.size = size;
    source.position = kSignatureSize;
    // Declared after source, hence destroyed before it: libpng holds a pointer to source until
    // then.
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnPngError, OnPngWarning);
    if (reader.png == nullptr)
        return fail("libpng could not start");
    reader.info = png_create_info_struct(reader.png);
    if (reader.info == nullptr)
        return fail("libpng could not start");
    std::vector<png_bytep> rows;
    if (!Read(&source, &reader, image, &rows, addFiller, stop))
        return fail("damaged PNG file: " + source.message);
    return true;
}
} // namespace

bool PngImage::HasAlpha() const { return colorType == kPngColorRgbAlpha; }

bool DecodePng(const void* data, size_t size, PngImage* image, std::string* error)
{
    return image != nullptr && ReadPng(data, size, image, false, Stop::AfterImage, error);
}

namespace decoders
{
bool IsPng(const uint8_t* data, size_t size) { return size >= kSignatureSize && png_sig_cmp(data, 0, kSignatureSize) == 0; }

bool PngInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error)
{
    PngImage header;
    if (!ReadPng(data, size, &header, false, Stop::AfterHeader, error))
        return false;
    info->width = header.width;
    info->height = header.height;
    info->depth = 1;
    info->mipLevels = 1;
    info->fileFormat = ImageFileFormat::Png;
    // Maps the colour type stored in the file, not that of the decoded pixels: a palette file is
    // reported as P8 although DecodePngToBgra gives four bytes per pixel.
    switch (header.colorType)
    {
    case PNG_COLOR_TYPE_GRAY: info->format = Format::L8; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: info->format = Format::A8L8; break;
    case PNG_COLOR_TYPE_PALETTE: info->format = Format::P8; break;
    case PNG_COLOR_TYPE_RGB: info->format = Format::R8G8B8; break;
    default: info->format = Format::A8R8G8B8; break;
    }
    return true;
}

bool DecodePngToBgra(const uint8_t* data, size_t size, DecodedImage* image, std::string* error)
{
    PngImage png;
    if (!ReadPng(data, size, &png, true, Stop::AfterImage, error))
        return false;
    // A picture 10 pixels wide must have rows of 40 bytes here, since the caller's image has no
    // field for another pitch. The caller's image is untouched on failure.
    if (png.rowBytes != size_t(png.width) * 4)
    {
        if (error != nullptr)
            *error = "unexpected PNG row size";
        return false;
    }
    image->width = png.width;
    image->height = png.height;
    image->bgra = std::move(png.pixels);
    return true;
}
} // namespace decoders
} // namespace platform::gfx
