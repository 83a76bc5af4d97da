// The title over the headless program: its cover and notices, its buttons through the pointer, the first-run
// prompt, the exit question, and the hand-over to a game with the start comics on a profile's first game.
#include "shell/windows/SaveFolder.h"
#include "support/ShellScreen.h"
#include "support/TestNames.h"

#include "CBasePlayer.h"
#include "CFontManager.h"
#include "CImageWidget.h"
#include "CPlayersManager.h"
#include "CScenesManager.h"
#include "CTextWidget.h"
#include "EngineUtils.h"
#include "ProfileFiles.h"
#include "mahjong/CSceneMahjong.h"
#include "nonograms/CNonogramsField.h"
#include "nonograms/CSceneNonograms.h"
#include "shell/comics/CComics.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/scenes/GameSceneStarters.h"
#include "shell/windows/CAddPlayerWindow.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CGameModeWindow.h"
#include "shell/windows/COptionsWindow.h"
#include "shell/windows/CPlayersWindow.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CSelectPackWindow.h"
#include "shell/windows/CTrophiesWindow.h"
#include "shell/windows/PlayerNames.h"

#include "support/ConsoleCapture.h"

#include <utility>
#include <vector>

namespace
{
using QEL::veltrum::managers::CScenesManager;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CTextWidget;

// Seconds that outlast the title's opening fade: after this wait the cover is fully transparent
// and no longer catches the pointer. The same wait lets a window finish opening or closing.
constexpr double kSettle = 0.6;

// Opens the title, finds its widgets and makes the profile for the tests below. It also keeps the
// registered mahjong starter for the length of each test, because some tests replace it with a
// lambda that refers to their own local variables and must not outlive them.
class Title : public qeltest::ShellScreenTest
{
  protected:
    // The starter is copied by value, so replacing the registered one later leaves this copy
    // intact. A mahjong starter must already be registered when the fixture is built, as the
    // lookup's result is dereferenced at once.
    Title() : m_Mahjong(*FindGameSceneStarter("mahjong")) {}
    // The start-up's own starter comes back for the next test.
    ~Title() override { SetGameSceneStarter("mahjong", m_Mahjong); }

    // Returns once the cover has faded, so that a click after it reaches the buttons. Tests that
    // look at the opening itself switch the scene by hand instead.
    CSceneTitle* Open()
    {
        CScenesManager::GetInstance().SwitchScene("title");
        Frames();
        RunFor(kSettle);
        return CSceneTitle::GetInstance();
    }
    CBaseWidget* Button(int tag) { return CSceneTitle::GetInstance()->GetChildByTag(tag, false); }
    // The cast is unchecked: the widget must exist and be a text widget.
    static std::wstring TextOf(CBaseWidget* widget) { return static_cast<CTextWidget*>(widget)->GetText(); }
    static bool IsOnTitle(QEL::veltrum::ui::CWindowWidget* window)
    {
        // Both conditions matter, since a hidden window can still hang on the title: the level
        // list does so while the packs are shown.
        return window->GetParent() == CSceneTitle::GetInstance() && window->IsShown();
    }
    CMahjongPlayer* Profile(const std::wstring& name = L"Tester")
    {
        // Null if the player made is of another class; tests that use the result directly rely on
        // getting this one.
        return dynamic_cast<CMahjongPlayer*>(MakeCurrentPlayer(name));
    }

  private:
    GameSceneStarter m_Mahjong;
};

TEST_F(Title, OpensBehindItsFadingCoverWithThePlayersNameAndTheTitleMusic)
{
    Profile(L"Anna");
    // The scene is switched by hand because Open would wait the fade out, and the cover could no
    // longer be seen catching the pointer.
    CScenesManager::GetInstance().SwitchScene("title");
    Frames();
    CSceneTitle* title = CSceneTitle::GetInstance();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(CScenesManager::GetInstance().GetCurrentScene(), title);
    CBaseWidget* cover = title->GetChildByTag(CSceneTitle::kCoverTag, true);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->IsCatchTouch()) << "the pointer reaches the title while its cover fades";
    EXPECT_TRUE(IsPlaying("title"));
    EXPECT_EQ(TextOf(title->GetChildByTag(CSceneTitle::kPlayerNameTag, true)), L"Anna");
    // The box that a typed name must fit is this text's.
    EXPECT_EQ(static_cast<CTextWidget*>(title->GetChildByTag(CSceneTitle::kPlayerNameTag, true))->GetFont(),
              application.GetFontManager().GetFont(kPlayerNameFont));
    RunFor(kSettle);
    // A cover that went on catching touches after turning transparent would block every button
    // unseen, so both its touch flag and its alpha are checked.
    EXPECT_FALSE(cover->IsCatchTouch());
    EXPECT_EQ(cover->GetColor().GetA(), 0u);
}

