/*
 * Implements a widget that serves as a touch area shaped as a rectangle, circle or polygon.
 * LoadFromXMLNode picks the shape and reads its radius or points, IsPointInside tests a point
 * against that shape, and DrawShapeOutline draws circles and polygons in debug mode. The shape's
 * position comes from the layout transform, so the area moves with its widget.
 */
#include "CAreaWidget.h"

#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "WidgetDrawing.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>

namespace QEL::veltrum::ui
{
namespace
{
constexpr int kCircleSegments = 36;
// In radians: 36 steps of 0.17444445 come to about 6.28, one turn.
constexpr float kCircleStep = 0.17444445f;
const Color kOutlineColor(0xFFFFFFFFu);

// The C conversion of the text: an empty part or one that is no number gives 0.
float CoordinateValue(const std::string& text) { return std::strtof(text.c_str(), nullptr); }
} // namespace

// The widget is set up before the pool learns of it.
CAreaWidget* CAreaWidget::Create()
{
    auto* area = new CAreaWidget();
    area->Init();
    CWidgetPool::GetInstance().Add(area);
    return area;
}

CAreaWidget::~CAreaWidget() = default;

// Area widgets catch touches from the start and act as rectangles until XML says otherwise.
void CAreaWidget::Init()
{
    SetCatchTouch(true);
    m_AreaType = AreaType_Rectangle;
    m_Radius = 0.0f;
}

bool CAreaWidget::IsPointInside(const Vector& point)
{
    switch (m_AreaType)
    {
    case AreaType_Rectangle:
        return CBaseWidget::IsPointInside(point);
    case AreaType_Circle: {
        const Vector centre = GetLayoutTransform().GetWorldTransform().position;
        const float dx = point.x - centre.x;
        const float dy = point.y - centre.y;
        // Squares are compared to spare a root, and the rim counts as inside: with radius 5, an
        // offset of (3, 4) gives 25 <= 25.
        return dx * dx + dy * dy <= m_Radius * m_Radius;
    }
    case AreaType_Polygon: {
        // Polygon points are offsets from the widget's world position, so the tested point is
        // moved into that frame first.
        const Vector origin = GetLayoutTransform().GetWorldTransform().position;
        return IsPointInPolygon(Vector(point.x - origin.x, point.y - origin.y, point.z), m_Polygon);
    }
    default:
        return false;
    }
}

// Reads "x,y" pairs split by semicolons. "0,0;10,0;10,5;" gives three points: the empty piece
// after the last semicolon is blank and skipped without an error. Empty text gives an empty list.
std::vector<Vector> CAreaWidget::ParsePolygon(const std::string& text)
{
    std::vector<Vector> points;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        // Advanced before the continue statements below, or a skipped piece would be read forever.
        // After the last piece it is size + 1, which ends the loop.
        start = end + 1;
        if (piece.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        const size_t comma = piece.find(',');
        if (comma == std::string::npos)
        {
            ConsoleError("Polygon point without a comma skipped - \"" + piece + "\"");
            continue;
        }
        points.emplace_back(CoordinateValue(piece.substr(0, comma)), CoordinateValue(piece.substr(comma + 1)), 0.0f);
    }
    return points;
}

void CAreaWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    // A missing or unknown area_type matches no branch, so the shape set earlier stays.
    const std::string type = element.attribute("area_type").as_string();
    if (type == "rectangle")
        m_AreaType = AreaType_Rectangle;
    else if (type == "circle")
    {
        m_AreaType = AreaType_Circle;
        m_Radius = element.attribute("radius").as_float(0.0f);
    }
    else if (type == "polygon")
    {
        m_AreaType = AreaType_Polygon;
        // Replaces the old points rather than adding to them, so loading again does not mix two
        // polygons.
        m_Polygon = ParsePolygon(element.attribute("polygon").as_string());
    }
}

ReturnCodes CAreaWidget::DrawShapeOutline()
{
    if (!IsDebug())
        return ReturnCodes_None;
    const Vector position = GetLayoutPosition();
    if (m_AreaType == AreaType_Circle)
    {
        float angle = 0.0f;
        for (int segment = 0; segment < kCircleSegments; ++segment)
        {
            const float next = angle + kCircleStep;
            DrawWidgetLine(1.0f, position.x + m_Radius * std::cos(angle), position.y - m_Radius * std::sin(angle),
                           position.x + m_Radius * std::cos(next), position.y - m_Radius * std::sin(next),
                           kOutlineColor);
            // Each segment starts at the angle where the last one ended, which leaves no gaps
            // between them.
            angle = next;
        }
    }
    else if (m_AreaType == AreaType_Polygon && !m_Polygon.empty())
    {
        for (size_t i = 0; i < m_Polygon.size(); ++i)
        {
            const Vector& from = m_Polygon[i];
            // The modulo closes the outline: with four points, the last edge runs from index 3 to
            // index 0.
            const Vector& to = m_Polygon[(i + 1) % m_Polygon.size()];
            DrawWidgetLine(1.0f, position.x + from.x, position.y + from.y, position.x + to.x, position.y + to.y,
                           kOutlineColor);
        }
    }
    return ReturnCodes_None;
}
} // namespace QEL::veltrum::ui
