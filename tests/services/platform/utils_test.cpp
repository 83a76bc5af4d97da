/*
 * Checks the text helpers on plain values: splitting, hot spot names, file name parts, number
 * formatting and conversion between UTF-8 and wide strings. The tables pair an input with the
 * result it must give. EXPECT_EQ lets a loop go on after a mismatch, so one run shows all failing
 * rows.
 */
#include "EngineUtils.h"

#include <gtest/gtest.h>

using namespace QEL;

TEST(SplitString, DropsEmptyPieces)
{
    struct Case
    {
        const char* text;
        char separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"  a  b ", ' ', {"a", "b"}},
        {"a", ' ', {"a"}},
        {"", ' ', {}},
        {"   ", ' ', {}},
        {"x,,y,z,", ',', {"x", "y", "z"}},
        {"one two", ',', {"one two"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitString(c.text, c.separator), c.pieces);
    }
}

// Index 4 is both the value of HS_MID and the answer for an unknown name. Matching is exact, so
// "hs_dr" and "HS_DR " give 4, not 8.
TEST(HotSpotNames, MapToTheirIndexAndFallBackToTheMiddle)
{
    struct Case
    {
        const char* name;
        int index;
    } cases[] = {
        {"HS_UL", 0}, {"HS_MU", 1}, {"HS_UR", 2}, {"HS_ML", 3}, {"HS_MID", 4}, {"", 4},
        {"HS_MR", 5}, {"HS_DL", 6}, {"HS_MD", 7}, {"HS_DR", 8}, {"hs_dr", 4}, {"HS_DR ", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetHotSpotByName(c.name), c.index);
    }
}

// Without a dot both functions return the whole name, so "noext" is its own extension; an empty
// extension means a trailing dot.
TEST(FileNameParts, SplitAtTheLastDot)
{
    struct Case
    {
        const char* name;
        const char* stem;
        const char* extension;
    } cases[] = {
        {"a.b.png", "a.b", "png"},
        {"noext", "noext", "noext"},
        {"images/tile.jpg", "images/tile", "jpg"},
        {"trailing.", "trailing", ""},
        {".hidden", "", "hidden"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemoveExtension(c.name), c.stem);
        EXPECT_EQ(GetExtension(c.name), c.extension);
    }
}

TEST(NumberText, FormatsInPlainDecimal)
{
    EXPECT_EQ(ToWString(0), L"0");
    EXPECT_EQ(ToWString(-1234567), L"-1234567");
    // Above the largest 32-bit signed value: passed through such an int it would print as
    // -294967296.
    EXPECT_EQ(ToWString(4000000000u), L"4000000000");
    EXPECT_EQ(ToString(1000000), "1000000");
    EXPECT_EQ(ToString(-5), "-5");
    EXPECT_EQ(ToWString("level 7"), L"level 7");
    EXPECT_EQ(ToWString(static_cast<const char*>(nullptr)), L"");
}

TEST(Utf8, RoundTripsEveryPlane)
{
    const std::wstring texts[] = {L"", L"plain", L"caf\u00e9", L"\u4e2d\u6587", L"\U0001F004 tiles", L"\u00ff\u0100\u07ff\u0800\uffff"};
    for (const std::wstring& text : texts)
        EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
    EXPECT_EQ(WideToUtf8(L"\U0001F004"), "\xF0\x9F\x80\x84");
    EXPECT_EQ(Utf8ToWide("\xE2\x82\xAC"), L"\u20ac");
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters)
{
    // A broken sequence becomes one U+FFFD whatever its length, and a valid byte that cuts it
    // short is kept, as the x after E2 82. The first literal is in two parts because the b would
    // otherwise be read as another hex digit of \xFF.
    struct Case
    {
        std::string bytes;
        std::wstring wide;
    } cases[] = {
        {"a\xFF" "b", L"a\ufffdb"},
        {"\xC3", L"\ufffd"},
        {"\xE2\x82", L"\ufffd"},
        {"\xE2\x82x", L"\ufffdx"},
        {"\xC0\xAF", L"\ufffd"},          // overlong "/"
        {"\xED\xA0\x80", L"\ufffd"},      // a surrogate
        {"\xF4\x90\x80\x80", L"\ufffd"},  // beyond U+10FFFF
        {"\x80z", L"\ufffdz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToWide(c.bytes), c.wide);
    EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xEF\xBF\xBD");
}
