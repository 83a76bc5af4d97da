#pragma once
// Plays a widget tree for a few frames as the main loop does: update, draw on the recording device, then the
// end-of-frame clean-up of removed widgets.
namespace QEL::veltrum::ui
{
class CBaseWidget;
}

namespace qelfuzz
{
void PlayFrames(QEL::veltrum::ui::CBaseWidget* root, int frames, float frameTime = 1.0f / 30.0f);
} // namespace qelfuzz
