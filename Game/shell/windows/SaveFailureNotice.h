#pragma once
// Tells the player through the message box that their progress is not being kept: the save folder, the reason,
// and a "try again". Once for each failure that follows a save that worked; later saves keep trying unasked.

#include "ProfileFiles.h"

#include <string>

// Called on every update: shows the notice of a new failure once the message box is free and no loader runs.
void ShowSaveFailureWhenDue();
// The notice at once, on the scene manager's root above every scene.
void ShowSaveFailure();
// The reason in the player's language, as the notices and the exit question give it.
std::wstring SaveFailureReasonText(QEL::SaveFailureReason reason);
// The exit question's text while progress is unsaved: that quitting loses it, and why.
std::wstring UnsavedExitText();
// The window's close hook: with progress unsaved and the message box free, the exit question is asked on the
// root and the close held; a second close while it waits, or any close with nothing unsaved, ends the game.
bool MayCloseNow();
