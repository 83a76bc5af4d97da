/*
 * Checks how an area widget decides whether a point belongs to it, and that clicks, polygon texts
 * and screen files all lead to the same shapes. MakeArea places an area under a root centred on
 * the screen, so its position is also its world position. The tests then ask IsPointInside
 * directly, send clicks through the root, or load areas from XML and read back their settings.
 */
#include "ui/controls/ControlsFixture.h"
#include "support/ConsoleCapture.h"

#include "CAreaWidget.h"

#include <string>
#include <vector>

namespace
{
using namespace QEL::veltrum::ui;
using namespace controlstest;
using QEL::Vector;

class AreaTest : public ControlsTest
{
  protected:
    // An area whose world position is (x, y): the root's origin is the screen's centre.
    CAreaWidget* MakeArea(CBaseWidget* root, float x, float y)
    {
        CAreaWidget* area = CAreaWidget::Create();
        area->SetPositionF(x, y, 0.0f);
        root->AddChild(area);
        return area;
    }
};

// Covers the three shapes and an unknown type with points on, just inside and just outside their
// edges.
TEST_F(AreaTest, CirclesAndPolygonsAreTestedAroundTheWorldPosition)
{
    CBaseWidget* root = MakeRoot();
    CAreaWidget* circle = MakeArea(root, 100, 100);
    circle->SetAreaType(CAreaWidget::AreaType_Circle);
    circle->SetRadius(50);
    CAreaWidget* polygon = MakeArea(root, 10, 10);
    polygon->SetAreaType(CAreaWidget::AreaType_Polygon);
    polygon->SetPolygon({Vector(0, 0, 0), Vector(100, 0, 0), Vector(0, 100, 0)});
    CAreaWidget* box = MakeArea(root, 0, 0);
    box->SetSizeF(20, 10, 0);
    CAreaWidget* unknown = MakeArea(root, 0, 0);
    unknown->SetSizeF(20, 10, 0);
    // 7 stands for a type the widget doesn't know. Such an area contains no point, not even its
    // own position, although it has a size.
    unknown->SetAreaType(7);

    struct Case
    {
        CAreaWidget* area;
        Vector point;
        bool inside;
    };
    // The circle's edge counts as inside: (130, 140) is 30 and 40 from the centre, exactly 50
    // away, while (140, 140) is about 56.6 away. For the polygon, (80, 60) becomes (70, 50)
    // relative to its position; that lies within the bounding box but beyond the slanted side,
    // where x + y is 100. The 20 x 10 box is centred, so it reaches 10 to each side and (11, 0) is
    // out.
    const Case cases[] = {
        {circle, Vector(130, 140, 0), true},     {circle, Vector(140, 140, 0), false},
        {circle, Vector(150, 100, 0), true},     {circle, Vector(100, 100, 0), true},
        {polygon, Vector(20, 20, 0), true},      {polygon, Vector(110, 110, 0), false},
        {polygon, Vector(5, 5, 0), false},       {polygon, Vector(80, 60, 0), false},
        {box, Vector(9, 4, 0), true},            {box, Vector(11, 0, 0), false},
        {unknown, Vector(0, 0, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.area->IsPointInside(c.point), c.inside)
            << "type " << c.area->GetAreaType() << " at (" << c.point.x << ", " << c.point.y << ")";

    // Neither the radius nor the polygon is scaled; the position moves them.
    circle->SetScaleOne(3.0f);
    // The point is 60 from the centre: outside the radius of 50, but inside the 150 that a scaled
    // radius would give.
    EXPECT_FALSE(circle->IsPointInside(Vector(160, 100, 0)));
    polygon->SetPositionF(50, 10, 0);
    EXPECT_TRUE(polygon->IsPointInside(Vector(60, 20, 0)));
    // This point was inside before the move; relative to the new position it is (-30, 10), left of
    // the triangle.
    EXPECT_FALSE(polygon->IsPointInside(Vector(20, 20, 0)));
}

// Sends real clicks through the root, so the shape test is checked as part of the input walk.
TEST_F(AreaTest, AnAreaTakesTheClickInsideItsShapeOnly)
{
    CBaseWidget* root = MakeRoot();
    CAreaWidget* circle = MakeArea(root, 0, 0);
    circle->SetAreaType(CAreaWidget::AreaType_Circle);
    circle->SetRadius(30);
    std::vector<int> clicks;
    circle->AddEventListener(1, [&clicks](const CEvent& event) { clicks.push_back(int(event.position.x)); });
    circle->SetEventCallback([](CBaseWidget*, CBaseWidget_EventType, CBaseWidget_EventData) {
        return ReturnCodes_Handled;
    });
    Click(root, 25, 0);
    // (25, 25) is about 35.4 from the centre, outside the radius of 30 though within the square
    // around the circle. Both clicks have x = 25, so a wrongly accepted second one would show up
    // as a second entry.
    Click(root, 25, 25);
    EXPECT_EQ(clicks, std::vector<int>{25});
}

TEST_F(AreaTest, PolygonTextsReadPointsAndSkipPiecesWithoutAComma)
{
    struct Case
    {
        const char* text;
        std::vector<Vector> points;
        bool reported;
    };
    // A missing or unreadable number beside a comma reads as 0, so ",3" gives (0, 3) and "x,7"
    // gives (0, 7) without a message. A piece with no comma, such as "55", is dropped and
    // reported, and the points around it are kept. A closing semicolon adds no point.
    const Case cases[] = {
        {"0,0;100,0;0,100", {Vector(0, 0, 0), Vector(100, 0, 0), Vector(0, 100, 0)}, false},
        {"1.5,-2;,3;4,", {Vector(1.5f, -2, 0), Vector(0, 3, 0), Vector(4, 0, 0)}, false},
        {"0,0;100,0;0,100;", {Vector(0, 0, 0), Vector(100, 0, 0), Vector(0, 100, 0)}, false},
        {"0,0;55;0,100", {Vector(0, 0, 0), Vector(0, 100, 0)}, true},
        {"x,7", {Vector(0, 7, 0)}, false},
        {"7", {}, true},
        {"", {}, false},
    };
    for (const Case& c : cases)
    {
        // A new capture for each text keeps the message of one case from being counted in the
        // next.
        qeltest::ConsoleCapture console;
        EXPECT_EQ(CAreaWidget::ParsePolygon(c.text), c.points) << c.text;
        EXPECT_EQ(console.Text().find("Polygon point without a comma skipped") != std::string::npos, c.reported)
            << c.text << ": " << console.Text();
    }
}

TEST_F(AreaTest, ScreenAttributesChooseTheShape)
{
    WriteText("screen.xml", "<screen><object type='area' name='c' area_type='circle' radius='12.5'/>"
                            "<object type='area' name='p' area_type='polygon' polygon='0,0;10,0;0,10'/>"
                            "<object type='area' name='r' area_type='rectangle' width='5' height='5'/>"
                            "<object type='area' name='o' area_type='oval'/>"
                            "<object type='area' name='n' area_type='circle'/></screen>");
    CBaseWidget* root = MakeRoot();
    root->LoadFromXML("screen.xml");
    // Gives null both when no child has the name and when the child is not an area.
    auto area = [root](const char* name) { return dynamic_cast<CAreaWidget*>(root->GetChildByName(name, false)); };
    ASSERT_NE(area("c"), nullptr);
    EXPECT_EQ(area("c")->GetAreaType(), CAreaWidget::AreaType_Circle);
    EXPECT_FLOAT_EQ(area("c")->GetRadius(), 12.5f);
    EXPECT_EQ(area("p")->GetAreaType(), CAreaWidget::AreaType_Polygon);
    EXPECT_EQ(area("p")->GetPolygon().size(), 3u);
    EXPECT_EQ(area("r")->GetAreaType(), CAreaWidget::AreaType_Rectangle);
    EXPECT_EQ(area("o")->GetAreaType(), CAreaWidget::AreaType_Rectangle) << "an unknown type keeps the default";
    // A circle without a radius attribute loads with radius 0.
    EXPECT_FLOAT_EQ(area("n")->GetRadius(), 0.0f);
    // The screen file doesn't ask for touch, so an area loaded from it catches touch by default.
    EXPECT_TRUE(area("c")->IsCatchTouch());
}
} // namespace
