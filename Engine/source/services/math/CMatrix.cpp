/*
 * Implements 2D affine matrices for row vectors, so in a chain of Multiply calls the matrix
 * applied first comes first. BuildFromTransform relies on this to apply pivot, scale, rotation and
 * position in that order. Rotation reads the sine table, which must be filled beforehand.
 */
#include "CMatrix.h"

#include "CTransform.h"
#include "MathUtils.h"

namespace QEL
{
CMatrix CMatrix::Translation(float x, float y)
{
    CMatrix matrix;
    matrix.tx = x;
    matrix.ty = y;
    return matrix;
}

CMatrix CMatrix::Scaling(float x, float y)
{
    CMatrix matrix;
    matrix.a = x;
    matrix.d = y;
    return matrix;
}

CMatrix CMatrix::Rotation(float radians)
{
    const float s = TableSin(radians);
    const float c = TableCos(radians);
    CMatrix matrix;
    matrix.a = c;
    matrix.b = s;
    matrix.c = -s;
    matrix.d = c;
    return matrix;
}

bool CMatrix::operator==(const CMatrix& other) const
{
    return a == other.a && b == other.b && c == other.c && d == other.d && tx == other.tx && ty == other.ty;
}

void CMatrix::BuildFromTransform(const CTransform& transform, bool usePivot)
{
    // The assignment below replaces every member, and references returned by TransformPoint refer
    // to this one, so it is put back afterwards.
    const Vector keptPoint = point;
    *this = Identity();
    point = keptPoint;
    if (usePivot)
        Multiply(Translation(-transform.pivot.x, -transform.pivot.y));
    if (transform.scale.x != 1.0f || transform.scale.y != 1.0f)
        Multiply(Scaling(transform.scale.x, transform.scale.y));
    if (transform.rotation != 0.0f)
        Multiply(Rotation(transform.rotation));
    if (transform.position.x != 0.0f || transform.position.y != 0.0f)
        Multiply(Translation(transform.position.x, transform.position.y));
}

void CMatrix::Multiply(const CMatrix& other)
{
    // All six results are computed before any is stored, because later ones still need the old
    // values.
    const float na = a * other.a + b * other.c;
    const float nb = a * other.b + b * other.d;
    const float nc = c * other.a + d * other.c;
    const float nd = c * other.b + d * other.d;
    const float ntx = tx * other.a + ty * other.c + other.tx;
    const float nty = tx * other.b + ty * other.d + other.ty;
    a = na;
    b = nb;
    c = nc;
    d = nd;
    tx = ntx;
    ty = nty;
}

const Vector& CMatrix::TransformPoint(float x, float y)
{
    // The result lives in the matrix, so the next call also changes what an earlier returned
    // reference shows.
    point = Vector(x * a + y * c + tx, x * b + y * d + ty, 0.0f);
    return point;
}
} // namespace QEL
