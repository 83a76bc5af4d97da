#pragma once
// A test application for the controls: a small design screen (a design unit is a pixel), a renderer on the
// recording device or, for pixel tests, on the GL device of a hidden window, the fallback texture, the sound
// manager on OpenAL's null output with a bank of two-second tones (so a sound that was played is still playing
// when the test asks), writers for state images and a bitmap font, and pointer and key injection.

#include "CBaseWidget.h"
#include "CGameApplication.h"
#include "CRenderState.h"
#include "CWidgetPool.h"

#include "gfx/OffscreenWindow.h"

#include "support/HeadlessRender.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QEL
{
class CFont;
}

namespace controlstest
{
using qeltest::WritePng;
using qeltest::WriteSolidPng;
using qeltest::WriteText;

// Solid state images of one size in a folder: each name ("normal", "over", ...) with its colour.
struct StateImage
{
    const char* name;
    uint32_t color;
};
void WriteStateImages(const std::string& folder, int width, int height, const std::vector<StateImage>& images);

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

class ControlsTest : public testing::Test
{
  protected:
    static constexpr int kLeft = 0;

    explicit ControlsTest(bool gl = false, int width = 400, int height = 300);
    ~ControlsTest() override;

    // A container of the screen's size centred on the screen: children's positions are design units from
    // the centre, as the pointer's are. Destroyed with its subtree at the end of the test.
    QEL::veltrum::ui::CBaseWidget* MakeRoot();
    template <typename Widget> Widget* Keep(Widget* widget)
    {
        m_Made.push_back(widget);
        return widget;
    }

    // Pointer input as the window procedure gives it: the position is stored, then the root's walk runs.
    QEL::veltrum::ui::ReturnCodes Move(QEL::veltrum::ui::CBaseWidget* root, float x, float y);
    QEL::veltrum::ui::ReturnCodes Press(QEL::veltrum::ui::CBaseWidget* root, float x, float y);
    QEL::veltrum::ui::ReturnCodes Release(QEL::veltrum::ui::CBaseWidget* root, float x, float y);
    // Move there, press and release.
    QEL::veltrum::ui::ReturnCodes Click(QEL::veltrum::ui::CBaseWidget* root, float x, float y);
    // A key press as the window procedure gives it: the typed character (0: none) is known before the
    // key-down walk, the key is recorded down after it; then the key-up.
    QEL::veltrum::ui::ReturnCodes Key(QEL::veltrum::ui::CBaseWidget* root, int virtualKey, wchar_t typed = 0);

    // The test font "test" (line height 22): letters and digits advance 10 and are 8 x 12, "|" is 2 x 16.
    QEL::CFont* LoadTestFont();
    // The bank names "button_click", "checkbox_click" and "other".
    bool IsPlaying(const std::string& sound);
    void StopSounds();

    void DrawFrame(QEL::veltrum::ui::CBaseWidget* root);
    void ReadBack();
    // Pixel of the design point (x, y) after ReadBack (GL only).
    uint32_t PixelAtDesign(float x, float y) const;
    void EndOfFrame(QEL::veltrum::ui::CBaseWidget* root);

    QEL::CGameApplication application;
    QEL::CRenderState renderState;
    int width;
    int height;

  private:
    std::unique_ptr<platform::gfx::OffscreenWindow> m_Window;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_Made;
    std::vector<uint32_t> m_Pixels;
    uint32_t m_PixelsWidth = 0;
    uint32_t m_PixelsHeight = 0;
};
} // namespace controlstest
