#pragma once
// The numbers of both games' levels: an attribute's text of their level files read as a 32-bit signed integer,
// and the one number a level goes by on the screen.

#include <string>

// Decimal or "0x"/"0X" hexadecimal, leading white space and a minus sign allowed; missing or empty is 0. False
// (and 0) when the text is no number.
bool ParseLevelNumber(const char* text, int& value);

// The configuration's `levels_in_pack`; 20, with a console line, when it is not positive.
int ConfiguredLevelsInPack();

// A level's number as the level lists show it, counted across the packs: (pack - 1) x `levels_in_pack` + level,
// so pack 6 level 20 is 120 with 20 levels a pack.
int LevelNumberAcrossPacks(int pack, int level);

// A level caption's template filled: its first "%s" the pack, its first "%v" the level's number across packs.
std::wstring FillLevelCaption(const std::wstring& pattern, int pack, int level);
