#pragma once
// The range of a bitmap font's pixel metrics, and the clamp that keeps damaged descriptors and text attributes
// inside it. No glyph, offset, advance, space or line of a real font reaches past the largest texture page the
// device takes, so the text layout's sums stay far inside the integers it keeps them in.

#include <cstdint>

namespace QEL
{
constexpr int32_t kMaxFontMetric = 8192;

// The value truncated toward zero and clamped to [low, high]; NaN gives `fallback`. `inRange` becomes false
// when the value was clamped or replaced, and is left alone otherwise.
int32_t ClampFontMetric(double value, int32_t low, int32_t high, int32_t fallback, bool& inRange);
// The same for a metric kept as a float (letter spacing, glyph sizes): clamped, not truncated.
float ClampFontMetric(float value, float low, float high, float fallback, bool& inRange);
} // namespace QEL
