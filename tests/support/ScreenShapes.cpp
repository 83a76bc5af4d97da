/*
 * Resizes the view through a list of screen shapes and reports widgets that stick out of it.
 * ExpectInsideAtEveryShape() drives the rest: it sets a shape, lets the screen settle, then
 * gathers lines from the widget tree and from the listed figures and turns each into a test
 * failure. Collect() walks the tree and picks what to measure, and OutsideLine() does the
 * measuring for both. Boxes and view are compared around the screen's centre, and the view's size
 * comes from g_GameApplication.
 */
#include "support/ScreenShapes.h"

#include "CButtonWidget.h"
#include "CCheckboxWidget.h"
#include "CInputTextWidget.h"
#include "CSliderWidget.h"
#include "CSystemInfo.h"
#include "CTextButtonWidget.h"
#include "CTextWidget.h"
#include "RenderChangeType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using QEL::Vector;
using QEL::veltrum::ui::CBaseWidget;

namespace qeltest
{
namespace
{
// Half a unit of rounding in the layout, no more.
constexpr float kTolerance = 0.5f;

// Decides by type first. A text counts when it has something to show, so an empty one or a single
// space is passed over. Widgets of other types than those named here count when they catch touches
// and have a width, which leaves out plain containers.
bool IsMeasured(CBaseWidget* widget)
{
    if (auto* text = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(widget))
        return !text->GetText().empty() && text->GetText() != L" ";
    if (dynamic_cast<QEL::veltrum::ui::CButtonWidget*>(widget) ||
        dynamic_cast<QEL::veltrum::ui::CCheckboxWidget*>(widget) ||
        dynamic_cast<QEL::veltrum::ui::CSliderWidget*>(widget) ||
        dynamic_cast<QEL::veltrum::ui::CTextButtonWidget*>(widget) ||
        dynamic_cast<QEL::veltrum::ui::CInputTextWidget*>(widget))
        return true;
    return widget->IsCatchTouch() && widget->GetSize().x > 0.0f;
}

// Builds the path from the widget up to its root by putting each parent's name in front, as in
// "root/panel/tag 7". A widget without a name is shown by its tag.
std::string PathOf(CBaseWidget* widget)
{
    std::string path;
    for (CBaseWidget* part = widget; part; part = part->GetParent())
    {
        const std::string name = part->GetName().empty() ? "tag " + std::to_string(part->GetTag()) : part->GetName();
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

// The widget's box on screen, described for the message when it is not wholly inside +-half.
std::string OutsideLine(CBaseWidget* widget, const Vector& half)
{
    // The corners are refreshed before they are read, so that the box measured is the one after
    // the latest layout.
    widget->UpdateCornerQuad();
    const std::vector<Vector>& corners = widget->GetHitPolygon();
    // The limits start far beyond any screen and the wrong way round, so the first corner replaces
    // all four.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (const Vector& corner : corners)
    {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    // Without corners there is nothing to judge, and the empty answer means "inside". With half.x
    // at 683, a right edge at 683.4 passes and one at 683.6 is reported.
    if (corners.empty() || (left >= -half.x - kTolerance && right <= half.x + kTolerance &&
                            top >= -half.y - kTolerance && bottom <= half.y + kTolerance))
        return "";
    std::ostringstream line;
    line << PathOf(widget) << " at (" << left << ", " << top << ") - (" << right << ", " << bottom << ") outside +-"
         << half.x << " x +-" << half.y;
    return line.str();
}

// Uses g_GameApplication without a check, so callers must have made sure it is set, as both public
// functions below do.
Vector HalfTheView()
{
    const Vector visible = g_GameApplication->GetSystemInfo().GetScreenSize();
    return Vector(visible.x / 2.0f, visible.y / 2.0f, 0.0f);
}

void Collect(CBaseWidget* widget, const Vector& half, const std::vector<std::string>& scrolling,
             std::vector<std::string>& outside)
{
    // A hidden widget ends the walk here, so its children go unmeasured even if they are visible
    // themselves.
    if (!widget || !widget->IsVisible())
        return;
    // Names are compared whole, and a match cuts off the widget together with everything under it.
    if (std::find(scrolling.begin(), scrolling.end(), widget->GetName()) != scrolling.end())
        return;
    if (IsMeasured(widget))
        if (std::string line = OutsideLine(widget, half); !line.empty())
            outside.push_back(line);
    // A text's glyphs lie in its own box.
    if (dynamic_cast<QEL::veltrum::ui::CTextWidget*>(widget))
        return;
    // The children of a measured widget are walked too, since they may reach beyond their parent's
    // box.
    for (CBaseWidget* child : widget->GetChildren())
        Collect(child, half, scrolling, outside);
}
} // namespace

const std::vector<ScreenShape>& CommonScreenShapes()
{
    static const std::vector<ScreenShape> shapes = {
        {"16x9_1366x768", 1366, 768},   {"16x9_1920x1080", 1920, 1080}, {"16x10_1280x800", 1280, 800},
        {"16x10_1920x1200", 1920, 1200}, {"4x3_1024x768", 1024, 768},   {"5x4_1280x1024", 1280, 1024},
        {"21x9_2560x1080", 2560, 1080},
    };
    return shapes;
}

void UseScreenShape(QEL::CGameApplication& application, const ScreenShape& shape)
{
    application.GetSystemInfo().UpdateViewport(Vector(shape.width, shape.height, 0.0f), application.GetDesignSize(),
                                               application.GetLogicalSize());
    // The viewport is set before these two calls, so that whatever lays itself out in answer to
    // them finds the new size.
    application.OnRenderChange(RenderChangeType_BeforeReset);
    application.OnRenderChange(RenderChangeType_AfterReset);
}

std::vector<std::string> PartsOutsideTheView(CBaseWidget* root, const std::vector<std::string>& scrolling)
{
    std::vector<std::string> outside;
    if (!g_GameApplication)
        return outside;
    Collect(root, HalfTheView(), scrolling, outside);
    return outside;
}

std::vector<std::string> FiguresOutsideTheView(const std::vector<CBaseWidget*>& figures)
{
    std::vector<std::string> outside;
    if (!g_GameApplication)
        return outside;
    // A null figure is reported as "no figure" instead of being skipped, so a picture that failed
    // to appear cannot pass as being inside.
    for (CBaseWidget* figure : figures)
        if (std::string line = figure ? OutsideLine(figure, HalfTheView()) : "no figure"; !line.empty())
            outside.push_back(line);
    return outside;
}

void ExpectInsideAtEveryShape(QEL::CGameApplication& application, CBaseWidget* screen,
                              const std::function<void()>& settle, const std::vector<std::string>& scrolling,
                              const std::vector<CBaseWidget*>& figures)
{
    std::vector<ScreenShape> shapes = CommonScreenShapes();
    shapes.push_back(shapes.front());
    for (const ScreenShape& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        UseScreenShape(application, shape);
        // Must run between the new shape and the measuring; otherwise parts still placed for the
        // last shape would be judged against the new view.
        settle();
        for (const std::string& outside : PartsOutsideTheView(screen, scrolling))
            ADD_FAILURE() << outside;
        for (const std::string& outside : FiguresOutsideTheView(figures))
            ADD_FAILURE() << outside;
    }
}
} // namespace qeltest
