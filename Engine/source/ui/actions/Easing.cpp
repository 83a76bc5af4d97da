/*
 * Computes tween values along a chosen curve, where t is the elapsed time, b the start value, c
 * the total change and d the duration. GetEasingFunction turns a type number into one of these
 * functions, and the caller then evaluates it with its own four values. The functions keep no
 * state, so one pointer can serve many tweens at once. They divide by d, so a zero duration has to
 * be handled before a curve is called.
 */
#include "Easing.h"

#include "MathUtils.h"

#include <cmath>

namespace QEL::veltrum::helpers
{
namespace
{
constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// The position in this table is the type number, so reordering the entries changes the curve a
// given number selects. Index 12 holds nullptr. The sine curves have OutIn at 19 before InOut at
// 20, the reverse of the quad and cubic order.
constexpr EasingFunction kCurves[] = {
    Ease_Linear,     Ease_QuadIn,     Ease_QuadOut,       Ease_QuadInOut,  Ease_QuadOutIn,  Ease_CubicIn,
    Ease_CubicOut,   Ease_CubicInOut, Ease_CubicOutIn,    Ease_ElasticIn,  Ease_ElasticOut, Ease_ElasticInOut,
    nullptr,         Ease_CircIn,     Ease_CircOut,       Ease_CircInOut,  Ease_CircOutIn,  Ease_SineIn,
    Ease_SineOut,    Ease_SineOutIn,  Ease_SineInOut,
};
constexpr int kCurveCount = static_cast<int>(sizeof(kCurves) / sizeof(kCurves[0]));

// The power of two of the elastic curves is taken in double precision, as their final value is.
double PowerOfTwo(float exponent) { return std::pow(2.0, static_cast<double>(exponent)); }
} // namespace

// Returns nullptr for a type outside 0 to 20 and also for 12, so the result needs a check before
// it is called.
EasingFunction GetEasingFunction(int type)
{
    if (type < 0 || type >= kCurveCount)
        return nullptr;
    return kCurves[type];
}

float Ease_Linear(float t, float b, float c, float d) { return c * t / d + b; }

float Ease_QuadIn(float t, float b, float c, float d)
{
    const float p = t / d;
    return c * p * p + b;
}

float Ease_QuadOut(float t, float b, float c, float d)
{
    // p * (p - 2) falls from 0 to -1 and the subtraction turns that into a rise. At half time it
    // is 0.5 * -1.5 = -0.75, which gives b + 0.75c.
    const float p = t / d;
    return b - c * p * (p - 2.0f);
}

float Ease_QuadInOut(float t, float b, float c, float d)
{
    // s runs from 0 to 2. Both formulas give b + c / 2 at s = 1, so the halves join without a
    // jump.
    const float s = t / (d / 2.0f);
    if (s < 1.0f)
        return c / 2.0f * s * s + b;
    return b - c / 2.0f * ((s - 3.0f) * (s - 1.0f) - 1.0f);
}

float Ease_QuadOutIn(float t, float b, float c, float d)
{
    if (t < d / 2.0f)
    {
        const float q = 2.0f * t / d;
        return b - c / 2.0f * q * (q - 2.0f);
    }
    const float q = (2.0f * t - d) / d;
    return c / 2.0f * q * q + (c / 2.0f + b);
}

float Ease_CubicIn(float t, float b, float c, float d)
{
    const float p = t / d;
    return c * p * p * p + b;
}

float Ease_CubicOut(float t, float b, float c, float d)
{
    const float q = t / d - 1.0f;
    return c * (q * q * q + 1.0f) + b;
}

float Ease_CubicInOut(float t, float b, float c, float d)
{
    const float s = t / (d / 2.0f);
    if (s < 1.0f)
        return c / 2.0f * s * s * s + b;
    const float q = s - 2.0f;
    return c / 2.0f * (q * q * q + 2.0f) + b;
}

float Ease_CubicOutIn(float t, float b, float c, float d)
{
    if (t < d / 2.0f)
    {
        // q runs from -1 to 0 over the first half. At t = d / 4 it is -0.5, so the result is b + c
        // / 2 * 0.875.
        const float q = 2.0f * t / d - 1.0f;
        return c / 2.0f * (q * q * q + 1.0f) + b;
    }
    const float q = (2.0f * t - d) / d;
    return c / 2.0f * q * q * q + (c / 2.0f + b);
}

float Ease_ElasticIn(float t, float b, float c, float d)
{
    // At t = 0 the formula would still leave a swing of about 0.0005c, so the exact start is
    // returned instead.
    if (t == 0.0f)
        return b;
    const float p = t / d;
    if (p == 1.0f)
        return b + c;
    if (c == 0.0f)
        return b;
    const float period = 0.3f * d;
    const float amplitude = c;
    const float shift = period / 4.0f;
    const float q = p - 1.0f;
    const double swing = amplitude * PowerOfTwo(10.0f * q) * TableSin((q * d - shift) * kTwoPi / period);
    return static_cast<float>(b - swing);
}

float Ease_ElasticOut(float t, float b, float c, float d)
{
    if (t == 0.0f)
        return b;
    const float p = t / d;
    if (p == 1.0f)
        return b + c;
    if (c == 0.0f)
        return b;
    const float period = 0.3f * d;
    const float amplitude = c;
    const float shift = period / 4.0f;
    // The swing decays while it oscillates. At p = 0.15 it is about 0.35c, so the value overshoots
    // to about b + 1.35c before it settles.
    const double swing = amplitude * PowerOfTwo(-10.0f * p) * TableSin((p * d - shift) * kTwoPi / period);
    return static_cast<float>(swing + c + b);
}

float Ease_ElasticInOut(float t, float b, float c, float d)
{
    if (t == 0.0f)
        return b;
    const float s = t / (d / 2.0f);
    if (s == 2.0f)
        return b + c;
    // A fixed period, not scaled by the duration, and a default amplitude of 1.5.
    const float period = 0.7f;
    float amplitude = 1.5f;
    float shift = 0.0f;
    if (std::fabs(c) > amplitude)
    {
        amplitude = c;
        shift = 0.175f;
    }
    else
    {
        // 0.11140846 is 0.7 / (2 * pi), which turns the arcsine into a time shift. At s = 1 the
        // phase is then -c / amplitude, so both halves meet at b + c / 2. The quarter period of
        // 0.175 does the same for larger changes.
        shift = static_cast<float>(std::asin(static_cast<double>(c / amplitude)) * 0.11140846f);
    }
    const float q = s - 1.0f;
    const float phase = TableSin((q * d - shift) * kTwoPi / period);
    if (s < 1.0f)
        return static_cast<float>(b - 0.5f * amplitude * PowerOfTwo(10.0f * q) * phase);
    return static_cast<float>(0.5f * amplitude * PowerOfTwo(-10.0f * q) * phase + c + b);
}

float Ease_CircIn(float t, float b, float c, float d)
{
    // t must not pass d here, because p above 1 makes the root's argument negative and the result
    // NaN. At p = 0.6 the root is 0.8, giving b + 0.2c.
    const float p = t / d;
    return b - c * (std::sqrt(1.0f - p * p) - 1.0f);
}

float Ease_CircOut(float t, float b, float c, float d)
{
    const float q = t / d - 1.0f;
    return c * std::sqrt(1.0f - q * q) + b;
}

float Ease_CircInOut(float t, float b, float c, float d)
{
    const float s = t / (d / 2.0f);
    if (s < 1.0f)
        return b - c / 2.0f * (std::sqrt(1.0f - s * s) - 1.0f);
    const float q = s - 2.0f;
    return c / 2.0f * (std::sqrt(1.0f - q * q) + 1.0f) + b;
}

float Ease_CircOutIn(float t, float b, float c, float d)
{
    if (t < d / 2.0f)
    {
        const float q = 2.0f * t / d - 1.0f;
        return c / 2.0f * std::sqrt(1.0f - q * q) + b;
    }
    const float q = (2.0f * t - d) / d;
    return (c / 2.0f + b) - c / 2.0f * (std::sqrt(1.0f - q * q) - 1.0f);
}

float Ease_SineIn(float t, float b, float c, float d) { return c - c * TableCos(t / d * kHalfPi) + b; }

float Ease_SineOut(float t, float b, float c, float d) { return c * TableSin(t / d * kHalfPi) + b; }

float Ease_SineOutIn(float t, float b, float c, float d)
{
    if (t < d / 2.0f)
        return c / 2.0f * TableSin(2.0f * t / d * kHalfPi) + b;
    const float q = (2.0f * t - d) / d;
    return c / 2.0f - c / 2.0f * TableCos(q * kHalfPi) + (c / 2.0f + b);
}

float Ease_SineInOut(float t, float b, float c, float d) { return b - c / 2.0f * (TableCos(kPi * t / d) - 1.0f); }
} // namespace QEL::veltrum::helpers
