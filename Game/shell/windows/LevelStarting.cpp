#include "LevelStarting.h"

#include "CSelectLevelWindow.h"
#include "CSelectPackWindow.h"
#include "ShellWindows.h"

namespace
{
ILevelStartScene* g_TitleScene = nullptr;

GameLevelStart& GameStart()
{
    static GameLevelStart start;
    return start;
}
} // namespace

void SetTitleScene(ILevelStartScene* scene) { g_TitleScene = scene; }

ILevelStartScene* GetTitleScene() { return g_TitleScene; }

void SetGameLevelStart(GameLevelStart start) { GameStart() = std::move(start); }

const GameLevelStart& GetGameLevelStart() { return GameStart(); }

void HoldSelectionWindowsUnder(QEL::veltrum::ui::CBaseWidget* layer)
{
    MoveUnder(CSelectLevelWindow::GetInstance(), layer);
    MoveUnder(CSelectPackWindow::GetInstance(), layer);
}

void ShowLevelListInGame(int pack, int currentLevel)
{
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    levels->SetPack(pack - 1);
    levels->SetCurrentLevel(currentLevel);
    levels->SetShowInstantly(false);
    levels->SetInGame(true);
    levels->BringToFront();
    levels->Show();
}
