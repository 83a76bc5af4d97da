// The matrix helpers with row vectors: the renderer's mapping of design units to pixels rests on them.
#include "gfx/Matrix.h"

#include <gtest/gtest.h>

namespace
{
using namespace platform::gfx;

// Screen position (pixel centres at integers, y down) of a clip-space point in a w x h viewport.
void ToScreen(const Vector4& clip, float w, float h, float* x, float* y)
{
    *x = (clip.x / clip.w + 1.0f) * w / 2.0f;
    *y = (1.0f - clip.y / clip.w) * h / 2.0f;
}

TEST(Matrices, RendererMappingPutsTheDesignOriginAtTheCentreWithYDown)
{
    // The view scales by 0.5 and turns y over, and the projection then fits 1366 by 768 pixels
    // into clip space. So design point (100, 40) lies 50 pixels right of and 20 below the centre:
    // (683 + 50, 384 + 20) = (733, 404).
    const float w = 1366, h = 768, scale = 0.5f;
    Matrix view, projection, product;
    MatrixScaling(&view, scale, -scale, 1.0f);
    MatrixOrthoLH(&projection, w, h, 0.0f, 1.0f);
    // With row vectors the left matrix acts first, so the view must stand before the projection.
    MatrixMultiply(&product, &view, &projection);
    struct Case
    {
        float x, y, pixelX, pixelY;
    } cases[] = {{0, 0, 683, 384}, {100, 40, 733, 404}, {-1366, -768, 0, 0}, {1366, 768, 1366, 768}};
    for (const Case& c : cases)
    {
        float x = 0, y = 0;
        ToScreen(TransformPoint(product, c.x, c.y, 0.5f), w, h, &x, &y);
        EXPECT_FLOAT_EQ(x, c.pixelX);
        EXPECT_FLOAT_EQ(y, c.pixelY);
    }
    // Near 0 and far 1 leave z as it was.
    EXPECT_FLOAT_EQ(TransformPoint(projection, 0, 0, 0.25f).z, 0.25f);
}

TEST(Matrices, OffCentreProjectionMapsTheBoxOntoTheViewport)
{
    Matrix projection;
    // The bounds go left, right, bottom, top. Bottom 50 is greater than top 20, which makes y grow
    // downwards.
    MatrixOrthoOffCenterLH(&projection, 10, 30, 50, 20, 0.0f, 2.0f);
    const Vector4 topLeft = TransformPoint(projection, 10, 20, 0);
    // Depth 2 is the far plane, so z comes out as 1.
    const Vector4 bottomRight = TransformPoint(projection, 30, 50, 2);
    EXPECT_FLOAT_EQ(topLeft.x, -1);
    EXPECT_FLOAT_EQ(topLeft.y, 1);
    EXPECT_FLOAT_EQ(topLeft.z, 0);
    EXPECT_FLOAT_EQ(bottomRight.x, 1);
    EXPECT_FLOAT_EQ(bottomRight.y, -1);
    EXPECT_FLOAT_EQ(bottomRight.z, 1);
}

TEST(Matrices, ProductAppliesTheLeftMatrixFirstAndMayOverwriteItsInput)
{
    Matrix translate, scale, product;
    MatrixTranslation(&translate, 2, 3, 0);
    MatrixScaling(&scale, 10, 100, 1);
    MatrixMultiply(&product, &translate, &scale);
    // (1, 1) is moved to (3, 4) and then scaled to (30, 400). Scaling first would give (12, 103).
    const Vector4 p = TransformPoint(product, 1, 1, 0);
    EXPECT_FLOAT_EQ(p.x, 30);
    EXPECT_FLOAT_EQ(p.y, 400);
    MatrixMultiply(&translate, &translate, &scale); // aliasing the output
    EXPECT_TRUE(translate == product);
    Matrix identity, transposed;
    MatrixIdentity(&identity);
    MatrixTranspose(&transposed, &product);
    // The product holds its x translation, 2 * 10 = 20, at m[3][0], which transposing brings to
    // m[0][3].
    EXPECT_FLOAT_EQ(transposed.m[0][3], 20);
    MatrixMultiply(&product, &product, &identity);
    EXPECT_TRUE(product == translate);
}
} // namespace
