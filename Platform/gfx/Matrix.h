#pragma once
// 4x4 matrices for row vectors (a point p is transformed as p x M, translation in the last row), with the helpers
// the renderer builds its world, view and projection from. Depth of the projections runs from 0 to 1.

namespace platform::gfx
{
struct Matrix
{
    float m[4][4] = {};
};

struct Vector4
{
    float x = 0, y = 0, z = 0, w = 0;
};

Matrix* MatrixIdentity(Matrix* out);
Matrix* MatrixTranslation(Matrix* out, float x, float y, float z);
Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz);
Matrix* MatrixRotationZ(Matrix* out, float angle);
// out = a x b (a applied first); out may alias a or b.
Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b);
Matrix* MatrixTranspose(Matrix* out, const Matrix* in);
// Left-handed orthographic projection of a w x h volume centred on the origin.
Matrix* MatrixOrthoLH(Matrix* out, float w, float h, float zNear, float zFar);
// Left-handed orthographic projection of the box l..r, b..t (t maps to the top of the viewport).
Matrix* MatrixOrthoOffCenterLH(Matrix* out, float l, float r, float b, float t, float zNear, float zFar);
// p x m, with p = (x, y, z, 1).
Vector4 TransformPoint(const Matrix& m, float x, float y, float z);

bool operator==(const Matrix& a, const Matrix& b);
} // namespace platform::gfx
