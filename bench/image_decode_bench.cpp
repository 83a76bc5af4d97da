// Decoding speed of a 1024 x 1024 PNG (through the texture service's own path and through the image loader) and
// of a JPEG of the same size. The images are made in memory first, with smooth gradients and some noise, like
// the game's artwork.
#include "gfx/ImageLoader.h"
#include "gfx/PngDecoder.h"

#include "support/ImageEncoding.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using qeltest::Bytes;
constexpr uint32_t kSide = 1024;

// A slanted gradient plus noise hashed from position and channel, so the same arguments give the
// same value on every run. The noise adds 0 to 31 and the sum wraps at 256: x 80, y 40, channel 1
// gives (160 + 80) / 8 = 30, so a value from 30 to 61. Channel must not exceed 3, or 3 - channel
// wraps round.
uint8_t Sample(uint32_t x, uint32_t y, uint32_t channel)
{
    uint32_t hash = x * 73856093u ^ y * 19349663u ^ channel * 83492791u;
    hash ^= hash >> 13;
    hash *= 0x5bd1e995u;
    hash ^= hash >> 15;
    return uint8_t((x * (channel + 1) + y * (3 - channel)) / 8 + (hash & 31));
}

// A pixel's channels lie together, row by row: with alpha, x 2, y 1, channel 1 lands at (1024 + 2)
// * 4 + 1 = 4105. Alpha varies like the colours.
Bytes MakePng(bool alpha)
{
    const uint32_t channels = alpha ? 4 : 3;
    qeltest::PngLayout layout;
    layout.width = layout.height = kSide;
    layout.colorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    layout.samples.resize(size_t(kSide) * kSide * channels);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
            for (uint32_t c = 0; c < channels; ++c)
                layout.samples[(size_t(y) * kSide + x) * channels + c] = Sample(x, y, c);
    return qeltest::EncodePng(layout);
}

// Packs the same samples as the RGB PNG into 0xRRGGBB, so both loader benchmarks start from one
// picture.
Bytes MakeJpeg()
{
    std::vector<uint32_t> rgb(size_t(kSide) * kSide);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
            rgb[size_t(y) * kSide + x] =
                uint32_t(Sample(x, y, 0)) << 16 | uint32_t(Sample(x, y, 1)) << 8 | Sample(x, y, 2);
    return qeltest::EncodeJpeg(kSide, kSide, rgb, 90);
}

void DecodeRgbaPngOwnPath(benchmark::State& state)
{
    const Bytes file = MakePng(true);
    for (auto _ : state)
    {
        // A new image each time, so no iteration reuses the pixel memory of the one before.
        platform::gfx::PngImage image;
        if (!platform::gfx::DecodePng(file.data(), file.size(), &image))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["file_bytes"] = double(file.size());
}

// The image loader's path, which every texture file takes.
void DecodeThroughLoader(benchmark::State& state, const Bytes& file)
{
    for (auto _ : state)
    {
        platform::gfx::DecodedImage image;
        if (!platform::gfx::DecodeImageFromMemory(file.data(), file.size(), &image))
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(image.bgra.data());
    }
    // Counts four bytes for each decoded pixel even when the source has three channels, so the
    // rates of the three benchmarks compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
    state.counters["file_bytes"] = double(file.size());
}

// The encoded bytes are a temporary that lives until the call returns; encoding ends before the
// timed loop starts.
void DecodeRgbPngThroughLoader(benchmark::State& state) { DecodeThroughLoader(state, MakePng(false)); }

void DecodeJpegThroughLoader(benchmark::State& state) { DecodeThroughLoader(state, MakeJpeg()); }
} // namespace

BENCHMARK(DecodeRgbaPngOwnPath)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeRgbPngThroughLoader)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeJpegThroughLoader)->Unit(benchmark::kMillisecond);
