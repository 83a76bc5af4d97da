#pragma once
// An invisible hit area shaped as the widget's box, a circle or a polygon, for screens that need a click zone
// without an image. Screens declare it as "area".

#include "CBaseWidget.h"
#include "Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QEL::veltrum::ui
{
class CAreaWidget : public CBaseWidget
{
  public:
    enum AreaType : int32_t
    {
        AreaType_Rectangle = 0,
        AreaType_Circle = 1,
        AreaType_Polygon = 2,
    };

    static CAreaWidget* Create();

    ~CAreaWidget() override;

    void Init() override;
    // The box, the circle around the world position (radius not scaled) or the polygon offset by the world
    // position (neither turned nor scaled).
    bool IsPointInside(const Vector& point) override;
    // "area_type": "rectangle", "circle" with "radius", "polygon" with "polygon" ("x,y;x,y;...").
    void LoadFromXMLNode(const pugi::xml_node& element) override;

    // White outline of the circle or polygon, only with the debug flag; the draw walk never calls it.
    virtual ReturnCodes DrawShapeOutline();
    virtual int32_t GetAreaType() const { return m_AreaType; }
    virtual void SetAreaType(int32_t type) { m_AreaType = type; }
    virtual float GetRadius() const { return m_Radius; }
    virtual void SetRadius(float radius) { m_Radius = radius; }
    virtual const std::vector<Vector>& GetPolygon() const { return m_Polygon; }
    virtual void SetPolygon(const std::vector<Vector>& polygon) { m_Polygon = polygon; }

    // Points separated by ";", x and y by ","; an empty coordinate or one that is no number counts as 0. A
    // point without a comma is reported and left out.
    static std::vector<Vector> ParsePolygon(const std::string& text);

  protected:
    CAreaWidget() = default;

  private:
    int32_t m_AreaType = AreaType_Rectangle;
    float m_Radius = 0.0f;
    std::vector<Vector> m_Polygon;
};
} // namespace QEL::veltrum::ui
