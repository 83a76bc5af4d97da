#pragma once
// UTF-8 and wide (UTF-32) text inside the window layer.

#include <string>

namespace platform::window::detail
{
// UTF-8 of a wide string; code points that are not characters become U+FFFD.
std::string Utf8FromWide(const std::wstring& text);
// The code points of a UTF-8 string; malformed bytes become U+FFFD.
std::u32string CodePointsFromUtf8(const char* text);
} // namespace platform::window::detail
