/*
 * Lays a packed font out as one page image in memory and saves it, then describes the same page as
 * text that a layout engine can read. Both functions take glyph positions as the packer left them,
 * so packing has to come first, and both need the same page size or the descriptor's scale will
 * not match the image. The descriptor names the page only by the file name it is given.
 */
#include "FontWriter.h"

#include <cstdio>
#include <fstream>
#include <png.h>
#include <sstream>

namespace fontgen
{
namespace
{
// Works byte by byte; the four escaped characters are ASCII, so multi-byte UTF-8 sequences pass
// through whole. R&D becomes R&amp;D. Apostrophes can stay because the attributes here are
// delimited by double quotes.
std::string EscapeAttribute(const std::string& text)
{
    std::string escaped;
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
} // namespace

bool WritePage(const RasterisedFont& font, int pageWidth, int pageHeight, const std::string& path, std::string& error)
{
    std::vector<png_byte> pixels(static_cast<size_t>(pageWidth) * pageHeight * 4);
    // Gaps between glyphs stay at alpha 0 but carry the clear colour, since a linear filter mixes
    // in the colour of transparent neighbours too.
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = font.clearColor[0];
        pixels[i + 1] = font.clearColor[1];
        pixels[i + 2] = font.clearColor[2];
        pixels[i + 3] = 0;
    }
    for (const GlyphImage& glyph : font.glyphs)
    {
        // A blank glyph claims a size of 1 x 1 but has an empty rgba, so copying it would read
        // past the vector.
        if (glyph.blank)
            continue;
        for (int row = 0; row < glyph.height; ++row)
        {
            const std::uint8_t* source = &glyph.rgba[static_cast<size_t>(row) * glyph.width * 4];
            // On a page 64 wide, a glyph at (2, 2) starts at byte (2 * 64 + 2) * 4 = 520.
            png_byte* target = &pixels[(static_cast<size_t>(glyph.y + row) * pageWidth + glyph.x) * 4];
            std::copy(source, source + glyph.width * 4, target);
        }
    }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A libpng error in a later call jumps back to this test with a nonzero value, so this one
    // branch cleans up after failed creation and failed writing alike. The null checks come first
    // because png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "libpng failed on " + path;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, pageWidth, pageHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < pageHeight; ++row)
        png_write_row(png, &pixels[static_cast<size_t>(row) * pageWidth * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool WriteDescriptor(const RasterisedFont& font, int pageWidth, int pageHeight, const std::string& pageFile,
                     const std::string& path, std::string& error)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<font>\n";
    // The spacing is written out by hand and equals kGlyphGap; change the two together.
    out << "  <info face=\"" << EscapeAttribute(font.faceName) << "\" size=\"" << font.size
        << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\""
        << " padding=\"0,0,0,0\" spacing=\"" << 2 << "," << 2 << "\" outline=\"0\"/>\n";
    out << "  <common lineHeight=\"" << font.lineHeight << "\" base=\"" << font.base << "\" scaleW=\"" << pageWidth
        << "\" scaleH=\"" << pageHeight << "\" pages=\"1\" packed=\"0\"/>\n";
    out << "  <pages>\n    <page id=\"0\" file=\"" << EscapeAttribute(pageFile) << "\"/>\n  </pages>\n";
    out << "  <chars count=\"" << font.glyphs.size() << "\">\n";
    for (const GlyphImage& glyph : font.glyphs)
        out << "    <char id=\"" << static_cast<unsigned>(glyph.code) << "\" x=\"" << glyph.x << "\" y=\"" << glyph.y
            << "\" width=\"" << glyph.width << "\" height=\"" << glyph.height << "\" xoffset=\"0\" yoffset=\""
            << glyph.yoffset << "\" xadvance=\"" << glyph.xadvance << "\" page=\"0\" chnl=\"15\"/>\n";
    out << "  </chars>\n";
    out << "  <kernings count=\"" << font.kernings.size() << "\">\n";
    for (const KerningPair& pair : font.kernings)
        out << "    <kerning first=\"" << static_cast<unsigned>(pair.first) << "\" second=\""
            << static_cast<unsigned>(pair.second) << "\" amount=\"" << pair.amount << "\"/>\n";
    out << "  </kernings>\n</font>\n";

    std::ofstream file(path, std::ios::binary);
    file << out.str();
    // Flushing here brings a write error out while it can still be reported; a failed open also
    // ends in this branch.
    if (!file.flush())
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
} // namespace fontgen