TEST_F(Title, AFirstStartOpensThePlayerListWithTheAddPlayerWindowOnIt)
{
    // Having no created player is what makes this a first start; a profile left in the folder
    // would make the checks below meaningless.
    ASSERT_EQ(application.GetPlayersManager().GetCreatedCount(), 0);
    Open();
    EXPECT_TRUE(IsOnTitle(CPlayersWindow::GetInstance()));
    EXPECT_TRUE(CAddPlayerWindow::GetInstance()->IsShown());
}

// The parameter is how many seconds the title has been open when Play is clicked.
class FirstStartClicks : public Title, public testing::WithParamInterface<double>
{
};

// Play clicked on a first start, at any moment of the title's opening, brings the name prompt: no game mode or
// pack window opens for a nameless profile, and no profile file is written.
TEST_P(FirstStartClicks, OnPlayBringTheNamePromptAndNothingIsPlayedOrSaved)
{
    ASSERT_EQ(application.GetPlayersManager().GetCreatedCount(), 0);
    CScenesManager::GetInstance().SwitchScene("title");
    Frames();
    RunFor(GetParam());
    // An early click falls on the fading cover, a late one on the windows already over the title.
    // Either way the outcome must be the same.
    ClickWidget(Button(CSceneTitle::kPlayButton));
    RunFor(kSettle);
    EXPECT_FALSE(CGameModeWindow::GetInstance()->IsShown());
    EXPECT_FALSE(CSelectPackWindow::GetInstance()->IsShown());
    EXPECT_TRUE(IsOnTitle(CPlayersWindow::GetInstance()));
    EXPECT_TRUE(CAddPlayerWindow::GetInstance()->IsShown());
    EXPECT_EQ(application.GetPlayersManager().GetCreatedCount(), 0);
    // The first slot's file would appear here if the nameless profile had been saved.
    EXPECT_FALSE(qeltest::SaveFileExists(application, "player_0.dat"));
}

// The last moment equals the settling time, when the list and the prompt are already open; the
// earlier ones fall within the opening.
INSTANTIATE_TEST_SUITE_P(Moments, FirstStartClicks, testing::Values(0.0, 0.1, 0.2, 0.28, 0.6),
                         [](const testing::TestParamInfo<double>& info) {
                             return qeltest::CaseName(info.index, qeltest::NumberText(info.param));
                         });

// Clicks on the title's buttons, each at its moment after the title opened (seconds).
struct OpeningClick
{
    int button;
    double at;
};
struct OpeningClicks
{
    const char* name;
    // Must be in order of time: a click whose moment has passed is made at once, not moved back.
    // An empty list is the calm start.
    std::vector<OpeningClick> clicks;
};
// GoogleTest finds this function by the argument's type and prints the case's name in its
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const OpeningClicks& c, std::ostream* out) { *out << c.name; }

class FirstStartOpening : public Title, public testing::WithParamInterface<OpeningClicks>
{
  protected:
    // The backdrop beside the prompt, left of the player's panel and below it (window pixels).
    uint32_t Backdrop()
    {
        // The frame is read back on each call, because the test samples the same point twice, with
        // the windows open and after they have gone.
        ReadBack();
        return PixelAt(60, 700);
    }
};

