/*
 * Passes drawing, counter and font requests on to the application's renderer and font manager.
 * Without an application nothing is drawn and the answers are 0, empty or false.
 */
#include "WidgetDrawing.h"

#include "CFontManager.h"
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

std::string GetFirstFontName()
{
    if (!g_GameApplication || g_GameApplication->GetFontManager().GetFonts().empty())
        return {};
    // The check above has ruled out an empty container, so its first entry can be read.
    return g_GameApplication->GetFontManager().GetFonts().begin()->first;
}

bool IsFontLoaded(const std::string& name)
{
    return g_GameApplication && g_GameApplication->GetFontManager().GetFont(name) != nullptr;
}
} // namespace QEL::veltrum::ui
