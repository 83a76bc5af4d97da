#pragma once
// The renderer's vertex: position, diffuse colour 0xAARRGGBB and one texture coordinate pair (24 bytes).

#include <cstdint>

namespace QEL
{
struct Vertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0xFFFFFFFFu;
    float u = 0.0f;
    float v = 0.0f;
};

static_assert(sizeof(Vertex) == 24, "the renderer's vertex buffers expect 24-byte vertices");
} // namespace QEL
