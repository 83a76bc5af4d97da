// particlegen <resources folder>: writes images/particles/glow.png and images/particles/sparkle.png.
#include "ParticleShapes.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Used for both the mask and the image: WritePng reads side * side alpha values, so the two sizes
// must agree.
constexpr int kSide = 64;

// White pixels whose alpha is the shape; false (with a line on standard error) when the file cannot be written.
bool WritePng(const std::string& path, int side, const std::vector<uint8_t>& alpha)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        std::fprintf(stderr, "particlegen: cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so it must be set before the writing
    // calls below. A failure in any of them lands in this branch, which releases the structures
    // and closes the file.
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::fprintf(stderr, "particlegen: cannot encode %s\n", path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row of four bytes per pixel, 256 bytes for a side of 64, refilled for each line.
    std::vector<uint8_t> row(static_cast<size_t>(side) * 4);
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            uint8_t* pixel = &row[static_cast<size_t>(x) * 4];
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = alpha[static_cast<size_t>(y) * side + x];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a full disk may show up only here.
    return std::fclose(file) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: particlegen <resources folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "images" / "particles";
    std::error_code error;
    // An error here is not examined, because opening the file then fails and WritePng reports it.
    // If the glow fails, the sparkle is not tried.
    std::filesystem::create_directories(folder, error);
    const bool written = WritePng((folder / "glow.png").string(), kSide, particlegen::DrawGlow(kSide)) &&
                         WritePng((folder / "sparkle.png").string(), kSide, particlegen::DrawSparkle(kSide));
    return written ? 0 : 1;
}
