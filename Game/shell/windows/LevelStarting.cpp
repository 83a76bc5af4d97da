/*
 * Puts the shared selection windows under a game scene's layer and opens the level window in its
 * in-game mode.
 */
#include "LevelStarting.h"

#include "CSelectLevelWindow.h"
#include "CSelectPackWindow.h"
#include "ShellWindows.h"

void HoldSelectionWindowsUnder(QEL::veltrum::ui::CBaseWidget* layer)
{
    MoveUnder(CSelectLevelWindow::GetInstance(), layer);
    MoveUnder(CSelectPackWindow::GetInstance(), layer);
}

void ShowLevelListInGame(int pack, int currentLevel)
{
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    // The window takes the pack counted from 0, so pack 3 is set as 2; the level stays counted
    // from 1.
    levels->SetPack(pack - 1);
    levels->SetCurrentLevel(currentLevel);
    levels->SetShowInstantly(false);
    levels->SetInGame(true);
    levels->BringToFront();
    levels->Show();
}
