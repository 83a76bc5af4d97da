#pragma once
// The numbers of both games' level files, read one way: an attribute's text as a 32-bit signed integer.

// Decimal or "0x"/"0X" hexadecimal, leading white space and a minus sign allowed; missing or empty is 0. False
// (and 0) when the text is no number.
bool ParseLevelNumber(const char* text, int& value);
