/*
 * Replaces substrings in narrow and wide strings through one shared template, tests a point
 * against a polygon by winding number, and finds the point of a box that an anchor kind stands
 * for. The functions keep no state between calls, so they can be called in any order.
 */
#include "CBaseWidget.h"

namespace QEL::veltrum::ui
{
namespace
{
template <typename Text>
Text ReplaceText(const Text& text, const Text& pattern, const Text& replacement, bool all)
{
    // An empty pattern is found at every position, so the loop below would never run out of
    // matches.
    if (pattern.empty())
        return text;
    Text result = text;
    size_t from = 0;
    while ((from = result.find(pattern, from)) != Text::npos)
    {
        result.replace(from, pattern.size(), replacement);
        if (!all)
            break;
        // Skips the text just inserted: replacing "a" with "aa" would otherwise match its own
        // output for ever.
        from += replacement.size();
    }
    return result;
}

// Numbers the quadrants 0 to 3 in one turning direction; a zero offset counts as positive, so each
// point belongs to exactly one.
int Quadrant(float dx, float dy)
{
    if (dx >= 0.0f)
        return dy >= 0.0f ? 0 : 3;
    return dy >= 0.0f ? 1 : 2;
}
} // namespace

std::string ReplaceAll(const std::string& text, const std::string& pattern, const std::string& replacement, bool all)
{
    return ReplaceText(text, pattern, replacement, all);
}

std::wstring ReplaceAll(const std::wstring& text, const std::wstring& pattern, const std::wstring& replacement,
                        bool all)
{
    return ReplaceText(text, pattern, replacement, all);
}

bool IsPointInPolygon(const Vector& point, const std::vector<Vector>& polygon)
{
    if (polygon.size() < 3)
        return false;
    // Counts turns around the point by its crossings between quadrants 3 and 0. For the square
    // (0,0), (10,0), (10,10), (0,10) and the point (5,5) the quadrants run 2, 3, 0, 1; only the
    // step from 3 to 0 counts, so winding ends at 1.
    int winding = 0;
    const Vector* previous = &polygon.back();
    float previousDx = previous->x - point.x;
    float previousDy = previous->y - point.y;
    int previousQuadrant = Quadrant(previousDx, previousDy);
    for (const Vector& vertex : polygon)
    {
        const float dx = vertex.x - point.x;
        const float dy = vertex.y - point.y;
        const int quadrant = Quadrant(dx, dy);
        const int step = quadrant - previousQuadrant;
        // An edge that jumps to the opposite quadrant could pass the point on either side; the
        // sign of this cross product tells which, and so whether it crossed between 3 and 0.
        const float cross = dy * previousDx - dx * previousDy;
        if (step == -3)
            ++winding;
        else if (step == 3)
            --winding;
        else if (step == -2 && cross >= 0.0f)
            ++winding;
        else if (step == 2 && cross < 0.0f)
            --winding;
        previousDx = dx;
        previousDy = dy;
        previousQuadrant = quadrant;
    }
    return winding != 0;
}

Vector GetBoxPoint(int kind, const Vector& size, const Vector& customPoint)
{
    const float w = size.x;
    const float h = size.y;
    switch (kind)
    {
    case HS_UL:
        return {0.0f, 0.0f, 0.0f};
    case HS_MU:
        return {w / 2.0f, 0.0f, 0.0f};
    case HS_UR:
        return {w, 0.0f, 0.0f};
    case HS_ML:
        return {0.0f, h / 2.0f, 0.0f};
    case HS_MID:
        return {w / 2.0f, h / 2.0f, 0.0f};
    case HS_MR:
        return {w, h / 2.0f, 0.0f};
    case HS_DL:
        return {0.0f, h, 0.0f};
    case HS_MD:
        return {w / 2.0f, h, 0.0f};
    case HS_DR:
        return {w, h, 0.0f};
    case HS_CUSTOM:
        return customPoint;
    default:
        return {};
    }
}
CEventDispatcher::Listener MakeEventListener(std::function<void(const CEvent&)> listener) { return listener; }
} // namespace QEL::veltrum::ui
