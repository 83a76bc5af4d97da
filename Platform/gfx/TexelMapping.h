#pragma once
// Whether a draw lays its texture texel for texel on the pixels it covers. There, linear filtering reads a
// single texel at each pixel, and sampling the nearest texel gives the same colour at a fraction of the cost on
// a software rasteriser (one fetch instead of four and their weighting).

#include "gfx/Matrix.h"
#include "gfx/Types.h"

#include <cstddef>
#include <cstdint>

namespace platform::gfx
{
// The triangle list a draw reads: vertex i of `indices` (plus `baseVertex`) starts at byte i x stride of
// `vertices` and is laid out as `fvf` says.
struct DrawnTriangles
{
    const uint8_t* vertices = nullptr;
    size_t vertexBytes = 0;
    uint32_t stride = 0;
    uint32_t fvf = 0;
    const uint16_t* indices = nullptr;
    size_t indexCount = 0;
    int baseVertex = 0;
};

// How far from a texel centre a pixel centre may read and still count as on it: a linear filter's weight of the
// neighbour stays under half a colour step.
constexpr double kTexelCentreTolerance = 1.0 / 512.0;

// True when every pixel centre that a triangle covers reads within the tolerance of a texel centre of a
// `textureWidth` x `textureHeight` texture, and the next pixel across or down reads the next texel (either way
// along each axis, never the other axis). `transform` is world x view x projection, positions map onto `viewport`
// with pixel centres at whole coordinates, as on the device. Triangles of no area cover no pixel and pass.
bool TexelsLandOnPixels(const DrawnTriangles& triangles, const Matrix& transform, const Viewport& viewport,
                        uint32_t textureWidth, uint32_t textureHeight);
} // namespace platform::gfx
