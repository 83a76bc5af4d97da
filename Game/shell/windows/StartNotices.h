#pragma once
// What the start found damaged, told to the player one notice after another in the message box: a strings file
// that gave no texts, each damaged profile by its name (or its file when the name is lost too), each profile file
// that cannot be read or is missing, and a players list that could not say who plays, after which the player
// list opens to ask; first of all the game's own files found damaged (see DamagedFilesNotice.h), after which the
// game closes where a screen is among them. Each is told once a run.

#include <functional>

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

// Shows the notices on the holder and saves the reset profiles once; `openWindow` opens the player list on the
// holder when who plays must be asked. False when there was nothing to tell.
bool ShowStartNotices(QEL::veltrum::ui::CBaseWidget* holder,
                              const std::function<void(QEL::veltrum::ui::CBaseWidget*)>& openWindow);
// The title has told the start's notices in this run: what is found damaged later is told when found.
bool AreStartNoticesTold();
// A new run begins (the scenes are made again).
void ForgetStartNotices();
