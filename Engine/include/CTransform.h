#pragma once
// A widget's transform description: pivot, rotation, scale and position, linked to its parent's.

#include "Vector.h"

namespace QEL
{
class CTransform
{
  public:
    // The point that the pivot step moves to the origin.
    Vector pivot;
    // Two values that widgets keep with their transform; copied, never used by the transform itself.
    float extraA = 0.0f;
    float extraB = 0.0f;
    // Radians.
    float rotation = 0.0f;
    // Neutral by default, so a fresh transform maps every point to itself.
    Vector scale{1.0f, 1.0f, 1.0f};
    Vector position;
    // The parent's transform; null at the root.
    const CTransform* parent = nullptr;

    void Assign(const CTransform& other) { *this = other; }
    bool operator==(const CTransform& other) const = default;

    // This transform in world terms: a copy, combined with each ancestor's world transform up the chain.
    CTransform GetWorldTransform() const;

    // Applies a parent, already in world terms, to this transform. The pivot is unchanged.
    void Combine(const CTransform& parentWorld);
};
} // namespace QEL
