#pragma once
// Places glyph images on one power-of-two page, in shelves, with a gap that keeps linear filtering from
// reading a neighbour.

#include "GlyphRasteriser.h"

namespace fontgen
{
constexpr int kGlyphGap = 2;

// Sets x and y of every glyph; blank glyphs point at the always transparent texel (0, 0). False when the glyphs
// do not fit a page of maxSide.
bool PackGlyphs(std::vector<GlyphImage>& glyphs, int maxSide, int& pageWidth, int& pageHeight);
} // namespace fontgen
