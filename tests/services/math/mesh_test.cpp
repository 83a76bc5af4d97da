/*
 * Checks the quads that CMesh builds: corner positions, colours, texture coordinates, index order
 * and winding. Slots 0 to 3 hold the top left, top right, bottom left and bottom right corners of
 * a plain quad, and the indices split it into two triangles along the edge between slots 1 and 2.
 * Mirrored quads are examined by where their corners land on screen, since slot numbers alone do
 * not tell which part of the texture is seen there. The fixture fills the sine table before each
 * test, so none relies on an earlier one having done it.
 */
#include "CMesh.h"
#include "CTransform.h"
#include "MathUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace QEL;

namespace
{
// Twice the signed area of the triangle of three vertex slots; its sign is the winding on screen.
float Winding(const CMesh& mesh, int first, int second, int third)
{
    // Slots at (0, 0), (10, 0) and (0, 4) give 10 * 4 - 0 * 0 = 40; swapping two of them gives
    // -40.
    const Vertex* v = mesh.GetVertices();
    return (v[second].x - v[first].x) * (v[third].y - v[first].y) -
           (v[second].y - v[first].y) * (v[third].x - v[first].x);
}

// The texture coordinate shown at the screen corner nearest to (x, y).
std::pair<float, float> UvAt(const CMesh& mesh, float x, float y)
{
    const Vertex* v = mesh.GetVertices();
    int best = 0;
    float bestDistance = 1e30f;
    for (int i = 0; i < 4; ++i)
    {
        const float distance = (v[i].x - x) * (v[i].x - x) + (v[i].y - y) * (v[i].y - y);
        // Squared distances are enough to find the nearest corner. The strict comparison lets the
        // lowest slot win a tie.
        if (distance < bestDistance)
            bestDistance = distance, best = i;
    }
    return {v[best].u, v[best].v};
}

class Mesh : public testing::Test
{
  protected:
    void SetUp() override { FillSinTable(); }
};
} // namespace

TEST_F(Mesh, CreateQuadMakesTheBlackViewMask)
{
    CMesh mesh;
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    mesh.CreateQuad();
    ASSERT_EQ(mesh.GetVertexCount(), 4);
    ASSERT_EQ(mesh.GetIndexCount(), 6);
    // The second triangle runs 3, 2, 1 rather than 1, 2, 3, which gives it the same winding as the
    // first.
    const uint16_t expected[6] = {0, 1, 2, 3, 2, 1};
    EXPECT_TRUE(std::equal(expected, expected + 6, mesh.GetIndices()));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mesh.GetVertices()[i].color, 0xFF000000u);
}

TEST_F(Mesh, QuadCornersAreTransformedAndOffset)
{
    CMesh mesh;
    mesh.Create(4, 6);
    // Moves slot 3 alone, on top of the offset given to BuildQuad. Its x becomes 100 + 10 + 2 + 1
    // = 113 and its y 50 + 4 + 3 + 2 = 59.
    mesh.cornerOffsets[3] = Vector(1, 2);
    mesh.BuildQuad(0, 0, 1, 1, CMatrix::Translation(100, 50), 10, 4, 0x80112233u, Vector(), false, 2, 3);
    const Vertex* v = mesh.GetVertices();
    // No half pixel of its own: the renderer's view lays design edges on pixel edges.
    const float expected[4][2] = {{102.0f, 53.0f}, {112.0f, 53.0f}, {102.0f, 57.0f}, {113.0f, 59.0f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].color, 0x80112233u);
    }
    const uint16_t indices[6] = {0, 1, 2, 3, 2, 1};
    EXPECT_TRUE(std::equal(indices, indices + 6, mesh.GetIndices()));
}

TEST_F(Mesh, MirroredQuadsShowTheTextureMirroredAndKeepTheirWinding)
{
    CMesh plain;
    plain.BuildQuad(0, 0, 1, 1, CMatrix::Identity(), 10, 4, 0xFFFFFFFFu, Vector(), false, 0, 0);
    // The reference sign for the cases below. BuildQuad also works here on a mesh that had no
    // Create() call.
    const float plainWinding = Winding(plain, 0, 1, 2);

    struct Case
    {
        const char* name;
        CMatrix matrix;
        float width, height;
        bool mirroredX, mirroredY;
    } cases[] = {
        {"negative width", CMatrix::Identity(), -10, 4, true, false},
        {"negative height", CMatrix::Identity(), 10, -4, false, true},
        {"matrix mirrors x", CMatrix::Scaling(-1, 1), 10, 4, true, false},
        {"matrix mirrors y", CMatrix::Scaling(1, -1), 10, 4, false, true},
        {"half turn", CMatrix::Rotation(3.14159274f), 10, 4, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMesh mesh;
        mesh.BuildQuad(0, 0, 1, 1, c.matrix, c.width, c.height, 0xFFFFFFFFu, Vector(), false, 0, 0);
        // A positive product means equal signs, so each triangle still turns the same way as in
        // the unmirrored quad.
        EXPECT_GT(Winding(mesh, 0, 1, 2) * plainWinding, 0.0f);
        EXPECT_GT(Winding(mesh, 3, 2, 1) * plainWinding, 0.0f);
        const Vertex* v = mesh.GetVertices();
        // Mirroring moves the quad: scaling x by -1 makes it span -10 to 0. The top left corner is
        // therefore searched for among the vertices.
        float left = v[0].x, top = v[0].y;
        for (int i = 1; i < 4; ++i)
            left = std::min(left, v[i].x), top = std::min(top, v[i].y);
        const auto [u, vCoord] = UvAt(mesh, left, top);
        EXPECT_EQ(u, c.mirroredX ? 1.0f : 0.0f);
        EXPECT_EQ(vCoord, c.mirroredY ? 1.0f : 0.0f);
    }
}

TEST_F(Mesh, NegativeWidthAndNegativeScaleShowTheSamePicture)
{
    CMesh byWidth;
    byWidth.BuildQuad(0, 0, 1, 1, CMatrix::Identity(), -10, 4, 0xFFFFFFFFu, Vector(), false, 0, 0);
    CTransform mirrored;
    mirrored.scale = Vector(-1, 1, 1);
    CMesh byScale;
    byScale.BuildQuadFromTransform(0, 0, 1, 1, mirrored, 10, 4, 0xFFFFFFFFu, 0, 0);
    // Compared slot by slot: the two ways of mirroring must also agree on the order of the
    // vertices, not just on the area covered.
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(byWidth.GetVertices()[i].x, byScale.GetVertices()[i].x);
        EXPECT_FLOAT_EQ(byWidth.GetVertices()[i].y, byScale.GetVertices()[i].y);
        EXPECT_EQ(byWidth.GetVertices()[i].u, byScale.GetVertices()[i].u);
        EXPECT_EQ(byWidth.GetVertices()[i].v, byScale.GetVertices()[i].v);
    }
}

TEST_F(Mesh, TiledQuadRepeatsTheTextureAcrossItsSize)
{
    CMesh mesh;
    // With tiles of 32 by 16, the far corner gets u = 96 / 32 = 3 and v = 40 / 16 = 2.5, so a
    // partial tile is cut off rather than stretched.
    mesh.BuildQuad(0, 0, 1, 1, CMatrix::Identity(), 96, 40, 0xFFFFFFFFu, Vector(32, 16), true, 0, 0);
    EXPECT_EQ(mesh.GetVertices()[3].u, 3.0f);
    EXPECT_EQ(mesh.GetVertices()[3].v, 2.5f);
    EXPECT_EQ(mesh.GetVertices()[0].u, 0.0f);
}
