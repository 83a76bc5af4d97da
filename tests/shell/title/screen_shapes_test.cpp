// The title and every shell window at each common screen shape: nothing a player must reach stands outside the
// view, whether the screen opened at that shape or the view changed under it.
#include "support/ScreenShapes.h"
#include "support/ShellScreen.h"

#include "CScenesManager.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/windows/CAddPlayerWindow.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CCreditsWindow.h"
#include "shell/windows/CGameModeWindow.h"
#include "shell/windows/COptionsWindow.h"
#include "shell/windows/CPlayersWindow.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CSelectPackWindow.h"
#include "shell/windows/CTrophiesWindow.h"

#include <functional>

namespace
{
using QEL::veltrum::managers::CScenesManager;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CWindowWidget;

// One screen to check. The name becomes the test's suffix unchanged, so it must be unique and made
// of letters, digits and underscores. The window function runs only once the title is open,
// because it hangs its window on that scene.
struct ShellScreenCase
{
    const char* name;
    std::function<CWindowWidget*()> window; // null: the title alone
};

class ShellScreenShapes : public qeltest::ShellScreenTest, public testing::WithParamInterface<ShellScreenCase>
{
  protected:
    // The credits' lines scroll up through the view by design.
    void ExpectInsideAtEveryShape(CBaseWidget* screen)
    {
        qeltest::ExpectInsideAtEveryShape(application, screen, [this] { Frames(2); }, {"lines"});
    }
};

// Searching for the prefix from position 0 matches only at the start of the name:
// "nonograms_options" switches the game, while "options" keeps the default one. The game is chosen
// before the profile and the title are made, so both belong to it.
TEST_P(ShellScreenShapes, EveryControlLiesInsideTheView)
{
    // The nonograms game has screens of its own for some windows.
    if (std::string(GetParam().name).rfind("nonograms_", 0) == 0)
        UseGame("nonograms");
    // A player must exist before the title opens. Without one the title takes this for a first
    // start and puts the player list and the name prompt over the screen being measured.
    MakeCurrentPlayer(L"Tester");
    CScenesManager::GetInstance().SwitchScene("title");
    Frames();
    RunFor(0.6);
    CSceneTitle* title = CSceneTitle::GetInstance();
    ASSERT_NE(title, nullptr);
    // An empty function counts as false, so the title itself is measured and no window is opened.
    if (!GetParam().window)
    {
        ExpectInsideAtEveryShape(title);
        return;
    }
    CWindowWidget* window = GetParam().window();
    ASSERT_NE(window, nullptr);
    // The window gets time to finish appearing, so that its resting place is measured and not a
    // moment of its animation.
    RunFor(0.5);
    ASSERT_TRUE(window->IsShown());
    ExpectInsideAtEveryShape(window);
}

// Hangs the window on the open title and shows it, then returns the same pointer so that a table
// entry can be a single expression. The title must be open: its instance is null otherwise.
CWindowWidget* OnTitle(CWindowWidget* window)
{
    CSceneTitle::GetInstance()->AddChild(window);
    window->Show();
    return window;
}

// As the title's trophies button opens them: for the title's game.
CWindowWidget* TrophiesOnTitle()
{
    CTrophiesWindow* trophies = CTrophiesWindow::GetInstance();
    // The game is set before the window is shown, so the list that gets measured is the one for
    // the title's game.
    trophies->SetGameType(CSceneTitle::GetInstance()->GetGameType());
    return OnTitle(trophies);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ShellScreenShapes,
    testing::Values(ShellScreenCase{"title", nullptr},
                    ShellScreenCase{"options", [] { return OnTitle(COptionsWindow::GetInstance()); }},
                    ShellScreenCase{"credits", [] { return OnTitle(CCreditsWindow::GetInstance()); }},
                    ShellScreenCase{"nonograms_title", nullptr},
                    ShellScreenCase{"nonograms_options", [] { return OnTitle(COptionsWindow::GetInstance()); }},
                    ShellScreenCase{"nonograms_trophies", [] { return TrophiesOnTitle(); }},
                    ShellScreenCase{"packs", [] { return OnTitle(CSelectPackWindow::GetInstance()); }},
                    ShellScreenCase{"levels",
                                    [] {
                                        // The level list needs a pack before it is shown; packs
                                        // count from 0 here.
                                        CSelectLevelWindow::GetInstance()->SetPack(0);
                                        return OnTitle(CSelectLevelWindow::GetInstance());
                                    }},
                    ShellScreenCase{"trophies", [] { return TrophiesOnTitle(); }},
                    ShellScreenCase{"players", [] { return OnTitle(CPlayersWindow::GetInstance()); }},
                    ShellScreenCase{"add_player", [] { return OnTitle(CAddPlayerWindow::GetInstance()); }},
                    ShellScreenCase{"game_mode", [] { return OnTitle(CGameModeWindow::GetInstance()); }},
                    ShellScreenCase{"question",
                                    [] {
                                        // The dialog is one shared instance, so it is given the
                                        // exit question's texts before it is shown. No answer is
                                        // clicked in this test, so the empty arguments are enough.
                                        CConfirmWindow::GetInstance()->Setup(1, {}, {});
                                        CConfirmWindow::GetInstance()->SetTextKeys("dialog_exit_title",
                                                                                   "dialog_exit_text");
                                        return OnTitle(CConfirmWindow::GetInstance());
                                    }}),
    [](const testing::TestParamInfo<ShellScreenCase>& info) { return std::string(info.param.name); });
} // namespace
