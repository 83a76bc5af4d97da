#pragma once
// A 3x3 matrix for column vectors (translation in m02 and m12); the widgets' hit tests bring the pointer into
// their own coordinates with its inverse.

#include "Vector.h"

namespace QEL
{
class CTransform;

class CMatrix3
{
  public:
    float m00 = 1.0f, m01 = 0.0f, m02 = 0.0f;
    float m10 = 0.0f, m11 = 1.0f, m12 = 0.0f;
    float m20 = 0.0f, m21 = 0.0f, m22 = 1.0f;

    static CMatrix3 Identity() { return CMatrix3(); }

    // M = T(position) R(rotation) S(scale) T(-pivot); the rotation (shared sine table) only when not 0.
    void Compose(const CTransform& transform);

    // Replaces the matrix by its inverse. A singular matrix (a zero scale) cannot be inverted: it becomes
    // all NaN, so that no point maps inside the widget, and the answer is false.
    bool Invert();

    // this = other x this.
    void PreMultiply(const CMatrix3& other);

    // M (x, y, 1), divided by the third component when it is not 1; z = 0.
    Vector TransformPoint(const Vector& point) const;
};
} // namespace QEL
