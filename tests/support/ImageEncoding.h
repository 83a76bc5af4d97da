#pragma once
// PNG (through libpng) and JPEG (through libjpeg) files made in memory at test time, so no binary image needs
// committing. Header-only, so the benchmarks can make their images with it too.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace qeltest
{
using Bytes = std::vector<uint8_t>;

struct PngLayout
{
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = 0; // libpng's PNG_COLOR_TYPE_*
    int bitDepth = 8;
    Bytes samples;              // packed rows as libpng expects them (for 16 bits, big-endian samples)
    Bytes palette;              // R, G, B triples for palette images
    Bytes transparency;         // tRNS entries for palette images
    bool interlaced = false;
};

namespace detail
{
inline void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline void FlushPngBytes(png_structp) {}
} // namespace detail

// The PNG file of the layout; empty if libpng refuses it.
inline Bytes EncodePng(const PngLayout& layout)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, detail::AppendPngBytes, detail::FlushPngBytes);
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

// A JPEG of 0xRRGGBB pixels given row by row.
inline Bytes EncodeJpeg(uint32_t width, uint32_t height, const std::vector<uint32_t>& rgb, int quality)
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
} // namespace qeltest
