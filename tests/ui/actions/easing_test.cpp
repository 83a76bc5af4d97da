/*
 * Checks the easing curves as plain functions of time, start value, change and duration: their
 * ends, middles, direction and overshoot, and the lookup from a type number to a curve. One list
 * of curves and one list of ranges feed the broad tests, with a tolerance that depends on how the
 * curve is computed. The sine and elastic curves read a global table, which has to be filled
 * before they are called, so the fixture fills it around each test.
 */
#include "Easing.h"
#include "MathUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace QEL;
using namespace QEL::veltrum::helpers;

namespace
{
class EasingCurves : public testing::Test
{
  protected:
    void SetUp() override { FillSinTable(); }
    // One test overwrites a table entry. Filling the table again here keeps that change from
    // reaching other tests even if the test stops early.
    void TearDown() override { FillSinTable(); }
};

struct Curve
{
    // The number that GetEasingFunction takes. The list has no entry for 12, so a curve's place in
    // the list is not its type.
    int type;
    EasingFunction function;
    const char* name;
    // Whether the curve reads the sine table, whose 4096 steps a turn bound its precision.
    bool usesTable;
};

const std::vector<Curve>& AllCurves()
{
    // Built at the first call and shared by all tests; the reference stays valid until the program
    // ends.
    static const std::vector<Curve> curves = {
        {0, Ease_Linear, "Linear", false},          {1, Ease_QuadIn, "QuadIn", false},
        {2, Ease_QuadOut, "QuadOut", false},        {3, Ease_QuadInOut, "QuadInOut", false},
        {4, Ease_QuadOutIn, "QuadOutIn", false},    {5, Ease_CubicIn, "CubicIn", false},
        {6, Ease_CubicOut, "CubicOut", false},      {7, Ease_CubicInOut, "CubicInOut", false},
        {8, Ease_CubicOutIn, "CubicOutIn", false},  {9, Ease_ElasticIn, "ElasticIn", true},
        {10, Ease_ElasticOut, "ElasticOut", true},  {11, Ease_ElasticInOut, "ElasticInOut", true},
        {13, Ease_CircIn, "CircIn", false},         {14, Ease_CircOut, "CircOut", false},
        {15, Ease_CircInOut, "CircInOut", false},   {16, Ease_CircOutIn, "CircOutIn", false},
        {17, Ease_SineIn, "SineIn", true},          {18, Ease_SineOut, "SineOut", true},
        {19, Ease_SineOutIn, "SineOutIn", true},    {20, Ease_SineInOut, "SineInOut", true},
    };
    return curves;
}

struct Range
{
    // A curve gives b at time 0 and b + c at time d. c is the change and not the end value, so a
    // fall has a negative c.
    float b, c, d;
};

// The ranges cover a rise, a fall and durations other than 1, which show up a curve that forgets
// to divide by d.
const Range kRanges[] = {{0.0f, 1.0f, 1.0f}, {10.0f, -4.0f, 0.5f}, {-3.0f, 250.0f, 2.5f}, {255.0f, -255.0f, 0.2f},
                         {0.4f, 0.6f, 0.2f}};

float Tolerance(const Curve& curve, float change)
{
    const float precision = curve.usesTable ? 2.0e-3f : 2.0e-6f;
    // The error grows with the change: a table curve with c = 250 may be off by 0.002 * 250 = 0.5.
    // For changes below 1 the limit stays at the bare precision, because the error of b does not
    // shrink with c.
    return precision * std::max(1.0f, std::fabs(change));
}
} // namespace

TEST_F(EasingCurves, EveryCurveStartsAtTheStartValueAndEndsAtTheEndValue)
{
    for (const Curve& curve : AllCurves())
        for (const Range& range : kRanges)
        {
            SCOPED_TRACE(std::string(curve.name) + " b=" + std::to_string(range.b) + " c=" +
                         std::to_string(range.c) + " d=" + std::to_string(range.d));
            EXPECT_NEAR(curve.function(0.0f, range.b, range.c, range.d), range.b, Tolerance(curve, range.c));
            EXPECT_NEAR(curve.function(range.d, range.b, range.c, range.d), range.b + range.c,
                        Tolerance(curve, range.c));
        }
}

