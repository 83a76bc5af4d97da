#pragma once
// A test application's renderer without a display: the GL device of a hidden window (for pixel tests) or the
// recording device, on a design screen shown one design unit to a pixel; and the back buffer read back.

#include "CGameApplication.h"

#include "gfx/OffscreenWindow.h"
#include "gfx/RecordingDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

namespace qeltest
{
// Makes the application g_GameApplication with a design screen of width x height shown at that size, and gives
// its renderer a device: with gl, the GL device of a hidden window of that size, which is answered and must
// outlive the device; else a recording device, whose system `recording` (when given) is set to.
std::unique_ptr<platform::gfx::OffscreenWindow> StartHeadlessRender(
    QEL::CGameApplication& application, bool gl, int width, int height,
    platform::gfx::RecordingGraphicsSystem** recording = nullptr);

// A container of the screen's size, its hot spot at its top-left corner placed on the screen's, so children's
// positions are screen pixels from there.
QEL::veltrum::ui::CBaseWidget* MakeScreenRoot(int width, int height);

// The device's back buffer as read after a frame; pixel 0xAARRGGBB at (x, y) from the top-left, 0 outside.
class BackBuffer
{
  public:
    bool Read(QEL::CGameApplication& application);
    uint32_t At(int x, int y) const;

  private:
    std::vector<uint32_t> m_Pixels;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
};
} // namespace qeltest
