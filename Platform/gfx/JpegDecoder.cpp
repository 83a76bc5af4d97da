// JPEG through libjpeg-turbo, straight into blue, green, red, alpha rows. Errors return here through a jump
// instead of ending the process, and the library's warnings are kept quiet.
#include "gfx/ImageLoader.h"

#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>

namespace platform::gfx::decoders
{
namespace
{
// The manager has to stay the first member: the library hands back its address through info->err,
// and OnJpegError casts that address to the whole struct.
struct JpegErrors
{
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// Replaces the library's error_exit, which must not return to its caller. The message is formatted
// before the jump, since Read then just answers false and ReadJpeg takes the text from the struct.
void OnJpegError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    longjmp(errors->jump, 1);
}

// A file that ends early would decode as grey below the cut; refuse it like any other damaged file.
void OnJpegMessage(j_common_ptr info, int level)
{
    // Level -1 marks a warning; other warnings and trace messages are dropped, so decoding goes
    // on.
    if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF)
        OnJpegError(info);
}
void OnJpegOutput(j_common_ptr) {}

struct JpegReader
{
    jpeg_decompress_struct info{};
    JpegErrors errors;
    // Set once jpeg_create_decompress has returned, so the destructor does not destroy a
    // decompressor that was never set up.
    bool created = false;
    ~JpegReader()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// Everything that may jump back runs here, with only pointers that stay unchanged across the jump.
bool Read(JpegReader* reader, const uint8_t* data, size_t size, DecodedImage* image, ImageInfo* headerOnly)
{
    // Must come before the first library call that can fail. The direct call gives 0; an error
    // lands here again with 1. Reader and image belong to the callers, so their memory is still
    // released normally after a jump.
    if (setjmp(reader->errors.jump))
        return false;
    jpeg_create_decompress(&reader->info);
    reader->created = true;
    jpeg_mem_src(&reader->info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&reader->info, TRUE);
    if (reader->info.image_width == 0 || reader->info.image_height == 0 ||
        reader->info.image_width > kMaxImageSide || reader->info.image_height > kMaxImageSide)
    {
        std::snprintf(reader->errors.message, sizeof reader->errors.message, "image size out of range");
        return false;
    }
    if (headerOnly != nullptr)
    {
        headerOnly->width = reader->info.image_width;
        headerOnly->height = reader->info.image_height;
        headerOnly->format = reader->info.num_components == 1 ? Format::L8 : Format::X8R8G8B8;
        return true;
    }
    // The library has no conversion from CMYK to BGRA. The header-only return comes earlier, so
    // JpegInfo still answers for such files.
    if (reader->info.jpeg_color_space == JCS_CMYK || reader->info.jpeg_color_space == JCS_YCCK)
    {
        std::snprintf(reader->errors.message, sizeof reader->errors.message, "CMYK JPEG files are not supported");
        return false;
    }
    // jpeg_read_header sets a default output format, so this choice must stand between it and
    // jpeg_start_decompress.
    reader->info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&reader->info);
    image->width = reader->info.output_width;
    image->height = reader->info.output_height;
    const size_t rowBytes = size_t(image->width) * 4;
    image->bgra = PixelBytes(rowBytes * image->height);
    while (reader->info.output_scanline < reader->info.output_height)
    {
        // jpeg_read_scanlines advances output_scanline, which drives the loop; at width 100, row 2
        // starts at byte 800.
        JSAMPROW row = image->bgra.data() + rowBytes * reader->info.output_scanline;
        jpeg_read_scanlines(&reader->info, &row, 1);
    }
    jpeg_finish_decompress(&reader->info);
    return true;
}

// Callers pass either image or headerOnly and null for the other. When Read fails the image is
// emptied, so no half-filled rows stay in it.
bool ReadJpeg(const uint8_t* data, size_t size, DecodedImage* image, ImageInfo* headerOnly, std::string* error)
{
    if (!IsJpeg(data, size))
    {
        if (error != nullptr)
            *error = "not a JPEG file";
        return false;
    }
    JpegReader reader;
    // jpeg_std_error fills in the whole manager, so the handlers are replaced after it and before
    // Read creates the decompressor.
    reader.info.err = jpeg_std_error(&reader.errors.manager);
    reader.errors.manager.error_exit = OnJpegError;
    reader.errors.manager.emit_message = OnJpegMessage;
    reader.errors.manager.output_message = OnJpegOutput;
    if (!Read(&reader, data, size, image, headerOnly))
    {
        if (error != nullptr)
            *error = std::string("damaged JPEG file: ") + reader.errors.message;
        if (image != nullptr)
            *image = DecodedImage{};
        return false;
    }
    return true;
}
} // namespace

bool IsJpeg(const uint8_t* data, size_t size) { return size >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

bool JpegInfo(const uint8_t* data, size_t size, ImageInfo* info, std::string* error)
{
    if (!ReadJpeg(data, size, nullptr, info, error))
        return false;
    info->depth = 1;
    info->mipLevels = 1;
    info->fileFormat = ImageFileFormat::Jpg;
    return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* image, std::string* error)
{
    return ReadJpeg(data, size, image, nullptr, error);
}
} // namespace platform::gfx::decoders
