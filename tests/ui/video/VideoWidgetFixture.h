#pragma once
// A test application for the video widget: a renderer on the recording device (or, for pixel tests, on the GL
// device of a hidden window whose size is the design size), the sound manager on OpenAL Soft's null output and
// the engine load's video manager; videos generated at test time into the working folder; the frame texture
// read back pixel by pixel.

#include "platform/video/VideoTestSupport.h"

#include "CBaseWidget.h"
#include "CGameApplication.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CVideoWidget.h"
#include "CWidgetPool.h"
#include "MathUtils.h"

#include "gfx/OffscreenWindow.h"
#include "gfx/RecordingDevice.h"

#include "support/HeadlessRender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace videowidgettest
{
// A texel of a frame texture (bytes B, G, R, A in memory) as its channels.
using Texel = videotest::Pixel;

// The texture's texel (x, y) from the top-left; all -1 without a texture.
Texel TexelAt(const QEL::CTexture& texture, int x, int y);
inline ::testing::AssertionResult TexelNear(const Texel& actual, const videogen::Rgba& expected,
                                            int tolerance = videotest::ColourTolerance)
{
    return videotest::PixelNear(actual, expected, tolerance);
}
// The frame number the test card's grey band shows in the texture, -1 when none matches.
int ShownFrameNumber(const QEL::CTexture& texture);

videogen::VideoRecipe TestCard(int frames, int width = 64, int height = 48);

class VideoWidgetTest : public testing::Test
{
  protected:
    explicit VideoWidgetTest(bool gl = false, int width = 1366, int height = 768, bool videoManager = true);
    ~VideoWidgetTest() override;

    // Writes a generated video into the working folder and answers its path.
    std::string WriteVideo(const std::string& path, const videogen::VideoRecipe& recipe);
    QEL::veltrum::ui::CVideoWidget* MakeVideo(const std::string& path, bool playFromStart, bool loop = false,
                                              bool destroyAtEnd = false, bool opaque = true);
    // A container laid out with its top-left corner on the screen's, so children's positions are pixels.
    QEL::veltrum::ui::CBaseWidget* MakeRoot();

    // Advances the widget by dt, then waits for the worker to have the frame due then (or for the end).
    void Advance(QEL::veltrum::ui::CVideoWidget& video, float dt);
    // One frame of the tree from the widget: begin, draw, present.
    void DrawFrame(QEL::veltrum::ui::CBaseWidget& widget);
    // Advance and draw, frame by frame, until the condition holds (at most `steps` frames).
    bool PlayUntil(QEL::veltrum::ui::CVideoWidget& video, float dt, int steps, const std::function<bool()>& condition);

    // The back buffer after the last frame (GL only); pixel 0xAARRGGBB at (x, y) from the top-left.
    uint32_t PixelAt(int x, int y);

    platform::gfx::RecordingDevice* Recorder() const { return m_Recorder; }

    QEL::CGameApplication application;
    QEL::CRenderState renderState;

  private:
    std::unique_ptr<platform::gfx::OffscreenWindow> m_Window;
    platform::gfx::RecordingDevice* m_Recorder = nullptr;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_Made;
    qeltest::BackBuffer m_BackBuffer;
    bool m_PixelsRead = false;
    int m_Width;
    int m_Height;
};
} // namespace videowidgettest
