#pragma once
// A test application for image and text widgets: a 1366 x 768 design screen, a renderer on the recording
// device (or, for pixel tests, on the GL device of a hidden window of the design size), the fallback texture,
// and writers for the small images, atlas descriptors, fonts and strings a test needs in its working folder.

#include "CBaseWidget.h"
#include "CFont.h"
#include "CGameApplication.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CWidgetPool.h"
#include "MathUtils.h"

#include "gfx/OffscreenWindow.h"
#include "gfx/RecordingDevice.h"

#include "support/HeadlessRender.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace imagetexttest
{
using qeltest::WritePng;
using qeltest::WriteSolidPng;
using qeltest::WriteText;

// The alpha-first value 0xAARRGGBB as the device reads it back.
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

class ImageTextTest : public testing::Test
{
  protected:
    // With gl, a GL device draws into a hidden window of the given size, which is also the design size, so a
    // design unit is a pixel.
    explicit ImageTextTest(bool gl = false, int width = 1366, int height = 768);
    ~ImageTextTest() override;

    // A container destroyed with its subtree at the end of the test, its hot spot at its top-left corner
    // placed on the top-left corner of the screen, so children's positions are screen pixels from there.
    QEL::veltrum::ui::CBaseWidget* MakeRoot();
    // Keeps a widget made outside a root for destruction at the end.
    template <typename Widget> Widget* Keep(Widget* widget)
    {
        m_Made.push_back(widget);
        return widget;
    }

    // One frame of the tree from the root: begin, draw, present.
    void DrawFrame(QEL::veltrum::ui::CBaseWidget* root);
    // The back buffer after the last frame (GL only); pixel (x, y) from the top-left.
    uint32_t PixelAt(int x, int y) const;
    void ReadBack();

    // The configuration's locale and the localisation's language (its folder made so it is accepted).
    void UseLocale(const std::string& locale);
    // Loads the test font "test" (size 20, line height 22): letters and digits advance 10 and are 8 x 12 with
    // y offset 4, except "W", 16 tall at y offset 0; "." advances 1; space 8; the kana U+3042 to U+3049
    // advance 20 and are 18 x 18; the pair "A", "V" kerns by -2. Its texture is opaque white.
    QEL::CFont* LoadTestFont();
    // An end of frame as the scene manager runs it: children join and leave their lists, the pool deletes.
    void EndOfFrame(QEL::veltrum::ui::CBaseWidget* root);

    platform::gfx::RecordingDevice* Recorder() const { return m_Recorder; }

    QEL::CGameApplication application;
    QEL::CRenderState renderState;

  private:
    std::unique_ptr<platform::gfx::OffscreenWindow> m_Window;
    platform::gfx::RecordingDevice* m_Recorder = nullptr;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_Made;
    qeltest::BackBuffer m_BackBuffer;
    int m_Width;
    int m_Height;
};
} // namespace imagetexttest
