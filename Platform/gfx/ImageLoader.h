#pragma once
// Image files in memory to textures, as the texture service asks of the image library: read the information of
// a file, and create a texture from it. Reads JPEG, BMP (1, 4, 8 bits with palette, 16, 24, 32 bits), DDS
// (uncompressed, DXT1, DXT3, DXT5) and PNG. Every texture made is A8R8G8B8; formats without alpha get 255.
// Damaged, truncated or oversized files are refused with an error, never read past their end.

#include "gfx/Device.h"
#include "gfx/PixelBytes.h"
#include "gfx/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::gfx
{
enum class ImageFileFormat
{
    Bmp,
    Jpg,
    Png,
    Dds,
};

struct ImageInfo
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint32_t mipLevels = 1;
    Format format = Format::Unknown; // the file's own pixel format
    ImageFileFormat fileFormat = ImageFileFormat::Bmp;
};

// A decoded image: rows of width x 4 bytes B, G, R, A, from the top.
struct DecodedImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    PixelBytes bgra;
};

// The largest width or height any decoder accepts, the device's texture limit.
constexpr uint32_t kMaxImageSide = 8192;
// Passed for width, height or mip levels: take them from the file.
constexpr uint32_t kFromFile = 0xFFFFFFFF;

Result GetImageInfoFromFileInMemory(const void* data, size_t size, ImageInfo* info, std::string* error = nullptr);

// Decodes any supported file to B, G, R, A rows.
bool DecodeImageFromMemory(const void* data, size_t size, DecodedImage* image, std::string* error = nullptr);

// Creates a texture of the file's size (width and height must be 0, kFromFile or the file's own). Only one level
// is made whatever `mipLevels` says; `format` is accepted and the texture is A8R8G8B8. With a colour key other
// than 0, pixels of exactly that 0xAARRGGBB value become transparent black.
Result CreateTextureFromFileInMemoryEx(IDevice& device, const void* data, size_t size, uint32_t width,
                                       uint32_t height, uint32_t mipLevels, uint32_t usage, Format format, Pool pool,
                                       uint32_t filter, uint32_t mipFilter, uint32_t colorKey, ImageInfo* sourceInfo,
                                       TexturePtr* texture, std::string* error = nullptr);

// The per-format readers behind the two calls above.
namespace decoders
{
bool IsPng(const uint8_t* data, size_t size);
bool IsJpeg(const uint8_t* data, size_t size);
bool IsBmp(const uint8_t* data, size_t size);
bool IsDds(const uint8_t* data, size_t size);
bool PngInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error);
bool JpegInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error);
bool BmpInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error);
bool DdsInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error);
bool DecodePngToBgra(const uint8_t* data, size_t size, DecodedImage* image, std::string* error);
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* image, std::string* error);
bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* image, std::string* error);
bool DecodeDds(const uint8_t* data, size_t size, DecodedImage* image, std::string* error);
} // namespace decoders
} // namespace platform::gfx
