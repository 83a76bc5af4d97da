#pragma once
// What the widget toolkit asks of the renderer and the font set, in one place: the debug line, the frame's
// draw-call and triangle counts (the application's renderer), and the font names. Without an application they
// draw nothing and count nothing; until the application holds a font set they answer "no fonts".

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
