/*
 * Fills, combines and compares 4x4 matrices for row vectors. The builders overwrite all of *out
 * and return it, so a call can serve directly as an argument of another. The projections map zNear
 * to depth 0 and zFar to 1; they divide by their extents, so width, height and depth range must
 * not be zero.
 */
#include "gfx/Matrix.h"

#include <cmath>

namespace platform::gfx
{
Matrix* MatrixIdentity(Matrix* out)
{
    *out = Matrix{};
    for (int i = 0; i < 4; ++i)
        out->m[i][i] = 1.0f;
    return out;
}

Matrix* MatrixTranslation(Matrix* out, float x, float y, float z)
{
    MatrixIdentity(out);
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz)
{
    *out = Matrix{};
    out->m[0][0] = sx;
    out->m[1][1] = sy;
    out->m[2][2] = sz;
    out->m[3][3] = 1.0f;
    return out;
}

// The angle is in radians and turns +x towards +y: at a quarter turn c is 0 and s is 1, so (1, 0,
// 0) becomes (0, 1, 0).
Matrix* MatrixRotationZ(Matrix* out, float angle)
{
    MatrixIdentity(out);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    out->m[0][0] = c;
    out->m[0][1] = s;
    out->m[1][0] = -s;
    out->m[1][1] = c;
    return out;
}

Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b)
{
    // Built apart from *out, because elements of a and b are still read after the first results
    // are known.
    Matrix product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a->m[row][k] * b->m[k][column];
            product.m[row][column] = sum;
        }
    *out = product;
    return out;
}

Matrix* MatrixTranspose(Matrix* out, const Matrix* in)
{
    Matrix result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result.m[row][column] = in->m[column][row];
    *out = result;
    return out;
}

Matrix* MatrixOrthoLH(Matrix* out, float w, float h, float zNear, float zFar)
{
    *out = Matrix{};
    out->m[0][0] = 2.0f / w;
    out->m[1][1] = 2.0f / h;
    out->m[2][2] = 1.0f / (zFar - zNear);
    out->m[3][2] = zNear / (zNear - zFar);
    out->m[3][3] = 1.0f;
    return out;
}

Matrix* MatrixOrthoOffCenterLH(Matrix* out, float l, float r, float b, float t, float zNear, float zFar)
{
    *out = Matrix{};
    out->m[0][0] = 2.0f / (r - l);
    out->m[1][1] = 2.0f / (t - b);
    out->m[2][2] = 1.0f / (zFar - zNear);
    // With l = 0 and r = 800 the scale is 0.0025 and this shift is -1, so x = 0 lands on -1 and x
    // = 800 on 1.
    out->m[3][0] = (l + r) / (l - r);
    out->m[3][1] = (t + b) / (b - t);
    out->m[3][2] = zNear / (zNear - zFar);
    out->m[3][3] = 1.0f;
    return out;
}

Vector4 TransformPoint(const Matrix& m, float x, float y, float z)
{
    const float in[4] = {x, y, z, 1.0f};
    float result[4] = {};
    for (int column = 0; column < 4; ++column)
        for (int k = 0; k < 4; ++k)
            result[column] += in[k] * m.m[k][column];
    return {result[0], result[1], result[2], result[3]};
}

// Exact comparison without tolerance; a NaN element makes a matrix unequal even to itself.
bool operator==(const Matrix& a, const Matrix& b)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (a.m[row][column] != b.m[row][column])
                return false;
    return true;
}
} // namespace platform::gfx
