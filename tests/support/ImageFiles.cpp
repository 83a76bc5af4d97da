#include "support/ImageFiles.h"

#include "support/ImageEncoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <png.h>
#include <fstream>

namespace qeltest
{
namespace
{
void MakeParentFolder(const std::filesystem::path& file)
{
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
}
} // namespace

void WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels)
{
    PngLayout layout;
    layout.width = uint32_t(width);
    layout.height = uint32_t(height);
    layout.colorType = PNG_COLOR_TYPE_RGBA;
    layout.samples.reserve(pixels.size() * 4);
    for (const uint32_t pixel : pixels)
        layout.samples.insert(layout.samples.end(),
                              {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel), uint8_t(pixel >> 24)});
    const Bytes file = EncodePng(layout);
    ASSERT_FALSE(file.empty()) << path;
    MakeParentFolder(path);
    std::ofstream out(path, std::ios::binary);
    ASSERT_TRUE(out) << path;
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

void WriteSolidPng(const std::string& path, int width, int height, uint32_t color)
{
    WritePng(path, width, height, std::vector<uint32_t>(size_t(width) * size_t(height), color));
}

void WriteText(const std::string& path, const std::string& text)
{
    MakeParentFolder(path);
    std::ofstream(path, std::ios::binary) << text;
}
RgbaImage ReadPng(const std::string& path)
{
    RgbaImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    png.format = PNG_FORMAT_RGBA;
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr))
        return RgbaImage{};
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    return image;
}
} // namespace qeltest