TEST_F(EasingCurves, MidpointsFollowEachCurvesShape)
{
    // Each curve's value at t = d/2 as a fraction of the change.
    const float quarterTurnSine = std::sqrt(0.5f);
    // The sine curves are half way through a quarter turn here, at 45 degrees, where sine and
    // cosine are both sqrt(0.5), about 0.707. The circle curves use sqrt(1 - 0.5 * 0.5) =
    // sqrt(0.75).
    const std::vector<std::pair<EasingFunction, float>> midpoints = {
        {Ease_Linear, 0.5f},
        {Ease_QuadIn, 0.25f},
        {Ease_QuadOut, 0.75f},
        {Ease_QuadInOut, 0.5f},
        {Ease_QuadOutIn, 0.5f},
        {Ease_CubicIn, 0.125f},
        {Ease_CubicOut, 0.875f},
        {Ease_CubicInOut, 0.5f},
        {Ease_CubicOutIn, 0.5f},
        // sin(-23/6 pi) = 1/2 and sin(17/6 pi) = 1/2, damped by 2^-5.
        {Ease_ElasticIn, -1.0f / 64.0f},
        {Ease_ElasticOut, 1.0f + 1.0f / 64.0f},
        {Ease_ElasticInOut, 0.5f},
        {Ease_CircIn, 1.0f - std::sqrt(0.75f)},
        {Ease_CircOut, std::sqrt(0.75f)},
        {Ease_CircInOut, 0.5f},
        {Ease_CircOutIn, 0.5f},
        {Ease_SineIn, 1.0f - quarterTurnSine},
        {Ease_SineOut, quarterTurnSine},
        {Ease_SineOutIn, 0.5f},
        {Ease_SineInOut, 0.5f},
    };
    for (const Range& range : kRanges)
        for (std::size_t i = 0; i < midpoints.size(); ++i)
        {
            SCOPED_TRACE("curve " + std::to_string(i) + " c=" + std::to_string(range.c));
            // For b = 10 and c = -4, QuadIn is expected at 10 - 4 * 0.25 = 9.
            const float expected = range.b + midpoints[i].second * range.c;
            // The list mixes table curves with exact ones, so the wider table tolerance holds for
            // all of them.
            EXPECT_NEAR(midpoints[i].first(range.d / 2.0f, range.b, range.c, range.d), expected,
                        2.0e-3f * std::max(1.0f, std::fabs(range.c)));
        }
}

TEST_F(EasingCurves, OutInCurvesTakeTheSecondHalfExactlyAtTheMiddle)
{
    // At t = d/2 the second branch gives b + c/2 with no rounding of the first branch's formula.
    for (EasingFunction curve : {Ease_QuadOutIn, Ease_CubicOutIn, Ease_CircOutIn})
        EXPECT_EQ(curve(1.0f, 3.0f, 8.0f, 2.0f), 7.0f);
    // The sine version reads its value from the table, so it is compared with a small tolerance
    // and not exactly.
    EXPECT_NEAR(Ease_SineOutIn(1.0f, 3.0f, 8.0f, 2.0f), 7.0f, 1.0e-5f);
}

TEST_F(EasingCurves, CurvesRiseMonotonicallyWhereTheyDoNotOvershoot)
{
    for (const Curve& curve : AllCurves())
    {
        // The elastic curves swing past both ends, so they fall as well as rise.
        if (curve.type >= EasingType_ElasticIn && curve.type <= EasingType_ElasticInOut)
            continue;
        SCOPED_TRACE(curve.name);
        float previous = curve.function(0.0f, 0.0f, 100.0f, 1.0f);
        for (int step = 1; step <= 100; ++step)
        {
            const float value = curve.function(step / 100.0f, 0.0f, 100.0f, 1.0f);
            // The slack of 0.001 on a range of 100 allows for rounding between neighbouring steps.
            EXPECT_GE(value, previous - 1.0e-3f) << "step " << step;
            previous = value;
        }
    }
}

TEST_F(EasingCurves, ElasticInAndOutStayAtTheStartWithoutChange)
{
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 1.0f})
    {
        // Without a change both return the start value exactly, with no trace of a swing.
        // ElasticInOut does not share this, as a later test shows.
        EXPECT_EQ(Ease_ElasticIn(t, 42.0f, 0.0f, 1.0f), 42.0f) << t;
        EXPECT_EQ(Ease_ElasticOut(t, 42.0f, 0.0f, 1.0f), 42.0f) << t;
    }
}

TEST_F(EasingCurves, ElasticCurvesOvershootTheirTarget)
{
    float highest = 0.0f;
    float lowest = 0.0f;
    for (int step = 0; step <= 1000; ++step)
    {
        // The out curve passes its end value near the end of the change, and the in curve dips
        // below its start value near the beginning, so each is searched for its own extreme.
        highest = std::max(highest, Ease_ElasticOut(step / 1000.0f, 0.0f, 255.0f, 1.0f));
        lowest = std::min(lowest, Ease_ElasticIn(step / 1000.0f, 0.0f, 255.0f, 1.0f));
    }
    EXPECT_GT(highest, 255.0f);
    EXPECT_LT(lowest, 0.0f);
}

