// The generated bitmap fonts, read as the game reads them: the font list, each BMFont descriptor and its page.

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <png.h>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

namespace
{
// A decoded font page with its PNG header facts. The format and size are filled in before the
// pixel format is judged, so a failed check can still print what it found.
struct Page
{
    // Stays false for a file that is absent, is not a PNG, breaks off early or holds anything but
    // 8-bit RGBA. In each of these cases rgba is empty, so tests assert this flag before they
    // touch pixels.
    bool decoded = false;
    int colorType = -1, bitDepth = 0;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    // Rows lie one after another with four bytes per pixel: on a page 256 wide, pixel (3, 2)
    // starts at byte (2 * 256 + 3) * 4 = 2060. There is no range check, so callers must keep x and
    // y inside the page.
    const unsigned char* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A read cursor over bytes it does not own; the vector has to outlive the decoding.
struct ByteReader
{
    const std::vector<char>* bytes;
    size_t position;
};

// libpng calls this each time it wants more input. png_error does not return but jumps to the
// setjmp in ReadPage, so the copy below never runs past the end of the vector.
void ReadBytes(png_structp png, png_bytep target, png_size_t count)
{
    ByteReader* reader = static_cast<ByteReader*>(png_get_io_ptr(png));
    if (reader->position + count > reader->bytes->size())
        png_error(png, "truncated");
    std::copy_n(reader->bytes->data() + reader->position, count, target);
    reader->position += count;
}

// Loads the whole file into memory first, then lets libpng pull from it through ReadBytes. Failure
// is reported through the decoded flag, not by a return code.
Page ReadPage(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Page page;
    // The length is tested first because png_sig_cmp looks at eight bytes. A file that could not
    // be opened gives an empty vector and leaves here too.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
        return page;
    // Starts at byte 0, not 8: libpng reads the signature itself unless it is told that the bytes
    // were already consumed.
    ByteReader reader{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns zero on the first pass; a later libpng error comes back here with a nonzero
    // value. The result is then a fresh Page, so no half-filled one reaches a test.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return Page{};
    }
    png_set_read_fn(png, &reader, ReadBytes);
    png_read_info(png, info);
    page.width = static_cast<int>(png_get_image_width(png, info));
    page.height = static_cast<int>(png_get_image_height(png, info));
    page.colorType = png_get_color_type(png, info);
    page.bitDepth = png_get_bit_depth(png, info);
    // No libpng conversions are set up, so the rows arrive in the file's own format. Only 8-bit
    // RGBA matches the four bytes per pixel that the buffer and Pixel count on.
    if (page.colorType == PNG_COLOR_TYPE_RGB_ALPHA && page.bitDepth == 8)
    {
        page.rgba.resize(static_cast<size_t>(page.width) * page.height * 4);
        // png_read_image wants one pointer per row; they all point into rgba, so the rows land
        // there directly and need no copy afterwards.
        std::vector<png_bytep> rows(page.height);
        for (int row = 0; row < page.height; ++row)
            rows[row] = &page.rgba[static_cast<size_t>(row) * page.width * 4];
        png_read_image(png, rows.data());
        page.decoded = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return page;
}

// The field order matters: ReadGlyphs fills this by position.
struct Glyph
{
    int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
};

struct Font
{
    std::string name, descPath, texturePath;
};

// An unreadable list gives an empty vector, and loops over it check nothing. The first test below
// is the one that notices, since it requires the font "text" to be listed.
std::vector<Font> ListedFonts()
{
    pugi::xml_document list;
    list.load_file(qeltest::BuiltResourcesPath("xml/fonts.xml").c_str());
    std::vector<Font> fonts;
    for (pugi::xml_node node : list.document_element().children("font"))
        fonts.push_back({node.attribute("name").value(), node.attribute("descPath").value(),
                         node.attribute("texturePath").value()});
    return fonts;
}

// Keyed by character code, so a repeated id overwrites the earlier entry and the map ends up
// smaller than the number of char nodes. The descriptor test uses that to find duplicates.
std::map<unsigned, Glyph> ReadGlyphs(const pugi::xml_node& root)
{
    std::map<unsigned, Glyph> glyphs;
    for (pugi::xml_node c : root.child("chars").children("char"))
        glyphs[c.attribute("id").as_uint()] = {c.attribute("x").as_int(),       c.attribute("y").as_int(),
                                               c.attribute("width").as_int(),   c.attribute("height").as_int(),
                                               c.attribute("xoffset").as_int(), c.attribute("yoffset").as_int(),
                                               c.attribute("xadvance").as_int()};
    return glyphs;
}

// Turns well-formed UTF-8 into code points. For "é", bytes C3 A9, the lead shifted right by 5 is
// 6, so the length is 2; the lead keeps the value 3, and (3 << 6) | 0x29 gives 0xE9.
std::u32string Utf32(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();)
    {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 4;
        // The mask drops the length bits of the lead byte: it is 0x1F for two bytes, 0x0F for
        // three and 0x07 for four.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += code;
        i += length;
    }
    return out;
}

// A power of two has a single bit set, and subtracting one clears it: 256 & 255 is 0, while 384 &
// 383 is 256. Zero would pass that test, hence the separate comparison.
bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// The nonograms clue font holds the digits, the stroke and the space only: the letter checks leave it out.
bool HoldsLetters(const Font& font) { return font.name != "numbers"; }

TEST(GeneratedFonts, TheListNamesEveryFontOfTheRecipeAndTheOverlayFont)
{
    pugi::xml_document recipe;
    ASSERT_TRUE(recipe.load_file(qeltest::SourcePath("tools/fontgen/recipe.xml").c_str()));
    std::set<std::string> made;
    for (pugi::xml_node node : recipe.document_element().children("font"))
        made.insert(node.attribute("name").value());
    std::set<std::string> listed;
    for (const Font& font : ListedFonts())
    {
        // insert reports false in its second member when the name is already in the set, which the
        // set comparison further down could not show.
        EXPECT_TRUE(listed.insert(font.name).second) << "listed twice: " << font.name;
        EXPECT_EQ(font.descPath, "fonts/" + font.name + ".xml");
        EXPECT_EQ(font.texturePath, "fonts/" + font.name + ".png");
    }
    // Compares both ways: a font made but not listed fails, and so does one listed but not in the
    // recipe.
    EXPECT_EQ(listed, made);
    EXPECT_TRUE(listed.count("text")) << "the statistics overlay asks for the font \"text\"";
}

TEST(GeneratedFonts, EachDescriptorHasTheLayoutTheLoaderReads)
{
    for (const Font& font : ListedFonts())
    {
        SCOPED_TRACE(font.name);
        pugi::xml_document descriptor;
        ASSERT_TRUE(descriptor.load_file(qeltest::BuiltResourcesPath(font.descPath).c_str()));
        pugi::xml_node root = descriptor.document_element();
        ASSERT_STREQ(root.name(), "font");
        // The loader takes the page size and line height from the second child, whatever its name.
        pugi::xml_node second = root.first_child().next_sibling();
        EXPECT_STREQ(second.name(), "common");
        EXPECT_GT(second.attribute("scaleW").as_float(), 0.0f);
        EXPECT_GT(second.attribute("scaleH").as_float(), 0.0f);
        EXPECT_GT(second.attribute("lineHeight").as_float(), 0.0f);
        EXPECT_GT(root.child("info").attribute("size").as_int(), 0);

        const int chars = static_cast<int>(
            std::distance(root.child("chars").children("char").begin(), root.child("chars").children("char").end()));
        // The declared count must equal the real number of nodes; the next check then compares
        // that number with the distinct ids.
        EXPECT_EQ(root.child("chars").attribute("count").as_int(), chars);
        EXPECT_EQ(static_cast<int>(ReadGlyphs(root).size()), chars) << "a character is listed twice";
        const int kernings = static_cast<int>(std::distance(root.child("kernings").children("kerning").begin(),
                                                            root.child("kernings").children("kerning").end()));
        EXPECT_EQ(root.child("kernings").attribute("count").as_int(), kernings);
        // Digits are spaced evenly: the numbers font has no kerning pair.
        if (HoldsLetters(font))
        {
            EXPECT_GT(kernings, 0);
        }
    }
}

TEST(GeneratedFonts, EveryFontCoversTheTextsOfBothLanguages)
{
    const std::u32string needed =
        Utf32(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
              "«»—–…№©®°±×÷ÀÉÈÊËÎÏÔÙÛÜÇàéèêëîïôùûüçÄÖßäöüñÑ¡¿"
              "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюяЄІЇєіїЎў");
    for (const Font& font : ListedFonts())
    {
        SCOPED_TRACE(font.name);
        pugi::xml_document descriptor;
        ASSERT_TRUE(descriptor.load_file(qeltest::BuiltResourcesPath(font.descPath).c_str()));
        std::map<unsigned, Glyph> glyphs = ReadGlyphs(descriptor.document_element());
        if (!HoldsLetters(font))
        {
            for (char32_t code : Utf32("0123456789— "))
                EXPECT_TRUE(glyphs.count(code)) << "lacks U+" << std::hex << static_cast<unsigned>(code);
            continue;
        }
        for (char32_t code : needed)
            EXPECT_TRUE(glyphs.count(code)) << "lacks U+" << std::hex << static_cast<unsigned>(code);
        // Covers the Cyrillic range without gaps, including letters that the text above does not
        // spell out.
        for (unsigned code = 0x400; code <= 0x45F; ++code)
            EXPECT_TRUE(glyphs.count(code)) << "lacks U+" << std::hex << code;
        // Asserted before the subscript, which would insert an all-zero glyph for a missing space
        // and hide the real cause.
        ASSERT_TRUE(glyphs.count(32));
        EXPECT_GT(glyphs[32].xadvance, 0) << "the space width comes from the advance of the space";
    }
}

TEST(GeneratedFonts, EachPageIsAnAlphaPngOfThePowerOfTwoSizeTheDescriptorGives)
{
    for (const Font& font : ListedFonts())
    {
        SCOPED_TRACE(font.name);
        Page page = ReadPage(qeltest::BuiltResourcesPath(font.texturePath));
        ASSERT_TRUE(page.decoded) << "colour type " << page.colorType << ", depth " << page.bitDepth;
        EXPECT_TRUE(IsPowerOfTwo(page.width));
        EXPECT_TRUE(IsPowerOfTwo(page.height));
        pugi::xml_document descriptor;
        descriptor.load_file(qeltest::BuiltResourcesPath(font.descPath).c_str());
        pugi::xml_node common = descriptor.document_element().child("common");
        // The descriptor's scale values must be the real page size, because glyph positions in
        // texels are relative to them.
        EXPECT_EQ(common.attribute("scaleW").as_int(), page.width);
        EXPECT_EQ(common.attribute("scaleH").as_int(), page.height);
    }
}

// Each glyph goes through three steps: its rectangle must lie on the page, it must contain visible
// texels, and then its texels are claimed while the ring around them is checked to be clear.
TEST(GeneratedFonts, GlyphsLieOnThePageApartFromEachOtherAndShowInk)
{
    for (const Font& font : ListedFonts())
    {
        SCOPED_TRACE(font.name);
        Page page = ReadPage(qeltest::BuiltResourcesPath(font.texturePath));
        ASSERT_TRUE(page.decoded);
        pugi::xml_document descriptor;
        descriptor.load_file(qeltest::BuiltResourcesPath(font.descPath).c_str());
        std::map<unsigned, Glyph> glyphs = ReadGlyphs(descriptor.document_element());
        // One cell per page texel, holding the code of the glyph that claimed it; 0 means
        // unclaimed.
        std::vector<unsigned> owner(static_cast<size_t>(page.width) * page.height, 0);
        // Space, no-break space and soft hyphen may have no ink. They still have to lie on the
        // page, but skip the ink, overlap and border checks.
        const std::set<unsigned> blankCharacters = {32, 0xA0, 0xAD};
        for (const auto& [code, glyph] : glyphs)
        {
            // These four are assertions rather than expectations because the loops below index the
            // page without a range check.
            ASSERT_GE(glyph.x, 0);
            ASSERT_GE(glyph.y, 0);
            ASSERT_LE(glyph.x + glyph.width, page.width) << "U+" << std::hex << code;
            ASSERT_LE(glyph.y + glyph.height, page.height) << "U+" << std::hex << code;
            int ink = 0;
            for (int y = glyph.y; y < glyph.y + glyph.height; ++y)
                for (int x = glyph.x; x < glyph.x + glyph.width; ++x)
                    ink += page.Pixel(x, y)[3] > 0;
            if (blankCharacters.count(code))
                continue;
            EXPECT_GT(ink, 0) << "U+" << std::hex << code << " is empty";
            // The border texel that linear filtering reads around a glyph must be clear, and no two glyphs share
            // a texel.
            for (int y = std::max(0, glyph.y - 1); y < std::min(page.height, glyph.y + glyph.height + 1); ++y)
                for (int x = std::max(0, glyph.x - 1); x < std::min(page.width, glyph.x + glyph.width + 1); ++x)
                {
                    // The loops walk the rectangle grown by one texel and cut at the page edge.
                    // With x = 10 and width 8 they visit 9 to 18: columns 10 to 17 belong to the
                    // glyph, 9 and 18 to its border.
                    if (x >= glyph.x && x < glyph.x + glyph.width && y >= glyph.y && y < glyph.y + glyph.height)
                    {
                        unsigned& cell = owner[static_cast<size_t>(y) * page.width + x];
                        EXPECT_EQ(cell, 0u) << "U+" << std::hex << code << " overlaps U+" << cell;
                        cell = code;
                    }
                    else
                        EXPECT_EQ(page.Pixel(x, y)[3], 0) << "U+" << std::hex << code << " bleeds at " << x << "," << y;
                }
        }
    }
}

TEST(GeneratedFonts, TheFillIsWhiteSoThatTextWidgetsCanTintIt)
{
    for (const std::string name : {"text", "small", "title"})
    {
        SCOPED_TRACE(name);
        Page page = ReadPage(qeltest::BuiltResourcesPath("fonts/" + name + ".png"));
        ASSERT_TRUE(page.decoded);
        int opaqueWhite = 0, opaqueDark = 0;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
            {
                const unsigned char* p = page.Pixel(x, y);
                // Soft edge texels are left out, so only nearly solid ones decide the colour.
                if (p[3] < 250)
                    continue;
                // Shades between the two limits count for neither side, so a blend of fill and
                // outline does not upset the result.
                opaqueWhite += p[0] == 255 && p[1] == 255 && p[2] == 255;
                opaqueDark += p[0] < 128 && p[1] < 128 && p[2] < 128;
            }
        EXPECT_GT(opaqueWhite, 0);
        if (name == "title")
            EXPECT_GT(opaqueDark, 0) << "the title font has a dark outline";
        else
            EXPECT_EQ(opaqueDark, 0) << "plain fonts are white only";
    }
}

TEST(GeneratedFonts, GlyphsShareOneBaselineAndKernLikeTheFace)
{
    for (const Font& font : ListedFonts())
    {
        if (!HoldsLetters(font))
            continue;
        SCOPED_TRACE(font.name);
        pugi::xml_document descriptor;
        descriptor.load_file(qeltest::BuiltResourcesPath(font.descPath).c_str());
        pugi::xml_node root = descriptor.document_element();
        std::map<unsigned, Glyph> glyphs = ReadGlyphs(root);
        // Offsets grow downwards, so a larger bottom is lower on the line. The letters compared
        // here all have to sit on one baseline, while the tail of p must reach below it.
        auto bottom = [&](char c) { return glyphs[c].yoffset + glyphs[c].height; };
        auto top = [&](char c) { return glyphs[c].yoffset; };
        EXPECT_NEAR(bottom('H'), bottom('x'), 1);
        // Round letters usually dip slightly below the baseline, so o gets one texel more room
        // than x.
        EXPECT_NEAR(bottom('H'), bottom('o'), 2);
        EXPECT_GT(bottom('p'), bottom('x'));
        EXPECT_GT(top('x'), top('H'));
        EXPECT_LE(bottom('p'), root.child("common").attribute("lineHeight").as_int() + 6);
        // The layout draws a glyph at the pen, so no glyph may rely on an offset to the side.
        for (const auto& [code, glyph] : glyphs)
            EXPECT_EQ(glyph.xoffset, 0) << "U+" << std::hex << code;
        EXPECT_GT(glyphs['W'].xadvance, glyphs['i'].xadvance);

        // A pair that is not listed reads as 0 through the subscript, so the checks for a negative
        // amount fail for a missing pair as well.
        std::map<std::pair<unsigned, unsigned>, int> kerning;
        for (pugi::xml_node k : root.child("kernings").children("kerning"))
            kerning[{k.attribute("first").as_uint(), k.attribute("second").as_uint()}] = k.attribute("amount").as_int();
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_LT((kerning[{'A', 'V'}]), 0);
        EXPECT_LT((kerning[{'T', 'o'}]), 0);
    }
}
} // namespace