// However fast the player clicks while the first start's title opens, the prompt comes with the one veil it
// comes with on a calm start: nothing behind the opening cover takes a click, so no window opens under the cover
// and holds up its fade (the cover would stay, half black, behind the prompt); and nothing but the player list
// and the prompt opens.
TEST_P(FirstStartOpening, BringsOnlyThePromptOverTheBackdropAsACalmStartDoes)
{
    const OpeningClicks& c = GetParam();
    ASSERT_EQ(application.GetPlayersManager().GetCreatedCount(), 0);
    CScenesManager::GetInstance().SwitchScene("title");
    Frames();
    // Every click is timed from this one instant, so that delays do not add up over a series.
    const double opened = application.GetTotalTime();
    for (const OpeningClick& click : c.clicks)
    {
        // Waits only for what is left until the click's moment. If a click at 0.0 used 0.02
        // seconds, the wait for the one at 0.05 is 0.03; if the moment has already passed, the
        // wait is zero and not negative.
        RunFor(std::max(0.0, click.at - (application.GetTotalTime() - opened)));
        ClickWidget(Button(click.button));
    }
    RunFor(1.0);
    CAddPlayerWindow* prompt = CAddPlayerWindow::GetInstance();
    EXPECT_TRUE(IsOnTitle(CPlayersWindow::GetInstance()));
    ASSERT_TRUE(IsOnTitle(prompt));
    EXPECT_EQ(CSceneTitle::GetInstance()->GetChildren().back(), prompt) << "the prompt is on top";
    // These are the windows the title's buttons lead to. The player list is left out because a
    // first start opens it by itself.
    for (QEL::veltrum::ui::CWindowWidget* other :
         std::initializer_list<QEL::veltrum::ui::CWindowWidget*>{COptionsWindow::GetInstance(), CTrophiesWindow::GetInstance(),
                                                     CConfirmWindow::GetInstance(), CGameModeWindow::GetInstance(),
                                                     CSelectPackWindow::GetInstance()})
        EXPECT_FALSE(other->IsShown()) << other->GetName();
    // Sampled while the prompt is still up, to be compared with the same point once the windows
    // have gone.
    const uint32_t behindThePrompt = Backdrop();
    ASSERT_TRUE(Screenshot(std::string("title_first_start_") + c.name));

    // The bare backdrop, once a player is named and the windows have gone: the prompt's veil halves it (alpha 127
    // of black).
    ASSERT_TRUE(application.GetPlayersManager().AddPlayer(L"Ann"));
    prompt->Hide();
    CPlayersWindow::GetInstance()->Hide();
    RunFor(1.0);
    const uint32_t bare = Backdrop();
    // The three colour channels are compared one by one; the top byte is left out.
    for (int shift : {16, 8, 0})
    {
        // Black at alpha 127 leaves 128/255 of what lies under it: a bare channel of 200 becomes
        // 100. A second veil, or a cover stuck half way, would bring it down to about 50, far
        // beyond the tolerance of 2 that allows for rounding.
        const int veiled = int((bare >> shift) & 0xFF) * 128 / 255;
        EXPECT_NEAR(int((behindThePrompt >> shift) & 0xFF), veiled, 2)
            << std::hex << "behind the prompt " << behindThePrompt << ", bare " << bare << ", channel at " << std::dec << shift;
    }
}

