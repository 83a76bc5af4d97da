// A nonograms level with its grid, clues, colour holders, lives and hint meter, and its pause window, at each
// common screen shape.
#include "NonogramsScreen.h"

#include "nonograms/CNonogramsPauseWindow.h"
#include "nonograms/CNonogramsWinWindow.h"
#include "shell/windows/CCreditsWindow.h"
#include "support/ScreenShapes.h"

namespace
{
// Shared by the tests below, which open a level for real, bring one window or the scene itself
// into view, and hand that widget to the shape check.
class NonogramsScreenShapes : public qeltest::NonogramsScreenTest
{
  protected:
    // The call inside is qualified because this member hides the support function of the same
    // name. Names in `scrolling` are passed on for parts that may leave the view; none by default.
    void ExpectInsideAtEveryShape(QEL::veltrum::ui::CBaseWidget* screen, const std::vector<std::string>& scrolling = {})
    {
        qeltest::ExpectInsideAtEveryShape(application, screen, [this] { Frames(2); }, scrolling);
    }
};

TEST_F(NonogramsScreenShapes, TheLevelsFiguresAndButtonsLieInsideTheView)
{
    for (const auto& [pack, level] : {std::pair{1, 4}, std::pair{3, 12}, std::pair{6, 20}})
    {
        // The three levels share one assertion, so the trace tells which of them failed, "level
        // 3-12" for instance.
        SCOPED_TRACE("level " + std::to_string(pack) + "-" + std::to_string(level));
        CSceneNonograms* scene = OpenLevel(pack, level);
        ASSERT_NE(scene, nullptr);
        ExpectInsideAtEveryShape(scene);
    }
}

TEST_F(NonogramsScreenShapes, ThePauseWindowLiesInsideTheView)
{
    CSceneNonograms* scene = OpenLevel(1, 4);
    ASSERT_NE(scene, nullptr);
    scene->ShowPause();
    RunFor(0.5);
    ASSERT_TRUE(CNonogramsPauseWindow::GetInstance()->IsShown());
    ExpectInsideAtEveryShape(CNonogramsPauseWindow::GetInstance());
}
TEST_F(NonogramsScreenShapes, TheWinWindowAndTheEndCreditsLieInsideTheView)
{
    CSceneNonograms* scene = OpenLevel(1, 4);
    ASSERT_NE(scene, nullptr);
    scene->ShowWinWindow();
    RunFor(0.6);
    ASSERT_TRUE(CNonogramsWinWindow::GetInstance()->IsShown());
    ExpectInsideAtEveryShape(CNonogramsWinWindow::GetInstance());
    // The win window is put away and given half a second before the credits open, so the second
    // check starts from a scene without it.
    CNonogramsWinWindow::GetInstance()->Hide();
    RunFor(0.5);
    scene->ShowCredits();
    RunFor(0.6);
    ASSERT_TRUE(CCreditsWindow::GetInstance()->IsShown());
    // The credits' lines scroll up through the view by design.
    ExpectInsideAtEveryShape(CCreditsWindow::GetInstance(), {"lines"});
}
} // namespace
