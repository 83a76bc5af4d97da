// A key or a click that lands while a game scene fades out to the title opens no window under the black: the
// title comes and is seen, and no pause window is left open. Both games, one rule of the scene's cover.
#include "mahjong/CNormalGoalsWindow.h"
#include "mahjong/CPauseWindow.h"
#include "mahjong/CSceneMahjong.h"
#include "nonograms/CNonogramsPauseWindow.h"
#include "nonograms/CSceneNonograms.h"

#include "shell/GameHooks.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/windows/CConfirmWindow.h"

#include "support/ShellScreen.h"
#include "support/TestNames.h"

#include "CScenesManager.h"
#include "CWindowWidget.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CWindowWidget;

constexpr int kEscape = 27;
constexpr int kPauseButtonTag = 100;
constexpr int kToTitleButtonTag = 104;

enum class Game
{
    Mahjong,
    Nonograms,
};

enum class Input
{
    Escape,
    PauseButton,
};

struct CoverCase
{
    const char* name;
    Game game;
    Input input;
    // Seconds after the dialog's yes: the dialog's hide and then the pause window's last 0.2 s each, then the
    // fade 0.3 s.
    double after;
};

class SceneCover : public qeltest::ShellScreenTest, public testing::WithParamInterface<CoverCase>
{
  protected:
    void SetUp() override
    {
        if (GetParam().game == Game::Nonograms)
            UseGame("nonograms");
        MakeCurrentPlayer();
    }
    // A level without lessons, its opening windows closed.
    CBaseWidget* OpenLevel()
    {
        CBaseWidget* scene = nullptr;
        if (GetParam().game == Game::Mahjong)
        {
            auto* mahjong = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
            mahjong->LoadLevel(1, 9, false);
            scene = mahjong;
        }
        else
        {
            auto* nonograms = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
            nonograms->LoadLevel(1, 4);
            scene = nonograms;
        }
        g_MainScenesManager->SetScene(scene);
        // The tiles fly in floor after floor before the goals open.
        RunFor(6.0);
        if (GetParam().game == Game::Mahjong)
            CNormalGoalsWindow::GetInstance()->Hide();
        RunFor(0.4);
        return scene;
    }
    CWindowWidget* PauseWindow() const
    {
        if (GetParam().game == Game::Mahjong)
            return CPauseWindow::GetInstance();
        return CNonogramsPauseWindow::GetInstance();
    }
    // The mean brightness (0-255) of a grid of pixels over the whole window.
    float ScreenBrightness()
    {
        ReadBack();
        double sum = 0.0;
        int count = 0;
        for (int y = 8; y < kHeight; y += 16)
            for (int x = 8; x < kWidth; x += 16)
            {
                const uint32_t pixel = PixelAt(x, y);
                sum += ((pixel >> 16) & 0xFF) * 0.3 + ((pixel >> 8) & 0xFF) * 0.59 + (pixel & 0xFF) * 0.11;
                ++count;
            }
        return float(sum / count);
    }
};

TEST_P(SceneCover, AKeyOrClickDuringTheFadeToTheTitleOpensNoWindowUnderTheBlack)
{
    const CoverCase& c = GetParam();
    CBaseWidget* scene = OpenLevel();
    CBaseWidget* pauseButton = scene->GetChildByTag(kPauseButtonTag, true);
    ASSERT_NE(pauseButton, nullptr);
    Key(kEscape);
    RunFor(0.4);
    ASSERT_TRUE(PauseWindow()->IsShown());
    ClickWidget(PauseWindow()->GetChildByTag(kToTitleButtonTag, true));
    RunFor(0.4);
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    ASSERT_TRUE(dialog->IsShown());
    ClickWidget(dialog->GetChildByTag(CConfirmWindow::kYesButton, true));
    RunFor(c.after);
    if (c.input == Input::Escape)
        Key(kEscape);
    else
        ClickWidget(pauseButton);
    RunFor(2.0);
    ASSERT_TRUE(Screenshot(std::string("scene_cover_") + c.name));
    EXPECT_NE(dynamic_cast<CSceneTitle*>(g_MainScenesManager->GetCurrentScene()), nullptr) << "no title";
    EXPECT_FALSE(PauseWindow()->IsShown());
    EXPECT_GT(ScreenBrightness(), 40.0f) << "the screen stays black";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, SceneCover,
    testing::Values(CoverCase{"mahjong_esc_as_the_fade_begins", Game::Mahjong, Input::Escape, 0.45},
                    CoverCase{"mahjong_esc_in_the_fade", Game::Mahjong, Input::Escape, 0.55},
                    CoverCase{"mahjong_esc_under_the_black", Game::Mahjong, Input::Escape, 0.65},
                    CoverCase{"mahjong_pause_click_in_the_fade", Game::Mahjong, Input::PauseButton, 0.5},
                    CoverCase{"nonograms_esc_as_the_fade_begins", Game::Nonograms, Input::Escape, 0.45},
                    CoverCase{"nonograms_esc_in_the_fade", Game::Nonograms, Input::Escape, 0.55},
                    CoverCase{"nonograms_esc_under_the_black", Game::Nonograms, Input::Escape, 0.65},
                    CoverCase{"nonograms_pause_click_in_the_fade", Game::Nonograms, Input::PauseButton, 0.5}),
    [](const testing::TestParamInfo<CoverCase>& info) { return qeltest::CaseName(info.index, info.param.name); });
} // namespace
