#pragma once
// Writers for the small images and text files a test puts in its working folder; missing folders are made.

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
} // namespace qeltest
