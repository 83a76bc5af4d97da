// The options over a plain scene of the headless program, driven by pointer and keys: what opening them leaves
// alone, what each control changes and when, the refusal of a window that no desktop size allows, the tile-set
// rows, what reaches the profile file, the credits opened from here, and how many draw calls the window costs.
#include "support/ShellScreen.h"
#include "support/TestNames.h"

#include "CActionQueue.h"
#include "CButtonWidget.h"
#include "CCheckboxWidget.h"
#include "CLocalization.h"
#include "CPlayersManager.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CScenesManager.h"
#include "CSliderWidget.h"
#include "CSound.h"
#include "CSoundManager.h"
#include "CTextWidget.h"
#include "ProfileFiles.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CCreditsWindow.h"
#include "shell/windows/COptionsWindow.h"

#include "window/Cursor.h"
#include "window/Desktop.h"

#include <pugixml.hpp>

namespace
{
using QEL::Vector;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CCheckboxWidget;
using QEL::veltrum::ui::CSliderWidget;
using QEL::veltrum::ui::CTextWidget;

constexpr double kPastTheAnimation = 0.4;

// Tests set the values they need on the profile, then call Open and work the controls found by
// tag. The inherited constructors let a derived fixture choose another render device.
class OptionsWindow : public qeltest::ShellScreenTest
{
  protected:
    using ShellScreenTest::ShellScreenTest;

    // The cast is unchecked: it relies on the current profile being a CMahjongPlayer.
    void SetUp() override { player = static_cast<CMahjongPlayer*>(MakeCurrentPlayer()); }

    COptionsWindow* Open()
    {
        COptionsWindow* options = COptionsWindow::GetInstance();
        Scene()->AddChild(options);
        options->Show();
        RunFor(kPastTheAnimation);
        return options;
    }
    // Null both when no widget has the tag and when the widget is of another type, so a test can
    // ask for a control that may be absent.
    template <class Widget = CBaseWidget>
    Widget* Part(int tag)
    {
        return dynamic_cast<Widget*>(COptionsWindow::GetInstance()->GetChildByTag(tag, true));
    }
    // A row's tag is the number of its tile set. The container is used without a check, so this is
    // only for a game that has tile-set rows.
    CBaseWidget* Row(int tileSet) { return Part(COptionsWindow::kTileSetRows)->GetChildByTag(tileSet, false); }
    // A group's volume is read through one sound that belongs to it: "title" stands for the music,
    // "button_click" for the sounds.
    float GroupVolume(const char* sound) { return application.GetSoundManager().FindSound(sound)->GetGroupVolume(); }
    // The window pixel at that share of the slider's track, on its centre line.
    Vector AlongTrack(CSliderWidget* slider, float share)
    {
        // The left end is the centre less half the width: with the centre at 500 and a width of
        // 200 it is 400, and a share of 0.25 gives 450. Adding a widget size to a window pixel
        // holds only while one design unit is one pixel.
        const Vector left = CentreOf(slider) - Vector(slider->GetSize().x / 2.0f, 0.0f, 0.0f);
        return left + Vector(slider->GetSize().x * share, 0.0f, 0.0f);
    }
    // The profile as the file on disk holds it now.
    std::unique_ptr<CMahjongPlayer> StoredProfile()
    {
        QEL::CPlayersManager& players = application.GetPlayersManager();
        const QEL::StoredProfile stored =
            QEL::ReadProfileFile(application.GetFileSystem(), players.GetPlayerFilePath(players.GetCurrentIndex()));
        EXPECT_TRUE(stored.opened);
        auto profile = std::make_unique<CMahjongPlayer>(GameProfileServices{application, {}, {}});
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(stored.document.c_str()));
        profile->Load(document);
        return profile;
    }

    // Borrowed from the program and set anew for each test; the fixture does not delete it.
    CMahjongPlayer* player = nullptr;
};

