#pragma once
// Pieces the hand-written image decoders (BMP, DDS) share: little-endian reads, the error answer, and bit-field
// channels scaled to a byte.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::gfx::decoders
{
inline uint16_t Read16(const uint8_t* at) { return uint16_t(at[0] | (at[1] << 8)); }

inline uint32_t Read32(const uint8_t* at)
{
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

// Keeps the message for the caller (when it asks for one) and answers false.
inline bool Fail(std::string* error, const char* message)
{
    if (error != nullptr)
        *error = message;
    return false;
}

// The value of a bit field scaled to 0..255; an empty mask gives 0.
inline uint8_t FieldValue(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const uint32_t value = (pixel & mask) >> shift;
    const uint32_t most = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return uint8_t((uint64_t(value) * 255 + most / 2) / most);
}
} // namespace platform::gfx::decoders
