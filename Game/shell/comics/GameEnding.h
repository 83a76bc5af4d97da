#pragma once
// The road of a game past its last level, the same in both games: the game's final comics over the scene, and,
// once closed, the credits, whose close leads the scene back to the title.

#include <functional>

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

class CComics;

// The file that serves when a game names no final comics of its own.
constexpr const char* kFinalComicsFile = "xml/comics/final.xml";

// The final comics, loaded and added last to the scene, so that it is drawn over everything there and takes the
// input; finished runs once it has closed.
CComics* ShowFinalComics(QEL::veltrum::ui::CBaseWidget* scene, std::function<void()> finished);
// The credits window moved under the scene and shown in front; closed runs once it has closed.
void ShowCreditsThen(QEL::veltrum::ui::CBaseWidget* scene, std::function<void()> closed);
