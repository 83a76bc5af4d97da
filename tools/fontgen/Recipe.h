#pragma once
// The committed list of fonts to make: faces, sizes, effects and the characters each font covers.

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen
{
struct RgbColor
{
    float r = 0.0f, g = 0.0f, b = 0.0f; // 0 to 1
};

struct FontRecipe
{
    std::string name;     // the name text widgets find the font by; also the output file stem
    std::string facePath; // TrueType file
    std::string facePackage; // the Debian package that installs facePath
    int pixelSize = 20;
    float outlineWidth = 0.0f; // pixels; 0 for none
    RgbColor outlineColor;
    int shadowX = 0, shadowY = 0; // offset in pixels; both 0 for none
    float shadowOpacity = 0.0f;
    RgbColor shadowColor;
    std::vector<char32_t> characters; // sorted, unique
};

struct Recipe
{
    std::vector<FontRecipe> fonts;
};

// Reads the recipe; false with a message in error when it is missing or malformed.
bool LoadRecipe(const std::string& path, Recipe& recipe, std::string& error);

// Decodes UTF-8 into code points; malformed bytes are skipped.
std::vector<char32_t> DecodeUtf8(const std::string& text);
} // namespace fontgen
