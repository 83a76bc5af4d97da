/*
 * Turns small descriptors written by the tests into fonts and checks the glyph table, metrics,
 * texture coordinates, kerning and replacement of fonts. Descriptor builds the XML, LoadOne writes
 * it with a page picture and a list of one font, and the font manager reads the list and hands
 * back the font to be examined. All loads of a test go through one manager and one resource cache.
 * A test that rewrites a file under the same path therefore has to release unused resources before
 * it loads again.
 */
#include "services/text/TextFixture.h"
#include "support/ImageFiles.h"

#include "CFontManager.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace QEL;

namespace
{
// The chars argument starts inside the opening tag: the caller passes the count attribute, the
// closing bracket and then the char elements, as in "count='1'><char id='65'/>". This lets a case
// declare a count that differs from the number of elements.
std::string Descriptor(const std::string& info, const std::string& common, const std::string& chars,
                       const std::string& kernings = "")
{
    // The page element names a picture that does not exist. The tests expect the path from the
    // font list instead, so a font that took its texture from here would be noticed.
    return "<?xml version='1.0'?><font><info face='Test' " + info + "/><common " + common +
           "/><pages><page id='0' file='elsewhere.png'/></pages><chars " + chars + "</chars><kernings>" + kernings +
           "</kernings></font>";
}

// Fonts written into the test's own data folder, each listed under its name.
class Fonts : public testing::Test
{
  protected:
    // The font belongs to m_Fonts. Each call loads a font named "one" again, so a test is done
    // with the reference before it calls this a second time.
    const CFont& LoadOne(const std::string& descriptor)
    {
        m_Fixture.Write("fonts/one.xml", descriptor);
        // The picture is 8 by 8 whatever page size the descriptor declares; the coordinates follow
        // scaleW and scaleH, not the picture.
        qeltest::WriteSolidPng(m_Fixture.Folder() + "fonts/one.png", 8, 8, 0xFFFFFFFF);
        m_Fixture.Write("xml/fonts.xml",
                        "<fonts><font name='one' descPath='fonts/one.xml' texturePath='fonts/one.png'/></fonts>");
        m_Fonts.LoadFonts("xml/fonts.xml");
        const CFont* font = m_Fonts.GetFont("one");
        // A fatal ASSERT needs a function that returns void, so this one can only record the
        // failure.
        EXPECT_NE(font, nullptr);
        return *font;
    }

    // Keeps the order of the glyph table, so comparing the result also checks the sorting.
    std::vector<uint16_t> Codes(const CFont& font)
    {
        std::vector<uint16_t> codes;
        for (const CFontGlyph& glyph : font.GetGlyphs())
            codes.push_back(glyph.code);
        return codes;
    }

    // Declared before m_Fonts, whose initialiser takes the resource manager out of it; it is also
    // destroyed after it.
    qeltest::TextFixture m_Fixture{(std::filesystem::current_path() / "data").string()};
    CFontManager m_Fonts{m_Fixture.Resources()};
};
} // namespace

