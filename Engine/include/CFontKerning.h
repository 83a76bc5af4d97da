#pragma once
// The pen correction between a first character (the key it is filed under) and the one after it.

#include <cstdint>

namespace QEL
{
struct CFontKerning
{
    int32_t second = 0;
    // Pixels added to the pen before the second character.
    int32_t amount = 0;
};
} // namespace QEL
