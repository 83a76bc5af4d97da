// Draws the window icon: two rounded ivory tiles, one behind the other, the front one with a red disc and a
// green bar, on a transparent ground; or, with --cursor, the game's pointer: a white arrow with a dark rim whose
// tip is the image's top-left corner, since the cursor widget hangs from the pointer by that corner.
// Usage: icongen <output.png> [size] | icongen --cursor <output.png> [size]
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct Rgba
{
    float r, g, b, a;
};

// Coverage of a rounded rectangle at a pixel centre, with one pixel of soft edge.
float RoundedRectCoverage(float x, float y, float left, float top, float right, float bottom, float radius)
{
    const float cx = std::clamp(x, left + radius, right - radius);
    const float cy = std::clamp(y, top + radius, bottom - radius);
    const float distance = std::hypot(x - cx, y - cy) - radius;
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

float DiscCoverage(float x, float y, float centreX, float centreY, float radius)
{
    return std::clamp(0.5f - (std::hypot(x - centreX, y - centreY) - radius), 0.0f, 1.0f);
}

// Paints colour over the pixel with the given coverage ("over" compositing, straight alpha).
void Paint(Rgba& pixel, const Rgba& colour, float coverage)
{
    const float alpha = colour.a * coverage;
    const float outAlpha = alpha + pixel.a * (1.0f - alpha);
    if (outAlpha <= 0.0f)
        return;
    const auto mix = [&](float source, float destination) {
        return (source * alpha + destination * pixel.a * (1.0f - alpha)) / outAlpha;
    };
    pixel = {mix(colour.r, pixel.r), mix(colour.g, pixel.g), mix(colour.b, pixel.b), outAlpha};
}

std::vector<Rgba> DrawIcon(int size)
{
    std::vector<Rgba> pixels(static_cast<std::size_t>(size) * size, Rgba{0, 0, 0, 0});
    const float s = static_cast<float>(size) / 64.0f;
    const Rgba shade{0.55f, 0.45f, 0.30f, 1.0f};
    const Rgba ivory{0.98f, 0.95f, 0.86f, 1.0f};
    const Rgba edge{0.35f, 0.25f, 0.15f, 1.0f};
    const Rgba red{0.80f, 0.12f, 0.12f, 1.0f};
    const Rgba green{0.10f, 0.55f, 0.25f, 1.0f};
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
        {
            const float x = column + 0.5f;
            const float y = row + 0.5f;
            Rgba& pixel = pixels[static_cast<std::size_t>(row) * size + column];
            // The tile behind, then the front tile with its dark rim and its face.
            Paint(pixel, shade, RoundedRectCoverage(x, y, 18 * s, 4 * s, 56 * s, 52 * s, 6 * s));
            Paint(pixel, edge, RoundedRectCoverage(x, y, 8 * s, 12 * s, 48 * s, 62 * s, 6 * s));
            Paint(pixel, ivory, RoundedRectCoverage(x, y, 10 * s, 14 * s, 46 * s, 60 * s, 5 * s));
            Paint(pixel, red, DiscCoverage(x, y, 28 * s, 29 * s, 8 * s));
            Paint(pixel, ivory, DiscCoverage(x, y, 28 * s, 29 * s, 3.5f * s));
            Paint(pixel, green, RoundedRectCoverage(x, y, 17 * s, 45 * s, 39 * s, 51 * s, 2 * s));
        }
    return pixels;
}

// Distance from a point to the segment a-b.
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    const float length = dx * dx + dy * dy;
    const float t = length > 0.0f ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// Signed distance to a closed polygon: negative inside (even-odd rule).
float PolygonDistance(float x, float y, const std::vector<std::pair<float, float>>& points)
{
    bool inside = false;
    float nearest = 1e9f;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
    {
        const auto [xi, yi] = points[i];
        const auto [xj, yj] = points[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
        nearest = std::min(nearest, SegmentDistance(x, y, xi, yi, xj, yj));
    }
    return inside ? -nearest : nearest;
}

std::vector<Rgba> DrawCursor(int size)
{
    std::vector<Rgba> pixels(static_cast<std::size_t>(size) * size, Rgba{0, 0, 0, 0});
    const float s = 1.4f * static_cast<float>(size) / 64.0f;
    // Inset by the rim, so that the rim around the tip stays inside the picture.
    const float tip = 2.0f * s;
    std::vector<std::pair<float, float>> arrow = {{0, 0}, {0, 25}, {6, 19.5f}, {10.5f, 29}, {15, 27},
                                                  {10.5f, 18}, {18, 18}};
    for (auto& [x, y] : arrow)
    {
        x = tip + x * s;
        y = tip + y * s;
    }
    const Rgba rim{0.18f, 0.12f, 0.08f, 1.0f};
    const Rgba fill{1.0f, 0.98f, 0.92f, 1.0f};
    const float rimWidth = 1.6f * s;
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
        {
            const float distance = PolygonDistance(column + 0.5f, row + 0.5f, arrow);
            Rgba& pixel = pixels[static_cast<std::size_t>(row) * size + column];
            Paint(pixel, rim, std::clamp(0.5f - (distance - rimWidth), 0.0f, 1.0f));
            Paint(pixel, fill, std::clamp(0.5f - (distance + rimWidth), 0.0f, 1.0f));
        }
    return pixels;
}

bool WritePng(const std::string& path, int size, const std::vector<Rgba>& pixels)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const Rgba& pixel = pixels[static_cast<std::size_t>(y) * size + x];
            const float channels[4] = {pixel.r, pixel.g, pixel.b, pixel.a};
            for (int c = 0; c < 4; ++c)
                row[static_cast<std::size_t>(x) * 4 + c] =
                    static_cast<png_byte>(std::lround(std::clamp(channels[c], 0.0f, 1.0f) * 255.0f));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    const bool cursor = argc > 1 && std::string(argv[1]) == "--cursor";
    if (cursor)
    {
        --argc;
        ++argv;
    }
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: icongen [--cursor] <output.png> [size]\n");
        return 2;
    }
    const int size = argc > 2 ? std::atoi(argv[2]) : 64;
    if (size < 16 || size > 512)
    {
        std::fprintf(stderr, "icongen: size must be 16 to 512\n");
        return 2;
    }
    const std::filesystem::path output(argv[1]);
    std::error_code error;
    if (output.has_parent_path())
        std::filesystem::create_directories(output.parent_path(), error);
    if (!WritePng(output.string(), size, cursor ? DrawCursor(size) : DrawIcon(size)))
    {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
