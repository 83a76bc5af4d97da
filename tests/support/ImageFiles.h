#pragma once
// Writers for the small images and text files a test puts in its working folder (missing folders are made), and a
// reader for the PNG files the build's generators write.

#include <cstdint>
#include <string>
#include <vector>

namespace qeltest
{
// An RGBA PNG of pixels 0xAARRGGBB, row by row from the top.
void WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels);
// One colour everywhere.
void WriteSolidPng(const std::string& path, int width, int height, uint32_t color);
void WriteText(const std::string& path, const std::string& text);

// Pixels as R, G, B, A bytes, row by row from the top.
struct RgbaImage
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};
// An empty image (0 x 0) for a file that is missing or not a PNG.
RgbaImage ReadPng(const std::string& path);
} // namespace qeltest
