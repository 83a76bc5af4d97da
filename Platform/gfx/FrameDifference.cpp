#include "gfx/FrameDifference.h"

#include "gfx/GLPrograms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::gfx
{
namespace
{
// Rectangles this close are joined: one scissored pass over both costs less than two.
constexpr int32_t kJoinDistance = 16;
// A pixel of margin beyond the corners: the half-pixel shift and rounding never reach past it.
constexpr float kMargin = 2.0f;

bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

Rect Union(const Rect& a, const Rect& b)
{
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool AreNear(const Rect& a, const Rect& b)
{
    return a.left <= b.right + kJoinDistance && b.left <= a.right + kJoinDistance &&
           a.top <= b.bottom + kJoinDistance && b.top <= a.bottom + kJoinDistance;
}

Rect Clamp(const Rect& r, const Rect& target)
{
    const Rect clamped{std::max(r.left, target.left), std::max(r.top, target.top), std::min(r.right, target.right),
                       std::min(r.bottom, target.bottom)};
    return IsEmpty(clamped) ? Rect{} : clamped;
}

// The list of changed rectangles, joined as they come.
class AreaList
{
  public:
    explicit AreaList(const Rect& target) : m_Target(target) {}

    void Add(Rect area)
    {
        area = Clamp(area, m_Target);
        if (IsEmpty(area))
            return;
        for (bool joined = true; joined;)
        {
            joined = false;
            for (auto it = m_Areas.begin(); it != m_Areas.end(); ++it)
                if (AreNear(*it, area))
                {
                    area = Union(area, *it);
                    m_Areas.erase(it);
                    joined = true;
                    break;
                }
        }
        m_Areas.push_back(area);
        if (m_Areas.size() > kMostChangedAreas)
        {
            Rect all;
            for (const Rect& each : m_Areas)
                all = Union(all, each);
            m_Areas.assign(1, all);
        }
    }
    void AddWhole() { m_Areas.assign(1, m_Target); }
    std::vector<Rect> Take() { return std::move(m_Areas); }

  private:
    Rect m_Target;
    std::vector<Rect> m_Areas;
};

uint32_t StrideOf(const DrawCommand& draw)
{
    return draw.states.streamStride != 0 ? draw.states.streamStride : FvfStride(draw.states.fvf);
}

// The pixel bounds of the vertices of primitive `first` to `first + count` of the draw's indices.
Rect VertexBounds(const DrawCommand& draw, size_t first, size_t count, const Matrix& transform)
{
    const uint32_t stride = StrideOf(draw);
    const Viewport& viewport = draw.states.viewport;
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (size_t i = first; i < first + count && i < draw.indices.size(); ++i)
    {
        const size_t at = size_t(int64_t(draw.indices[i]) + draw.baseVertex) * stride;
        if (at + 12 > draw.vertices.size())
            continue;
        float position[3];
        std::memcpy(position, draw.vertices.data() + at, sizeof position);
        const auto& m = transform.m;
        const float x = position[0] * m[0][0] + position[1] * m[1][0] + position[2] * m[2][0] + m[3][0];
        const float y = position[0] * m[0][1] + position[1] * m[1][1] + position[2] * m[2][1] + m[3][1];
        const float w = position[0] * m[0][3] + position[1] * m[1][3] + position[2] * m[2][3] + m[3][3];
        if (!(w > 0.0f))
            return Rect{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
        const float px = float(viewport.x) + (x / w + 1.0f) * 0.5f * float(viewport.width);
        const float py = float(viewport.y) + (1.0f - y / w) * 0.5f * float(viewport.height);
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    if (left > right)
        return Rect{};
    const auto edge = [](float at) { return int32_t(std::clamp(at, -1.0e6f, 1.0e6f)); };
    return Rect{edge(std::floor(left - kMargin)), edge(std::floor(top - kMargin)), edge(std::ceil(right + kMargin)),
                edge(std::ceil(bottom + kMargin))};
}

// The same within the draw's scissor rectangle, where the scissor test is on: no pixel outside it changes.
Rect BoundsOfIndices(const DrawCommand& draw, size_t first, size_t count, const Matrix& transform)
{
    const Rect bounds = VertexBounds(draw, first, count, transform);
    if (draw.states.render[size_t(RenderState::ScissorTestEnable)] == 0)
        return bounds;
    return Clamp(bounds, draw.states.scissor);
}

// Two draws alike in everything but some vertices: the primitives whose vertices differ, in both.
bool DiffersOnlyInVertices(const DrawCommand& a, const DrawCommand& b)
{
    return !a.clear && !b.clear && !a.states.program && !b.states.program && a.type == b.type &&
           SameStates(a.states, b.states) && a.textureRevision == b.textureRevision && a.baseVertex == b.baseVertex &&
           a.indices == b.indices && a.vertices.size() == b.vertices.size();
}

void AddChangedPrimitives(const DrawCommand& a, const DrawCommand& b, AreaList& areas)
{
    const Matrix transform = WorldViewProjection(a.states);
    const uint32_t stride = StrideOf(a);
    const size_t perPrimitive = IndicesPerPrimitive(a.type);
    for (size_t first = 0; first + perPrimitive <= a.indices.size(); first += perPrimitive)
    {
        bool differs = false;
        for (size_t i = first; i < first + perPrimitive && !differs; ++i)
        {
            const size_t at = size_t(int64_t(a.indices[i]) + a.baseVertex) * stride;
            differs = at + stride > a.vertices.size() ||
                      std::memcmp(a.vertices.data() + at, b.vertices.data() + at, stride) != 0;
        }
        if (!differs)
            continue;
        areas.Add(BoundsOfIndices(a, first, perPrimitive, transform));
        areas.Add(BoundsOfIndices(b, first, perPrimitive, WorldViewProjection(b.states)));
    }
}
} // namespace

int64_t AreaOf(const Rect& rect) { return IsEmpty(rect) ? 0 : int64_t(rect.right - rect.left) * (rect.bottom - rect.top); }

Rect CoveredArea(const DrawCommand& draw, const Rect& target)
{
    return Clamp(BoundsOfIndices(draw, 0, draw.indices.size(), WorldViewProjection(draw.states)), target);
}

// The frames alike at both ends, from the first command that differs to the last: a command drawn in one frame only
// (a caret shown) shifts none of those after it.
std::vector<Rect> ChangedAreas(const std::vector<DrawCommand>& shown, const std::vector<DrawCommand>& frame,
                               const Rect& target)
{
    AreaList areas(target);
    size_t first = 0;
    while (first < shown.size() && first < frame.size() && SameCommand(shown[first], frame[first]))
        ++first;
    size_t shownEnd = shown.size();
    size_t frameEnd = frame.size();
    while (shownEnd > first && frameEnd > first && SameCommand(shown[shownEnd - 1], frame[frameEnd - 1]))
    {
        --shownEnd;
        --frameEnd;
    }
    const bool paired = shownEnd - first == frameEnd - first;
    for (size_t i = first; i < std::max(shownEnd, frameEnd); ++i)
    {
        const DrawCommand* a = i < shownEnd ? &shown[i] : nullptr;
        const DrawCommand* b = i < frameEnd ? &frame[i] : nullptr;
        if (paired && SameCommand(*a, *b))
            continue;
        if ((a && (a->clear || a->states.program)) || (b && (b->clear || b->states.program)))
        {
            areas.AddWhole();
            return areas.Take();
        }
        if (paired && DiffersOnlyInVertices(*a, *b))
            AddChangedPrimitives(*a, *b, areas);
        else
        {
            if (a)
                areas.Add(CoveredArea(*a, target));
            if (b)
                areas.Add(CoveredArea(*b, target));
        }
    }
    return areas.Take();
}
} // namespace platform::gfx
