// What the mahjong scene hands its windows, its lessons and the animator: each part acts on what it was handed,
// and what a scene handed goes with it, while a newer scene's stays.
#include "MahjongScreen.h"

#include "mahjong/CMahjongWinWindow.h"
#include "mahjong/CNormalWinWindow.h"
#include "mahjong/CPauseWindow.h"
#include "mahjong/CRelaxedWinWindow.h"
#include "mahjong/CTilesAnimator.h"
#include "mahjong/CTutorialHelper.h"
#include "mahjong/MahjongWindows.h"

#include "CScenesManager.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using qeltest::MahjongScreenTest;
using QEL::veltrum::ui::CBaseWidget;

std::wstring TextOf(CBaseWidget* window, int tag)
{
    const auto* text = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(window->GetChildByTag(tag, true));
    return text ? text->GetText() : L"<no text>";
}

class HandedPartsTest : public MahjongScreenTest
{
  protected:
    void SetUp() override
    {
        MahjongScreenTest::SetUp();
        UseTileSet(1);
    }
};

// No mahjong scene stands behind the window: only the level it was handed.
TEST_F(HandedPartsTest, TheWinWindowReportsAndActsOnTheLevelItWasHanded)
{
    int nextLevels = 0, replays = 0;
    MahjongLevelLinks level;
    level.scene = Scene();
    level.facts = [] { return MahjongLevelFacts{2, 3, 40, 55}; };
    level.nextLevel = [&nextLevels] { ++nextLevels; };
    level.restartLevel = [&replays] { ++replays; };
    CNormalWinWindow* win = CNormalWinWindow::GetInstance();
    win->SetLevelLinks(level);
    StopSounds();
    win->SetResult(2, 60, 1);
    EXPECT_EQ(TextOf(win, CNormalWinWindow::kTwoStarsText), L"Two stars: missed, the goal was 55 moves");
    EXPECT_EQ(TextOf(win, CNormalWinWindow::kThreeStarsText), L"Three stars: missed, the goal was 40 moves");

    const struct
    {
        int button, nextLevels, replays;
    } clicks[] = {{CMahjongWinWindow::kNextButton, 1, 0}, {CMahjongWinWindow::kReplayButton, 1, 1}};
    for (const auto& click : clicks)
    {
        ShowOverScene(win, Scene());
        RunFor(0.4);
        ASSERT_TRUE(win->IsShown());
        EXPECT_EQ(TextOf(win, 450), L"Pack 2, level 23");
        ClickWidget(win->GetChildByTag(click.button, true));
        RunFor(0.4);
        EXPECT_FALSE(win->IsShown());
        EXPECT_EQ(nextLevels, click.nextLevels) << click.button;
        EXPECT_EQ(replays, click.replays) << click.button;
    }
}

// The older scene goes after the newer one has taken the windows and the animator over: they stay the newer
// one's. Once that one goes too, nothing is left that would reach a scene that is gone.
TEST_F(HandedPartsTest, AGoneSceneTakesBackOnlyWhatItHanded)
{
    CSceneMahjong* older = OpenLevel(1, 9);
    auto* newer = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
    newer->LoadLevel(1, 10, false);
    QEL::veltrum::managers::CScenesManager::GetInstance().SetScene(newer);
    Frames(2);
    ASSERT_NE(older, newer);
    for (const MahjongLevelLinks* links :
         {&CNormalWinWindow::GetInstance()->GetLevelLinks(), &CRelaxedWinWindow::GetInstance()->GetLevelLinks(),
          &CPauseWindow::GetInstance()->GetLevelLinks()})
        EXPECT_EQ(links->scene, newer);
    CBaseWidget* effects = newer->GetEffectsLayer();
    ASSERT_NE(effects, nullptr);
    const size_t running = effects->GetChildren().size();
    CTilesAnimator::GetInstance().ShakeTile(newer->GetTiles().front());
    EXPECT_EQ(effects->GetChildren().size(), running + 1) << "the shake runs on the newer scene";

    QEL::veltrum::managers::CScenesManager::GetInstance().SwitchScene("title");
    Frames(2);
    for (const MahjongLevelLinks* links :
         {&CNormalWinWindow::GetInstance()->GetLevelLinks(), &CRelaxedWinWindow::GetInstance()->GetLevelLinks(),
          &CPauseWindow::GetInstance()->GetLevelLinks()})
        EXPECT_FALSE(links->IsLinked());
    // Their hidden hooks and a shuffle now ask no scene (a scene that is gone would be read after its end).
    CPauseWindow::GetInstance()->OnHidden();
    CNormalWinWindow::GetInstance()->OnHidden();
    CTilesAnimator::GetInstance().ShuffleTiles({});
    Frames(2);
    EXPECT_NE(dynamic_cast<CSceneMahjong*>(QEL::veltrum::managers::CScenesManager::GetInstance().GetCurrentScene()),
              newer);
}

