#include "PlayerNames.h"

#include "CFont.h"
#include "CFontGlyph.h"

#include <string_view>

namespace
{
// "^" opens and closes hidden spans, "<" opens colour tags.
constexpr std::wstring_view kMarkupCharacters = L"^<";
// What joins the parts of a name: "Wolkenstein-Berg", "O'Neill", "St. John", "anna_b".
constexpr std::wstring_view kNameJoiners = L" -'._";

bool IsBetween(wchar_t character, wchar_t first, wchar_t last) { return character >= first && character <= last; }

// By Unicode block rather than the C library's classification, which knows only ASCII in the "C" locale.
bool IsLetter(wchar_t c)
{
    return IsBetween(c, L'a', L'z') || IsBetween(c, L'A', L'Z') ||
           // Latin-1 letters, without the multiplication and division signs.
           (IsBetween(c, L'\u00C0', L'\u00FF') && c != L'\u00D7' && c != L'\u00F7') ||
           // Latin Extended-A and B.
           IsBetween(c, L'\u0100', L'\u024F') ||
           // Greek letters, without the ano teleia.
           (IsBetween(c, L'\u0386', L'\u03FF') && c != L'\u0387') ||
           // Cyrillic letters, without the signs and combining marks between them.
           IsBetween(c, L'\u0400', L'\u0481') || IsBetween(c, L'\u048A', L'\u052F');
}
} // namespace

bool IsMarkupCharacter(wchar_t character) { return kMarkupCharacters.find(character) != std::wstring_view::npos; }

std::wstring PlainPlayerName(const std::wstring& name)
{
    std::wstring kept;
    for (wchar_t character : name)
        if (!IsMarkupCharacter(character))
            kept += character;
    return kept;
}

bool IsNameCharacter(wchar_t character)
{
    return IsLetter(character) || IsBetween(character, L'0', L'9') ||
           kNameJoiners.find(character) != std::wstring_view::npos;
}

std::wstring NameCharacters(const QEL::CFont& fieldFont, const QEL::CFont* boxFont)
{
    std::wstring allowed = L" ";
    for (const QEL::CFontGlyph& glyph : fieldFont.GetGlyphs())
    {
        const auto character = static_cast<wchar_t>(glyph.code);
        if (character != L' ' && IsNameCharacter(character) && (!boxFont || boxFont->FindGlyph(glyph.code)))
            allowed += character;
    }
    return allowed;
}

std::wstring TidyPlayerName(const std::wstring& typed)
{
    std::wstring tidy;
    for (wchar_t character : typed)
    {
        if (character == L' ' && (tidy.empty() || tidy.back() == L' '))
            continue;
        tidy += character;
    }
    if (!tidy.empty() && tidy.back() == L' ')
        tidy.pop_back();
    return tidy;
}

float PlayerNameScale(float width) { return width > kPlayerNameBoxWidth ? kPlayerNameBoxWidth / width : 1.0f; }

bool PlayerNameFits(float width) { return width * kPlayerNameSmallestScale <= kPlayerNameBoxWidth; }
