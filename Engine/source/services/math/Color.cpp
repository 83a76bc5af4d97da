/*
 * Parses colours from text and packs them into 32 bits, with alpha in the top byte, then red,
 * green and blue. Color accepts the # form or four decimal numbers separated by spaces, alpha
 * first; FloatColor accepts only the numbers and keeps them as floats until GetPackedColor. Text
 * in the wrong form is reported on the console and sets no component.
 */
#include "Color.h"

#include "ConsoleOutput.h"
#include "EngineUtils.h"
#include "FloatColor.h"

#include <cstdlib>

namespace QEL
{
namespace
{
int HexDigitValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// "#AARRGGBB" into the four bytes; false unless eight hexadecimal digits follow the "#" (the rest is ignored).
bool ParseHexColor(const std::string& text, unsigned bytes[4])
{
    if (text.size() < 9)
        return false;
    for (int pair = 0; pair < 4; ++pair)
    {
        // Pair 0 reads characters 1 and 2, just after the #; FF gives 15 * 16 + 15 = 255.
        const int high = HexDigitValue(text[1 + pair * 2]);
        const int low = HexDigitValue(text[2 + pair * 2]);
        // Earlier pairs are already stored at this point, so bytes is complete only when the
        // result is true.
        if (high < 0 || low < 0)
            return false;
        bytes[pair] = static_cast<unsigned>(high * 16 + low);
    }
    return true;
}

// atoi without its undefined overflow: the same value for every number an int holds, clamped beyond.
int ParseDecimal(const std::string& text)
{
    // A piece without a leading number gives 0 and is not reported as an error.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > 2147483647LL)
        return 2147483647;
    if (value < -2147483647LL - 1)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

void ReportWrongElementCount(const std::string& text)
{
    ConsoleLog("Error: color must contain 4 elements! - " + text);
}

// Within the int range the truncated value; beyond it (or NaN) 0, where a plain conversion is undefined.
uint32_t TruncateComponent(float value)
{
    // The test is negated so that NaN, which fails both comparisons, ends up here too.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    // The step through int32_t keeps negative values defined: -1.5 becomes -1 and then 0xFFFFFFFF.
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}
} // namespace

Color::Color(const std::string& text)
{
    if (!text.empty() && text[0] == '#')
    {
        unsigned bytes[4];
        if (ParseHexColor(text, bytes))
            SetColor(bytes[0], bytes[1], bytes[2], bytes[3]);
        else
            ConsoleLog("Error: color must be # and 8 hexadecimal digits! - " + text);
        return;
    }
    const std::vector<std::string> pieces = SplitString(text, ' ');
    if (pieces.size() != 4)
    {
        ReportWrongElementCount(text);
        return;
    }
    SetColor(static_cast<unsigned>(ParseDecimal(pieces[0])), static_cast<unsigned>(ParseDecimal(pieces[1])),
             static_cast<unsigned>(ParseDecimal(pieces[2])), static_cast<unsigned>(ParseDecimal(pieces[3])));
}

void Color::SetColor(unsigned alpha, unsigned red, unsigned green, unsigned blue)
{
    // Only the low eight bits of each component count, so 256 becomes 0 and -1 becomes 255.
    m_Packed = ((alpha & 0xFFu) << 24) | ((red & 0xFFu) << 16) | ((green & 0xFFu) << 8) | (blue & 0xFFu);
}

FloatColor::FloatColor(const std::string& text)
{
    const std::vector<std::string> pieces = SplitString(text, ' ');
    if (pieces.size() != 4)
    {
        ReportWrongElementCount(text);
        return;
    }
    a = static_cast<float>(ParseDecimal(pieces[0]));
    r = static_cast<float>(ParseDecimal(pieces[1]));
    g = static_cast<float>(ParseDecimal(pieces[2]));
    b = static_cast<float>(ParseDecimal(pieces[3]));
}

void FloatColor::SetColor(float alpha, float red, float green, float blue)
{
    a = alpha;
    r = red;
    g = green;
    b = blue;
}

uint32_t FloatColor::GetPackedColor() const
{
    const uint32_t red = TruncateComponent(r), green = TruncateComponent(g), blue = TruncateComponent(b);
    const uint32_t alpha = TruncateComponent(a);
    // Nothing is masked here, unlike in Color::SetColor: a component above 255 carries into its
    // neighbour, so a green of 256 adds 1 to red.
    return ((red + alpha * 256u) * 256u + green) * 256u + blue;
}
} // namespace QEL
