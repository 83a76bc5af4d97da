/*
 * Builds the save folder, sets the mouse cursor, and cuts up or converts text. The functions share
 * no state, and bad input is answered with a fallback value instead of an error. GetSaveDirectory
 * works in UTF-8 while it creates folders and passes the finished path through Utf8ToWide.
 * Utf8ToWide and WideToUtf8 undo each other for valid text; what they can't convert becomes the
 * replacement character.
 */
#include "EngineUtils.h"

#include "window/Cursor.h"

#include "window/SystemPaths.h"

#include <filesystem>
#include <sstream>

namespace QEL
{
namespace
{
// Creates one level only, so the parent must exist already. The error code keeps a failure from
// throwing and is then dropped.
void CreateFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directory(path, error);
}

constexpr wchar_t kReplacementCharacter = 0xFFFD;
} // namespace

// Appends the non-empty names in the order publisher, company, product: "P", "" and "G" give <data
// folder>/P/G/. The fallback folder serves only when all three are empty. The path comes back even
// if a folder could not be created, and ends in a slash so that callers can append a file name
// directly.
std::wstring GetSaveDirectory(const std::string& company, const std::string& product, const std::string& publisher,
                              const std::string& fallbackFolder)
{
    std::string path = platform::window::GetAppDataPath();
    // A fresh account may not have its data folder yet.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    bool named = false;
    for (const std::string* name : {&publisher, &company, &product})
    {
        if (name->empty())
            continue;
        path += "/" + *name;
        // Created at each step, because CreateFolder can't make two missing levels at once.
        CreateFolder(path);
        named = true;
    }
    if (!named)
    {
        path += "/" + fallbackFolder;
        CreateFolder(path);
    }
    return Utf8ToWide(path + "/");
}

void ShowSystemCursor() { platform::window::SetArrowCursor(); }

void HideSystemCursor() { platform::window::SetGameCursor(); }

// Empty pieces are dropped, so "a,,b," gives "a" and "b"; a piece's index therefore doesn't tell
// which field it was.
std::vector<std::string> SplitString(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char character : text)
    {
        if (character != separator)
        {
            piece += character;
            continue;
        }
        if (!piece.empty())
            pieces.push_back(piece);
        piece.clear();
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

int GetHotSpotByName(const std::string& name)
{
    // The position in this table is the value returned, so the order must stay. An unknown name
    // gives 4, the same as "HS_MID".
    static const char* const kNames[] = {"HS_UL", "HS_MU", "HS_UR", "HS_ML", "HS_MID",
                                         "HS_MR", "HS_DL", "HS_MD", "HS_DR"};
    for (int index = 0; index < 9; ++index)
        if (name == kNames[index])
            return index;
    return 4;
}

std::string RemoveExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Text without a dot comes back whole, while "name." gives an empty string.
std::string GetExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::wstring ToWString(int value)
{
    std::wostringstream stream;
    stream << value;
    return stream.str();
}

std::wstring ToWString(unsigned int value)
{
    std::wostringstream stream;
    stream << value;
    return stream.str();
}

std::wstring ToWString(const char* text)
{
    std::wstring wide;
    if (!text)
        return wide;
    // Each byte becomes one character of the same value, with no UTF-8 decoding. The step through
    // unsigned char keeps bytes from 0x80 up from turning negative where char is signed.
    for (const char* character = text; *character; ++character)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*character));
    return wide;
}

std::string ToString(int value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring wide;
    // Each pass below uses at least one byte and adds one character, so this is always enough.
    wide.reserve(text.size());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80)
        {
            wide += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t codePoint = 0;
        // The smallest value that needs this many bytes. It rejects overlong forms: C0 80 decodes
        // to 0, which is below 0x80.
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0)
            length = 2, codePoint = lead & 0x1F, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, codePoint = lead & 0x0F, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, codePoint = lead & 0x07, minimum = 0x10000;
        if (length == 0)
        {
            wide += kReplacementCharacter;
            ++i;
            continue;
        }
        // Counts the lead byte too. The loop stops at the first byte that is no continuation, so a
        // cut-off sequence gives one replacement character and the next character is still read.
        int taken = 1;
        while (taken < length && i + taken < size &&
               (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80)
        {
            // Six bits from each continuation byte: D0 90 starts as 0x10 and becomes 0x400 | 0x10
            // = 0x410.
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        const bool complete = taken == length;
        const bool valid = complete && codePoint >= minimum && codePoint <= 0x10FFFF &&
                           !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
        wide += valid ? static_cast<wchar_t>(codePoint) : kReplacementCharacter;
        i += static_cast<size_t>(taken);
    }
    return wide;
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t character : text)
    {
        char32_t codePoint = static_cast<char32_t>(character);
        // Surrogates have no UTF-8 form, so each one is replaced singly, even when two stand as a
        // pair.
        if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            codePoint = kReplacementCharacter;
        if (codePoint < 0x80)
            narrow += static_cast<char>(codePoint);
        else if (codePoint < 0x800)
        {
            // 0x410 gives 0xC0 | 0x10 = D0, then 0x80 | 0x10 = 90.
            narrow += static_cast<char>(0xC0 | (codePoint >> 6));
            narrow += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else if (codePoint < 0x10000)
        {
            narrow += static_cast<char>(0xE0 | (codePoint >> 12));
            narrow += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            narrow += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else
        {
            narrow += static_cast<char>(0xF0 | (codePoint >> 18));
            narrow += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            narrow += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            narrow += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }
    return narrow;
}
} // namespace QEL
