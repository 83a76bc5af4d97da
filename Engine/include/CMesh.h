#pragma once
// A mesh of vertices and 16-bit indices that widgets fill and hand to the renderer; mostly one quad.
// The arrays are made once (Create); building a quad each frame allocates nothing.

#include "CMatrix.h"
#include "Vector.h"
#include "Vertex.h"

#include <cstdint>
#include <vector>

namespace QEL
{
class CTransform;

class CMesh
{
  public:
    // Added to the transformed corners of a quad (top-left, top-right, bottom-left, bottom-right).
    Vector cornerOffsets[4];

    CMesh() = default;

    // Vertex count vertices (position 0, opaque white, u = v = 0), as many for transformed copies, and a
    // zeroed index array.
    void Create(int vertexCount, int indexCount);

    // The view mask quad: 4 vertices, indices 0, 1, 2, 3, 2, 1, all four corners opaque black.
    void CreateQuad();

    // One quad of width x height at (offsetX, offsetY) through the matrix. A negative size mirrors the
    // texture along that axis; a matrix that mirrors (a < 0 or d < 0) swaps the corners' slots so both
    // triangles keep their orientation. With tile set, the texture repeats across the quad.
    void BuildQuad(float uLeft, float vTop, float uRight, float vBottom, const CMatrix& matrix, float width,
                   float height, uint32_t color, const Vector& textureSize, bool tile, float offsetX,
                   float offsetY);

    // The same through the world matrix of a transform (no pivot), mirrored by a negative world scale.
    void BuildQuadFromTransform(float uLeft, float vTop, float uRight, float vBottom, const CTransform& transform,
                                float width, float height, uint32_t color, float offsetX, float offsetY);

    // An axis-aligned quad of the given size around the transform's world position (rotation ignored, scale
    // applied), drawn with the fallback texture; the view mask of each frame is drawn so.
    void DrawRect(const CTransform& transform, const Vector& size);

    Vertex* GetVertices() { return m_Vertices.data(); }
    const Vertex* GetVertices() const { return m_Vertices.data(); }
    int GetVertexCount() const { return static_cast<int>(m_Vertices.size()); }
    uint16_t* GetIndices() { return m_Indices.data(); }
    const uint16_t* GetIndices() const { return m_Indices.data(); }
    int GetIndexCount() const { return static_cast<int>(m_Indices.size()); }
    Vertex* GetTransformedVertices() { return m_TransformedVertices.data(); }

  private:
    void BuildQuadWithMirroring(float uLeft, float vTop, float uRight, float vBottom, const CMatrix& matrix,
                                float width, float height, uint32_t color, const Vector* tileTextureSize,
                                float offsetX, float offsetY, bool mirrorX, bool mirrorY);

    std::vector<Vertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    std::vector<Vertex> m_TransformedVertices;
    bool m_QuadIndicesSet = false;
};
} // namespace QEL
