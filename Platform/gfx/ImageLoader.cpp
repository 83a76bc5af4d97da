/*
 * Turns an image file held in memory into a description, into B, G, R, A rows or into a finished
 * texture, leaving the format work to the `decoders` functions. The first decoder whose test
 * accepts the bytes gets the file, and its failure is final: no other format is tried. Texture
 * creation runs through both other calls, first the information to check the requested size, then
 * the decoding, before it asks the device for a texture and fills it.
 */
#include "gfx/ImageLoader.h"

#include "gfx/PixelCopy.h"

namespace platform::gfx
{
namespace
{
// The constant false lets a bool function return the call directly. Functions returning a Result
// put it left of a comma, so the text is stored first and the value after the comma is returned.
bool SetError(std::string* error, const char* message)
{
    if (error != nullptr)
        *error = message;
    return false;
}
} // namespace

Result GetImageInfoFromFileInMemory(const void* data, size_t size, ImageInfo* info, std::string* error)
{
    if (data == nullptr || info == nullptr || size == 0)
        return SetError(error, "no image data"), Result::InvalidCall;
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool read = false;
    if (decoders::IsPng(bytes, size))
        read = decoders::PngInfo(bytes, size, info, error);
    else if (decoders::IsJpeg(bytes, size))
        read = decoders::JpegInfo(bytes, size, info, error);
    else if (decoders::IsDds(bytes, size))
        read = decoders::DdsInfo(bytes, size, info, error);
    else if (decoders::IsBmp(bytes, size))
        read = decoders::BmpInfo(bytes, size, info, error);
    else
        SetError(error, "unknown image format");
    return read ? Result::Ok : Result::InvalidCall;
}

bool DecodeImageFromMemory(const void* data, size_t size, DecodedImage* image, std::string* error)
{
    if (data == nullptr || image == nullptr || size == 0)
        return SetError(error, "no image data");
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The tests run in the same order as in GetImageInfoFromFileInMemory, so both calls settle on
    // the same format for the same bytes.
    if (decoders::IsPng(bytes, size))
        return decoders::DecodePngToBgra(bytes, size, image, error);
    if (decoders::IsJpeg(bytes, size))
        return decoders::DecodeJpeg(bytes, size, image, error);
    if (decoders::IsDds(bytes, size))
        return decoders::DecodeDds(bytes, size, image, error);
    if (decoders::IsBmp(bytes, size))
        return decoders::DecodeBmp(bytes, size, image, error);
    return SetError(error, "unknown image format");
}

Result CreateTextureFromFileInMemoryEx(IDevice& device, const void* data, size_t size, uint32_t width, uint32_t height,
                                       uint32_t, uint32_t usage, Format, Pool pool, uint32_t, uint32_t,
                                       uint32_t colorKey, ImageInfo* sourceInfo, TexturePtr* texture,
                                       std::string* error)
{
    if (texture == nullptr)
        return Result::InvalidCall;
    // Cleared before anything can fail, so after an error the caller holds no texture, not the
    // earlier one.
    texture->reset();
    ImageInfo info;
    const Result infoResult = GetImageInfoFromFileInMemory(data, size, &info, error);
    if (infoResult != Result::Ok)
        return infoResult;
    // Checked before the costly decoding. For a file 256 wide, 0, kFromFile and 256 pass, while
    // 128 is refused.
    const bool widthFromFile = width == 0 || width == kFromFile || width == info.width;
    const bool heightFromFile = height == 0 || height == kFromFile || height == info.height;
    if (!widthFromFile || !heightFromFile)
        return SetError(error, "scaling images on load is not supported"), Result::InvalidCall;
    DecodedImage image;
    if (!DecodeImageFromMemory(data, size, &image, error))
        return Result::InvalidCall;
    if (colorKey != 0)
        for (size_t i = 0; i < image.bgra.size(); i += 4)
        {
            // Bytes 10 20 30 FF (hex) give 0xFF302010. Alpha takes part in the comparison, so a
            // key of 0x00302010 leaves that opaque pixel alone.
            const uint32_t argb = uint32_t(image.bgra[i]) | (uint32_t(image.bgra[i + 1]) << 8) |
                                  (uint32_t(image.bgra[i + 2]) << 16) | (uint32_t(image.bgra[i + 3]) << 24);
            if (argb == colorKey)
                image.bgra[i] = image.bgra[i + 1] = image.bgra[i + 2] = image.bgra[i + 3] = 0;
        }
    // Held locally until its pixels are in place, so a failed lock never hands the caller an
    // unfilled texture.
    TexturePtr made;
    const Result created = device.CreateTexture(image.width, image.height, 1, usage, Format::A8R8G8B8, pool, &made);
    if (created != Result::Ok)
        return SetError(error, "the texture could not be created"), created;
    LockedRect locked;
    if (made->LockRect(0, &locked, 0) != Result::Ok)
        return SetError(error, "the texture could not be locked"), Result::Fail;
    // The decoded rows are packed without padding: a width of 300 gives a source stride of 1200
    // bytes.
    CopyBgraRows(locked, image.bgra.data(), size_t(image.width) * 4, image.width, image.height);
    made->UnlockRect(0);
    // Written only on success, and still with the file's own format, not the texture's A8R8G8B8.
    if (sourceInfo != nullptr)
        *sourceInfo = info;
    *texture = std::move(made);
    return Result::Ok;
}
} // namespace platform::gfx
