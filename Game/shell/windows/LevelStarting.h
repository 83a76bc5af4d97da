#pragma once
// The selection windows as a game scene uses them: held in its window layer and opened on its pack. With the
// routes by which a picked level starts, which the scenes fill in.

#include "LevelStartRoutes.h"

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

// The pack and level windows join a game scene's window layer, so that they work inside the game.
void HoldSelectionWindowsUnder(QEL::veltrum::ui::CBaseWidget* layer);
// The level window of the pack (counted from 1) opens inside the running game, with the level (counted from 1;
// -1: none) marked as the current one.
void ShowLevelListInGame(int pack, int currentLevel);
