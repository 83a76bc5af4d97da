/*
 * Checks the UTF-8 conversions in both directions: wide text is encoded and decoded back,
 * malformed bytes must be refused by validator and decoder alike, and wide values that have no
 * UTF-8 form are replaced.
 */
#include "script/Utf8.h"

#include <gtest/gtest.h>

namespace
{
using platform::script::DecodeUtf8;
using platform::script::EncodeUtf8;
using platform::script::IsValidUtf8;

TEST(ScriptUtf8, DecodesEveryEncodedLengthAndEncodesBack)
{
    // One character for each sequence length, one to four bytes; the last needs a wchar_t wide
    // enough for U+1F004.
    const std::wstring text = L"a\u00e9\u6f22\U0001F004";
    const std::string encoded = EncodeUtf8(text);
    EXPECT_EQ(encoded, "a\xc3\xa9\xe6\xbc\xa2\xf0\x9f\x80\x84");
    std::wstring decoded;
    ASSERT_TRUE(DecodeUtf8(encoded, decoded));
    EXPECT_EQ(decoded, text);
}

TEST(ScriptUtf8, MalformedInputIsRefused)
{
    const char* cases[] = {
        "\xff",             // never a lead byte
        "\x80",             // continuation without a lead
        "\xc3",             // cut short
        "\xe6\xbc",         // cut short
        "\xc0\xaf",         // overlong "/"
        "\xe0\x80\xaf",     // overlong "/"
        "\xed\xa0\x80",     // a surrogate
        "\xf4\x90\x80\x80", // past U+10FFFF
        "ok\xc3(",          // bad continuation
    };
    for (const char* text : cases)
    {
        // Starts non-empty, so the check below proves that a failed decode clears old contents.
        std::wstring decoded = L"old";
        EXPECT_FALSE(IsValidUtf8(text)) << text;
        EXPECT_FALSE(DecodeUtf8(text, decoded)) << text;
        EXPECT_TRUE(decoded.empty());
    }
}

TEST(ScriptUtf8, UnencodableCodePointsBecomeReplacementCharacters)
{
    const std::wstring text{L'x', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)};
    EXPECT_EQ(EncodeUtf8(text), "x\xef\xbf\xbd\xef\xbf\xbd");
    // The explicit length keeps the bytes after the embedded NUL; a plain literal would stop after
    // three.
    EXPECT_TRUE(IsValidUtf8(std::string("nul\0inside", 10)));
}
} // namespace
