// CMesh::DrawRect lives with the renderer it draws through.
#include "CMesh.h"

#include "CGameApplication.h"
#include "CRender.h"
#include "CTransform.h"
#include "ITextureManager.h"

namespace QEL
{
void CMesh::DrawRect(const CTransform& transform, const Vector& size)
{
    if (g_GameApplication == nullptr)
        return;
    // The loop below writes vertices 0 to 3, so they must exist first.
    if (m_Vertices.size() < 4 || m_Indices.size() < 6)
        CreateQuad();
    const CTransform world = transform.GetWorldTransform();
    // Size is scaled by the world scale and halved, as the position is the rectangle's centre.
    // Position (100, 50), size (40, 20) and scale 1 give x 80 and 120, y 40 and 60.
    const float halfWidth = size.x * world.scale.x * 0.5f;
    const float halfHeight = size.y * world.scale.y * 0.5f;
    const float cornerX[4] = {world.position.x - halfWidth, world.position.x + halfWidth,
                              world.position.x - halfWidth, world.position.x + halfWidth};
    const float cornerY[4] = {world.position.y - halfHeight, world.position.y - halfHeight,
                              world.position.y + halfHeight, world.position.y + halfHeight};
    // Overwrites the mesh's own corners, so they keep the last rectangle drawn.
    for (int i = 0; i < 4; ++i)
    {
        m_Vertices[i].x = cornerX[i];
        m_Vertices[i].y = cornerY[i];
    }
    g_GameApplication->GetRender().DrawMesh(g_GameApplication->GetTextureManager().GetFallbackTexture(), this);
}
} // namespace QEL
