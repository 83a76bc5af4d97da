#pragma once
// The program as it starts, headless, for the shell's screens: the start-up's own preparation (file names,
// sizes, configuration, texts, hooks, profile slots) over the built Resources folder, the GL device of a
// hidden 1366 x 768 window, the engine loaded with the sound bank on OpenAL's loopback device (nothing is mixed
// until a test asks, so a sound that was started is still playing), a fake clock that drives whole frames of
// the application, a plain current scene, and pointer and key input through the game's input hooks in window
// pixels. Screenshots go to the build's screenshots folder.

#include "CBaseWidget.h"
#include "CGameApplication.h"

#include "clock/ScopedFakeClock.h"
#include "gfx/OffscreenWindow.h"
#include "gfx/RecordingDevice.h"

#include "support/LoopbackSound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QEL
{
class CBasePlayer;
}

namespace qeltest
{
class ShellScreenTest : public testing::Test
{
  protected:
    static constexpr int kWidth = 1366;
    static constexpr int kHeight = 768;

    // The desktop that the start-up and the display modes see; on the default one the game fills it in full
    // screen and a window of the design size fits it.
    explicit ShellScreenTest(int desktopWidth = kWidth, int desktopHeight = kHeight);
    // The same program drawing onto the recording device, which notes every draw call instead of drawing it
    // (no screenshots then).
    struct OnRecordingDevice
    {
    };
    explicit ShellScreenTest(OnRecordingDevice);
    // The same program with a step of the test's run after the configuration and texts are read, before the
    // engine loads (fonts, sounds, profiles) and the first scene is made.
    struct BeforeEngineLoad
    {
        std::function<void(QEL::CGameApplication&)> step;
    };
    explicit ShellScreenTest(BeforeEngineLoad before);
    ~ShellScreenTest() override;

    // The plain current scene: a screen-sized container, catching touch and keys.
    QEL::veltrum::ui::CBaseWidget* Scene() const { return m_Scene; }

    // Whole frames of the application (update, draw, end of frame), each after the given milliseconds.
    void Frames(int count = 1, int milliseconds = 17);
    // Frames of 17 ms until the seconds have passed on the fake clock.
    void RunFor(double seconds);

    // Input as the window procedure gives it, in window pixels from the top-left corner.
    void MoveTo(float x, float y);
    void Press();
    void Release();
    void Click(float x, float y);
    // Moves to the widget's centre on screen, presses and releases, one frame between each.
    void ClickWidget(QEL::veltrum::ui::CBaseWidget* widget);
    void Key(int virtualKey, wchar_t typed = 0);
    // The window pixel under the centre of the widget's hit area.
    static QEL::Vector CentreOf(QEL::veltrum::ui::CBaseWidget* widget);

    // The configuration's locale set and the texts read again; windows made afterwards show that language.
    void UseLanguage(const std::string& locale);
    // The shipped configuration with this value and those set before it replaced (or added).
    void SetConfigValue(const std::string& id, const std::string& type, const std::string& value);
    // Every entry of the game's own configuration (Game/main/games/<game>.xml), as its folder has them. The
    // profile slots stay those the test folder made (mahjong's).
    void UseGame(const std::string& game);
    // The configuration's `game_type`, handed where the start hands it: the scenes registered again when it
    // changed (so the next title is made for it). Windows opened without a title take it from GameType().
    void HandGameType();
    const std::string& GameType() const { return m_GameType; }

    // A created profile made current, with the given name.
    QEL::CBasePlayer* MakeCurrentPlayer(const std::wstring& name = L"Tester");

    bool IsPlaying(const std::string& sound);
    // Stops every sound of the bank, so that the next one started can be told apart.
    void StopSounds();

    // Draws a frame, reads the back buffer and writes it to <build>/screenshots/<name>.png; false when it could
    // not be read or written.
    bool Screenshot(const std::string& name);
    // The last frame's pixel 0xAARRGGBB at (x, y) from the top-left (after ReadBack).
    void ReadBack();
    uint32_t PixelAt(int x, int y) const;

    // The recording device, null on the GL device.
    platform::gfx::RecordingDevice* Recorder() const;

    QEL::CGameApplication application;
    LoopbackSound sound;

  private:
    std::string m_GameType;
    struct ConfigValue
    {
        std::string id;
        std::string type;
        std::string value;
    };
    void Start(int desktopWidth, int desktopHeight, bool recording, const BeforeEngineLoad& before = {});

    std::vector<ConfigValue> m_ConfigValues;
    platform::gfx::RecordingGraphicsSystem* m_Recording = nullptr;
    platform::clock::ScopedFakeClock m_Clock{10000};
    std::unique_ptr<platform::gfx::OffscreenWindow> m_Window;
    QEL::veltrum::ui::CBaseWidget* m_Scene = nullptr;
    std::vector<uint32_t> m_Pixels;
    uint32_t m_PixelsWidth = 0;
    uint32_t m_PixelsHeight = 0;
};
} // namespace qeltest
