// The trophy notice over a plain scene of the headless program, wired as the start-up wires it: trophies earned
// through the current profile show their notices one at a time above the scene, with the trophy sound, and a
// trophy earned while a notice hides waits for it.
#include "support/ShellScreen.h"
#include "support/TestNames.h"

#include "CLocalization.h"
#include "CScenesManager.h"
#include "CTextWidget.h"
#include "shell/GameHooks.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CTrophyWindow.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string>

namespace
{
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CTextWidget;

constexpr double kPastTheAnimation = 0.4;
// The next notice opens once the one before has finished hiding, and takes input once it has popped in.
constexpr double kPastTheNextNotice = 2 * kPastTheAnimation;

// Fixture of the notice tests. Progress added through Player raises the notices; the helpers read
// the shared notice window, and Announces compares its texts with those of the expected trophy.
class TrophyNotice : public qeltest::ShellScreenTest
{
  protected:
    // The current profile, made on first use.
    CMahjongPlayer& Player()
    {
        // The pointer is kept after the first call, so Player goes on returning the first profile
        // even when a test makes another one current. It must not be used after the profiles have
        // been loaded again.
        if (!m_Player)
        {
            MakeCurrentPlayer();
            m_Player = GetCurrentGamePlayer(application);
        }
        return *m_Player;
    }
    // Pack 1's last level with the 30th star: the pack trophy, then the first star trophy, in one step.
    void EarnTwoTrophiesAtOnce()
    {
        // Nine levels with 3 stars make 27, and level 20 brings the total to 30. That last call
        // finishes the pack and reaches the star goal together, so trophy_4 shows while trophy_1
        // waits.
        for (int level = 1; level <= 9; ++level)
            Player().SetLevelStars(level, 3);
        Player().SetLevelStars(20, 3);
    }
    CTrophyWindow* Notice() { return CTrophyWindow::GetInstance(); }
    CBaseWidget* Part(int tag) { return Notice()->GetChildByTag(tag, true); }
    std::wstring Text(int tag) { return static_cast<CTextWidget*>(Part(tag))->GetText(); }
    std::wstring Localised(const std::string& key) { return application.GetLocalization().GetText(key); }
    CBaseWidget* Root() { return g_MainScenesManager->GetRoot(); }
    // The notice's title names the trophy it shows.
    bool Announces(const std::string& trophyId)
    {
        // The shown flag falls when hiding starts, so this is false during the hide animation
        // although the old texts are still in place.
        return Notice()->IsShown() && Text(CTrophyWindow::kTitleText) == Localised(trophyId + "_title") &&
               Text(CTrophyWindow::kDescriptionText) == Localised(trophyId + "_description");
    }

