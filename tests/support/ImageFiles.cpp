#include "support/ImageFiles.h"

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
    ASSERT_EQ(pixels.size(), size_t(width) * size_t(height)) << path;
    MakeParentFolder(path);
    // 0xAARRGGBB pixels lie in memory as B, G, R, A bytes, which libpng takes as they are; the fast flag trades a
    // larger file for a much quicker write, as the screen tests write hundreds of full screens.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_BGRA;
    image.flags = PNG_IMAGE_FLAG_FAST;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr))
        << path << ": " << image.message;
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
