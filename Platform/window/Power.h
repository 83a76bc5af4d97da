#pragma once
// SetThreadExecutionState: whether the game needs the display, so that neither the screen saver nor the
// display's power saving starts while it plays in full screen.

namespace platform::window
{
// true: ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED (the screen saver is held off);
// false: ES_CONTINUOUS only (the screen saver may start again).
void SetDisplayRequired(bool required);
// Whether the screen saver is held off now.
bool IsDisplayRequired();
} // namespace platform::window