TEST_F(OptionsWindow, OpeningShowsTheProfileWithoutApplyingIt)
{
    player->SetMusicVolume(30.0f);
    player->SetSoundVolume(70.0f);
    player->SetFullscreen(false);
    player->SetCustomCursor(true);
    player->SetCurrentSet(2);
    // Group volumes unlike the profile's 30 and 70 percent: had opening applied the profile, they
    // would read 0.3 and 0.7 afterwards.
    application.GetSoundManager().SetGroupVolume(0.9f, "music");
    application.GetSoundManager().SetGroupVolume(0.8f, "sounds");
    // Silences what is already playing, so a click heard later can only come from setting up the
    // controls.
    StopSounds();
    Open();
    EXPECT_FLOAT_EQ(Part<CSliderWidget>(COptionsWindow::kMusicSlider)->GetPercent(), 0.3f);
    EXPECT_FLOAT_EQ(Part<CSliderWidget>(COptionsWindow::kSoundSlider)->GetPercent(), 0.7f);
    EXPECT_FALSE(Part<CCheckboxWidget>(COptionsWindow::kFullscreenCheckbox)->IsChecked());
    EXPECT_TRUE(Part<CCheckboxWidget>(COptionsWindow::kCursorCheckbox)->IsChecked());
    EXPECT_FLOAT_EQ(GroupVolume("title"), 0.9f) << "opening set the music volume";
    EXPECT_FLOAT_EQ(GroupVolume("button_click"), 0.8f) << "opening set the sound volume";
    EXPECT_FALSE(IsPlaying("button_click"));
    EXPECT_EQ(Row(1)->GetOwnColor().GetA(), COptionsWindow::kOtherRowAlpha);
    EXPECT_EQ(Row(2)->GetOwnColor().GetA(), COptionsWindow::kChosenRowAlpha);
}

// One slider and its rule: whether the volume follows the knob during the drag, and whether
// letting go plays a click.
struct KnobDrag
{
    const char* name;
    int slider;
    const char* groupSound;
    bool appliedWhileDragged;
    bool clicks;
};

class OptionsKnobs : public OptionsWindow, public testing::WithParamInterface<KnobDrag>
{
};

