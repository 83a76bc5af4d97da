// The game's own strings file and the fonts the build generates, read as the engine reads them.

#include "services/text/TextFixture.h"

#include "CFontManager.h"
#include "CLocalization.h"
#include "CTextureResource.h"
#include "CXMLResource.h"
#include "EngineUtils.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <pugixml.hpp>

#include <cstdio>
#include <set>
#include <string>

using namespace QEL;

namespace
{
// Checks the shipped strings and the generated fonts by loading them from the built resources
// folder through the engine's own services. The localization and the font manager share the
// fixture's resource manager, and a test calls Load or LoadFonts before it queries either one. One
// test goes round the engine and parses the strings XML directly. The last test joins the two
// sides by looking up the characters of the stored texts among each font's glyphs.
class ShippedText : public testing::Test
{
  protected:
    // Declared first because the localization and the font manager are both constructed from its
    // Resources().
    qeltest::TextFixture m_Fixture{qeltest::BuiltResourcesPath()};
    std::string m_Locale = "en";
    // The locale is supplied by a callback reading m_Locale, so a test switches language by
    // assigning m_Locale and calling Load again.
    CLocalization m_Localization{m_Fixture.Resources(), [this] { return m_Locale; }};
    CFontManager m_Fonts{m_Fixture.Resources()};
};

std::string CodePoint(wchar_t code)
{
    // Sixteen bytes are enough: "U+", at most eight hex digits and the terminator. The em dash
    // comes out as "U+2014".
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}
// The clue numbers' font holds digits, the em dash and the space alone: no shipped text is drawn in it.
constexpr const char* kDigitsFont = "numbers";
// Twelve characters in all. One test takes the length as the least glyph count, another walks the
// string up to its terminator.
constexpr const wchar_t* kDigitsFontCharacters = L"0123456789\u2014 ";
} // namespace

TEST_F(ShippedText, EveryListedFontLoadsWithItsPageAndNoConsoleLine)
{
    // The load happens inside the capture, and the rest of the test relies on the fonts it leaves
    // in m_Fonts.
    EXPECT_EQ(qeltest::ConsoleLinesOf([&] { m_Fonts.LoadFonts("xml/fonts.xml"); }), std::vector<std::string>{});
    // The list is read a second time as plain XML, so the loaded fonts are compared with what was
    // listed. The node handles below point into this document, so it is released only after the
    // loop.
    IResource* list = m_Fixture.Resources().GetResource("xml/fonts.xml");
    const pugi::xml_node fonts = static_cast<CXMLResource*>(list)->GetDocument().child("fonts");
    std::size_t listed = 0;
    for (pugi::xml_node entry : fonts.children("font"))
    {
        ++listed;
        const std::string name = entry.attribute("name").as_string();
        SCOPED_TRACE(name);
        const CFont* font = m_Fonts.GetFont(name);
        ASSERT_NE(font, nullptr);
        // The digits font needs at least 12 glyphs, any other font at least 96.
        if (name == kDigitsFont)
            EXPECT_GE(font->GetCharsCount(), static_cast<int32_t>(std::wcslen(kDigitsFontCharacters)));
        else
            EXPECT_GT(font->GetCharsCount(), 95);
        EXPECT_GT(font->GetLineHeight(), font->GetHalfSize());
        EXPECT_GT(font->GetHalfSize(), 0);
        // The kerning table is nested, first character then second, so its outer size is not the
        // number of pairs. The inner sizes are summed for the comparison.
        std::size_t pairs = 0;
        for (const auto& [first, seconds] : font->GetKerningTable())
            pairs += seconds.size();
        EXPECT_EQ(static_cast<int32_t>(pairs), font->GetKerningsCount());
        // Fatal on failure, since the next line dereferences the glyph of the space, code 32.
        ASSERT_NE(font->FindGlyph(32), nullptr);
        EXPECT_EQ(font->GetSpaceWidth(), font->FindGlyph(32)->xadvance);
        for (const CFontGlyph& glyph : font->GetGlyphs())
        {
            // Glyph coordinates are fractions of the page, so a value outside 0 to 1 would sample
            // beyond it.
            EXPECT_GE(glyph.u1, 0.0f);
            EXPECT_LE(glyph.u2, 1.0f);
            EXPECT_GE(glyph.v1, 0.0f);
            EXPECT_LE(glyph.v2, 1.0f);
        }

        // The page comes through the cache as a real texture of the descriptor's page size.
        auto* page = static_cast<CTextureResource*>(m_Fixture.Resources().GetResource(font->GetTexturePath()));
        auto* descriptor =
            static_cast<CXMLResource*>(m_Fixture.Resources().GetResource(entry.attribute("descPath").as_string()));
        const pugi::xml_node common = descriptor->GetDocument().child("font").child("common");
        // A page that failed to load would still be a texture resource, the fallback, so this is
        // checked apart from the size.
        EXPECT_FALSE(page->IsFallback());
        EXPECT_EQ(page->GetWidth(), common.attribute("scaleW").as_int());
        EXPECT_EQ(page->GetHeight(), common.attribute("scaleH").as_int());
        descriptor->Release();
        page->Release();
    }
    list->Release();
    EXPECT_EQ(listed, m_Fonts.GetFonts().size());
    EXPECT_NE(m_Fonts.GetFont("text"), nullptr);
}

