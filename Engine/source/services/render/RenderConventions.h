#pragma once
// What the renderer's two halves (the device's lifetime in CRender.cpp, the 2D batching in CRenderBatching.cpp)
// share: the vertex layout of every batch, and the half pixel by which the view puts design edges on pixel edges.

#include "CMesh.h"

#include "gfx/Types.h"

#include <cstdint>

namespace QEL::render
{
constexpr uint32_t kVertexFormat = platform::gfx::FvfXyz | platform::gfx::FvfDiffuse | platform::gfx::FvfTex1;
constexpr uint32_t kVertexStride = sizeof(Vertex);
constexpr float kHalfPixel = 0.5f;
} // namespace QEL::render
