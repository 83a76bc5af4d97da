/*
 * Converts text between wide strings, UTF-8 and code points without ever failing: what cannot be
 * converted becomes U+FFFD and the rest carries on. Both directions use IsCharacter, so surrogates
 * and values above 0x10FFFF are refused when writing and when reading alike. Nothing is kept
 * between calls.
 */
#include "window/TextConversion.h"

namespace platform::window::detail
{
namespace
{
constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsCharacter(char32_t codePoint) { return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF); }

void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (!IsCharacter(codePoint))
        codePoint = ReplacementCharacter;
    if (codePoint < 0x80)
        out += static_cast<char>(codePoint);
    else if (codePoint < 0x800)
    {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        // The lead byte takes the top four bits and two more bytes take six each: U+20AC gives E2
        // 82 AC.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}
} // namespace

std::string Utf8FromWide(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    // Each wchar_t counts as a whole code point, so a surrogate pair is not joined: either half
    // becomes U+FFFD.
    for (wchar_t character : text)
        AppendUtf8(out, static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(character)));
    return out;
}

std::u32string CodePointsFromUtf8(const char* text)
{
    std::u32string out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes)
    {
        const unsigned char lead = *bytes;
        int length = 0;
        char32_t codePoint = 0;
        if (lead < 0x80)
        {
            length = 1;
            codePoint = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            codePoint = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            codePoint = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            codePoint = lead & 0x07;
        }
        // Length is still 0 for a stray continuation byte or a lead of 0xF8 and above.
        bool valid = length > 0;
        // The terminating zero is no continuation byte, so a sequence cut off by the end of the
        // text stops here before anything beyond it is read.
        for (int index = 1; valid && index < length; ++index)
        {
            if ((bytes[index] & 0xC0) != 0x80)
                valid = false;
            else
                codePoint = (codePoint << 6) | (bytes[index] & 0x3F);
        }
        // Over-long forms would let one character hide behind another's bytes.
        static constexpr char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 AF, for instance, decodes to 0x2F, below the 0x80 that two bytes must reach.
        if (valid && (codePoint < smallest[length] || !IsCharacter(codePoint)))
            valid = false;
        if (!valid)
        {
            out += ReplacementCharacter;
            // Only one byte is skipped, so the next is tried as a lead: E2 41 gives U+FFFD and
            // then "A".
            ++bytes;
            continue;
        }
        out += codePoint;
        bytes += length;
    }
    return out;
}
} // namespace platform::window::detail
