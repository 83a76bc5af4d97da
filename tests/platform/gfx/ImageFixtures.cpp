#include "ImageFixtures.h"

#include <png.h>

#include <cstdio>
#include <jpeglib.h>

namespace gfxtest
{
namespace
{
void WriteToBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}
} // namespace

Bytes EncodePng(const PngLayout& layout)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, WriteToBytes, Flush);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
    {
        std::vector<png_color> colors;
        for (size_t i = 0; i + 2 < layout.palette.size(); i += 3)
            colors.push_back({layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
        png_set_PLTE(png, info, colors.data(), int(colors.size()));
    }
    if (!layout.transparency.empty())
        png_set_tRNS(png, info, layout.transparency.data(), int(layout.transparency.size()), nullptr);
    png_write_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(layout.height);
    Bytes samples = layout.samples;
    samples.resize(rowBytes * layout.height);
    for (uint32_t y = 0; y < layout.height; ++y)
        rows[y] = samples.data() + y * rowBytes;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes EncodeJpeg(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgb, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    Bytes row(width * 3);
    while (info.next_scanline < height)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t pixel = rgb[info.next_scanline * width + x];
            row[x * 3] = uint8_t(pixel >> 16);
            row[x * 3 + 1] = uint8_t(pixel >> 8);
            row[x * 3 + 2] = uint8_t(pixel);
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

void Put16(Bytes& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(Bytes& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void Poke32(Bytes& out, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = uint8_t(value >> (8 * i));
}

Bytes DdsHeader(uint32_t width, uint32_t height, uint32_t pixelFlags, uint32_t fourCC, uint32_t bitCount,
                uint32_t redMask, uint32_t greenMask, uint32_t blueMask, uint32_t alphaMask)
{
    Bytes out = {'D', 'D', 'S', ' '};
    Put32(out, 124);
    Put32(out, 0x1007); // caps, height, width, pixel format
    Put32(out, height);
    Put32(out, width);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 1);
    for (int i = 0; i < 11; ++i)
        Put32(out, 0);
    Put32(out, 32);
    Put32(out, pixelFlags);
    Put32(out, fourCC);
    Put32(out, bitCount);
    Put32(out, redMask);
    Put32(out, greenMask);
    Put32(out, blueMask);
    Put32(out, alphaMask);
    Put32(out, 0x1000);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    return out;
}

Bytes BmpFile(int32_t width, int32_t height, uint16_t bitsPerPixel, uint32_t compression, const Bytes& palette,
              const std::vector<uint32_t>& masks, const Bytes& pixels)
{
    const uint32_t offset = uint32_t(14 + 40 + masks.size() * 4 + palette.size());
    Bytes out = {'B', 'M'};
    Put32(out, uint32_t(offset + pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, masks.size() == 4 ? 56 : 40); // four masks make the header a longer one that names alpha
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, bitsPerPixel);
    Put32(out, compression);
    Put32(out, uint32_t(pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, uint32_t(palette.size() / 4));
    Put32(out, 0);
    for (uint32_t mask : masks)
        Put32(out, mask);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}
} // namespace gfxtest
