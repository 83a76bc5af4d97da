/*
 * Converts between UTF-8 bytes and wide strings one code point at a time. Decoding and validation
 * both loop over ReadCodePoint, so they accept exactly the same input; it moves the position only
 * on success, and either loop ends at the first malformed sequence. Encoding has no failure
 * result: it puts a replacement character where a value cannot be encoded.
 */
#include "script/Utf8.h"

namespace platform::script
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point at text[pos], advancing pos; false on a malformed sequence.
bool ReadCodePoint(std::string_view text, std::size_t& pos, char32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    int length = 0;
    char32_t value = 0;
    // The least value that needs this many bytes. Anything below it is an overlong form, such as
    // C0 80, which decodes to 0 but is under 0x80.
    char32_t smallest = 0;
    if (lead < 0x80)
    {
        codePoint = lead;
        ++pos;
        return true;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    }
    else
    {
        // Continuation bytes (80 to BF) and bytes from F8 upwards cannot start a sequence.
        return false;
    }
    // Keeps the loop below from reading past the end when the text stops in mid-sequence.
    if (pos + length > text.size())
        return false;
    for (int i = 1; i < length; ++i)
    {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return false;
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    codePoint = value;
    pos += length;
    return true;
}
} // namespace

bool DecodeUtf8(std::string_view text, std::wstring& out)
{
    out.clear();
    std::size_t pos = 0;
    while (pos < text.size())
    {
        char32_t codePoint = 0;
        if (!ReadCodePoint(text, pos, codePoint))
        {
            out.clear();
            return false;
        }
        out.push_back(static_cast<wchar_t>(codePoint));
    }
    return true;
}

bool IsValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    char32_t codePoint = 0;
    while (pos < text.size())
    {
        if (!ReadCodePoint(text, pos, codePoint))
            return false;
    }
    return true;
}

std::string EncodeUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const wchar_t character : text)
    {
        // Where wchar_t is signed, a negative value becomes a huge one here and is caught by the
        // upper limit.
        auto value = static_cast<char32_t>(character);
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            value = kReplacement;
        if (value < 0x80)
        {
            out.push_back(static_cast<char>(value));
        }
        else if (value < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (value >> 6)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
        else if (value < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (value >> 12)));
            out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (value >> 18)));
            out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    }
    return out;
}
} // namespace platform::script
