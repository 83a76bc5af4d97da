// Decoding speed of a 1024 x 1024 PNG (through the texture service's own path and through the image loader) and
// of a JPEG of the same size. The images are made in memory first, with smooth gradients and some noise, like
// the game's artwork.
#include "gfx/ImageLoader.h"
#include "gfx/PngDecoder.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
constexpr uint32_t kSide = 1024;

uint8_t Sample(uint32_t x, uint32_t y, uint32_t channel)
{
    uint32_t hash = x * 73856093u ^ y * 19349663u ^ channel * 83492791u;
    hash ^= hash >> 13;
    hash *= 0x5bd1e995u;
    hash ^= hash >> 15;
    return uint8_t((x * (channel + 1) + y * (3 - channel)) / 8 + (hash & 31));
}

void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

Bytes MakePng(bool alpha)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_set_write_fn(png, &out, Append, nullptr);
    const uint32_t channels = alpha ? 4 : 3;
    png_set_IHDR(png, info, kSide, kSide, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    Bytes row(kSide * channels);
    for (uint32_t y = 0; y < kSide; ++y)
    {
        for (uint32_t x = 0; x < kSide; ++x)
            for (uint32_t c = 0; c < channels; ++c)
                row[x * channels + c] = Sample(x, y, c);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes MakeJpeg()
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    Bytes row(kSide * 3);
    while (info.next_scanline < kSide)
    {
        for (uint32_t x = 0; x < kSide; ++x)
            for (uint32_t c = 0; c < 3; ++c)
                row[x * 3 + c] = Sample(x, info.next_scanline, c);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

void DecodeRgbaPngOwnPath(benchmark::State& state)
{
    const Bytes file = MakePng(true);
    for (auto _ : state)
    {
        platform::gfx::PngImage image;
        if (!platform::gfx::DecodePng(file.data(), file.size(), &image))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["file_bytes"] = double(file.size());
}

void DecodeRgbPngThroughLoader(benchmark::State& state)
{
    const Bytes file = MakePng(false);
    for (auto _ : state)
    {
        platform::gfx::DecodedImage image;
        if (!platform::gfx::DecodeImageFromMemory(file.data(), file.size(), &image))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(image.bgra.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["file_bytes"] = double(file.size());
}

void DecodeJpegThroughLoader(benchmark::State& state)
{
    const Bytes file = MakeJpeg();
    for (auto _ : state)
    {
        platform::gfx::DecodedImage image;
        if (!platform::gfx::DecodeImageFromMemory(file.data(), file.size(), &image))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(image.bgra.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["file_bytes"] = double(file.size());
}
} // namespace

BENCHMARK(DecodeRgbaPngOwnPath)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeRgbPngThroughLoader)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeJpegThroughLoader)->Unit(benchmark::kMillisecond);
