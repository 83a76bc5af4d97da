#pragma once
// Writes a packed font: the page as an 8-bit RGBA PNG and the descriptor in the BMFont XML form.

#include "GlyphRasteriser.h"

#include <string>

namespace fontgen
{
bool WritePage(const RasterisedFont& font, int pageWidth, int pageHeight, const std::string& path, std::string& error);
bool WriteDescriptor(const RasterisedFont& font, int pageWidth, int pageHeight, const std::string& pageFile,
                     const std::string& path, std::string& error);
} // namespace fontgen
