#pragma once
// Conversions between the engine's wide strings (UTF-32 on Linux) and the UTF-8 that scripts hold.

#include <string>
#include <string_view>

namespace platform::script
{
// Strict decoding: overlong forms, surrogates and values past U+10FFFF make it fail (out is left cleared).
bool DecodeUtf8(std::string_view text, std::wstring& out);
bool IsValidUtf8(std::string_view text);
// Code points that cannot be encoded (surrogates, values past U+10FFFF) become U+FFFD.
std::string EncodeUtf8(std::wstring_view text);
} // namespace platform::script
