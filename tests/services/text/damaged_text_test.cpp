// Damaged strings files, font lists and font descriptors: each gives a clear console line and no crash, and
// the reader keeps what it can.

#include "services/text/TextFixture.h"
#include "support/ImageFiles.h"

#include "CFontManager.h"
#include "CLocalization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace QEL;

namespace
{
// Works in a data folder below the working directory, which both tests empty before each case, so
// nothing of value may be kept there.
class DamagedText : public testing::Test
{
  protected:
    qeltest::TextFixture m_Fixture{(std::filesystem::current_path() / "data").string()};
};

// The opening of a workbook whose second row names the languages. ss:Index='3' puts "en" in the
// third column, so a text row has to bring its English text to column 3 to be found. The table
// stays open for the rows of a case, and WorkbookTail closes it.
const std::string WorkbookHead = "<Workbook xmlns:ss='urn:schemas-microsoft-com:office:spreadsheet'><Worksheet><Table>"
                                 "<Row><Cell><Data>Key</Data></Cell></Row>"
                                 "<Row><Cell ss:Index='3'><Data>en</Data></Cell></Row>";
const std::string WorkbookTail = "</Table></Worksheet></Workbook>";
} // namespace

// Loads one strings file per case with the locale "en" and checks four things that must agree: the
// exact console lines, the text of "greeting", the result of Load and IsUnreadable.
TEST_F(DamagedText, StringsFiles)
{
    struct Case
    {
        const char* name;
        const char* path;
        // A std::string, not a char pointer, because one case holds zero bytes and gives its
        // length of 12 explicitly; a C string would end at the first zero.
        std::string contents; // nothing is written when empty
        // The whole expected output in order. An empty list means that the load must stay silent,
        // as for workbooks with odd cell indexes, which are still readable.
        std::vector<std::string> lines;
        // The key itself where the file gave no texts at all: key names can be read, "default_text" cannot.
        const wchar_t* greeting;
    } cases[] = {
        {"cut short",
         "xml/strings.xml",
         "<texts version='QEV'><strings><s key='greeting' en='Hello'",
         {"ERROR: Damaged file - xml/strings.xml"},
         L"greeting"},
        {"not XML",
         "xml/strings.xml",
         std::string("\x89PNG\r\n\x1a\n\0\0\0", 12),
         {"ERROR: Damaged file - xml/strings.xml"},
         L"greeting"},
        {"missing", "xml/strings.xml", "", {"ERROR: No such file - xml/strings.xml"}, L"greeting"},
        {"not an XML path",
         "xml/strings.txt",
         "<texts version='QEV'/>",
         {"ERROR: Resouce type don't registered - xml/strings.txt", "Error: no such file - xml/strings.txt"},
         L"greeting"},
        {"keyed form without strings",
         "xml/strings.xml",
         "<texts version='QEV'><languages/></texts>",
         {"ERROR: Strings file without strings - xml/strings.xml"},
         L"greeting"},
        {"keyed form without languages",
         "xml/strings.xml",
         "<texts version='QEV'><strings><s key='greeting' en='Hello'/></strings></texts>",
         {"ERROR: Strings file without languages - xml/strings.xml"},
         L"greeting"},
        {"workbook without a languages row",
         "xml/strings.xml",
         "<Workbook><Worksheet><Table><Row/><Row/><Row><Cell><Data>greeting</Data></Cell></Row></Table></Worksheet>"
         "</Workbook>",
         {"ERROR: Strings file without languages - xml/strings.xml"},
         L"greeting"},
        {"another document",
         "xml/strings.xml",
         "<elements><element id='a'/></elements>",
         {"ERROR: Strings file without a worksheet table - xml/strings.xml"},
         L"greeting"},
        {"workbook without a table",
         "xml/strings.xml",
         "<Workbook><Worksheet/></Workbook>",
         {"ERROR: Strings file without a worksheet table - xml/strings.xml"},
         L"greeting"},
        {"cells far to the right",
         "xml/strings.xml",
         WorkbookHead +
             "<Row><Cell><Data>greeting</Data></Cell><Cell ss:Index='2147483647'><Data>far</Data></Cell>"
             "<Cell ss:MergeAcross='2147483647'><Data>farther</Data></Cell><Cell><Data>beyond</Data></Cell></Row>" +
             WorkbookTail,
         {},
         L"!no_text!"},
        {"indexes that go backwards or below 1",
         "xml/strings.xml",
         WorkbookHead +
             "<Row><Cell><Data>greeting</Data></Cell><Cell ss:Index='-4'/><Cell ss:Index='0'><Data>Hello</Data>"
             "</Cell><Cell ss:Index='1'><Data>wrong</Data></Cell></Row>" +
             WorkbookTail,
         {},
         L"Hello"},
        {"cells without data",
         "xml/strings.xml",
         WorkbookHead + "<Row><Cell><Data>greeting</Data></Cell><Cell/><Cell/></Row><Row/><Row><Cell/></Row>" +
             WorkbookTail,
         {},
         L"!no_text!"},
        {"a reference to nothing",
         "xml/strings.xml",
         "<texts version='QEV'><languages><language name='en'/></languages><strings>"
         "<s key='greeting' en='#'/></strings></texts>",
         {},
         L"default_text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Most cases use the same path, so the file of the case before has to go; otherwise the
        // "missing" case would find one.
        std::filesystem::remove_all(m_Fixture.Folder());
        if (!c.contents.empty())
            m_Fixture.Write(c.path, c.contents);
        // A new object for each case, so no text or unreadable mark is carried over from the one
        // before.
        CLocalization localization(m_Fixture.Resources(), [] { return std::string("en"); });
        bool read = false;
        EXPECT_EQ(qeltest::ConsoleLinesOf([&] { read = localization.Load(c.path); }), c.lines);
        // In the case with backward indexes "greeting" takes column 1, and the cells with the
        // indexes -4 and 0 have to count on to columns 2 and 3 for "Hello" to land under "en". The
        // later cell with index 1 must not overwrite anything. With the index 2147483647 nothing
        // lands in column 3, which gives "!no_text!".
        EXPECT_EQ(localization.GetText("greeting"), c.greeting);
        // The expected result follows from the expected text: getting the key back means nothing
        // was read, while "Hello", "!no_text!" and "default_text" all come from a file that was
        // read. The std::wstring makes this a comparison of contents, not of pointers.
        EXPECT_EQ(read, std::wstring(c.greeting) != L"greeting");
        EXPECT_EQ(localization.IsUnreadable(), !read);
        // The next case writes other contents under the same path. Without this the cache could
        // hand out the document of this case again.
        m_Fixture.Resources().ReleaseUnused();
    }
}

// Loads a font list with one font per case and checks the console lines, the number of glyphs that
// survive and that no texture coordinate becomes infinite or NaN.
TEST_F(DamagedText, FontListsAndDescriptors)
{
    // The sound list, for the cases where the damage is in the descriptor.
    const std::string list = "<fonts><font name='f' descPath='fonts/f.xml' texturePath='fonts/f.png'/></fonts>";
    // One sound glyph, which shows that a font without a page size still keeps its glyphs and is
    // not reported as unreadable.
    const std::string goodChars = "<chars count='1'><char id='65' x='4' width='4' height='4' xadvance='5'/></chars>";
    struct Case
    {
        const char* name;
        std::string fontList;
        std::string descriptor; // nothing is written when empty
        std::vector<std::string> lines;
        // Zero stands both for a font without glyphs and for no font of that name, since the check
        // below counts a null font as 0.
        std::size_t glyphs;
    } cases[] = {
        {"list cut short",
         "<fonts><font name='f' descPath='fonts/f.xml'",
         "",
         {"ERROR: Damaged file - xml/fonts.xml"},
         0},
        {"list without fonts",
         "<fonts><face name='f'/></fonts>",
         "",
         {"ERROR: Font list without fonts - xml/fonts.xml"},
         0},
        {"descriptor path without a kind",
         "<fonts><font name='f' descPath='fonts/f' texturePath='fonts/f.png'/></fonts>",
         "",
         {"ERROR: Resouce type don't registered - fonts/f", "ERROR: Font not readable, and no other font to draw its texts with - fonts/f"},
         0},
        {"descriptor cut short",
         list,
         "<font><info size='20'/><common scaleW='8' scaleH='8'/><chars count='1'><char",
         {"ERROR: Damaged file - fonts/f.xml", "ERROR: Font not readable, and no other font to draw its texts with - fonts/f.xml"},
         0},
        {"descriptor of another kind",
         list,
         "<atlas><image id='1'/></atlas>",
         {"ERROR: Font descriptor without a font element - fonts/f.xml", "ERROR: Font not readable, and no other font to draw its texts with - fonts/f.xml"},
         0},
        {"descriptor without a page size",
         list,
         "<font><info size='20'/><common lineHeight='22'/>" + goodChars + "</font>",
         {"ERROR: Font descriptor without scaleW and scaleH - fonts/f.xml"},
         1},
        {"descriptor with wild numbers",
         list,
         "<font><info size='99999999999'/><common lineHeight='1e30' scaleW='nan' scaleH='-0'/>"
         "<chars count='1'><char id='-1' x='1e39' width='inf' xadvance='-99999999999'/></chars>"
         "<kernings count='-1'><kerning first='1e10' second='x' amount='99999999999'/></kernings></font>",
         {"ERROR: Font descriptor without scaleW and scaleH - fonts/f.xml",
          "ERROR: Font descriptor with metrics out of range, clamped - fonts/f.xml"},
         1},
        {"descriptor with only a root",
         list,
         "<font/>",
         {"ERROR: Font descriptor without scaleW and scaleH - fonts/f.xml", "ERROR: Font not readable, and no other font to draw its texts with - fonts/f.xml"},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_Fixture.Folder());
        // The list is written in every case, damaged or not, so a missing list is not among the
        // things tested here.
        m_Fixture.Write("xml/fonts.xml", c.fontList);
        // Cases with an empty descriptor fail at the list or at the path without an extension,
        // before a descriptor's contents could matter.
        if (!c.descriptor.empty())
            m_Fixture.Write("fonts/f.xml", c.descriptor);
        // The page is whole: only the descriptor is damaged.
        qeltest::WriteSolidPng(m_Fixture.Folder() + "fonts/f.png", 8, 8, 0xFFFFFFFF);
        // A manager that has no fonts yet, so no font from an earlier case can stand in for the
        // damaged one; the expected lines say "no other font" for this reason.
        CFontManager fonts(m_Fixture.Resources());
        // The order counts: first comes the line about the fault in the file, then, if no glyph
        // could be read, the line that the font has no replacement. A descriptor that lacks only
        // its page size keeps its glyph and gets the first line alone.
        EXPECT_EQ(qeltest::ConsoleLinesOf([&] { fonts.LoadFonts("xml/fonts.xml"); }), c.lines);
        const CFont* font = fonts.GetFont("f");
        EXPECT_EQ(font ? font->GetGlyphs().size() : 0u, c.glyphs);
        if (font)
            for (const CFontGlyph& glyph : font->GetGlyphs())
            {
                // Texture coordinates are glyph pixels divided by the page size, so a missing
                // size, "nan" or "-0" could give infinity or NaN here. The wild case also has
                // x='1e39', beyond the largest float of about 3.4e38, and an infinite width.
                EXPECT_TRUE(std::isfinite(glyph.u1) && std::isfinite(glyph.u2));
                EXPECT_TRUE(std::isfinite(glyph.v1) && std::isfinite(glyph.v2));
            }
        // Gives up the cached list and descriptor, as the next case writes new ones under the same
        // names.
        m_Fixture.Resources().ReleaseUnused();
    }
}