// The lessons with no scene behind them: what they ask of the scene reaches the hooks they were handed.
TEST_F(HandedPartsTest, TheLessonsDriveOnlyTheSceneTheyWereHanded)
{
    std::vector<CGameTile*> tiles;
    for (const TileCell& cell : {CTutorialHelper::kFirstPairCells[0], CTutorialHelper::kFirstPairCells[1],
                                 CTutorialHelper::kSecondPairCells[0], CTutorialHelper::kSecondPairCells[1]})
    {
        CGameTile* tile = CGameTile::Create(1);
        tile->SetCell(cell);
        Scene()->AddChild(tile);
        tiles.push_back(tile);
    }
    struct Calls
    {
        std::vector<std::pair<bool, bool>> buttons;
        std::vector<bool> darkenArrow;
        int stopDarkening = 0;
        std::vector<std::wstring> texts;
    } calls;
    TutorialHooks hooks;
    hooks.tiles = [&tiles]() -> const std::vector<CGameTile*>& { return tiles; };
    hooks.relaxed = [] { return false; };
    hooks.enableButtons = [&calls](bool darken, bool shuffle) { calls.buttons.emplace_back(darken, shuffle); };
    hooks.showDarkenArrow = [&calls](bool shown) { calls.darkenArrow.push_back(shown); };
    hooks.showShuffleArrow = [](bool) {};
    hooks.hidePanel = [] {};
    hooks.setText = [&calls](const std::wstring& text) { calls.texts.push_back(text); };
    hooks.updateFreeStates = [] {};
    hooks.stopDarkening = [&calls] { ++calls.stopDarkening; };
    CTutorialHelper lessons(hooks);

    lessons.Start();
    ASSERT_EQ(calls.buttons.size(), 1u);
    EXPECT_EQ(calls.buttons.back(), std::make_pair(false, false));
    const std::vector<bool> firstFree = {false, false, true, true};
    for (size_t i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(tiles[i]->IsBlocked(), firstFree[i]) << i;
    lessons.Advance();
    lessons.Advance();
    EXPECT_EQ(lessons.GetStep(), CTutorialHelper::kDarken);
    EXPECT_EQ(calls.buttons.back(), std::make_pair(true, false));
    EXPECT_EQ(calls.darkenArrow, std::vector<bool>{true});
    EXPECT_EQ(calls.stopDarkening, 1);
    for (CGameTile* tile : tiles)
        EXPECT_TRUE(tile->IsBlocked() && !tile->IsShadowed());
    lessons.Advance();
    EXPECT_EQ(lessons.GetStep(), CTutorialHelper::kFreePlay);
    EXPECT_EQ(calls.darkenArrow, (std::vector<bool>{true, false}));
    ASSERT_EQ(calls.texts.size(), 4u);
    for (const std::wstring& text : calls.texts)
        EXPECT_FALSE(text.empty());
}
} // namespace
