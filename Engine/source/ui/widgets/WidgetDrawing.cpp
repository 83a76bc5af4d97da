#include "WidgetDrawing.h"

namespace QEL::veltrum::ui
{
// The renderer and the font set join the application later; these answers keep the tree usable meanwhile.
void DrawWidgetLine(float, float, float, float, float, const Color&) {}

int GetFrameDrawCalls() { return 0; }

int GetFramePolyCount() { return 0; }

std::string GetFirstFontName() { return {}; }

bool IsFontLoaded(const std::string&) { return false; }
} // namespace QEL::veltrum::ui
