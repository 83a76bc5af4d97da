// A mahjong level with its board, counters and buttons, and its pause window, at each common screen shape.
#include "MahjongScreen.h"

#include "mahjong/CNormalGoalsWindow.h"
#include "mahjong/CNormalWinWindow.h"
#include "mahjong/CPauseWindow.h"
#include "support/ScreenShapes.h"

namespace
{
// Adds to the mahjong fixture a fixed tile set and one check that takes any widget, be it a scene
// or a window.
class MahjongScreenShapes : public qeltest::MahjongScreenTest
{
  protected:
    void SetUp() override
    {
        // The base fixture is set up first, so the tile set is chosen on a prepared screen.
        MahjongScreenTest::SetUp();
        UseTileSet(1);
    }
    void ExpectInsideAtEveryShape(QEL::veltrum::ui::CBaseWidget* screen)
    {
        // The helper gets a callback that runs two frames, so a changed shape can take effect
        // before positions are measured.
        qeltest::ExpectInsideAtEveryShape(application, screen, [this] { Frames(2); });
    }
};

TEST_F(MahjongScreenShapes, TheLevelsFiguresAndButtonsLieInsideTheView)
{
    for (const auto& [pack, level] : {std::pair{1, 2}, std::pair{3, 12}, std::pair{6, 20}})
    {
        SCOPED_TRACE("level " + std::to_string(pack) + "-" + std::to_string(level));
        CSceneMahjong* scene = OpenLevel(pack, level);
        ASSERT_NE(scene, nullptr);
        ExpectInsideAtEveryShape(scene);
    }
}

TEST_F(MahjongScreenShapes, ThePauseWindowLiesInsideTheView)
{
    CSceneMahjong* scene = OpenLevel(1, 2);
    ASSERT_NE(scene, nullptr);
    scene->ShowPause();
    // The window gets half a second to open, since IsShown is required before measuring.
    RunFor(0.5);
    ASSERT_TRUE(CPauseWindow::GetInstance()->IsShown());
    ExpectInsideAtEveryShape(CPauseWindow::GetInstance());
}
TEST_F(MahjongScreenShapes, TheGoalsAndWinWindowsLieInsideTheView)
{
    CSceneMahjong* scene = OpenLevelWithOffer(1, 2);
    ASSERT_NE(scene, nullptr);
    CNormalGoalsWindow* goals = CNormalGoalsWindow::GetInstance();
    scene->AddChild(goals);
    goals->Show();
    RunFor(0.5);
    ASSERT_TRUE(goals->IsShown());
    ExpectInsideAtEveryShape(goals);
    // The goals window is closed before the win window is called up, so the two are measured one
    // at a time.
    goals->Hide();
    RunFor(0.5);
    // The win window is reached through the scene's own decision, without playing the level; the
    // animations and a further 0.6 seconds must pass before it is shown.
    scene->DecideAfterRemoval(true);
    FinishAnimations();
    RunFor(0.6);
    ASSERT_TRUE(CNormalWinWindow::GetInstance()->IsShown());
    ExpectInsideAtEveryShape(CNormalWinWindow::GetInstance());
}
} // namespace
