#pragma once
// What the game scenes share about the screen they fill and the screen file they are built from.

#include "Vector.h"

#include <string>

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

// The application's screen, or the 1366 x 768 design while there is none.
QEL::Vector GameScreenSize();

// The widget with the tag under the parent; when it is missing, null and a console error that names it, the
// scene and the scene's screen file.
QEL::veltrum::ui::CBaseWidget* FindSceneWidget(QEL::veltrum::ui::CBaseWidget* parent, int tag, bool recursive,
                                               const std::string& scene, const char* what,
                                               const std::string& screenFile);
