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

// One primitive of a draw: its command and its first index.
struct Primitive
{
    const DrawCommand* draw;
    size_t first;
};

// The primitives of the draws from `begin` to `end`, in drawing order.
std::vector<Primitive> PrimitivesOf(const std::vector<DrawCommand>& commands, size_t begin, size_t end)
{
    std::vector<Primitive> primitives;
    for (size_t i = begin; i < end; ++i)
    {
        const size_t perPrimitive = IndicesPerPrimitive(commands[i].type);
        for (size_t first = 0; first + perPrimitive <= commands[i].indices.size(); first += perPrimitive)
            primitives.push_back(Primitive{&commands[i], first});
    }
    return primitives;
}

// Pairs the primitives of two frames that leave the same pixels wherever they are drawn: the same states, texture
// pixels and vertices. The states of the last two draws compared are remembered (neighbours share their draws), and
// the comparisons are counted against a budget.
class PrimitiveMatcher
{
  public:
    explicit PrimitiveMatcher(size_t budget) : m_Budget(budget) {}

    bool Same(const Primitive& a, const Primitive& b)
    {
        ++m_Compared;
        if (!SameDraws(*a.draw, *b.draw))
            return false;
        const DrawCommand& da = *a.draw;
        const DrawCommand& db = *b.draw;
        const uint32_t stride = StrideOf(da);
        for (size_t i = 0; i < IndicesPerPrimitive(da.type); ++i)
        {
            const size_t atA = size_t(int64_t(da.indices[a.first + i]) + da.baseVertex) * stride;
            const size_t atB = size_t(int64_t(db.indices[b.first + i]) + db.baseVertex) * stride;
            if (atA + stride > da.vertices.size() || atB + stride > db.vertices.size() ||
                std::memcmp(da.vertices.data() + atA, db.vertices.data() + atB, stride) != 0)
                return false;
        }
        return true;
    }
    bool OverBudget() const { return m_Compared > m_Budget; }

  private:
    bool SameDraws(const DrawCommand& a, const DrawCommand& b)
    {
        if (&a != m_LastA || &b != m_LastB)
        {
            m_LastA = &a;
            m_LastB = &b;
            m_LastSame = a.type == b.type && a.textureRevision == b.textureRevision && SameStates(a.states, b.states);
        }
        return m_LastSame;
    }

    size_t m_Budget;
    size_t m_Compared = 0;
    const DrawCommand* m_LastA = nullptr;
    const DrawCommand* m_LastB = nullptr;
    bool m_LastSame = false;
};

// How far ahead a primitive drawn in one frame only (a lit tile drawn apart, a caret) is looked past.
constexpr size_t kResyncReach = 64;

// Walks the two frames' primitives side by side, pairing those that are the same in the same order; a primitive
// left unpaired (drawn in one frame only, or changed) may change the pixels it covers, and no other pixel changes:
// each pixel sees the same paired primitives in the same order in both frames. Frames too unlike to pair within the
// budget differ everywhere.
void AddUnpairedPrimitives(const std::vector<Primitive>& shown, const std::vector<Primitive>& frame, AreaList& areas)
{
    PrimitiveMatcher matcher(8 * (shown.size() + frame.size()) + 1024);
    const DrawCommand* transformed = nullptr;
    Matrix transform;
    const auto add = [&](const Primitive& primitive) {
        if (primitive.draw != transformed)
        {
            transformed = primitive.draw;
            transform = WorldViewProjection(primitive.draw->states);
        }
        areas.Add(BoundsOfIndices(*primitive.draw, primitive.first, IndicesPerPrimitive(primitive.draw->type), transform));
    };
    size_t i = 0;
    size_t j = 0;
    while (i < shown.size() && j < frame.size())
    {
        if (matcher.OverBudget())
            return areas.AddWhole();
        if (matcher.Same(shown[i], frame[j]))
        {
            ++i;
            ++j;
            continue;
        }
        size_t skipShown = 0;
        size_t skipFrame = 0;
        for (size_t k = 1; k <= kResyncReach && skipShown == 0 && skipFrame == 0; ++k)
        {
            if (j + k < frame.size() && matcher.Same(shown[i], frame[j + k]))
                skipFrame = k;
            else if (i + k < shown.size() && matcher.Same(shown[i + k], frame[j]))
                skipShown = k;
        }
        if (skipShown == 0 && skipFrame == 0)
            skipShown = skipFrame = 1; // changed in place
        for (; skipShown > 0; --skipShown)
            add(shown[i++]);
        for (; skipFrame > 0; --skipFrame)
            add(frame[j++]);
    }
    for (; i < shown.size(); ++i)
        add(shown[i]);
    for (; j < frame.size(); ++j)
        add(frame[j]);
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
    for (size_t i = first; i < std::max(shownEnd, frameEnd); ++i)
    {
        const DrawCommand* a = i < shownEnd ? &shown[i] : nullptr;
        const DrawCommand* b = i < frameEnd ? &frame[i] : nullptr;
        if ((a && (a->clear || a->states.program)) || (b && (b->clear || b->states.program)))
        {
            areas.AddWhole();
            return areas.Take();
        }
    }
    // Primitive by primitive: a batch split where one of its quads is drawn apart changes that quad alone.
    AddUnpairedPrimitives(PrimitivesOf(shown, first, shownEnd), PrimitivesOf(frame, first, frameEnd), areas);
    return areas.Take();
}
} // namespace platform::gfx