// Each case loads one descriptor and checks the sorted glyph table, the space width, the half size
// and the console line. The char elements that are present decide the table, and the declared
// count only leads to a message when it disagrees.
TEST_F(Fonts, DescriptorTablesAndMetrics)
{
    // The fractional line height is on purpose: 23.9 has to come out as 23, cut and not rounded.
    const std::string common = "lineHeight='23.9' scaleW='64' scaleH='64'";
    struct Case
    {
        const char* name;
        std::string info;
        std::string chars;
        // In rising order whatever the order in the file, and cut to 16 bits: 0x10041 keeps 0x41,
        // which is 65.
        std::vector<uint16_t> codes;
        std::vector<int32_t> advances; // in table order
        // The xadvance of the glyph with code 32, or 8 if the font has none.
        int32_t spaceWidth;
        // Half the size in whole numbers, rounded down: 25 gives 12, 7 gives 3, and 0x20 is 32 and
        // gives 16.
        int32_t halfSize;
        std::string consoleLine = "";
    } cases[] = {
        {"chars out of code order are sorted",
         "size='20'",
         "count='3'><char id='67' xadvance='3'/><char id='65' xadvance='1'/><char id='66' xadvance='2'/>",
         {65, 66, 67},
         {1, 2, 3},
         8,
         10},
        {"a space glyph sets the space width",
         "size='25'",
         "count='2'><char id='65' xadvance='9'/><char id='32' xadvance='5'/>",
         {32, 65},
         {5, 9},
         5,
         12},
        {"without a space glyph it is 8", "size='7'", "count='1'><char id='65' xadvance='9'/>", {65}, {9}, 8, 3},
        {"hexadecimal numbers",
         "size='0x20'",
         "count='0x2'><char id='0x42' xadvance='0x10'/><char id='0x20' xadvance='0xA'/>",
         {32, 66},
         {10, 16},
         10,
         16},
        {"codes are cut to 16 bits", "size='20'", "count='1'><char id='0x10041' xadvance='4'/>", {65}, {4}, 8, 10},
        {"a negative count",
         "size='20'",
         "count='-5'><char id='66' xadvance='2'/><char id='65' xadvance='1'/>",
         {65, 66},
         {1, 2},
         8,
         10,
         "ERROR: Font descriptor declares -5 chars but has 2 - fonts/one.xml"},
        {"a huge count",
         "size='20'",
         "count='2000000000'><char id='65' xadvance='1'/>",
         {65},
         {1},
         8,
         10,
         "ERROR: Font descriptor declares 2000000000 chars but has 1 - fonts/one.xml"},
        {"more chars than counted",
         "size='20'",
         "count='1'><char id='65' xadvance='1'/><char id='66' xadvance='2'/><char id='67' xadvance='3'/>",
         {65, 66, 67},
         {1, 2, 3},
         8,
         10,
         "ERROR: Font descriptor declares 1 chars but has 3 - fonts/one.xml"},
        // Nothing of it can be drawn: it is told as unreadable, and with no other font it stays as it is.
        {"no chars at all",
         "size='21'",
         "count='0'>",
         {},
         {},
         8,
         10,
         "ERROR: Font not readable, and no other font to draw its texts with - fonts/one.xml"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A pointer carries the font out of the lambda, since a reference could not be set there.
        const CFont* loaded = nullptr;
        const std::vector<std::string> lines =
            qeltest::ConsoleLinesOf([&] { loaded = &LoadOne(Descriptor(c.info, common, c.chars)); });
        const CFont& font = *loaded;
        EXPECT_EQ(Codes(font), c.codes);
        // Counts the glyphs that were read, not the declared number: a count of -5 with two
        // elements gives 2.
        EXPECT_EQ(font.GetCharsCount(), static_cast<int32_t>(c.codes.size()));
        for (std::size_t i = 0; i < font.GetGlyphs().size(); ++i)
        {
            // The index is the place after sorting. In the first case the char 67 comes first in
            // the file but has index 2.
            EXPECT_EQ(font.GetGlyphs()[i].index, static_cast<int32_t>(i));
            EXPECT_EQ(font.GetGlyphs()[i].xadvance, c.advances[i]);
            // Compares addresses: the lookup must return the entry of the table itself, not a
            // copy.
            EXPECT_EQ(font.FindGlyph(c.codes[i]), &font.GetGlyphs()[i]);
        }
        EXPECT_EQ(font.GetSpaceWidth(), c.spaceWidth);
        EXPECT_EQ(font.GetHalfSize(), c.halfSize);
        EXPECT_EQ(font.GetLineHeight(), 23);
        EXPECT_EQ(font.GetTexturePath(), "fonts/one.png");
        EXPECT_EQ(lines, c.consoleLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.consoleLine});
        // Every case writes fonts/one.xml anew, so the descriptor just read has to leave the cache
        // first.
        m_Fixture.Resources().ReleaseUnused();
    }
}