  private:
    // Not owned: the profile belongs to the application's players manager.
    CMahjongPlayer* m_Player = nullptr;
};

enum class Close
{
    Button,
    Escape
};

struct Closing
{
    const char* name;
    Close close;
};

// GoogleTest finds this by name lookup and prints the case's name in its messages instead of the
// raw bytes of the structure.
void PrintTo(const Closing& closing, std::ostream* out) { *out << closing.name; }

class TrophyNoticeCloses : public TrophyNotice, public testing::WithParamInterface<Closing>
{
  protected:
    // Both ways of closing go through the same input path as a player's click or key, so the
    // test's later steps are the same for either.
    void CloseNotice()
    {
        if (GetParam().close == Close::Button)
            ClickWidget(Part(CTrophyWindow::kCloseButton));
        else
            Key(CTrophyWindow::kEscapeKey);
    }
};

TEST_P(TrophyNoticeCloses, TwoTrophiesOfOneStepShowInOrderTheSecondOnceTheFirstHasHidden)
{
    EarnTwoTrophiesAtOnce();
    RunFor(kPastTheAnimation);
    EXPECT_TRUE(Announces("trophy_4"));
    // The notice hangs under the scenes manager's root and not under the scene, which is what lets
    // it lie above the scene and its dialogs.
    EXPECT_EQ(Notice()->GetParent(), Root());
    EXPECT_EQ(Player().GetWaitingNoticeCount(), 1u);

    CloseNotice();
    EXPECT_FALSE(Notice()->IsShown());
    // Being shown and being busy are separate states. Shown ends with the click, busy lasts until
    // the hide animation is over, and the second notice has to wait for the latter.
    EXPECT_TRUE(CTrophyWindow::IsNoticeBusy()) << "free while its hide animation still runs";
    EXPECT_EQ(Text(CTrophyWindow::kTitleText), Localised("trophy_4_title")) << "the second came before the hide";
    EXPECT_EQ(Player().GetWaitingNoticeCount(), 1u);

    // 0.8 s leaves room for the first notice to finish hiding and for the second to open and pop
    // in.
    RunFor(kPastTheNextNotice);
    EXPECT_TRUE(Announces("trophy_1"));
    EXPECT_EQ(Notice()->GetParent(), Root());
    EXPECT_EQ(Player().GetWaitingNoticeCount(), 0u);

    CloseNotice();
    RunFor(kPastTheAnimation);
    EXPECT_FALSE(Notice()->IsShown());
    EXPECT_FALSE(CTrophyWindow::IsNoticeBusy());
    // With nothing left waiting the notice is taken off the root.
    EXPECT_EQ(Notice()->GetParent(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Closes, TrophyNoticeCloses,
                         testing::Values(Closing{"ByTheCloseButton", Close::Button}, Closing{"ByEscape", Close::Escape}),
                         [](const testing::TestParamInfo<Closing>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(TrophyNotice, ATrophyEarnedDuringTheHideAnimationFollowsAndLaterNoticesStillShow)
{
    Player().AddTrophyProgress("trophy_13", 5);
    RunFor(kPastTheAnimation);
    ASSERT_TRUE(Announces("trophy_13"));
    ClickWidget(Part(CTrophyWindow::kCloseButton));
    // Makes sure that the hide animation is still running; otherwise the next trophy would not be
    // earned in the middle of it and the test would check nothing.
    ASSERT_NE(Notice()->GetAnimationQueue(), nullptr) << "the hide animation has already ended";

    Player().AddTrophyProgress("trophy_10", 100);
    EXPECT_EQ(Player().GetWaitingNoticeCount(), 1u);
    EXPECT_FALSE(Notice()->IsShown()) << "the hiding notice was shown again";
    // Some frames pass within the animation, and the hiding notice must still carry its old title.
    Frames();
    EXPECT_EQ(Text(CTrophyWindow::kTitleText), Localised("trophy_13_title"));

    RunFor(kPastTheNextNotice);
    EXPECT_TRUE(Announces("trophy_10"));
    EXPECT_EQ(Notice()->GetParent(), Root());
    Key(CTrophyWindow::kEscapeKey);
    RunFor(kPastTheAnimation);
    EXPECT_EQ(Notice()->GetParent(), nullptr);

    // Once every notice has hidden, the next trophy shows at once.
    Player().AddTrophyProgress("trophy_16", 10);
    // The queue is empty right after earning: with no notice busy the trophy goes straight to the
    // window.
    EXPECT_EQ(Player().GetWaitingNoticeCount(), 0u);
    RunFor(kPastTheAnimation);
    EXPECT_TRUE(Announces("trophy_16"));
    EXPECT_EQ(Notice()->GetParent(), Root());
}

TEST_F(TrophyNotice, NoticesQueuedUnderAProfileThatStoppedBeingCurrentStillFollow)
{
    EarnTwoTrophiesAtOnce();
    RunFor(kPastTheAnimation);
    ASSERT_TRUE(Announces("trophy_4"));
    // Player returns the kept first profile, so this reference still means the earner after
    // another profile becomes current.
    CMahjongPlayer& earner = Player();
    ASSERT_EQ(earner.GetWaitingNoticeCount(), 1u);
    // Another profile is chosen while the first notice hides.
    ClickWidget(Part(CTrophyWindow::kCloseButton));
    MakeCurrentPlayer(L"Other");
    ASSERT_NE(GetCurrentGamePlayer(application), &earner);
    RunFor(kPastTheNextNotice);
    EXPECT_TRUE(Announces("trophy_1"));
    // The waiting notice is taken from the profile that earned it, although that profile is no
    // longer the current one.
    EXPECT_EQ(earner.GetWaitingNoticeCount(), 0u);
    Key(CTrophyWindow::kEscapeKey);
    RunFor(kPastTheAnimation);
    EXPECT_FALSE(CTrophyWindow::IsNoticeBusy());
}

TEST_F(TrophyNotice, AnEarnedTrophyShowsItsNoticeInFrontOfTheSceneAndItsDialogs)
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    dialog->Setup(0, {}, {});
    dialog->SetTextKeys("dialog_low_resolution_title", "dialog_low_resolution_text");
    Scene()->AddChild(dialog);
    dialog->Show();
    RunFor(kPastTheAnimation);

    Player().AddTrophyProgress("trophy_13", 5);
    RunFor(kPastTheAnimation);
    ASSERT_TRUE(Announces("trophy_13")) << "the earned trophy's notice was lost";
    EXPECT_EQ(Notice()->GetLayer(), CTrophyWindow::kNoticeLayer);
    const std::vector<CBaseWidget*>& shown = Root()->GetChildren();
    // Gives the index among the root's children; a later child lies in front of an earlier one.
    const auto place = [&](CBaseWidget* widget) { return std::find(shown.begin(), shown.end(), widget) - shown.begin(); };
    EXPECT_GT(place(Notice()), place(Scene())) << "the notice lies beneath the scene";

    // The notice takes the pointer and the keys; the dialog beneath keeps its question.
    Key(CTrophyWindow::kEscapeKey);
    RunFor(kPastTheAnimation);
    EXPECT_FALSE(Notice()->IsShown());
    // One Escape closes the notice alone and must not reach the dialog beneath it.
    EXPECT_TRUE(dialog->IsShown());
}

TEST_F(TrophyNotice, TheNoticePlaysTheTrophySoundInsteadOfTheWindowsOpeningSound)
{
    // The profile is made first so that StopSounds also silences what that may have started; a
    // sound heard afterwards comes from the notice.
    Player();
    StopSounds();
    Player().AddTrophyProgress("trophy_13", 5);
    EXPECT_TRUE(IsPlaying("trophy"));
    EXPECT_FALSE(IsPlaying("open_window"));
    EXPECT_EQ(Notice()->GetOpenSound(), "trophy");
}

TEST_F(TrophyNotice, ATrophyWithoutTextsShowsTheLocalisationsDefaultText)
{
    // Real texts go in first. Without them the default text found afterwards could be what the
    // window held before trophy_77 was set.
    Notice()->SetTrophy("trophy_13");
    Notice()->SetTrophy("trophy_77");
    EXPECT_EQ(Text(CTrophyWindow::kTitleText), application.GetLocalization().GetDefaultText());
    EXPECT_EQ(Text(CTrophyWindow::kDescriptionText), application.GetLocalization().GetDefaultText());
}

class TrophyNoticeTexts : public TrophyNotice, public testing::WithParamInterface<const char*>
{
};

// Each text's box in the window's frame: left, right, top, bottom.
std::array<float, 4> BoxOf(CBaseWidget* widget)
{
    // The position is the widget's centre and y grows downwards. A centre of (0, 10) with a size
    // of (100, 40) gives left -50, right 50, top -10 and bottom 30.
    const QEL::Vector centre = widget->GetPosition();
    const QEL::Vector size = widget->GetSize();
    return {centre.x - size.x / 2.0f, centre.x + size.x / 2.0f, centre.y - size.y / 2.0f, centre.y + size.y / 2.0f};
}

TEST_P(TrophyNoticeTexts, EveryTrophysTitleStaysAboveItsFrameAndItsDescriptionInsideIt)
{
    UseLanguage(GetParam());
    // The map is used for its ids only; no trophy has to be earned, as SetTrophy fills in the
    // texts directly.
    const CMahjongPlayer::TrophyMap& trophies = Player().GetTrophies(GameMode_Relaxed);
    ASSERT_GE(trophies.size(), 19u);
    const std::array<float, 4> frame = BoxOf(Notice()->GetChildByName("frame", true));
    // The frame's wood is this wide on the inside of its box.
    constexpr float kBorder = 14.0f;
    for (const auto& [id, record] : trophies)
    {
        Notice()->SetTrophy(id);
        EXPECT_NE(Text(CTrophyWindow::kTitleText), application.GetLocalization().GetDefaultText()) << id;
        // The boxes are measured again after each SetTrophy, since the texts differ from trophy to
        // trophy.
        const std::array<float, 4> title = BoxOf(Part(CTrophyWindow::kTitleText));
        const std::array<float, 4> description = BoxOf(Part(CTrophyWindow::kDescriptionText));
        // Index 3 is the bottom and index 2 the top, so the title has to end above the frame,
        // while the description keeps 14 units from all four sides.
        EXPECT_LE(title[3], frame[2]) << id << " title runs into the frame";
        EXPECT_GE(title[0], frame[0]) << id;
        EXPECT_LE(title[1], frame[1]) << id;
        EXPECT_GE(description[0], frame[0] + kBorder) << id;
        EXPECT_LE(description[1], frame[1] - kBorder) << id;
        EXPECT_GE(description[2], frame[2] + kBorder) << id << " description runs out of the frame";
        EXPECT_LE(description[3], frame[3] - kBorder) << id << " description runs out of the frame";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TrophyNoticeTexts, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

class TrophyNoticeScreenshots : public TrophyNotice, public testing::WithParamInterface<const char*>
{
};

TEST_P(TrophyNoticeScreenshots, TheNoticeShowsTheCupAndTheLocalisedTexts)
{
    const std::string language = GetParam();
    UseLanguage(language);
    Player().AddTrophyProgress("trophy_15", 100);
    RunFor(kPastTheAnimation);
    ASSERT_TRUE(Announces("trophy_15"));
    // The pointer rests off the window, where it hides none of the texts.
    MoveTo(1250.0f, 700.0f);
    ASSERT_TRUE(Screenshot("trophy_notice_" + language));
    // The darkening overlay covers the scene beneath; the panel is lit; the gold cup stands above the title.
    EXPECT_LT(PixelAt(20, 20) & 0xFF, 0x40u);
    EXPECT_GT(PixelAt(420, 300) & 0xFF, 0x80u);
    // Gold is strong in red and weak in blue: bits 16 to 23 must exceed 0xB0 and the lowest byte
    // must stay under 0x90. The fixed coordinates tie these checks to the window's layout, so
    // moving the cup means moving the point.
    const uint32_t cup = PixelAt(683, 252);
    EXPECT_GT((cup >> 16) & 0xFF, 0xB0u) << std::hex << cup;
    EXPECT_LT(cup & 0xFF, 0x90u) << std::hex << cup;
    // This reads the button's text from the localisation and not from the widget; the screenshot
    // is what shows it on the button.
    const std::wstring close = application.GetLocalization().GetText("trophy_notice_close");
    EXPECT_EQ(close, language == "ru" ? L"Отлично!" : L"Great!");
}

INSTANTIATE_TEST_SUITE_P(Languages, TrophyNoticeScreenshots, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