TEST_P(OptionsKnobs, AKnobDraggedAcrossTheTrackSetsItsVolumeWhenItsSliderSays)
{
    const KnobDrag& drag = GetParam();
    player->SetMusicVolume(80.0f);
    player->SetSoundVolume(80.0f);
    Open();
    auto* slider = Part<CSliderWidget>(drag.slider);
    // Read after opening and not taken to be 0.8: opening leaves the group volumes alone, so they
    // need not match the profile.
    const float before = GroupVolume(drag.groupSound);
    // Percent from 0 to 100, while sliders and sound groups count from 0 to 1; hence the factor of
    // 100 in the comparisons.
    const auto profileVolume = [&] {
        return drag.slider == COptionsWindow::kMusicSlider ? player->GetMusicVolume() : player->GetSoundVolume();
    };
    StopSounds();

    // The pointer gets to the knob and a frame passes before the press, so the knob is already
    // under the pointer when the drag begins.
    const Vector knob = CentreOf(slider->GetKnob());
    MoveTo(knob.x, knob.y);
    Frames();
    Press();
    Frames();
    // Each share differs from the starting 0.8 and from the one before, so a value left over from
    // an earlier step would be noticed.
    for (float share : {0.6f, 0.4f, 0.25f})
    {
        const Vector to = AlongTrack(slider, share);
        MoveTo(to.x, to.y);
        Frames();
        EXPECT_NEAR(slider->GetPercent(), share, 0.01f);
        if (drag.appliedWhileDragged)
        {
            // Compared with the slider's own value, not with the share: the pointer stands on
            // whole pixels, so the two may differ slightly.
            EXPECT_FLOAT_EQ(GroupVolume(drag.groupSound), slider->GetPercent()) << "at " << share;
            EXPECT_FLOAT_EQ(profileVolume(), slider->GetPercent() * 100.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(GroupVolume(drag.groupSound), before) << "changed while dragged, at " << share;
            EXPECT_FLOAT_EQ(profileVolume(), 80.0f);
        }
    }
    EXPECT_FALSE(IsPlaying("button_click")) << "a click before the knob was let go";
    Release();
    Frames();
    EXPECT_FLOAT_EQ(GroupVolume(drag.groupSound), slider->GetPercent());
    EXPECT_FLOAT_EQ(profileVolume(), slider->GetPercent() * 100.0f);
    EXPECT_EQ(IsPlaying("button_click"), drag.clicks);
}

// The music follows the knob and stays silent at the release. The sound volume keeps its old value
// until the knob is let go, then changes and plays a click at the new volume.
INSTANTIATE_TEST_SUITE_P(Sliders, OptionsKnobs,
                         testing::Values(KnobDrag{"MusicFollowsTheKnob", COptionsWindow::kMusicSlider, "title", true, false},
                                         KnobDrag{"SoundWaitsForTheRelease", COptionsWindow::kSoundSlider, "button_click",
                                                  false, true}),
                         [](const testing::TestParamInfo<KnobDrag>& info) { return qeltest::CaseName(info.index, info.param.name); });

struct CursorChoice
{
    const char* name;
    bool before;
    // The state after one click, the opposite of before. The system cursor must then be visible
    // exactly when the game's own is not.
    bool custom;
};

class OptionsCursor : public OptionsWindow, public testing::WithParamInterface<CursorChoice>
{
};

TEST_P(OptionsCursor, TheBoxSwapsTheSystemCursorForTheGamesOwn)
{
    const CursorChoice& choice = GetParam();
    player->SetCustomCursor(choice.before);
    Open();
    ClickWidget(Part(COptionsWindow::kCursorCheckbox));
    EXPECT_EQ(player->IsCustomCursor(), choice.custom);
    EXPECT_EQ(Part<CCheckboxWidget>(COptionsWindow::kCursorCheckbox)->IsChecked(), choice.custom);
    EXPECT_EQ(platform::window::IsSystemCursorVisible(), !choice.custom);
    ASSERT_NE(g_ScenesManager->GetCursor(), nullptr);
    EXPECT_EQ(g_ScenesManager->GetCursor()->IsVisible(), choice.custom);
}

INSTANTIATE_TEST_SUITE_P(Cursor, OptionsCursor,
                         testing::Values(CursorChoice{"TheGamesOwn", false, true}, CursorChoice{"TheSystems", true, false}),
                         [](const testing::TestParamInfo<CursorChoice>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(OptionsWindow, TheRowsShowTheChosenSetAndTheOnePointedAt)
{
    player->SetCurrentSet(1);
    Open();
    CBaseWidget* first = Row(1);
    CBaseWidget* second = Row(2);
    ASSERT_EQ(COptionsWindow::GetInstance()->GetTileSetRows().size(), 2u);
    // The expected alpha of both rows after each pointer move; a null pointAt sends the pointer to
    // the empty spot. The chosen row stays at 255, and the other one goes from 120 to 255 only
    // while pointed at.
    struct Step
    {
        const char* what;
        CBaseWidget* pointAt;
        unsigned first;
        unsigned second;
    };
    // An empty spot of the window: no control there answers the pointer first.
    const Vector away(400.0f, 650.0f, 0.0f);
    // The order matters: each "left" step undoes the hover of the step before it, which shows that
    // pointing alone does not change the choice.
    for (const Step& step : {Step{"opened", nullptr, 255, 120}, Step{"over the other set", second, 255, 255},
                             Step{"left the other set", nullptr, 255, 120}, Step{"over the chosen set", first, 255, 120},
                             Step{"left the chosen set", nullptr, 255, 120}})
    {
        const Vector at = step.pointAt ? CentreOf(step.pointAt) : away;
        MoveTo(at.x, at.y);
        Frames();
        EXPECT_EQ(first->GetOwnColor().GetA(), step.first) << step.what;
        EXPECT_EQ(second->GetOwnColor().GetA(), step.second) << step.what;
    }
    StopSounds();
    ClickWidget(second);
    EXPECT_EQ(player->GetCurrentSet(), 2);
    EXPECT_TRUE(IsPlaying("tile_select"));
    // A row pointed at is at 255 whether chosen or not, so the pointer has to leave before the
    // alpha can tell which set is chosen.
    MoveTo(away.x, away.y);
    Frames();
    EXPECT_EQ(first->GetOwnColor().GetA(), COptionsWindow::kOtherRowAlpha);
    EXPECT_EQ(second->GetOwnColor().GetA(), COptionsWindow::kChosenRowAlpha);
    // The choice is written at once, before the window closes.
    EXPECT_EQ(StoredProfile()->GetCurrentSet(), 2);
}

TEST_F(OptionsWindow, TheProfileFileHoldsTheNewValuesOnceTheWindowHasHidden)
{
    player->SetMusicVolume(50.0f);
    player->SetSoundVolume(50.0f);
    player->SetCustomCursor(false);
    // Gives the file a known 50 percent, so the check before closing can tell an early write from
    // none.
    application.GetPlayersManager().SaveCurrent();
    COptionsWindow* options = Open();
    for (int tag : {COptionsWindow::kMusicSlider, COptionsWindow::kSoundSlider})
    {
        const Vector to = AlongTrack(Part<CSliderWidget>(tag), 0.2f);
        // A click on the track itself, away from the knob, which also has to move the value.
        Click(to.x, to.y);
    }
    ClickWidget(Part(COptionsWindow::kCursorCheckbox));
    // The click lands near 20 percent, not exactly on it. The values reached are kept here, so the
    // file can be held to them exactly later.
    const float music = player->GetMusicVolume();
    const float sound = player->GetSoundVolume();
    EXPECT_NEAR(music, 20.0f, 1.0f);
    EXPECT_NEAR(sound, 20.0f, 1.0f);
    // Volumes wait for the window to close, unlike the tile set, which is written as soon as it is
    // chosen.
    EXPECT_FLOAT_EQ(StoredProfile()->GetMusicVolume(), 50.0f) << "written before the window closed";

    ClickWidget(Part(COptionsWindow::kCloseButton));
    RunFor(kPastTheAnimation);
    EXPECT_EQ(options->GetParent(), nullptr);
    const std::unique_ptr<CMahjongPlayer> stored = StoredProfile();
    EXPECT_FLOAT_EQ(stored->GetMusicVolume(), music);
    EXPECT_FLOAT_EQ(stored->GetSoundVolume(), sound);
    EXPECT_TRUE(stored->IsCustomCursor());
}

TEST_F(OptionsWindow, EscapeClosesAndDetachesTheWindow)
{
    COptionsWindow* options = Open();
    Key(COptionsWindow::kEscapeKey);
    RunFor(kPastTheAnimation);
    EXPECT_FALSE(options->IsShown());
    EXPECT_EQ(options->GetParent(), nullptr);
}

TEST_F(OptionsWindow, FullScreenTurnsOnFromAWindow)
{
    player->SetFullscreen(false);
    // The profile and the program each hold this state. Both start out windowed, so that one click
    // has to change both.
    application.StoreFullscreenState(false);
    Open();
    ClickWidget(Part(COptionsWindow::kFullscreenCheckbox));
    EXPECT_TRUE(player->IsFullscreen());
    EXPECT_TRUE(application.IsFullscreen());
}

struct WindowedRequest
{
    const char* name;
    int desktopWidth;
    int desktopHeight;
    bool windowFits;
};

class OptionsWindowedMode : public OptionsWindow, public testing::WithParamInterface<WindowedRequest>
{
  protected:
    // The desktop that decides which windowed sizes fit. It is set once the program has started in full screen
    // over the headless window's desktop, so the screen and the pointer stay one design unit to a pixel.
    void SetUp() override
    {
        OptionsWindow::SetUp();
        platform::window::SetFakeDesktop(GetParam().desktopWidth, GetParam().desktopHeight, 96.0f);
    }
};

// Where a window fits, one click turns full screen off everywhere. Where none fits, the profile,
// the program and the box all stay at full screen, and a dialog above the options explains why.
TEST_P(OptionsWindowedMode, FullScreenTurnsOffOnlyWhereAWindowFits)
{
    const WindowedRequest& request = GetParam();
    player->SetFullscreen(true);
    application.StoreFullscreenState(true);
    COptionsWindow* options = Open();
    ClickWidget(Part(COptionsWindow::kFullscreenCheckbox));
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    EXPECT_EQ(player->IsFullscreen(), !request.windowFits);
    EXPECT_EQ(application.IsFullscreen(), !request.windowFits);
    EXPECT_EQ(Part<CCheckboxWidget>(COptionsWindow::kFullscreenCheckbox)->IsChecked(), !request.windowFits);
    // The dialog is checked only after this wait, so a dialog still appearing is not mistaken for
    // a missing one.
    RunFor(kPastTheAnimation);
    EXPECT_EQ(dialog->IsShown(), !request.windowFits);
    if (request.windowFits)
        return;
    // The dialog hangs on the options, not on the scene; confirming it must remove the dialog
    // alone and leave the options open.
    EXPECT_EQ(dialog->GetParent(), options);
    EXPECT_EQ(dialog->GetMode(), 0);
    EXPECT_EQ(static_cast<CTextWidget*>(dialog->GetChildByTag(CConfirmWindow::kTitleText, true))->GetText(),
              application.GetLocalization().GetText("dialog_low_resolution_title"));
    ClickWidget(dialog->GetChildByTag(CConfirmWindow::kOkButton, true));
    RunFor(kPastTheAnimation);
    EXPECT_EQ(dialog->GetParent(), nullptr);
    EXPECT_TRUE(options->IsShown());
    EXPECT_TRUE(player->IsFullscreen());
}

// A desktop of 1366 by 768 has room for a windowed size, one of 600 by 400 has none.
INSTANTIATE_TEST_SUITE_P(Desktops, OptionsWindowedMode,
                         testing::Values(WindowedRequest{"AWindowFits", 1366, 768, true},
                                         WindowedRequest{"NoWindowFits", 600, 400, false}),
                         [](const testing::TestParamInfo<WindowedRequest>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(OptionsWindow, AfterADeviceResetTheFullScreenBoxShowsTheActualMode)
{
    player->SetFullscreen(true);
    application.StoreFullscreenState(true);
    Open();
    // A switch made elsewhere (Alt+Enter) while the window is open.
    application.StoreFullscreenState(false);
    // The notice before the reset must leave the box as it was; only the one after it brings in
    // the mode now in force.
    application.OnRenderChange(RenderChangeType_BeforeReset);
    EXPECT_TRUE(Part<CCheckboxWidget>(COptionsWindow::kFullscreenCheckbox)->IsChecked());
    application.OnRenderChange(RenderChangeType_AfterReset);
    EXPECT_FALSE(Part<CCheckboxWidget>(COptionsWindow::kFullscreenCheckbox)->IsChecked());
}

TEST_F(OptionsWindow, TheFullScreenBoxSwitchesAtEveryClickThoughThePointerNeverLeavesIt)
{
    player->SetFullscreen(false);
    application.StoreFullscreenState(false);
    Open();
    CBaseWidget* box = Part(COptionsWindow::kFullscreenCheckbox);
    ClickWidget(box);
    ASSERT_TRUE(application.IsFullscreen());
    // The box sits at the window's centre in either mode, so the pointer stays on it, where it was put.
    for (bool fullscreen : {false, true, false})
    {
        // Pressed and released without moving the pointer, so the box cannot rely on the pointer
        // leaving and entering again between two clicks.
        Press();
        Frames();
        Release();
        Frames();
        EXPECT_EQ(application.IsFullscreen(), fullscreen);
        EXPECT_EQ(player->IsFullscreen(), fullscreen);
    }
    // Alt+Enter with the pointer resting on the box: the box shows the new mode and takes the next click.
    application.SetFullscreen(true);
    EXPECT_TRUE(Part<CCheckboxWidget>(COptionsWindow::kFullscreenCheckbox)->IsChecked());
    ClickWidget(box);
    EXPECT_FALSE(application.IsFullscreen());
}

class OptionsWindowReopened : public OptionsWindow, public testing::WithParamInterface<int>
{
  protected:
    // The state behind the box, not its tick: a click that was swallowed leaves it unchanged.
    bool BoxState()
    {
        return GetParam() == COptionsWindow::kFullscreenCheckbox ? application.IsFullscreen() : player->IsCustomCursor();
    }
};

TEST_P(OptionsWindowReopened, ABoxLeftUnderThePointerTakesTheFirstClickAfterTheWindowOpensAgain)
{
    // Windowed without a new viewport: the pointer keeps its pixels in either mode.
    player->SetFullscreen(false);
    application.StoreFullscreenState(false);
    COptionsWindow* options = Open();
    const bool before = BoxState();
    ClickWidget(Part(GetParam()));
    // Must hold for the last check to mean anything: the second click is taken when the state is
    // back at its first value, and one that got lost would leave it switched.
    ASSERT_NE(BoxState(), before);
    // Closed by Esc with the pointer on the box; the pointer goes about the scene while the window is away.
    Key(COptionsWindow::kEscapeKey);
    RunFor(kPastTheAnimation);
    ASSERT_EQ(options->GetParent(), nullptr);
    // The window is detached by now, so the box gets no word of the pointer leaving. A hover state
    // kept from before the close must not cost the next click.
    MoveTo(10, 10);
    Frames();
    Open();
    ClickWidget(Part(GetParam()));
    EXPECT_EQ(BoxState(), before);
}

INSTANTIATE_TEST_SUITE_P(Boxes, OptionsWindowReopened,
                         testing::Values(COptionsWindow::kFullscreenCheckbox, COptionsWindow::kCursorCheckbox),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == COptionsWindow::kFullscreenCheckbox ? "FullScreen" : "GameCursor";
                         });

TEST_F(OptionsWindow, TheCreditsOpenAboveTheOptionsFollowADisplayChangeAndLeaveThemOpen)
{
    COptionsWindow* options = Open();
    ClickWidget(Part(COptionsWindow::kCreditsButton));
    CCreditsWindow* credits = CCreditsWindow::GetInstance();
    // Time for the credits to be shown, but short of a full animation, as they need none to
    // appear.
    Frames();
    ASSERT_EQ(credits->GetParent(), options);
    EXPECT_EQ(options->GetChildren().back(), credits) << "the credits are not drawn last";
    EXPECT_TRUE(credits->IsShown());

    // A wider visible area after a device reset reaches the credits through the options.
    Vector logical;
    // The height sets the scale: 1080 / 768 = 1.40625 pixels to a unit, so a width of 2560 pixels
    // is about 1820.4 units, well beyond the usual 1366.
    application.GetSystemInfo().UpdateViewport(Vector(2560.0f, 1080.0f, 0.0f), Vector(1366.0f, 768.0f, 0.0f), logical);
    application.OnRenderChange(RenderChangeType_AfterReset);
    EXPECT_NEAR(credits->GetSize().x, 2560.0f / 1.40625f, 0.01f);
    // Back to one unit per pixel, so that the clicks below land on the buttons they aim at.
    application.GetSystemInfo().UpdateViewport(Vector(1366.0f, 768.0f, 0.0f), Vector(1366.0f, 768.0f, 0.0f), logical);
    application.OnRenderChange(RenderChangeType_AfterReset);

    ClickWidget(credits->GetChildByTag(CCreditsWindow::kCloseButton, true));
    RunFor(kPastTheAnimation);
    EXPECT_EQ(credits->GetParent(), nullptr);
    EXPECT_TRUE(options->IsShown());
    EXPECT_EQ(options->GetParent(), Scene());
    // The options answer the pointer again.
    ClickWidget(Part(COptionsWindow::kCloseButton));
    RunFor(kPastTheAnimation);
    EXPECT_EQ(options->GetParent(), nullptr);
}

class OptionsScreenshots : public OptionsWindow, public testing::WithParamInterface<const char*>
{
};

TEST_P(OptionsScreenshots, TheWindowShowsTheArtAndTheLocalisedTexts)
{
    const std::string language = GetParam();
    UseLanguage(language);
    player->SetMusicVolume(70.0f);
    player->SetSoundVolume(40.0f);
    player->SetCustomCursor(true);
    player->SetFullscreen(false);
    // Set 1 is chosen and the pointer goes to the row of set 2, so the picture holds a chosen row
    // and one pointed at.
    player->SetCurrentSet(1);
    Open();
    const Vector over = CentreOf(Row(2));
    MoveTo(over.x, over.y);
    ASSERT_TRUE(Screenshot("options_" + language));
    // The overlay darkens the scene beneath; the window's body is lit.
    EXPECT_LT(PixelAt(20, 20) & 0xFF, 0x40u);
    // Both checks look at the lowest byte of the pixel, a single colour channel: under 64 in the
    // darkened scene, over 128 on the window's body.
    EXPECT_GT(PixelAt(470, 600) & 0xFF, 0x80u);
    // Holds the language itself to account, since a picture can be saved whatever language its
    // texts are in.
    EXPECT_EQ(application.GetLocalization().GetText("options_title"), language == "ru" ? L"Настройки" : L"Options");
}

INSTANTIATE_TEST_SUITE_P(Languages, OptionsScreenshots, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Runs the program on the recording device, which keeps a list of the draw calls it receives.
class OptionsDrawCalls : public OptionsWindow
{
  protected:
    OptionsDrawCalls() : OptionsWindow(OnRecordingDevice{}) {}
};

TEST_F(OptionsDrawCalls, TheShownWindowDrawsInFourCallsAtMost)
{
    COptionsWindow* options = Open();
    // Hovered and pressed looks come from the same atlas page as the resting ones.
    const Vector credits = CentreOf(Part(COptionsWindow::kCreditsButton));
    MoveTo(credits.x, credits.y);
    Frames();
    platform::gfx::RecordingDevice* recorder = Recorder();
    ASSERT_NE(recorder, nullptr);
    QEL::CRender& render = application.GetRender();
    QEL::CRenderState state;
    // Drops the calls made while opening and hovering. From here only the options are drawn,
    // without the scene beneath, and the count is read after Present has ended the frame.
    recorder->ClearRecords();
    render.BeginScene();
    options->Draw(state);
    render.Present();
    // A window that drew nothing would pass the upper limit, so at least one call is required too.
    EXPECT_GE(recorder->Draws().size(), 1u);
    EXPECT_LE(recorder->Draws().size(), 4u);
}
} // namespace

namespace
{
struct GameOptions
{
    const char* game;
    const char* language;
    // Zero means that the container of the rows is missing as well, not just empty.
    size_t tileSetRows;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GameOptions. Without it a failing case would be printed as raw bytes.
void PrintTo(const GameOptions& options, std::ostream* out) { *out << options.game << " " << options.language; }

class OptionsOfEachGame : public OptionsWindow, public testing::WithParamInterface<GameOptions>
{
};

TEST_P(OptionsOfEachGame, ShowOnlyTheRowsThatGameHas)
{
    const GameOptions& game = GetParam();
    // The game and the language are set before the window is first asked for here, so that what
    // opens belongs to them.
    UseGame(game.game);
    UseLanguage(game.language);
    COptionsWindow* options = Open();
    EXPECT_EQ(options->GetTileSetRows().size(), game.tileSetRows);
    // Part gives null for a tag that is not there, which is how a game without tile sets shows
    // here. The controls in the loop below are needed in each of the games.
    EXPECT_EQ(Part(COptionsWindow::kTileSetRows) != nullptr, game.tileSetRows > 0);
    for (int tag : {COptionsWindow::kCloseButton, COptionsWindow::kCreditsButton, COptionsWindow::kMusicSlider,
                    COptionsWindow::kSoundSlider, COptionsWindow::kCursorCheckbox, COptionsWindow::kFullscreenCheckbox})
        EXPECT_NE(Part(tag), nullptr) << tag;
    // The controls that are there still work: the cursor box.
    player->SetCustomCursor(true);
    ClickWidget(Part(COptionsWindow::kCursorCheckbox));
    EXPECT_FALSE(player->IsCustomCursor());
    // The game and the language are both in the name, so the three cases do not overwrite one
    // another's pictures.
    ASSERT_TRUE(Screenshot(std::string("options_") + game.game + "_" + game.language));
}

INSTANTIATE_TEST_SUITE_P(Games, OptionsOfEachGame,
                         testing::Values(GameOptions{"mahjong", "en", 2}, GameOptions{"nonograms", "en", 0},
                                         GameOptions{"nonograms", "ru", 0}),
                         [](const testing::TestParamInfo<GameOptions>& info) {
                             // Two cases share a game and two share a language, so only both
                             // together make the unique name that GoogleTest requires.
                             return std::string(info.param.game) + "_" + info.param.language;
                         });
} // namespace