TEST_F(Fonts, GlyphRectanglesBecomeTextureCoordinatesOfThePage)
{
    const CFont& font =
        LoadOne(Descriptor("size='20'", "lineHeight='22' scaleW='64' scaleH='128' letter_spacing='1.5'",
                           "count='1'><char id='65' x='16' y='32' width='8' height='16' xoffset='-1' yoffset='0x3' "
                           "xadvance='9'/>"));
    const CFontGlyph* glyph = font.FindGlyph(65);
    ASSERT_NE(glyph, nullptr);
    // The edges are pixels divided by the page size: u1 is 16 / 64 = 0.25 and v1 is 32 / 128 =
    // 0.25, then u2 is (16 + 8) / 64 = 0.375 and v2 is (32 + 16) / 128 = 0.375. The unequal sides
    // of the page would reveal a mix-up of scaleW and scaleH.
    EXPECT_FLOAT_EQ(glyph->u1, 0.25f);
    EXPECT_FLOAT_EQ(glyph->v1, 0.25f);
    EXPECT_FLOAT_EQ(glyph->u2, 0.375f);
    EXPECT_FLOAT_EQ(glyph->v2, 0.375f);
    // Width and height stay in pixels, unlike the coordinates.
    EXPECT_EQ(glyph->width, 8.0f);
    EXPECT_EQ(glyph->height, 16.0f);
    EXPECT_EQ(glyph->xoffset, -1);
    EXPECT_EQ(glyph->yoffset, 3);
    EXPECT_EQ(font.GetLetterSpacing(), 1.5f);
    EXPECT_EQ(font.FindGlyph(66), nullptr);
    // The code asked for is not cut to 16 bits, although codes in a descriptor are. Otherwise this
    // lookup would find the glyph 65.
    EXPECT_EQ(font.FindGlyph(65 + 0x10000), nullptr);
}

TEST_F(Fonts, KerningPairsAreFiledUnderTheFirstCharacterInFileOrder)
{
    // A font without chars is enough here, because the kerning table is kept even when there is no
    // glyph to draw.
    const CFont& font = LoadOne(Descriptor("size='20'", "lineHeight='22' scaleW='64' scaleH='64'", "count='0'>",
                                           "<kerning first='65' second='86' amount='-2'/>"
                                           "<kerning first='65' second='0x54' amount='-1'/>"
                                           "<kerning first='76' second='84' amount='-3'/>"));
    const auto& table = font.GetKerningTable();
    // Stops the test before at() could throw on a missing key.
    ASSERT_EQ(table.count(65), 1u);
    ASSERT_EQ(table.at(65).size(), 2u);
    EXPECT_EQ(table.at(65)[0].second, 86);
    EXPECT_EQ(table.at(65)[0].amount, -2);
    // The second pair was written as 0x54, which is 84. It stays behind 86, so pairs are not
    // sorted by their second code as glyphs are.
    EXPECT_EQ(table.at(65)[1].second, 84);
    EXPECT_EQ(font.GetKerning(65, 86), -2);
    EXPECT_EQ(font.GetKerning(76, 84), -3);
    // A pair counts in one direction only, and a pair that is not listed gives 0 even if its first
    // character has other pairs.
    EXPECT_EQ(font.GetKerning(86, 65), 0);
    EXPECT_EQ(font.GetKerning(65, 65), 0);
}

