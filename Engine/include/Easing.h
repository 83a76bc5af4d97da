#pragma once
// The easing curves that shape every timed animation. A curve maps (t, b, c, d) to the value at time t of an
// animation from b to b + c over d seconds: b at t = 0 and b + c at t = d. Sines and cosines come from
// g_SinTable, so every machine eases through exactly the same steps.

namespace QEL::veltrum::helpers
{
// t: seconds since the start (0 to d); b: start value; c: change; d: duration in seconds (never 0).
using EasingFunction = float (*)(float t, float b, float c, float d);

// The index that selects a curve, as screens and scripts pass it. EasingType_None keeps the current curve.
enum EasingType
{
    EasingType_Linear = 0,
    EasingType_QuadIn = 1,
    EasingType_QuadOut = 2,
    EasingType_QuadInOut = 3,
    EasingType_QuadOutIn = 4,
    EasingType_CubicIn = 5,
    EasingType_CubicOut = 6,
    EasingType_CubicInOut = 7,
    EasingType_CubicOutIn = 8,
    EasingType_ElasticIn = 9,
    EasingType_ElasticOut = 10,
    EasingType_ElasticInOut = 11,
    EasingType_None = 12,
    EasingType_CircIn = 13,
    EasingType_CircOut = 14,
    EasingType_CircInOut = 15,
    EasingType_CircOutIn = 16,
    EasingType_SineIn = 17,
    EasingType_SineOut = 18,
    EasingType_SineOutIn = 19,
    EasingType_SineInOut = 20,
};

// The curve of an index; null for EasingType_None and for any index outside 0 to 20.
EasingFunction GetEasingFunction(int type);

float Ease_Linear(float t, float b, float c, float d);
float Ease_QuadIn(float t, float b, float c, float d);
float Ease_QuadOut(float t, float b, float c, float d);
float Ease_QuadInOut(float t, float b, float c, float d);
// The out-in curves run "Out" over the first half towards b + c/2 and "In" over the second half.
float Ease_QuadOutIn(float t, float b, float c, float d);
float Ease_CubicIn(float t, float b, float c, float d);
float Ease_CubicOut(float t, float b, float c, float d);
float Ease_CubicInOut(float t, float b, float c, float d);
float Ease_CubicOutIn(float t, float b, float c, float d);
// The elastic curves overshoot their path; a caller applying them to a bounded value must clamp it.
float Ease_ElasticIn(float t, float b, float c, float d);
float Ease_ElasticOut(float t, float b, float c, float d);
// Swings with an amplitude of at least 1.5 around its path, also when c is 0.
float Ease_ElasticInOut(float t, float b, float c, float d);
float Ease_CircIn(float t, float b, float c, float d);
float Ease_CircOut(float t, float b, float c, float d);
float Ease_CircInOut(float t, float b, float c, float d);
float Ease_CircOutIn(float t, float b, float c, float d);
float Ease_SineIn(float t, float b, float c, float d);
float Ease_SineOut(float t, float b, float c, float d);
float Ease_SineOutIn(float t, float b, float c, float d);
float Ease_SineInOut(float t, float b, float c, float d);
} // namespace QEL::veltrum::helpers
