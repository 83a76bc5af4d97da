#pragma once
// Renders a font's characters with FreeType into RGBA glyph images (white fill over an optional outline and drop
// shadow, straight alpha) with the metrics the text layout needs, and reads the font's kerning pairs.

#include "Recipe.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen
{
struct GlyphImage
{
    char32_t code = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4
    bool blank = false;             // nothing to draw (spaces); drawn from a transparent texel
    int yoffset = 0;                // line top to image top
    int xadvance = 0;               // pen advance; the image is drawn at the pen, so no x offset is needed
    int x = 0, y = 0;               // position on the page, set by the packer
};

struct KerningPair
{
    char32_t first = 0, second = 0;
    int amount = 0;
};

struct RasterisedFont
{
    std::string faceName;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    std::vector<GlyphImage> glyphs; // in code order
    std::vector<KerningPair> kernings;
    std::vector<char32_t> missing; // characters the face lacks
    // Straight-alpha colour given to transparent texels, so that linear filtering adds no fringe of another colour.
    std::uint8_t clearColor[3] = {255, 255, 255};
};

bool RasteriseFont(const FontRecipe& recipe, RasterisedFont& font, std::string& error);
} // namespace fontgen
