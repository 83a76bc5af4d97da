#include "PagePacker.h"

#include <algorithm>
#include <numeric>

namespace fontgen
{
namespace
{
bool TryPack(std::vector<GlyphImage>& glyphs, const std::vector<size_t>& order, int width, int height)
{
    int x = kGlyphGap, y = kGlyphGap, shelfHeight = 0;
    for (size_t index : order)
    {
        GlyphImage& glyph = glyphs[index];
        if (x + glyph.width + kGlyphGap > width)
        {
            x = kGlyphGap;
            y += shelfHeight + kGlyphGap;
            shelfHeight = 0;
        }
        if (x + glyph.width + kGlyphGap > width || y + glyph.height + kGlyphGap > height)
            return false;
        glyph.x = x;
        glyph.y = y;
        x += glyph.width + kGlyphGap;
        shelfHeight = std::max(shelfHeight, glyph.height);
    }
    return true;
}
} // namespace

bool PackGlyphs(std::vector<GlyphImage>& glyphs, int maxSide, int& pageWidth, int& pageHeight)
{
    std::vector<size_t> order;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        if (glyphs[i].blank)
            glyphs[i].x = glyphs[i].y = 0;
        else
            order.push_back(i);
    }
    // Tallest first keeps the shelves full; ties by code keep the page the same from run to run.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return glyphs[a].height > glyphs[b].height; });
    for (int side = 64; side <= maxSide; side *= 2)
    {
        // A page twice as wide as high before the next square one.
        if (side / 2 >= 64 && TryPack(glyphs, order, side, side / 2))
        {
            pageWidth = side;
            pageHeight = side / 2;
            return true;
        }
        if (TryPack(glyphs, order, side, side))
        {
            pageWidth = pageHeight = side;
            return true;
        }
    }
    return false;
}
} // namespace fontgen
