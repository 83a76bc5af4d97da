/*
 * Implements 3x3 matrices for column vectors, with the translation in m02 and m12. Compose adds
 * its steps with PreMultiply, so each new step acts after the earlier ones. TransformPoint applies
 * the result to a point, and Invert replaces the matrix with its inverse in place.
 */
#include "CMatrix3.h"

#include "CTransform.h"
#include "MathUtils.h"

#include <cmath>
#include <limits>

namespace QEL
{
namespace
{
CMatrix3 Translation3(float x, float y)
{
    CMatrix3 matrix;
    matrix.m02 = x;
    matrix.m12 = y;
    return matrix;
}

CMatrix3 Scaling3(float x, float y)
{
    CMatrix3 matrix;
    matrix.m00 = x;
    matrix.m11 = y;
    return matrix;
}

CMatrix3 Rotation3(float radians)
{
    const float s = TableSin(radians);
    const float c = TableCos(radians);
    CMatrix3 matrix;
    matrix.m00 = c;
    // The minus sign sits opposite to CMatrix::Rotation because points are columns here; both take
    // (1, 0) at 90 degrees to about (0, 1).
    matrix.m01 = -s;
    matrix.m10 = s;
    matrix.m11 = c;
    return matrix;
}
} // namespace

void CMatrix3::Compose(const CTransform& transform)
{
    *this = Identity();
    // A pivot of 10, a scale of 2 and a position of 100 take x 15 to 5, then 10, then 110. The
    // pivot point itself lands on the position.
    PreMultiply(Translation3(-transform.pivot.x, -transform.pivot.y));
    PreMultiply(Scaling3(transform.scale.x, transform.scale.y));
    if (transform.rotation != 0.0f)
        PreMultiply(Rotation3(transform.rotation));
    PreMultiply(Translation3(transform.position.x, transform.position.y));
}

bool CMatrix3::Invert()
{
    // These cofactors of the first row give the determinant and serve again as the first column of
    // the inverse.
    const float c00 = m11 * m22 - m12 * m21;
    const float c01 = m12 * m20 - m10 * m22;
    const float c02 = m10 * m21 - m11 * m20;
    const float determinant = m00 * c00 + m01 * c01 + m02 * c02;
    if (determinant == 0.0f || !std::isfinite(determinant))
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // A matrix without an inverse, such as one with a zero scale, loses its old values here,
        // so callers that need them must keep a copy.
        m00 = m01 = m02 = m10 = m11 = m12 = m20 = m21 = m22 = nan;
        return false;
    }
    const float inverse = 1.0f / determinant;
    CMatrix3 result;
    result.m00 = c00 * inverse;
    result.m01 = (m02 * m21 - m01 * m22) * inverse;
    result.m02 = (m01 * m12 - m02 * m11) * inverse;
    result.m10 = c01 * inverse;
    result.m11 = (m00 * m22 - m02 * m20) * inverse;
    result.m12 = (m02 * m10 - m00 * m12) * inverse;
    result.m20 = c02 * inverse;
    result.m21 = (m01 * m20 - m00 * m21) * inverse;
    result.m22 = (m00 * m11 - m01 * m10) * inverse;
    *this = result;
    return true;
}

void CMatrix3::PreMultiply(const CMatrix3& o)
{
    // A separate result is needed because each old element is read for three new ones.
    CMatrix3 r;
    r.m00 = o.m00 * m00 + o.m01 * m10 + o.m02 * m20;
    r.m01 = o.m00 * m01 + o.m01 * m11 + o.m02 * m21;
    r.m02 = o.m00 * m02 + o.m01 * m12 + o.m02 * m22;
    r.m10 = o.m10 * m00 + o.m11 * m10 + o.m12 * m20;
    r.m11 = o.m10 * m01 + o.m11 * m11 + o.m12 * m21;
    r.m12 = o.m10 * m02 + o.m11 * m12 + o.m12 * m22;
    r.m20 = o.m20 * m00 + o.m21 * m10 + o.m22 * m20;
    r.m21 = o.m20 * m01 + o.m21 * m11 + o.m22 * m21;
    r.m22 = o.m20 * m02 + o.m21 * m12 + o.m22 * m22;
    *this = r;
}

Vector CMatrix3::TransformPoint(const Vector& p) const
{
    float x = m00 * p.x + m01 * p.y + m02;
    float y = m10 * p.x + m11 * p.y + m12;
    const float w = m20 * p.x + m21 * p.y + m22;
    // Affine matrices give a w of 1 and need no division; a w of 0 would divide by zero, so x and
    // y stay as they are.
    if (w != 1.0f && w != 0.0f)
    {
        x /= w;
        y /= w;
    }
    return {x, y, 0.0f};
}
} // namespace QEL