TEST_F(ShippedText, StringsFileHoldsTheEngineTextsInEveryLanguage)
{
    struct Case
    {
        const char* locale;
        const char* key;
        const wchar_t* text;
    } cases[] = {
        {"en", "common_window_title_se", L"Quellmark Puzzles"},
        {"en", "common_default_player_name", L"Player"},
        {"ru", "common_window_title_se", L"Головоломки Quellmark"},
        {"ru", "common_default_player_name", L"Игрок"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.locale) + " " + c.key);
        // Must be set before Load, which is where the new locale is picked up.
        m_Locale = c.locale;
        EXPECT_EQ(qeltest::ConsoleLinesOf([&] { m_Localization.Load("xml/strings.xml"); }), std::vector<std::string>{});
        EXPECT_EQ(m_Localization.GetLocale(), c.locale);
        EXPECT_EQ(m_Localization.GetText(c.key), c.text);
        EXPECT_NE(m_Localization.GetText("common_window_title"), L"default_text");
    }
    // No text is left untranslated or unresolved in any language.
    for (const std::string& language : m_Localization.GetLanguages())
        for (const std::string& key : m_Localization.GetKeys())
        {
            SCOPED_TRACE(language + " " + key);
            // The language is passed explicitly, so texts of both languages are checked whatever
            // locale the last case left behind.
            const std::wstring* text = m_Localization.FindStoredText(language, key);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->find(L"!!!TRANSLATE ME"), std::wstring::npos);
            EXPECT_FALSE(text->empty());
        }
    // Vector equality also fixes the order: "en" comes before "ru".
    EXPECT_EQ(m_Localization.GetLanguages(), (std::vector<std::string>{"en", "ru"}));
}

// A key written twice keeps only one of its rows, so the other's wording is silently lost.
TEST_F(ShippedText, EveryKeyIsWrittenOnce)
{
    // Parsed without CLocalization, because its key table could not show that a row had been
    // repeated.
    pugi::xml_document strings;
    ASSERT_TRUE(strings.load_file(qeltest::BuiltResourcesPath("xml/strings.xml").c_str()));
    std::set<std::string> seen;
    for (pugi::xml_node row : strings.child("texts").child("strings").children("s"))
        EXPECT_TRUE(seen.insert(row.attribute("key").value()).second) << row.attribute("key").value();
    // Guards against an empty pass: if the element names stopped matching, the loop above would
    // run zero times and report nothing.
    EXPECT_GT(seen.size(), 100u);
}

TEST_F(ShippedText, EveryCharacterOfEveryShippedTextHasAGlyphInEveryFont)
{
    m_Fonts.LoadFonts("xml/fonts.xml");
    m_Localization.Load("xml/strings.xml");
    // With no fonts or no keys the loops below would check nothing and still pass, so both are
    // fatal.
    ASSERT_FALSE(m_Fonts.GetFonts().empty());
    ASSERT_FALSE(m_Localization.GetKeys().empty());
    for (const auto& [name, font] : m_Fonts.GetFonts())
    {
        // Gaps are gathered per font, so one failure lists all the missing characters with their
        // language and key.
        std::string missing;
        if (name == kDigitsFont)
        {
            for (const wchar_t* code = kDigitsFontCharacters; *code; ++code)
                if (!font.FindGlyph(static_cast<uint32_t>(*code)))
                    missing += " " + CodePoint(*code);
            EXPECT_EQ(missing, "") << "font " << name << " lacks";
            continue;
        }
        for (const std::string& language : m_Localization.GetLanguages())
            for (const std::string& key : m_Localization.GetKeys())
                for (wchar_t code : *m_Localization.FindStoredText(language, key))
                    // Line breaks are laid out, not drawn.
                    if (code != L'\n' && !font.FindGlyph(static_cast<uint32_t>(code)))
                        missing += " " + CodePoint(code) + " (" + language + " " + key + ")";
        EXPECT_EQ(missing, "") << "font " << name << " lacks";
    }
}
