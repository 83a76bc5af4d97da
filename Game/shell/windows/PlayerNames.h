#pragma once
// How a player's name is shown and what a typed name may hold. Every place that shows a name (the player list,
// the title, the damaged-profile notice, the rename field) shows it through PlainPlayerName, so a name kept from
// an older profile looks the same everywhere and its markup acts nowhere. A typed name holds letters of any
// script the fonts draw, digits, blanks inside it and a few joiners, and fits the title's name box.

#include <string>

namespace QEL
{
class CFont;
}

// The box that the title gives the current player's name: its font (the title screen's name text uses it) and
// its width in design units, the player panel's inner width less a margin.
constexpr const char* kPlayerNameFont = "caption";
constexpr float kPlayerNameBoxWidth = 380.0f;
// A long name shows smaller in the box, down to this scale; a typed name is as long as the box takes so.
constexpr float kPlayerNameSmallestScale = 0.55f;

// The scale at which a name as wide as `width` (in the box's font, unscaled) fits the box: 1 when it fits as it
// is. A name from an older profile may need less than the smallest scale.
float PlayerNameScale(float width);
// Whether a typed name as wide as that may be kept.
bool PlayerNameFits(float width);

// The name without the characters that text markup reads ("^" spans and "<color:" tags), so a name from an
// older profile cannot hide or recolour what surrounds it.
std::wstring PlainPlayerName(const std::wstring& name);
// True for the characters that text markup reads.
bool IsMarkupCharacter(wchar_t character);

// Letters of the Latin, Greek and Cyrillic scripts, digits, the blank and the joiners "-", "'", "." and "_".
bool IsNameCharacter(wchar_t character);
// The name characters that the field's font draws and, when given, the name box's font too: the allowed set of
// a name field. The blank is always among them (text lays blanks out without a glyph).
std::wstring NameCharacters(const QEL::CFont& fieldFont, const QEL::CFont* boxFont);
// The typed name as it is kept: blanks at either end dropped, a run of blanks inside made one.
std::wstring TidyPlayerName(const std::wstring& typed);
