/*
 * Resolves a transform to world space by combining a copy of it with its parents, recursing up to
 * the root. Nothing is cached, and the parent chain must not form a loop.
 */
#include "CTransform.h"

#include "MathUtils.h"

namespace QEL
{
CTransform CTransform::GetWorldTransform() const
{
    CTransform world = *this;
    if (parent)
        world.Combine(parent->GetWorldTransform());
    return world;
}

void CTransform::Combine(const CTransform& parentWorld)
{
    scale.x *= parentWorld.scale.x;
    scale.y *= parentWorld.scale.y;
    position.x = position.x * parentWorld.scale.x + parentWorld.position.x;
    position.y = position.y * parentWorld.scale.y + parentWorld.position.y;
    // The scaled offset turns about the parent's position: (10, 0) at 90 degrees becomes about (0,
    // 10).
    if (parentWorld.rotation != 0.0f)
    {
        const float s = TableSin(parentWorld.rotation);
        const float c = TableCos(parentWorld.rotation);
        const float dx = position.x - parentWorld.position.x;
        const float dy = position.y - parentWorld.position.y;
        position.x = dx * c + parentWorld.position.x - dy * s;
        position.y = dy * c + parentWorld.position.y + dx * s;
    }
    rotation += parentWorld.rotation;
}
} // namespace QEL
