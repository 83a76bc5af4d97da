/*
 * Fills the vertex and index arrays of a textured quad made of two triangles. BuildQuad and
 * BuildQuadFromTransform both end in BuildQuadWithMirroring, which makes sizes positive, sets
 * texture coordinates, transforms the corners and swaps vertices for mirrored axes. Vertices 0 to
 * 3 start as top left, top right, bottom left and bottom right, an order that the indices and the
 * swaps depend on.
 */
#include "CMesh.h"

#include "CTransform.h"

#include <utility>

namespace QEL
{
namespace
{
// The triangles 0-1-2 and 3-2-1 share the edge between 1 and 2 and wind the same way.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 3, 2, 1};
}

void CMesh::Create(int vertexCount, int indexCount)
{
    // A negative count would become a huge size_t in the casts below.
    if (vertexCount < 0)
        vertexCount = 0;
    if (indexCount < 0)
        indexCount = 0;
    m_Vertices.assign(static_cast<size_t>(vertexCount), Vertex());
    m_TransformedVertices.assign(static_cast<size_t>(vertexCount), Vertex());
    m_Indices.assign(static_cast<size_t>(indexCount), 0);
    // The indices are all zero now, so the next quad build has to write its pattern again.
    m_QuadIndicesSet = false;
}

void CMesh::CreateQuad()
{
    Create(4, 6);
    for (int i = 0; i < 6; ++i)
        m_Indices[i] = kQuadIndices[i];
    m_QuadIndicesSet = true;
    for (Vertex& vertex : m_Vertices)
        vertex.color = 0xFF000000u;
}

void CMesh::BuildQuad(float uLeft, float vTop, float uRight, float vBottom, const CMatrix& matrix, float width,
                      float height, uint32_t color, const Vector& textureSize, bool tile, float offsetX,
                      float offsetY)
{
    // The null pointer tells the shared code not to tile. Mirroring is read from the signs on the
    // matrix diagonal.
    BuildQuadWithMirroring(uLeft, vTop, uRight, vBottom, matrix, width, height, color, tile ? &textureSize : nullptr,
                           offsetX, offsetY, matrix.a < 0.0f, matrix.d < 0.0f);
}

void CMesh::BuildQuadFromTransform(float uLeft, float vTop, float uRight, float vBottom, const CTransform& transform,
                                   float width, float height, uint32_t color, float offsetX, float offsetY)
{
    const CTransform world = transform.GetWorldTransform();
    CMatrix matrix;
    matrix.BuildFromTransform(world, false);
    // The world scale tells the mirroring directly, whereas the signs of a and d also depend on
    // the rotation. The matrix was built without the pivot, so the offsets alone place the corners
    // around the origin.
    BuildQuadWithMirroring(uLeft, vTop, uRight, vBottom, matrix, width, height, color, nullptr, offsetX, offsetY,
                           world.scale.x < 0.0f, world.scale.y < 0.0f);
}

void CMesh::BuildQuadWithMirroring(float uLeft, float vTop, float uRight, float vBottom, const CMatrix& matrix,
                                   float width, float height, uint32_t color, const Vector* tileTextureSize,
                                   float offsetX, float offsetY, bool mirrorX, bool mirrorY)
{
    // A mesh that was never created gets its quad arrays once, here.
    if (m_Vertices.size() < 4 || m_Indices.size() < 6)
        Create(4, 6);
    if (!m_QuadIndicesSet)
    {
        for (int i = 0; i < 6; ++i)
            m_Indices[i] = kQuadIndices[i];
        m_QuadIndicesSet = true;
    }
    // The same area stays covered: height -20 at offset 50 becomes height 20 at offset 30, and
    // swapping the v values keeps the picture as it was.
    if (height < 0.0f)
    {
        height = -height;
        offsetY -= height;
        std::swap(vTop, vBottom);
    }
    if (width < 0.0f)
    {
        width = -width;
        offsetX -= width;
        std::swap(uLeft, uRight);
    }
    if (tileTextureSize)
    {
        // Tiling counts repeats, so a width of 300 over a texture 100 wide gives 3. A texture side
        // of zero leaves the passed coordinate in place.
        if (tileTextureSize->x != 0.0f)
            uRight = width / tileTextureSize->x;
        if (tileTextureSize->y != 0.0f)
            vBottom = height / tileTextureSize->y;
    }
    const float cornerX[4] = {offsetX, offsetX + width, offsetX, offsetX + width};
    const float cornerY[4] = {offsetY, offsetY, offsetY + height, offsetY + height};
    const float cornerU[4] = {uLeft, uRight, uLeft, uRight};
    const float cornerV[4] = {vTop, vTop, vBottom, vBottom};
    // TransformPoint writes its result into the matrix, so the const one is copied; placed refers
    // into this copy and is overwritten by the next corner.
    CMatrix transform = matrix;
    for (int i = 0; i < 4; ++i)
    {
        const Vector& placed = transform.TransformPoint(cornerX[i], cornerY[i]);
        Vertex& vertex = m_Vertices[i];
        // Texels meet pixels through the renderer's view, which puts design edges on pixel edges.
        vertex.x = placed.x + cornerOffsets[i].x;
        vertex.y = placed.y + cornerOffsets[i].y;
        vertex.z = 0.0f;
        vertex.color = color;
        vertex.u = cornerU[i];
        vertex.v = cornerV[i];
    }
    // Swapping whole vertices keeps each corner's texture coordinates, so the picture shows mirrored while
    // both triangles keep their orientation on screen.
    if (mirrorX)
    {
        std::swap(m_Vertices[0], m_Vertices[1]);
        std::swap(m_Vertices[2], m_Vertices[3]);
    }
    if (mirrorY)
    {
        // With both axes mirrored, the two pairs of swaps together exchange 0 with 3 and 1 with 2.
        std::swap(m_Vertices[0], m_Vertices[2]);
        std::swap(m_Vertices[1], m_Vertices[3]);
    }
}
} // namespace QEL
