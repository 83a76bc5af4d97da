#include "WidgetDrawing.h"

#include "CGameApplication.h"
#include "CRender.h"

namespace QEL::veltrum::ui
{
void DrawWidgetLine(float thickness, float x1, float y1, float x2, float y2, const Color& color)
{
    if (g_GameApplication)
        g_GameApplication->GetRender().DrawLine(thickness, x1, y1, x2, y2, color);
}

int GetFrameDrawCalls() { return g_GameApplication ? g_GameApplication->GetRender().GetFrameBatchCount() : 0; }

int GetFramePolyCount() { return g_GameApplication ? g_GameApplication->GetRender().GetFrameTriangleCount() : 0; }

// The font set joins the application later; until then no font is loaded.
std::string GetFirstFontName() { return {}; }

bool IsFontLoaded(const std::string&) { return false; }
} // namespace QEL::veltrum::ui
