#pragma once
// The shared sine table and the small curve helpers. Every rotation and the sine-based easing curves read
// the table, so the whole engine turns by exactly the same steps.

#include "Vector.h"

namespace QEL
{
constexpr int kSinTableSize = 4096;

// Entry i = sin(i x 2 pi / 4096); filled once at start-up by FillSinTable.
extern float g_SinTable[kSinTableSize];

void FillSinTable();

// The 16-bit angle of a radian value: the single-precision product with 65536 / 2 pi, truncated toward zero.
// The product is first reduced modulo a full turn, so angles of any size index the table safely; for every
// angle whose product fits in an int the result is the same as without the reduction.
int AngleToTableUnits(float radians);

// sin and cos of an angle in radians through the table (the cosine reads a quarter turn ahead).
float TableSin(float radians);
float TableCos(float radians);

// t = 0 gives p0 and t = 1 gives p2 exactly; between them the curve's x and y, with z = 0.
Vector GetQuadraticBezierPoint(const Vector& p0, const Vector& control, const Vector& p2, float t);
} // namespace QEL
