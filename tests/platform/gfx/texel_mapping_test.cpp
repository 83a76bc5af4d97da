// Which draws lay a texture texel for texel on the pixels: those the device samples at the nearest texel.
#include "GfxTestHelpers.h"

#include "gfx/TexelMapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gfxtest
{
namespace
{
constexpr uint32_t kViewportSize = 16;
// With 4 texels a side, a whole texture lies one to one on a quad 4 pixels wide.
constexpr uint32_t kTexture = 4; // texels a side

struct Quad
{
    // These are edges, so with centres at whole numbers a quad over pixels 0 to 3 runs from -0.5
    // to 3.5.
    float x0, y0, x1, y1; // pixel units, pixel centres at whole numbers
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool quarterTurn = false; // u runs down and v across
};

// Vertices and indices of quads laid out as QuadBatch lays them out.
struct Triangles
{
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;

    void Add(const Quad& q)
    {
        // Taken before the new vertices go in, so that this quad's indices point at its own four.
        // Indices have 16 bits, which limits how many quads fit.
        const uint16_t base = uint16_t(vertices.size());
        // The corners go top left, top right, bottom left, bottom right for a quad that is not
        // mirrored.
        const float u[4] = {q.u0, q.u1, q.u0, q.u1};
        const float v[4] = {q.v0, q.v0, q.v1, q.v1};
        const float x[4] = {q.x0, q.x1, q.x0, q.x1};
        const float y[4] = {q.y0, q.y0, q.y1, q.y1};
        for (int corner = 0; corner < 4; ++corner)
            vertices.push_back(q.quarterTurn ? Vertex{x[corner], y[corner], 0, 0xFFFFFFFF, v[corner], u[corner]}
                                             : Vertex{x[corner], y[corner], 0, 0xFFFFFFFF, u[corner], v[corner]});
        // Triangles 0, 1, 2 and 3, 2, 1 share the edge between corners 1 and 2.
        for (uint16_t index : {0, 1, 2, 3, 2, 1})
            indices.push_back(uint16_t(base + index));
    }

    // The result points into both vectors, so it must be used before either of them changes or
    // goes away.
    DrawnTriangles Drawn(uint32_t fvf = kVertexFvf) const
    {
        return DrawnTriangles{reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size() * sizeof(Vertex),
                              sizeof(Vertex), fvf, indices.data(), indices.size(), 0};
    }
};

Matrix PixelTransform()
{
    Matrix projection;
    // Left 0, right 16, bottom 16, top 0: one unit is one pixel in a viewport of kViewportSize,
    // and y runs down.
    MatrixOrthoOffCenterLH(&projection, 0.0f, float(kViewportSize), float(kViewportSize), 0.0f, 0.0f, 1.0f);
    return projection;
}

Viewport WholeViewport() { return Viewport{0, 0, kViewportSize, kViewportSize, 0.0f, 1.0f}; }

bool Lands(const Triangles& triangles, const Matrix& transform = PixelTransform())
{
    return TexelsLandOnPixels(triangles.Drawn(), transform, WholeViewport(), kTexture, kTexture);
}

struct LandingCase
{
    std::string name;
    Quad quad;
    bool lands;
};

TEST(TexelsLandOnPixels, OnlyOneTexelAPixelStepOnTexelCentresLands)
{
    // A quarter being 1/1024 puts the tolerance at 1/256 of a texel.
    constexpr float kTiny = 1.0f / 1024.0f; // a quarter of the tolerance, in texels (= pixels here)
    constexpr float kSmall = 1.0f / 128.0f; // four times it
    // To land, neighbouring pixels must be one texel apart and their centres must meet texel
    // centres. From -0.5 to 3.5, pixel 0 samples texel position 0.5, a centre; from 0 to 4 it
    // samples position 0, an edge. The atlas cell also fits: u from 0.25 to 0.75 is 2 texels over
    // 2 pixels. The quarter turn steps by one texel too but is refused, since u must follow x and
    // v must follow y.
    const LandingCase cases[] = {
        {"one to one", {-0.5f, -0.5f, 3.5f, 3.5f}, true},
        {"moved by whole pixels", {4.5f, 2.5f, 8.5f, 6.5f}, true},
        {"mirrored across", {3.5f, -0.5f, -0.5f, 3.5f}, true},
        {"upside down", {-0.5f, -0.5f, 3.5f, 3.5f, 0, 1, 1, 0}, true},
        {"one cell of an atlas", {-0.5f, -0.5f, 1.5f, 1.5f, 0.25f, 0.5f, 0.75f, 1.0f}, true},
        {"repeated twice along", {-0.5f, -0.5f, 7.5f, 3.5f, 0, 0, 2, 1}, true},
        {"off by a quarter of the tolerance", {-0.5f + kTiny, -0.5f, 3.5f + kTiny, 3.5f}, true},
        {"off by four times the tolerance", {-0.5f + kSmall, -0.5f, 3.5f + kSmall, 3.5f}, false},
        {"half a texel off", {0.0f, 0.0f, 4.0f, 4.0f}, false},
        {"twice the size", {-0.5f, -0.5f, 7.5f, 7.5f}, false},
        {"half the size", {-0.5f, -0.5f, 1.5f, 1.5f}, false},
        {"stretched down only", {-0.5f, -0.5f, 3.5f, 7.5f}, false},
        {"a quarter turn", {-0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 1, 1, true}, false},
    };
    for (const LandingCase& c : cases)
    {
        Triangles triangles;
        triangles.Add(c.quad);
        EXPECT_EQ(Lands(triangles), c.lands) << c.name;
    }
}

TEST(TexelsLandOnPixels, EveryTriangleOfTheDrawMustLandButEmptyOnesDoNotCount)
{
    Triangles triangles;
    triangles.Add({-0.5f, -0.5f, 3.5f, 3.5f});
    // Both x edges are 5, so its triangles have no area. They would not land if they were counted.
    triangles.Add({5.0f, 5.0f, 5.0f, 9.0f}); // no width: covers no pixel
    EXPECT_TRUE(Lands(triangles));
    // Pixel 8 falls on a texel edge, and one such quad is enough to refuse the whole draw, though
    // the first one still lands.
    triangles.Add({8.0f, 8.0f, 12.0f, 12.0f}); // half a texel off
    EXPECT_FALSE(Lands(triangles));
}

TEST(TexelsLandOnPixels, TheWholeTransformAndViewportCount)
{
    Triangles triangles;
    triangles.Add({-0.5f, -0.5f, 3.5f, 3.5f});
    Matrix doubled;
    MatrixScaling(&doubled, 2.0f, 2.0f, 1.0f);
    const Matrix pixels = PixelTransform();
    Matrix transform;
    // The doubling acts before the projection, so the quad covers 8 pixels with 4 texels.
    MatrixMultiply(&transform, &doubled, &pixels);
    EXPECT_FALSE(Lands(triangles, transform));

    Matrix shift;
    MatrixTranslation(&shift, 0.5f, 0.0f, 0.0f);
    // The shift comes before the projection and so is in pixels: 0.5 moves every pixel centre onto
    // a texel edge.
    MatrixMultiply(&transform, &shift, &pixels);
    EXPECT_FALSE(Lands(triangles, transform)) << "moved by half a pixel";

    // The same quad through a projection that divides by w: taken as not flat.
    Matrix divided = pixels;
    // All entries are doubled, w included, so x / w and y / w give the same positions as before.
    // The refusal comes from w being 2 instead of 1.
    for (auto& row : divided.m)
        for (float& value : row)
            value *= 2.0f;
    EXPECT_FALSE(Lands(triangles, divided));

    // The projection's 16 units now spread over 17 pixels, so a pixel is no longer a whole texel.
    const Viewport wider{0, 0, kViewportSize + 1, kViewportSize, 0.0f, 1.0f};
    EXPECT_FALSE(TexelsLandOnPixels(triangles.Drawn(), PixelTransform(), wider, kTexture, kTexture))
        << "a viewport wider than the projection";
    // Moving the viewport by whole pixels keeps centres on centres, so the draw still lands.
    const Viewport moved{3, 2, kViewportSize, kViewportSize, 0.0f, 1.0f};
    EXPECT_TRUE(TexelsLandOnPixels(triangles.Drawn(), PixelTransform(), moved, kTexture, kTexture));
}

TEST(TexelsLandOnPixels, DrawsWithoutTextureCoordinatesOrReadingPastTheirBytesDoNotLand)
{
    Triangles triangles;
    triangles.Add({-0.5f, -0.5f, 3.5f, 3.5f});
    // The vertices still hold u and v; only the format says there are none, and the format
    // decides.
    EXPECT_FALSE(TexelsLandOnPixels(triangles.Drawn(FvfXyz | FvfDiffuse), PixelTransform(), WholeViewport(),
                                    kTexture, kTexture));
    triangles.indices.back() = 4; // one past the last vertex
    EXPECT_FALSE(Lands(triangles));
    // Takes away the bad index as well, so that the 5 left are all in range and only their count
    // is wrong.
    triangles.indices.pop_back();
    EXPECT_FALSE(Lands(triangles)) << "not whole triangles";
    // A texture with no width has no texels to land.
    EXPECT_FALSE(TexelsLandOnPixels(triangles.Drawn(), PixelTransform(), WholeViewport(), 0, kTexture));
}
} // namespace
} // namespace gfxtest
