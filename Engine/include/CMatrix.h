#pragma once
// A 2x3 affine matrix for row vectors: (x, y) maps to (x*a + y*c + tx, x*b + y*d + ty). A x B applies A
// first, then B. The last point transformed through it is kept beside it.

#include "Vector.h"

namespace QEL
{
class CTransform;

class CMatrix
{
  public:
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
    // The result of the last TransformPoint.
    Vector point;

    static CMatrix Identity() { return CMatrix(); }
    static CMatrix Translation(float x, float y);
    static CMatrix Scaling(float x, float y);
    // Uses the shared sine table: x' = x*cos - y*sin, y' = x*sin + y*cos.
    static CMatrix Rotation(float radians);

    // Exact equality of the six values; the kept point is not compared.
    bool operator==(const CMatrix& other) const;

    // The local matrix of a transform: minus the pivot (when asked), scale, rotation, then position.
    void BuildFromTransform(const CTransform& transform, bool usePivot);

    // this = this x other.
    void Multiply(const CMatrix& other);

    // Transforms (x, y), keeps the result in `point` and returns it (z = 0).
    const Vector& TransformPoint(float x, float y);
};
} // namespace QEL
