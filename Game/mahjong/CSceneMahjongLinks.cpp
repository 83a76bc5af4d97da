// What the mahjong scene hands to its parts, so that none of them reaches back for the scene: the tiles' pointer
// hooks, the lessons' hold on the scene's widgets, the animator's stage and the game windows' level; and their
// return once the scene is gone.

#include "CSceneMahjong.h"

#include "CNormalGoalsWindow.h"
#include "CNormalWinWindow.h"
#include "CPauseWindow.h"
#include "CRelaxedGoalsWindow.h"
#include "CRelaxedWinWindow.h"
#include "CTilesAnimator.h"

using QEL::veltrum::ui::CBaseWidget;

std::shared_ptr<const GameTileHooks> CSceneMahjong::MakeTileHooks()
{
    auto hooks = std::make_shared<GameTileHooks>();
    hooks->take = [this](CGameTile* tile) { SelectTile(tile); };
    hooks->shake = [this](CGameTile* tile) { ShakeTile(tile); };
    hooks->hovered = [this] { return GetHoveredTile(); };
    hooks->setHovered = [this](CGameTile* tile) { SetHoveredTile(tile); };
    return hooks;
}

TutorialHooks CSceneMahjong::MakeTutorialHooks()
{
    TutorialHooks hooks;
    hooks.tiles = [this]() -> const std::vector<CGameTile*>& { return m_Tiles; };
    hooks.relaxed = [this] { return IsRelaxed(); };
    hooks.enableButtons = [this](bool darken, bool shuffle) { EnableButtons(darken, shuffle); };
    hooks.showDarkenArrow = [this](bool shown) { ShowDarkenArrow(shown); };
    hooks.showShuffleArrow = [this](bool shown) { ShowShuffleArrow(shown); };
    hooks.hidePanel = [this] { HideTutorialPanel(); };
    hooks.setText = [this](const std::wstring& text) { SetTutorialText(text); };
    hooks.updateFreeStates = [this] { UpdateFreeStates(true, false); };
    hooks.stopDarkening = [this] { SetDarkenBlocked(false); };
    return hooks;
}

TilesStage CSceneMahjong::MakeTilesStage()
{
    TilesStage stage;
    stage.scene = this;
    stage.effects = m_EffectsLayer ? m_EffectsLayer : this;
    stage.container = GetTilesContainer();
    stage.isShuffleRunning = [this] { return IsShuffleRunning(); };
    stage.setShuffleRunning = [this](bool running) { SetShuffleRunning(running); };
    stage.dealAgain = [this] {
        RebuildDeal(false);
        UpdateFreeStates(true, false);
    };
    stage.afterPair = [this] { DecideAfterRemoval(false); };
    return stage;
}

MahjongLevelLinks CSceneMahjong::MakeLevelLinks()
{
    MahjongLevelLinks links;
    links.scene = this;
    links.windowsLayer = m_WindowsLayer;
    links.facts = [this] { return MahjongLevelFacts{GetPack(), GetLevel(), m_MinStepTask, m_MaxStepTask}; };
    links.nextLevel = [this] { NextLevel(); };
    links.restartLevel = [this] { RestartLevel(); };
    links.goToTitle = [this] { GoToTitle(); };
    links.applyTileSet = [this] { ApplyTileSet(); };
    return links;
}

namespace
{
// The window lets go of the links when this scene handed them; a newer scene's stay.
template <typename Window> void TakeBackFrom(Window* window, const CBaseWidget* scene)
{
    if (window && window->GetLevelLinks().scene == scene)
        window->SetLevelLinks(MahjongLevelLinks());
}
} // namespace

void CSceneMahjong::TakeBackHandedParts()
{
    if (CTilesAnimator* animator = CTilesAnimator::Find())
        animator->ReleaseStage(this);
    TakeBackFrom(CNormalWinWindow::Find(), this);
    TakeBackFrom(CRelaxedWinWindow::Find(), this);
    TakeBackFrom(CPauseWindow::Find(), this);
    TakeBackFrom(CNormalGoalsWindow::Find(), this);
    TakeBackFrom(CRelaxedGoalsWindow::Find(), this);
}