constexpr int kPlay = CSceneTitle::kPlayButton;
INSTANTIATE_TEST_SUITE_P(
    Clicks, FirstStartOpening,
    testing::Values(OpeningClicks{"calm", {}}, OpeningClicks{"play_at_once", {{kPlay, 0.0}}},
                    OpeningClicks{"play_clicked_fast",
                                  {{kPlay, 0.0}, {kPlay, 0.05}, {kPlay, 0.1}, {kPlay, 0.15}, {kPlay, 0.2}, {kPlay, 0.25},
                                   {kPlay, 0.3}, {kPlay, 0.35}, {kPlay, 0.4}}},
                    OpeningClicks{"options_at_once", {{CSceneTitle::kOptionsButton, 0.0}}},
                    OpeningClicks{"options_late_in_the_fade", {{CSceneTitle::kOptionsButton, 0.2}}},
                    OpeningClicks{"players_trophies_exit",
                                  {{CSceneTitle::kPlayersButton, 0.0},
                                   {CSceneTitle::kTrophiesButton, 0.1},
                                   {CSceneTitle::kExitButton, 0.2}}}),
    [](const testing::TestParamInfo<OpeningClicks>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(Title, SeveralDamagedProfilesClearTheirFlagsOnceSavedAndEachIsShownInTurn)
{
    QEL::CPlayersManager& players = application.GetPlayersManager();
    for (const wchar_t* name : {L"First", L"Second", L"Third"})
        ASSERT_TRUE(players.AddPlayer(name));
    // The first and third profiles are damaged and the second is sound, so the notices must pass
    // over a good profile between two bad ones.
    players.GetPlayer(0)->SetCorrupted(true);
    players.GetPlayer(2)->SetCorrupted(true);
    int commits = 0;
    // The comparison adds 1 for a finished commit and 0 for any other stage, so the counter holds
    // whole saves, not steps of a save.
    players.SetWriteHook([&](QEL::ProfileWriteStage stage) { commits += stage == QEL::ProfileWriteStage::CommitDone; });
    Open();
    // The flags are already clear while the first notice is still waiting for its answer: clearing
    // them does not depend on the player clicking through.
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_FALSE(players.GetPlayer(slot)->IsCorrupted());
    // Both damaged profiles go into a single save, not one each.
    EXPECT_EQ(commits, 1);
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    // The notices come in slot order through the same dialog instance. Each OK must bring up the
    // next, and the wait after it gives the dialog time to close and open again.
    for (const wchar_t* damaged : {L"First", L"Third"})
    {
        ASSERT_TRUE(IsOnTitle(dialog)) << QEL::WideToUtf8(damaged);
        EXPECT_EQ(dialog->GetMode(), 0);
        const std::wstring body = TextOf(dialog->GetChildByTag(CConfirmWindow::kBodyText, true));
        EXPECT_NE(body.find(damaged), std::wstring::npos) << QEL::WideToUtf8(body);
        // A leftover placeholder would mean that the name was never put into the text.
        EXPECT_EQ(body.find(L"%s"), std::wstring::npos);
        ClickWidget(dialog->GetChildByTag(CConfirmWindow::kOkButton, true));
        RunFor(kSettle);
    }
    EXPECT_FALSE(IsOnTitle(dialog));
}

// The name as the profile holds it, and the text that every place showing it must display.
struct OlderName
{
    const char* name;
    const wchar_t* stored;
    const wchar_t* shown;
};

class TitleNames : public Title, public testing::WithParamInterface<OlderName>
{
};

// A name kept from an older profile shows on the title and in its damage notice exactly as in the player list:
// its markup acts nowhere.
TEST_P(TitleNames, AreShownOnTheTitleAndInTheDamageNoticeAsInThePlayerList)
{
    // The damage flag is set before the title opens, so that one opening gives both the name on
    // the title and the notice that quotes it.
    Profile(GetParam().stored)->SetCorrupted(true);
    Open();
    CSceneTitle* title = CSceneTitle::GetInstance();
    auto* shownName = static_cast<CTextWidget*>(title->GetChildByTag(CSceneTitle::kPlayerNameTag, true));
    EXPECT_EQ(shownName->GetText(), GetParam().shown);
    // Within its box, a long name smaller.
    EXPECT_LE(shownName->GetLineWidth(0, int(shownName->GetText().size())) * shownName->GetScale().x,
              kPlayerNameBoxWidth + 0.01f);
    const std::wstring body = TextOf(CConfirmWindow::GetInstance()->GetChildByTag(CConfirmWindow::kBodyText, true));
    EXPECT_NE(body.find(GetParam().shown), std::wstring::npos) << QEL::WideToUtf8(body);
    // The notice lies over the title; it has to go before the picture is taken and before the
    // players button can be clicked.
    CConfirmWindow::GetInstance()->Hide();
    RunFor(kSettle);
    ASSERT_TRUE(Screenshot(std::string("title_older_name_") + GetParam().name));
    ClickWidget(Button(CSceneTitle::kPlayersButton));
    RunFor(kSettle);
    CBaseWidget* row = CPlayersWindow::GetInstance()->GetRow(0);
    EXPECT_EQ(TextOf(row->GetChildByTag(CPlayersWindow::kRowNameText, false)), GetParam().shown);
}

// In the first case the carets go and the text between them stays. In the second each "<" is
// dropped and the rest is kept, so the tag reads as plain text and colours nothing. The other two
// pass unchanged, the long one to test the fit in the box.
INSTANTIATE_TEST_SUITE_P(
    Names, TitleNames,
    testing::Values(OlderName{"HiddenSpan", L"^Ann^Bob", L"AnnBob"},
                    OlderName{"ColourTag", L"<color:FFC02020>Red</color> Fox", L"color:FFC02020>Red/color> Fox"},
                    OlderName{"Plain", L"Zoë", L"Zoë"},
                    OlderName{"Long", L"Maximiliana Wolkenstein-Berg", L"Maximiliana Wolkenstein-Berg"}),
    [](const testing::TestParamInfo<OlderName>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(Title, ADamagedProfileAfterTheSlotOfAnUnreadableFileIsAnnounced)
{
    // As the load leaves them when player_1.dat cannot be read: that slot stays free and in place, and the
    // damaged profile of slot 2 lies after the gap.
    QEL::CPlayersManager& players = application.GetPlayersManager();
    ASSERT_TRUE(players.AddPlayer(L"First"));
    // Slot 2 is filled directly, because adding a player the usual way would not leave slot 1
    // free. Resetting and naming the profile is enough for it to count as created.
    QEL::CBasePlayer* damaged = players.GetPlayer(2);
    damaged->Reset();
    damaged->SetName(L"Third");
    damaged->SetCorrupted(true);
    // Two profiles exist, yet the damaged one has index 2. A search that stopped at the created
    // count would look at slots 0 and 1 and miss it.
    ASSERT_EQ(players.GetCreatedCount(), 2);
    Open();
    EXPECT_FALSE(damaged->IsCorrupted());
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    EXPECT_TRUE(IsOnTitle(dialog));
    EXPECT_NE(TextOf(dialog->GetChildByTag(CConfirmWindow::kBodyText, true)).find(L"Third"), std::wstring::npos);
}

TEST_F(Title, WithoutDamagedProfilesNothingIsShownOrSaved)
{
    Profile();
    int writes = 0;
    // The hook is set after the profile is made, so only writes caused by opening the title count.
    // It counts every stage, so even a save that was begun and not finished would show.
    application.GetPlayersManager().SetWriteHook([&](QEL::ProfileWriteStage) { ++writes; });
    Open();
    EXPECT_EQ(writes, 0);
    // Having no parent says more than being hidden: the dialog is not attached to any scene.
    EXPECT_EQ(CConfirmWindow::GetInstance()->GetParent(), nullptr);
}

// The window is given as a function because the table's values are built before any test runs; the
// instance is fetched only after the click.
struct ButtonCase
{
    const char* name;
    int tag;
    QEL::veltrum::ui::CWindowWidget* (*window)();
};

class TitleButtons : public Title, public testing::WithParamInterface<ButtonCase>
{
};

TEST_P(TitleButtons, AClickOpensItsWindowOnTheTitle)
{
    // With no player, the first-run prompt would open over the buttons and take the click.
    Profile();
    Open();
    ClickWidget(Button(GetParam().tag));
    RunFor(kSettle);
    EXPECT_TRUE(IsOnTitle(GetParam().window()));
}

// The casts give every lambda the exact return type of the function pointer field, which would not
// accept one returning a derived class. Play is not in this table, since what it opens depends on
// the game; the next two tests cover it.
INSTANTIATE_TEST_SUITE_P(
    Windows, TitleButtons,
    testing::Values(ButtonCase{"Options", CSceneTitle::kOptionsButton, [] { return static_cast<QEL::veltrum::ui::CWindowWidget*>(COptionsWindow::GetInstance()); }},
                    ButtonCase{"Players", CSceneTitle::kPlayersButton, [] { return static_cast<QEL::veltrum::ui::CWindowWidget*>(CPlayersWindow::GetInstance()); }},
                    ButtonCase{"Trophies", CSceneTitle::kTrophiesButton, [] { return static_cast<QEL::veltrum::ui::CWindowWidget*>(CTrophiesWindow::GetInstance()); }},
                    ButtonCase{"Exit", CSceneTitle::kExitButton, [] { return static_cast<QEL::veltrum::ui::CWindowWidget*>(CConfirmWindow::GetInstance()); }}),
    [](const testing::TestParamInfo<ButtonCase>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(Title, InMahjongPlayAsksForTheModeFirstAndThePacksFollowItsClose)
{
    Profile();
    Open();
    ClickWidget(Button(CSceneTitle::kPlayButton));
    RunFor(kSettle);
    CGameModeWindow* modes = CGameModeWindow::GetInstance();
    EXPECT_TRUE(IsOnTitle(modes));
    EXPECT_FALSE(CSelectPackWindow::GetInstance()->IsShown());
    // Closing the mode window is what brings the packs; up to here they must stay closed.
    modes->Hide();
    RunFor(kSettle);
    EXPECT_TRUE(IsOnTitle(CSelectPackWindow::GetInstance()));
    // The level list is attached together with the packs but stays hidden, ready for a pack to be
    // picked.
    EXPECT_EQ(CSelectLevelWindow::GetInstance()->GetParent(), CSceneTitle::GetInstance());
    EXPECT_FALSE(CSelectLevelWindow::GetInstance()->IsShown());
}

TEST_F(Title, InNonogramsPlayOpensThePacksAtOnce)
{
    Profile();
    SetConfigValue("game_type", "string", "nonograms");
    Open();
    ClickWidget(Button(CSceneTitle::kPlayButton));
    RunFor(kSettle);
    EXPECT_FALSE(CGameModeWindow::GetInstance()->IsShown());
    EXPECT_TRUE(IsOnTitle(CSelectPackWindow::GetInstance()));
}

TEST_F(Title, ANewProfileSeesTheStartComicsOnceAndTheFlagIsSetWhenTheyEnd)
{
    CMahjongPlayer* profile = Profile();
    struct Started
    {
        int pack, level;
        bool relaxed;
    };
    std::vector<Started> started;
    // The stub records what it is given and returns a bare widget as the scene, so the hand-over
    // is checked without loading a real game.
    SetGameSceneStarter("mahjong", [&](int pack, int level, bool relaxed) {
        started.push_back({pack, level, relaxed});
        return CBaseWidget::Create();
    });
    // StartLevel takes only a pack and a level, so the relaxed flag that reaches the starter must
    // come from the profile's current mode.
    profile->SetCurrentMode(GameMode_Relaxed);
    Open()->StartLevel(2, 7);
    RunFor(kSettle);
    EXPECT_TRUE(started.empty()) << "the game began before the start comics";
    EXPECT_FALSE(profile->GetFirstComicsShowed());
    // The comics are looked for by class among the title's children, as they are laid over the
    // title and not opened as a scene of their own.
    CComics* comics = nullptr;
    for (CBaseWidget* child : CSceneTitle::GetInstance()->GetChildren())
        if (auto* found = dynamic_cast<CComics*>(child))
            comics = found;
    ASSERT_NE(comics, nullptr);
    // Closing the comics does two things in turn: it marks them as seen and lets the waiting level
    // start, with the pack 2 and level 7 asked for before.
    ClickWidget(comics->GetChildByTag(CComics::kCloseButton, true));
    RunFor(kSettle);
    EXPECT_TRUE(profile->GetFirstComicsShowed());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].pack, 2);
    EXPECT_EQ(started[0].level, 7);
    EXPECT_TRUE(started[0].relaxed);
    EXPECT_EQ(CSceneTitle::GetInstance(), nullptr) << "the game scene did not replace the title";
    EXPECT_FALSE(IsPlaying("title"));

    // The second time the level starts at once.
    SetGameSceneStarter("mahjong", [&](int pack, int level, bool relaxed) {
        started.push_back({pack, level, relaxed});
        return CBaseWidget::Create();
    });
    // This is a new title with the same profile. The count goes from 1 to 2 without a click on any
    // comics, which shows that the flag was honoured.
    Open()->StartLevel(1, 1);
    RunFor(kSettle);
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(Title, ANonogramsLevelOpensTheNonogramsSceneWithThatLevel)
{
    // With the comics marked as seen the level starts straight away; otherwise they would wait for
    // a click and the scene would not change.
    Profile()->SetFirstComicsShowed(true);
    SetConfigValue("game_type", "string", "nonograms");
    Open()->StartLevel(1, 2);
    RunFor(kSettle);
    EXPECT_EQ(CSceneTitle::GetInstance(), nullptr) << "the game scene did not replace the title";
    ASSERT_NE(g_SceneNonograms, nullptr);
    EXPECT_EQ(CScenesManager::GetInstance().GetCurrentScene(), g_SceneNonograms);
    EXPECT_EQ(g_SceneNonograms->GetPack(), 1);
    EXPECT_EQ(g_SceneNonograms->GetLevel(), 2);
    ASSERT_NE(g_SceneNonograms->GetField(), nullptr);
    EXPECT_EQ(g_SceneNonograms->GetField()->GetWidth(), 5);
}

TEST_F(Title, AGameWithoutItsSceneComesBackToTheTitleWithOneConsoleLine)
{
    Profile()->SetFirstComicsShowed(true);
    SetConfigValue("game_type", "string", "nonograms");
    // A null starter stands for a game that has no scene to open.
    SetGameSceneStarter("nonograms", nullptr);
    CSceneTitle* first = Open();
    // The capture begins after the title has opened, so that its text comes from the attempt to
    // start the level.
    qeltest::ConsoleCapture console;
    first->StartLevel(1, 1);
    RunFor(kSettle);
    EXPECT_NE(console.Text().find("No nonograms scene"), std::string::npos) << console.Text();
    ASSERT_NE(CSceneTitle::GetInstance(), nullptr);
    // A different instance shows that the title was opened anew, and not merely left standing
    // after the failure.
    EXPECT_NE(CSceneTitle::GetInstance(), first);
}

TEST_F(Title, TheExitQuestionEndsTheProgramWithOneSaveOnYes)
{
    Profile();
    Open();
    int commits = 0;
    application.GetPlayersManager().SetWriteHook(
        [&](QEL::ProfileWriteStage stage) { commits += stage == QEL::ProfileWriteStage::CommitDone; });
    ClickWidget(Button(CSceneTitle::kExitButton));
    RunFor(kSettle);
    // The Exit button only asks; nothing ends before Yes is clicked.
    EXPECT_FALSE(application.IsQuit());
    ClickWidget(CConfirmWindow::GetInstance()->GetChildByTag(CConfirmWindow::kYesButton, true));
    RunFor(kSettle);
    EXPECT_TRUE(application.IsQuit());
    // The shutdown is run by hand so that its saving counts too. One save on Yes and another here
    // would make two commits, and the test allows just one over the whole way out.
    application.Exit();
    EXPECT_EQ(commits, 1);
}

TEST_F(Title, RestartReadsTheSixWindowsScreensAgain)
{
    Profile();
    Open();
    std::vector<CBaseWidget*> windows{COptionsWindow::GetInstance(),    CSelectPackWindow::GetInstance(),
                                      CSelectLevelWindow::GetInstance(), CPlayersWindow::GetInstance(),
                                      CAddPlayerWindow::GetInstance(),   CTrophiesWindow::GetInstance()};
    // These pointers are only compared later and not followed, because the widgets may be gone
    // after the restart.
    std::vector<CBaseWidget*> firstChildren;
    for (CBaseWidget* window : windows)
    {
        // Taking the first child of an empty list is undefined behaviour, so an empty window must
        // stop the test here.
        ASSERT_FALSE(window->GetChildren().empty());
        firstChildren.push_back(window->GetChildren().front());
    }
    CSceneTitle::GetInstance()->Restart();
    Frames(2);
    for (size_t i = 0; i < windows.size(); ++i)
    {
        ASSERT_FALSE(windows[i]->GetChildren().empty());
        EXPECT_NE(windows[i]->GetChildren().front(), firstChildren[i]) << "window " << i << " was not read again";
    }
}

class TitleScreenshots : public Title, public testing::WithParamInterface<const char*>
{
};

TEST_P(TitleScreenshots, TheTitleWithAPlayer)
{
    // The language is set before the title opens, so that its texts are made in it.
    UseLanguage(GetParam());
    Profile(L"Anna");
    Open();
    MoveTo(683, 330);
    ASSERT_TRUE(Screenshot(std::string("title_") + GetParam()));
    // The top byte is masked off, so an opaque black pixel counts as nothing drawn: 0xFF000000
    // becomes 0 and fails.
    EXPECT_NE(PixelAt(683, 330) & 0xFFFFFF, 0u);
}

INSTANTIATE_TEST_SUITE_P(Languages, TitleScreenshots, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace

namespace
{
TEST_F(Title, APickedMahjongLevelOpensTheMahjongScene)
{
    Profile()->SetFirstComicsShowed(true);
    // The starter is not replaced in this test, so the real scene is built. The comics are already
    // marked as seen and do not delay it.
    Open()->StartLevel(1, 1);
    RunFor(kSettle);
    CBaseWidget* scene = CScenesManager::GetInstance().GetCurrentScene();
    EXPECT_NE(dynamic_cast<CSceneMahjong*>(scene), nullptr);
    EXPECT_EQ(CSceneTitle::GetInstance(), nullptr);
    RunFor(1.0);
    ASSERT_TRUE(Screenshot("title_to_mahjong_p1l1"));
}
} // namespace

namespace
{
struct GameTitle
{
    const char* game;
    const char* language;
    const wchar_t* name;
    const char* picture;
};

void PrintTo(const GameTitle& title, std::ostream* out) { *out << title.game << " " << title.language; }

class GameTitles : public Title, public testing::WithParamInterface<GameTitle>
{
};

// The game and language are set before the profile and the title are made. The picture's size is
// checked as well as its path, because the path would read the same if the file could not be
// loaded.
TEST_P(GameTitles, EachGamesTitleNamesTheGameAndShowsItsOwnPicture)
{
    const GameTitle& title = GetParam();
    UseGame(title.game);
    UseLanguage(title.language);
    Profile(L"Anna");
    CSceneTitle* scene = Open();
    EXPECT_EQ(TextOf(scene->GetChildByTag(CSceneTitle::kGameNameTag, true)), title.name);
    auto* picture = dynamic_cast<QEL::veltrum::ui::CImageWidget*>(scene->GetChildByTag(CSceneTitle::kGamePictureTag, true));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->IsVisible());
    EXPECT_EQ(picture->GetTexturePath(), title.picture);
    EXPECT_EQ(picture->GetOriginalSize(), QEL::Vector(400.0f, 400.0f, 0.0f)) << "the stand-in for a missing picture";
    ASSERT_TRUE(Screenshot(std::string("title_") + title.game + "_" + title.language));
}

// Both nonograms entries expect the same picture: the language changes the name and not the image.
// Game and language together keep the test names unique.
INSTANTIATE_TEST_SUITE_P(
    Games, GameTitles,
    testing::Values(GameTitle{"mahjong", "en", L"Mahjong Solitaire", "images/title/mahjong.png"},
                    GameTitle{"nonograms", "en", L"Colour Nonograms", "images/title/nonograms.png"},
                    GameTitle{"nonograms", "ru", L"Цветные нонограммы", "images/title/nonograms.png"}),
    [](const testing::TestParamInfo<GameTitle>& info) {
        return std::string(info.param.game) + "_" + info.param.language;
    });

TEST_F(Title, ANewNonogramsPlayerSeesTheNonogramsStartComics)
{
    UseGame("nonograms");
    Profile();
    // The profile is new and its comics flag is not set, so the level has to wait behind the
    // comics, which stay open for the checks below.
    Open()->StartLevel(1, 2);
    RunFor(kSettle);
    CComics* comics = nullptr;
    for (CBaseWidget* child : CSceneTitle::GetInstance()->GetChildren())
        if (auto* found = dynamic_cast<CComics*>(child))
            comics = found;
    ASSERT_NE(comics, nullptr);
    ASSERT_EQ(comics->GetPages().size(), 1u);
    EXPECT_EQ(comics->GetPages().front()->GetTexturePath(), "images/comics/nonograms_start.jpg");
}

// The title hands its game on to the windows that differ between the games: the trophies it opens are that
// game's (mahjong's with the mode tabs), and a level clicked in the game's own level list starts in the game.
struct HandedGame
{
    const char* game;
    bool modeTabs;
};

class TitleHandsItsGame : public Title, public testing::WithParamInterface<HandedGame>
{
};

TEST_P(TitleHandsItsGame, ItsTrophiesAndTheLevelListInsideTheGameServeTheTitlesGame)
{
    UseGame(GetParam().game);
    Profile();
    Open();
    ClickWidget(Button(CSceneTitle::kTrophiesButton));
    RunFor(kSettle);
    CTrophiesWindow* trophies = CTrophiesWindow::GetInstance();
    ASSERT_TRUE(IsOnTitle(trophies));
    EXPECT_GT(trophies->GetShownCount(), 0) << "the trophies of no game";
    CBaseWidget* relaxedTab = trophies->GetChildByTag(CTrophiesWindow::kRelaxedTab, true);
    // A tab that does not exist and one that is hidden both count as absent, so the check holds
    // whichever way a game leaves the tabs out.
    EXPECT_EQ(relaxedTab && relaxedTab->IsVisible(), GetParam().modeTabs);
    // The trophies must be gone before the level list opens, so that nothing lies over the area to
    // be clicked.
    trophies->Hide();
    RunFor(kSettle);

    std::vector<std::pair<int, int>> started;
    SetGameLevelStart([&started](int pack, int level) { started.emplace_back(pack, level); });
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    levels->SetPack(0);
    levels->SetCurrentLevel(1);
    // Marks the list as opened from inside a game, where a picked level goes to the level start
    // set above and not through the title.
    levels->SetInGame(true);
    CSceneTitle::GetInstance()->AddChild(levels);
    levels->Show();
    RunFor(kSettle);
    // Packs and areas count from 0 here, while the start is given numbers from 1: pack 0 and area
    // 0 arrive as pack 1, level 1. No frames are run after the click, so the start must be called
    // by the click itself.
    ClickWidget(levels->GetArea(0));
    // The callback refers to a local list, so it is taken away before the test ends and the list
    // goes.
    SetGameLevelStart({});
    EXPECT_EQ(started, (std::vector<std::pair<int, int>>{{1, 1}}));
}

INSTANTIATE_TEST_SUITE_P(Games, TitleHandsItsGame,
                         testing::Values(HandedGame{"mahjong", true}, HandedGame{"nonograms", false}),
                         [](const testing::TestParamInfo<HandedGame>& info) { return std::string(info.param.game); });
} // namespace
