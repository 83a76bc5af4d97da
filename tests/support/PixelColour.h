#pragma once
// Pixels read back from a real frame, compared channel by channel within a tolerance.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace qeltest
{
struct Rgb
{
    int r, g, b;
};

// The colour channels of 0xAARRGGBB.
inline Rgb Channels(uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }

inline ::testing::AssertionResult Near(uint32_t actual, Rgb expected, int tolerance)
{
    const Rgb got = Channels(actual);
    if (std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
        std::abs(got.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not near ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}
} // namespace qeltest
