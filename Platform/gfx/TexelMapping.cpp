#include "gfx/TexelMapping.h"

#include <cmath>
#include <cstring>

namespace platform::gfx
{
namespace
{
// A vertex on the target: its pixel coordinates and its texel coordinates (texel centres at half-integers).
struct MappedVertex
{
    double x = 0, y = 0, s = 0, t = 0;
};

// False when the vertex lies outside the bytes or the projection is not flat (w other than 1: the texel step would
// change across the triangle).
bool MapVertex(const DrawnTriangles& triangles, uint16_t index, const Matrix& m, const Viewport& viewport,
               uint32_t textureWidth, uint32_t textureHeight, MappedVertex* mapped)
{
    const int64_t vertex = int64_t(index) + triangles.baseVertex;
    const size_t texCoordOffset = 12 + ((triangles.fvf & FvfDiffuse) != 0 ? 4 : 0);
    if (vertex < 0 || size_t(vertex) * triangles.stride + texCoordOffset + 8 > triangles.vertexBytes)
        return false;
    const uint8_t* bytes = triangles.vertices + size_t(vertex) * triangles.stride;
    float position[3];
    float texCoord[2];
    std::memcpy(position, bytes, sizeof position);
    std::memcpy(texCoord, bytes + texCoordOffset, sizeof texCoord);
    double clip[4] = {};
    for (int column = 0; column < 4; ++column)
        clip[column] = double(position[0]) * m.m[0][column] + double(position[1]) * m.m[1][column] +
                       double(position[2]) * m.m[2][column] + m.m[3][column];
    if (std::abs(clip[3] - 1.0) > 1e-6)
        return false;
    mapped->x = viewport.x + (clip[0] + 1.0) * viewport.width * 0.5;
    mapped->y = viewport.y + (1.0 - clip[1]) * viewport.height * 0.5;
    mapped->s = double(texCoord[0]) * textureWidth;
    mapped->t = double(texCoord[1]) * textureHeight;
    return true;
}

// One texel coordinate along one pixel axis: `slope` texels a pixel (rounded to +-1, else false), and texel centres
// on pixel centres; each vertex within the tolerance of that ideal line. The error of an affine map is greatest at
// a corner, so the whole triangle is then within it.
bool AxisLands(double slope, const double (&pixel)[3], const double (&texel)[3])
{
    const double step = std::round(slope);
    if (std::abs(step) != 1.0)
        return false;
    // Texel centres sit at half-integers: the line's offset is snapped to the nearest one.
    const double offset = std::floor(texel[0] - step * pixel[0]) + 0.5;
    for (int corner = 0; corner < 3; ++corner)
        if (std::abs(texel[corner] - (step * pixel[corner] + offset)) > kTexelCentreTolerance)
            return false;
    return true;
}

bool TriangleLands(const MappedVertex& a, const MappedVertex& b, const MappedVertex& c)
{
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
    const double area = ux * vy - vx * uy;
    if (area == 0.0)
        return true;
    // Texel coordinates as s = ds/dx x + ds/dy y + k: only the slope along the axis is needed, the rest is checked
    // at the corners.
    const double dsdx = ((b.s - a.s) * vy - (c.s - a.s) * uy) / area;
    const double dtdy = (ux * (c.t - a.t) - vx * (b.t - a.t)) / area;
    return AxisLands(dsdx, {a.x, b.x, c.x}, {a.s, b.s, c.s}) && AxisLands(dtdy, {a.y, b.y, c.y}, {a.t, b.t, c.t});
}
} // namespace

bool TexelsLandOnPixels(const DrawnTriangles& triangles, const Matrix& transform, const Viewport& viewport,
                        uint32_t textureWidth, uint32_t textureHeight)
{
    if ((triangles.fvf & FvfTex1) == 0 || triangles.indexCount % 3 != 0 || textureWidth == 0 || textureHeight == 0)
        return false;
    for (size_t first = 0; first < triangles.indexCount; first += 3)
    {
        MappedVertex corners[3];
        for (int corner = 0; corner < 3; ++corner)
            if (!MapVertex(triangles, triangles.indices[first + corner], transform, viewport, textureWidth,
                           textureHeight, &corners[corner]))
                return false;
        if (!TriangleLands(corners[0], corners[1], corners[2]))
            return false;
    }
    return true;
}
} // namespace platform::gfx
