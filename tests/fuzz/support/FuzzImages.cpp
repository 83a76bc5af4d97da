/*
 * Pushes one byte buffer through three image entry points (file information, PNG decoder, texture
 * creation), the last of them on a small recording device kept for the whole process. In seed mode
 * it works the other way: it computes pixels, compresses them with libjpeg under a table of
 * settings, writes the files out and ends the process. The two paths share no state, and the seed
 * path never makes the device.
 */
#include "support/FuzzImages.h"

#include "support/FuzzHost.h"

#include "gfx/ImageLoader.h"
#include "gfx/PngDecoder.h"
#include "gfx/RecordingDevice.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace qelfuzz
{
namespace
{
// The device is made on the first call, after the process is started, and reused by later inputs,
// so an input pays only for its own decoding.
platform::gfx::IDevice& Device()
{
    static std::unique_ptr<platform::gfx::IDevice> device = [] {
        StartHeadlessProcess();
        platform::gfx::RecordingGraphicsSystem system;
        platform::gfx::PresentParameters parameters;
        parameters.backBufferWidth = 64;
        parameters.backBufferHeight = 64;
        std::unique_ptr<platform::gfx::IDevice> made;
        system.CreateDevice(0, platform::gfx::DeviceType::Hal, 0, parameters, &made);
        return made;
    }();
    return *device;
}

struct JpegSeed
{
    const char* name;
    int width;
    int height;
    J_COLOR_SPACE space;
    int components;
    // Changes the settings after libjpeg's defaults are in place; null keeps the defaults.
    void (*adjust)(jpeg_compress_struct& info);
};

// A gradient with a little noise, so that the coefficients and their codes vary as in a picture.
std::vector<unsigned char> SeedPixels(int width, int height, int components)
{
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * size_t(components));
    unsigned noise = 12345;
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        noise = noise * 1103515245u + 12345u;
        const size_t pixel = i / size_t(components);
        const int x = int(pixel % size_t(width)), y = int(pixel / size_t(width));
        // For a 48x32 RGB seed, i = 150 is pixel 50, so x = 2, y = 1, channel 0: 10 + 3 + 0 plus
        // noise of 0 to 23. Large sums wrap: 249 + 93 + 120 + 23 = 485 becomes 229.
        pixels[i] = static_cast<unsigned char>((x * 255 / width + y * 97 / height + int(i % size_t(components)) * 60 +
                                                int((noise >> 16) % 24)) & 0xFF);
    }
    return pixels;
}

std::string EncodeJpeg(const JpegSeed& seed)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates and grows its own; the final pointer and size are
    // stored here by jpeg_finish_compress, so neither may be read earlier.
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = JDIMENSION(seed.width);
    info.image_height = JDIMENSION(seed.height);
    info.input_components = seed.components;
    info.in_color_space = seed.space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // Must come after jpeg_set_defaults, which would overwrite the changes, and before
    // jpeg_start_compress, which fixes the settings.
    if (seed.adjust)
        seed.adjust(info);
    jpeg_start_compress(&info, TRUE);
    const std::vector<unsigned char> pixels = SeedPixels(seed.width, seed.height, seed.components);
    while (info.next_scanline < info.image_height)
    {
        // The offset is in bytes: row 2 of a 17-wide RGB seed starts at 2 * 17 * 3 = 102. The cast
        // is only for libjpeg's non-const row type.
        JSAMPROW row = const_cast<unsigned char*>(pixels.data()) +
                       size_t(info.next_scanline) * size_t(seed.width) * size_t(seed.components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string encoded(reinterpret_cast<const char*>(bytes), size);
    // The buffer came from libjpeg's malloc, so it is released with free, once its bytes are
    // copied.
    std::free(bytes);
    return encoded;
}
} // namespace

void WriteJpegSeedsIfAsked()
{
    const char* folder = std::getenv("QEL_FUZZ_SEED_FOLDER");
    if (!folder)
        return;
    const JpegSeed seeds[] = {
        {"shipped_encoding.jpg", 48, 32, JCS_RGB, 3, nullptr},
        {"partial_blocks.jpg", 17, 9, JCS_RGB, 3, nullptr},
        {"grey.jpg", 24, 16, JCS_GRAYSCALE, 1, nullptr},
        {"progressive.jpg", 40, 24, JCS_RGB, 3, [](jpeg_compress_struct& info) { jpeg_simple_progression(&info); }},
        {"full_chroma.jpg", 32, 16, JCS_RGB, 3,
         [](jpeg_compress_struct& info) {
             // Equal factors for every component keep the colour channels at full resolution,
             // where the default halves them both ways.
             for (int component = 0; component < info.num_components; ++component)
                 info.comp_info[component].h_samp_factor = info.comp_info[component].v_samp_factor = 1;
         }},
        {"restart_markers.jpg", 48, 32, JCS_RGB, 3, [](jpeg_compress_struct& info) { info.restart_in_rows = 1; }},
        {"optimised_tables.jpg", 32, 32, JCS_RGB, 3, [](jpeg_compress_struct& info) { info.optimize_coding = TRUE; }},
        {"cmyk.jpg", 16, 16, JCS_CMYK, 4, nullptr},
    };
    std::filesystem::create_directories(folder);
    for (const JpegSeed& seed : seeds)
    {
        const std::string bytes = EncodeJpeg(seed);
        std::ofstream(std::filesystem::path(folder) / seed.name, std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }
    // Ends the process here so that no fuzzing starts in seed mode.
    std::exit(0);
}

void DecodeImage(const uint8_t* data, size_t size)
{
    std::string error;
    platform::gfx::ImageInfo info;
    platform::gfx::GetImageInfoFromFileInMemory(data, size, &info, &error);

    platform::gfx::PngImage png;
    // The earlier result is not checked, so bytes rejected by one decoder still reach the next.
    platform::gfx::DecodePng(data, size, &png, &error);

    // Decodes the file as the texture service does (DecodeImageFromMemory inside), then applies the colour key.
    platform::gfx::TexturePtr texture;
    platform::gfx::CreateTextureFromFileInMemoryEx(
        Device(), data, size, platform::gfx::kFromFile, platform::gfx::kFromFile, 1, 0, platform::gfx::Format::A8R8G8B8,
        platform::gfx::Pool::Managed, 0, 0, 0xFF00FF00u, &info, &texture, &error);
}
} // namespace qelfuzz
