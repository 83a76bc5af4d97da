/*
 * Builds a small bitmap font on disk and loads it through the application's own font manager. The
 * glyph and kerning tables become a font description, a plain texture is written beside it, and a
 * one-entry font list ties the two together. Loading comes last, since it starts from that list.
 */
#include "support/TestFont.h"

#include "support/ImageFiles.h"

#include "CFontManager.h"
#include "CGameApplication.h"

#include <string>

namespace qeltest
{
QEL::CFont* LoadTestFont(QEL::CGameApplication& application, const std::vector<TestGlyph>& glyphs,
                         const std::vector<TestKerning>& kernings)
{
    std::string chars;
    int index = 0;
    for (const TestGlyph& glyph : glyphs)
    {
        // Index 13 lands at x 10, y 18. Twelve columns take 120 of the 128 pixels and seven rows
        // take 126, so 84 glyphs fit the texture.
        const int x = (index % 12) * 10;
        const int y = (index / 12) * 18;
        chars += "<char id='" + std::to_string(glyph.code) + "' x='" + std::to_string(x) + "' y='" +
                 std::to_string(y) + "' width='" + std::to_string(glyph.width) + "' height='" +
                 std::to_string(glyph.height) + "' xoffset='0' yoffset='" + std::to_string(glyph.yoffset) +
                 "' xadvance='" + std::to_string(glyph.xadvance) + "'/>";
        ++index;
    }
    std::string kerningList;
    // Without pairs the description has no kernings element at all, rather than one with a zero
    // count.
    if (!kernings.empty())
    {
        kerningList = "<kernings count='" + std::to_string(kernings.size()) + "'>";
        for (const TestKerning& kerning : kernings)
            kerningList += "<kerning first='" + std::to_string(kerning.first) + "' second='" +
                           std::to_string(kerning.second) + "' amount='" + std::to_string(kerning.amount) + "'/>";
        kerningList += "</kernings>";
    }
    WriteText("fonts/test.xml", "<font><info size='20'/><common lineHeight='22' scaleW='128' scaleH='128'/>"
                                "<pages/><chars count='" +
                                    std::to_string(glyphs.size()) + "'>" + chars + "</chars>" + kerningList +
                                    "</font>");
    WriteSolidPng("fonts/test.png", 128, 128, 0xFFFFFFFFu);
    // The name here must match the one asked of GetFont below.
    WriteText("xml/fonts.xml", "<fonts><font name='test' descPath='fonts/test.xml' texturePath='fonts/test.png'/>"
                               "</fonts>");
    application.GetFontManager().LoadFonts("xml/fonts.xml");
    return application.GetFontManager().GetFont("test");
}
} // namespace qeltest