TEST_F(EasingCurves, ElasticInOutSwingsWithAtLeastTheDefaultAmplitude)
{
    // With |c| at or below 1.5 the swing has amplitude 1.5, damped from the middle: its envelope is 0.75 there.
    // An amplitude of c = 0.3 would keep every swing within 0.15.
    float widestSmall = 0.0f;
    for (int step = 0; step <= 2000; ++step)
    {
        const float t = step / 2000.0f;
        // The swing is measured against a plain jump from start to end at the middle, because each
        // half swings around its own end.
        const float path = t < 0.5f ? 0.0f : 0.3f;
        widestSmall = std::max(widestSmall, std::fabs(Ease_ElasticInOut(t, 0.0f, 0.3f, 1.0f) - path));
    }
    // More than 0.3 is out of reach for an amplitude of 0.3, so passing this proves that the
    // default of 1.5 is used.
    EXPECT_GT(widestSmall, 0.3f);
    EXPECT_LE(widestSmall, 0.75f);

    // Even without any change the curve swings.
    EXPECT_NE(Ease_ElasticInOut(0.55f, 1.0f, 0.0f, 1.0f), 1.0f);

    // With c = 3 the amplitude is c and the phase shift 0.175: just after the middle, q = 0.1.
    const float q = 0.1f;
    // The second half counts its time from the middle, q = 2 * 0.55 - 1 = 0.1. The period is 0.7,
    // and the phase shift of 0.175 is a quarter of it.
    const double expected =
        0.5 * 3.0 * std::pow(2.0, -10.0 * q) * TableSin((q * 1.0f - 0.175f) * 6.2831855f / 0.7f) + 3.0;
    EXPECT_NEAR(Ease_ElasticInOut(0.55f, 0.0f, 3.0f, 1.0f), expected, 1.0e-5);
    // At the middle q is 0 and the sine is a quarter turn behind, at -1, so the curve gives 3 -
    // 0.5 * 3 = 1.5, half of the change.
    EXPECT_NEAR(Ease_ElasticInOut(0.5f, 0.0f, 3.0f, 1.0f), 1.5f, 1.0e-3f);
}

TEST_F(EasingCurves, SinesAreReadFromTheSharedTable)
{
    // A quarter turn reads entry 1024; a changed entry shows through the sine curves.
    g_SinTable[1024] = 0.25f;
    // At t = d the curve needs the sine of a quarter turn, so the changed entry comes out as the
    // result in place of 1.
    EXPECT_EQ(Ease_SineOut(1.0f, 0.0f, 1.0f, 1.0f), 0.25f);
    // The time lies just below the middle because at 0.5 the second half takes over. With c = 2
    // each half spans 1, so the sine is returned unscaled.
    EXPECT_EQ(Ease_SineOutIn(0.5f - 1.0e-7f, 0.0f, 2.0f, 1.0f), TableSin((2.0f * (0.5f - 1.0e-7f)) * 1.5707964f));
    // The checks below need true sines, so the changed entry has to go first.
    FillSinTable();

    // The cosine of SineIn at the midpoint is the table's eighth-turn entry read a quarter turn ahead.
    const int units = static_cast<int>(0.5f * 1.5707964f * 10430.378f);
    // The angle is in units of 65536 a turn, so 45 degrees is about 8192 and 0x4000 adds the
    // quarter turn that makes a cosine of a sine. The shift by 4 leaves 4096 entries, here about
    // number 1536, and the mask wraps angles past a full turn.
    const float tableCosine = g_SinTable[((units + 0x4000) >> 4) & 0xFFF];
    EXPECT_EQ(Ease_SineIn(0.5f, 0.0f, 1.0f, 1.0f), 1.0f - tableCosine);
    // The expected value repeats the curve's own steps, because a formula that is equal on paper
    // could round differently and fail the exact comparison.
    EXPECT_EQ(Ease_SineInOut(0.25f, 0.0f, 2.0f, 1.0f), 0.0f - 1.0f * (TableCos(3.1415927f * 0.25f) - 1.0f));
}

TEST_F(EasingCurves, IndexSelectsItsCurveAndNoneOrOutOfRangeSelectsNothing)
{
    for (const Curve& curve : AllCurves())
        EXPECT_EQ(GetEasingFunction(curve.type), curve.function) << curve.name;
    for (int type : {static_cast<int>(EasingType_None), 21, -1, 1000})
        EXPECT_EQ(GetEasingFunction(type), nullptr) << type;
}
