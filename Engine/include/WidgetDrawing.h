#pragma once
// What the widget toolkit asks of the renderer and the font set, in one place: the debug line, the frame's
// draw-call and triangle counts, and the font names. Until the application holds a renderer and fonts these
// answer "nothing drawn" and "no fonts", so the tree runs headless.

#include "Color.h"

#include <string>

namespace QEL::veltrum::ui
{
void DrawWidgetLine(float thickness, float x1, float y1, float x2, float y2, const Color& color);
int GetFrameDrawCalls();
int GetFramePolyCount();

// The first font of the font table by name, empty when no font is loaded.
std::string GetFirstFontName();
bool IsFontLoaded(const std::string& name);
} // namespace QEL::veltrum::ui
