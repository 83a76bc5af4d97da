// The game mode window over a plain scene of the headless program: only its two buttons close it; the mode
// reaches the profile file once it has hidden, and the caller's function runs after that, once.
#include "SaveFolder.h"

#include "support/ShellScreen.h"

#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CGameModeWindow.h"

namespace
{
using QEL::veltrum::ui::CBaseWidget;

// Seconds that outlast the show animation as well as the hide animation; both waits use it.
constexpr double kPastTheAnimation = 0.4;

class GameModeWindow : public qeltest::ShellScreenTest
{
  protected:
    // Returns once the show animation is over, so a click that follows meets a window at rest. The
    // window is added again at each call because it leaves its parent when it has hidden.
    CGameModeWindow* ShowModes()
    {
        CGameModeWindow* window = CGameModeWindow::GetInstance();
        Scene()->AddChild(window);
        window->Show();
        RunFor(kPastTheAnimation);
        return window;
    }
    // Only clicks. The hide is still running on return, which lets a test look at the state before
    // and after it.
    void Choose(int tag)
    {
        ClickWidget(CGameModeWindow::GetInstance()->GetChildByTag(tag, true));
    }
    // Reads the current player's file anew at each call, so it tells what was saved and not what
    // the profile holds in memory. A file that cannot be loaded gives an empty string, and so does
    // a missing node or attribute.
    std::string StoredMode()
    {
        pugi::xml_document document;
        if (!qeltest::LoadStoredProfile(application, application.GetPlayersManager().GetCurrentIndex(), document))
            return "";
        return document.child("mahjong").child("current_mode").attribute("value").as_string();
    }
    CMahjongPlayer* Player() { return GetCurrentGamePlayer(application); }
};

TEST_F(GameModeWindow, EscapeNeverClosesIt)
{
    MakeCurrentPlayer();
    CGameModeWindow* window = ShowModes();
    EXPECT_FALSE(window->IsEscClose());
    Key(CGameModeWindow::kEscapeKey);
    // Time enough for a hide set off by the key to finish and detach the window, so the checks
    // below would notice it.
    RunFor(kPastTheAnimation);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetParent(), Scene());
}

TEST_F(GameModeWindow, TheChoiceIsSavedOnceHiddenThenTheCallbackRunsOnce)
{
    MakeCurrentPlayer();
    Player()->SetCurrentMode(GameMode_Normal);
    // Puts "normal" into the file first, so that "relaxed" can only come from the choice made
    // below.
    application.GetPlayersManager().SaveCurrent();
    std::vector<std::string> seen;
    // Records what the file holds at the moment of the call: the size of the list gives the number
    // of calls, its entry the order of saving and calling.
    CGameModeWindow::GetInstance()->SetCloseCallback([&] { seen.push_back(StoredMode()); });
    CGameModeWindow* window = ShowModes();
    Choose(CGameModeWindow::kRelaxedButton);
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(seen.empty()) << "the callback ran before the window had hidden";
    EXPECT_EQ(StoredMode(), "normal");
    RunFor(kPastTheAnimation);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "relaxed") << "the mode was not in the file when the callback ran";
    EXPECT_EQ(Player()->GetCurrentMode(), GameMode_Relaxed);
    EXPECT_EQ(window->GetParent(), nullptr);
    EXPECT_FALSE(window->GetCloseCallback());

    // A second showing with no new callback saves the choice and opens nothing.
    ShowModes();
    Choose(CGameModeWindow::kNormalButton);
    RunFor(kPastTheAnimation);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(StoredMode(), "normal");
    EXPECT_EQ(window->GetChosenMode(), GameMode_Normal);
}

// The first function sets its successor while it is running. Were the window to clear its stored
// function after the call and not before, the successor would be lost and second would stay 0.
TEST_F(GameModeWindow, ACallbackMaySetTheNextOne)
{
    MakeCurrentPlayer();
    int first = 0;
    int second = 0;
    CGameModeWindow* window = CGameModeWindow::GetInstance();
    window->SetCloseCallback([&] {
        ++first;
        window->SetCloseCallback([&] { ++second; });
    });
    ShowModes();
    Choose(CGameModeWindow::kNormalButton);
    RunFor(kPastTheAnimation);
    ShowModes();
    Choose(CGameModeWindow::kNormalButton);
    RunFor(kPastTheAnimation);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

class GameModeScreenshots : public GameModeWindow, public testing::WithParamInterface<const char*>
{
};

TEST_P(GameModeScreenshots, BothModesWithTheirPicturesAndExplanations)
{
    const std::string language = GetParam();
    UseLanguage(language);
    MakeCurrentPlayer();
    ShowModes();
    const QEL::Vector relaxed = CentreOf(CGameModeWindow::GetInstance()->GetChildByTag(CGameModeWindow::kRelaxedButton, true));
    // The pointer rests on the relaxed button, so the picture shows that button pointed at and the
    // other one at rest.
    MoveTo(relaxed.x, relaxed.y);
    ASSERT_TRUE(Screenshot("game_mode_" + language));
}

INSTANTIATE_TEST_SUITE_P(Languages, GameModeScreenshots, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
