/*
 * Checks the sine table and the lookups built on it. An angle in radians times 10430.378 gives
 * units of which 65536 make a full turn; dropping the low four bits and masking with 0xFFF picks
 * one of 4096 entries. Cosine reads the same table a quarter turn further on. The Bezier test at
 * the end stands apart and needs no table.
 */
#include "MathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace QEL;

namespace
{
class SineTable : public testing::Test
{
  protected:
    void SetUp() override { FillSinTable(); }
};

// The entry an unlimited-width integer angle would select.
float ReferenceSin(float radians)
{
    // The product is formed in float before it is widened, to get the same rounding as the plain
    // conversion.
    const double units = std::trunc(static_cast<double>(radians * 10430.378f));
    // The divisor is a whole number of turns, so the remainder selects the same entry, while 1e30
    // radians would not fit even 64 bits unreduced.
    const int64_t k = static_cast<int64_t>(std::fmod(units, 65536.0 * 1024.0));
    return g_SinTable[(k >> 4) & 0xFFF];
}
} // namespace

TEST_F(SineTable, EntriesFollowTheQuarterTurnAtEntry1024)
{
    EXPECT_EQ(g_SinTable[0], 0.0f);
    EXPECT_FLOAT_EQ(g_SinTable[1024], 1.0f);
    EXPECT_FLOAT_EQ(g_SinTable[3072], -1.0f);
    EXPECT_NEAR(g_SinTable[512], std::sqrt(0.5), 1e-6);
}

TEST_F(SineTable, QuarterTurnReadsSineEntry1024AndCosineEntry2048)
{
    // 16384 >> 4 is entry 1024; cosine adds 0x4000 and reads 32768 >> 4 = 2048.
    EXPECT_EQ(AngleToTableUnits(1.5707964f), 16384);
    EXPECT_EQ(TableSin(1.5707964f), g_SinTable[1024]);
    EXPECT_EQ(TableCos(1.5707964f), g_SinTable[2048]);
    EXPECT_NEAR(TableCos(1.5707964f), 0.0f, 1e-6);
}

TEST_F(SineTable, AnglesWithinRangeReadTheEntriesOfAPlainConversion)
{
    const float angles[] = {0.0f, 0.3f, -0.3f, 3.14159f, -3.14159f, 6.3f, -6.3f, 100.0f, -2000.5f, 150000.0f};
    for (float angle : angles)
    {
        SCOPED_TRACE(angle);
        // 150000 gives about 1.56e9, still inside an int. For -0.3 the units are -3129, shifted to
        // -196 and masked to entry 3900.
        const int k = static_cast<int>(angle * 10430.378f);
        EXPECT_EQ(TableSin(angle), g_SinTable[(k >> 4) & 0xFFF]);
        EXPECT_EQ(TableCos(angle), g_SinTable[((k + 0x4000) >> 4) & 0xFFF]);
    }
    EXPECT_EQ(AngleToTableUnits(0.3f), static_cast<int>(0.3f * 10430.378f));
    EXPECT_EQ(AngleToTableUnits(-3.14159f), static_cast<int>(-3.14159f * 10430.378f));
}

TEST_F(SineTable, HugeAnglesAreReducedInsteadOfOverflowing)
{
    const float angles[] = {1.0e6f, -1.0e6f, 3.0e7f, -4.5e8f, 1.0e30f, -1.0e30f};
    for (float angle : angles)
    {
        SCOPED_TRACE(angle);
        const int units = AngleToTableUnits(angle);
        // The reduced value may be negative but stays within one turn either way.
        EXPECT_GT(units, -65536);
        EXPECT_LT(units, 65536);
        EXPECT_EQ(TableSin(angle), ReferenceSin(angle));
    }
}

TEST_F(SineTable, NonFiniteAnglesReadTheZeroAngle)
{
    const float angles[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float angle : angles)
    {
        EXPECT_EQ(TableSin(angle), g_SinTable[0]);
        EXPECT_EQ(TableCos(angle), g_SinTable[1024]);
    }
}

TEST(QuadraticBezier, EndsAreExactAndTheMiddleFollowsTheCurve)
{
    const Vector start(0.0f, 0.0f, 7.0f), control(1.0f, 2.0f, 0.0f), end(2.0f, 0.0f, 9.0f);
    EXPECT_EQ(GetQuadraticBezierPoint(start, control, end, 0.0f), start);
    EXPECT_EQ(GetQuadraticBezierPoint(start, control, end, 1.0f), end);
    const Vector middle = GetQuadraticBezierPoint(start, control, end, 0.5f);
    EXPECT_FLOAT_EQ(middle.x, 1.0f);
    EXPECT_FLOAT_EQ(middle.y, 1.0f);
    // Only the ends keep their own z; in between it is 0, where the curve formula would give 4.
    EXPECT_EQ(middle.z, 0.0f);
}
