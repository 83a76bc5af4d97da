#pragma once
// The engine's small free helpers: the save folder, the system cursor, splitting, hot-spot names, file-name
// parts, number-to-text and UTF-8 / wide conversions. Wide strings hold UTF-32 code points.

#include <string>
#include <vector>

namespace QEL
{
// The user's application-data folder + "/publisher" (when not empty) + "/company/product/", creating each
// folder on the way; the names are UTF-8. An empty company or product is left out like the publisher; with all
// three empty the folder is the fallback folder (the game's name, handed in by the game), never the data folder
// itself, which other programs share.
std::wstring GetSaveDirectory(const std::string& company, const std::string& product, const std::string& publisher,
                              const std::string& fallbackFolder);

// Shows the system arrow cursor.
void ShowSystemCursor();
// SetCursor with the game's cursor: the system shows the image the game handed it (CCursorWidget), else none and
// the game draws its own.
void HideSystemCursor();

// The pieces between separators; empty pieces (doubled, leading or trailing separators) never appear.
std::vector<std::string> SplitString(const std::string& text, char separator);

// "HS_UL" 0, "HS_MU" 1, "HS_UR" 2, "HS_ML" 3, "HS_MID" or empty 4, "HS_MR" 5, "HS_DL" 6, "HS_MD" 7, "HS_DR" 8;
// case-sensitive, anything else 4.
int GetHotSpotByName(const std::string& name);

// The text before / after the last "."; the whole name when it has none.
std::string RemoveExtension(const std::string& name);
std::string GetExtension(const std::string& name);

std::wstring ToWString(int value);
std::wstring ToWString(unsigned int value);
// Each byte widened on its own (for ASCII text; use Utf8ToWide for UTF-8). Null gives an empty string.
std::wstring ToWString(const char* text);
std::string ToString(int value);

// Malformed UTF-8 sequences become U+FFFD; so do code points that UTF-8 cannot carry when encoding.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
} // namespace QEL