// Loads two fonts named "text" and one whose descriptor does not exist. The different sizes, 10
// and 30, and the different glyphs, 65 and 66, tell which descriptor each resulting font came
// from.
TEST_F(Fonts, LaterFontOfTheSameNameReplacesTheEarlierAndAFontWithoutItsDescriptorDrawsWithTheFirstWholeFont)
{
    m_Fixture.Write("fonts/a.xml",
                    Descriptor("size='10'", "lineHeight='11' scaleW='8' scaleH='8'", "count='1'><char id='65'/>"));
    m_Fixture.Write("fonts/b.xml",
                    Descriptor("size='30'", "lineHeight='33' scaleW='8' scaleH='8'", "count='1'><char id='66'/>"));
    m_Fixture.Write("xml/fonts.xml", "<fonts>"
                                     "<font name='text' descPath='fonts/a.xml' texturePath='fonts/a.png'/>"
                                     "<font name='text' descPath='fonts/b.xml' texturePath='fonts/b.png'/>"
                                     "<font name='gone' descPath='fonts/gone.xml' texturePath='fonts/gone.png'/>"
                                     "</fonts>");
    for (const char* page : {"fonts/a.png", "fonts/b.png"})
        qeltest::WriteSolidPng(m_Fixture.Folder() + page, 8, 8, 0xFFFFFFFF);
    EXPECT_EQ(qeltest::ConsoleLinesOf([&] { m_Fonts.LoadFonts("xml/fonts.xml"); }),
              (std::vector<std::string>{"ERROR: No such file - fonts/gone.xml",
                                        "ERROR: Font not readable, its texts drawn with the font \"text\" - "
                                        "fonts/gone.xml"}));
    // Returns the descriptor paths of the fonts drawn with another one and clears the list, so the
    // second call has nothing left to tell.
    EXPECT_EQ(m_Fonts.TakeUntoldReplacedFonts(), std::vector<std::string>{"fonts/gone.xml"});
    EXPECT_TRUE(m_Fonts.TakeUntoldReplacedFonts().empty()) << "told once";
    // Three entries in the list give two fonts, since both entries named "text" share one place.
    ASSERT_EQ(m_Fonts.GetFonts().size(), 2u);
    const CFont* text = m_Fonts.GetFont("text");
    ASSERT_NE(text, nullptr);
    // Half of 30, so the later descriptor is in use.
    EXPECT_EQ(text->GetHalfSize(), 15);
    EXPECT_EQ(text->GetTexturePath(), "fonts/b.png");
    EXPECT_NE(text->FindGlyph(66), nullptr);
    // The earlier font is replaced as a whole; its glyphs are not merged into the new one.
    EXPECT_EQ(text->FindGlyph(65), nullptr);
    const CFont* gone = m_Fonts.GetFont("gone");
    ASSERT_NE(gone, nullptr);
    // The missing font has the glyphs and the page of the font that stands in for it, yet is still
    // found under its own name.
    EXPECT_NE(gone->FindGlyph(66), nullptr);
    EXPECT_EQ(gone->GetTexturePath(), "fonts/b.png");
    // Font names are matched with their case.
    EXPECT_EQ(m_Fonts.GetFont("Text"), nullptr);
    // The list and the descriptors are given back.
    m_Fixture.Resources().ReleaseUnused();
    // Unused resources have just been dropped, so a file that is still cached would mean that the
    // manager had kept its hold on it.
    EXPECT_FALSE(m_Fixture.Resources().IsCached("xml/fonts.xml"));
    EXPECT_FALSE(m_Fixture.Resources().IsCached("fonts/b.xml"));
}

TEST_F(Fonts, CopiesKeepEveryTable)
{
    const CFont& font = LoadOne(Descriptor("size='20'", "lineHeight='22' scaleW='8' scaleH='8' letter_spacing='2'",
                                           "count='2'><char id='66'/><char id='32' xadvance='4'/>",
                                           "<kerning first='66' second='32' amount='1'/>"));
    const CFont copy = font;
    EXPECT_EQ(copy.GetGlyphs().size(), 2u);
    EXPECT_EQ(copy.GetCharsCount(), 2);
    EXPECT_EQ(copy.GetKerning(66, 32), 1);
    EXPECT_EQ(copy.GetSpaceWidth(), 4);
    EXPECT_EQ(copy.GetLetterSpacing(), 2.0f);
    EXPECT_EQ(copy.GetTexturePath(), "fonts/one.png");
}
