/*
 * Shows the game's pointer either as an ordinary widget or as a cursor of the operating system.
 * When the system is to show it, the picture is resized to its size in window pixels and passed to
 * the platform layer together with its hot spot. Draw asks on each call which of the two applies,
 * and the system cursor is remade when the scale or the texture changes. Until the handover
 * succeeds, the widget draws itself.
 */
#include "CCursorWidget.h"

#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CTexture.h"
#include "CTextureResource.h"
#include "CWidgetPool.h"
#include "window/Cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace QEL::veltrum::ui
{
namespace
{
// The B, G, R, A image resized by averaging each target pixel's share of the source (its colours weighed by
// their alpha, so that the transparent ground lends the rim no colour).
std::vector<std::uint8_t> Resized(const std::uint8_t* pixels, int pitch, int width, int height, int toWidth,
                                  int toHeight)
{
    std::vector<std::uint8_t> out(std::size_t(toWidth) * std::size_t(toHeight) * 4);
    // Source pixels per target pixel. Going from 5 to 2 the step is 2.5, so target 0 takes source
    // pixels 0 and 1 in full and half of pixel 2.
    const double stepX = double(width) / toWidth;
    const double stepY = double(height) / toHeight;
    for (int y = 0; y < toHeight; ++y)
        for (int x = 0; x < toWidth; ++x)
        {
            double sums[4] = {};
            double weights = 0.0;
            for (int sy = int(y * stepY); sy < std::min(height, int(std::ceil((y + 1) * stepY))); ++sy)
            {
                // The height of the overlap between this source row and the target pixel's span,
                // at most 1; the width is treated the same way below.
                const double wy = std::min(sy + 1.0, (y + 1) * stepY) - std::max(double(sy), y * stepY);
                for (int sx = int(x * stepX); sx < std::min(width, int(std::ceil((x + 1) * stepX))); ++sx)
                {
                    const double w = wy * (std::min(sx + 1.0, (x + 1) * stepX) - std::max(double(sx), x * stepX));
                    // The pitch is in bytes and may be larger than width * 4, so rows are reached
                    // through it.
                    const std::uint8_t* p = pixels + std::ptrdiff_t(sy) * pitch + sx * 4;
                    const double alpha = p[3] * w;
                    for (int channel = 0; channel < 3; ++channel)
                        sums[channel] += p[channel] * alpha;
                    sums[3] += alpha;
                    weights += w;
                }
            }
            std::uint8_t* to = out.data() + (std::size_t(y) * std::size_t(toWidth) + std::size_t(x)) * 4;
            // Dividing by the summed alpha undoes the weighting of the colours. A fully
            // transparent pixel has no such sum and becomes 0, while alpha itself is averaged over
            // the area.
            for (int channel = 0; channel < 3; ++channel)
                to[channel] = sums[3] > 0.0 ? std::uint8_t(std::lround(sums[channel] / sums[3])) : 0;
            to[3] = weights > 0.0 ? std::uint8_t(std::lround(sums[3] / weights)) : 0;
        }
    return out;
}
} // namespace

CCursorWidget* CCursorWidget::Create()
{
    auto* cursor = new CCursorWidget();
    cursor->Init();
    CWidgetPool::GetInstance().Add(cursor);
    return cursor;
}

CCursorWidget::~CCursorWidget() = default;

void CCursorWidget::Init()
{
    m_Image = CImageWidget::Create();
    AddChild(m_Image);
}

ReturnCodes CCursorWidget::Draw(CRenderState& state)
{
    // Skips the widget's own drawing so that two pointers do not appear at once.
    if (IsShownBySystem())
        return ReturnCodes_None;
    return CBaseWidget::Draw(state);
}

void CCursorWidget::SetTexture(const std::string& path)
{
    m_Image->SetTexture(path);
    SetSize(m_Image->GetSize());
    // No usable scale is zero, so the next check makes the system cursor again from the new
    // picture.
    m_HandedScale = 0.0f;
    m_Handed = false;
}

bool CCursorWidget::IsShownBySystem()
{
    if (!m_ShownBySystem || !g_GameApplication)
        return false;
    // The window's size sets the scale: a cursor made for another size is made again.
    const float pixelScale = GetScale().x * g_GameApplication->GetSystemInfo().GetViewScale().x;
    // The exact comparison limits the resizing to once per scale. HandToSystem records the scale
    // only after its early checks pass, so a picture that is not ready is tried again on the next
    // call.
    if (pixelScale != m_HandedScale)
        m_Handed = HandToSystem(pixelScale);
    return m_Handed && platform::window::IsGameCursorShownBySystem();
}

bool CCursorWidget::HandToSystem(float pixelScale)
{
    // Atlas images are refused below because their texture holds more than this picture.
    const CTextureResource* resource = m_Image->GetTextureResource();
    const CTexture* texture = m_Image->GetTexture();
    // An image still loading is tried again at the next frame; it is drawn meanwhile.
    if (m_Image->IsAtlas() || !resource || resource->IsFallback() || !texture || !texture->texture ||
        !(pixelScale > 0.0f))
        return false;
    m_HandedScale = pixelScale;
    const int width = int(texture->texture->Width());
    const int height = int(texture->texture->Height());
    // A tiny scale still leaves one pixel. A width of 32 at scale 1.5 gives 48.
    const int toWidth = std::max(1, int(std::lround(width * pixelScale)));
    const int toHeight = std::max(1, int(std::lround(height * pixelScale)));
    // The point of the image that the widget hangs from the pointer by.
    const Vector hotSpot = GetHotSpotPoint(GetHotSpot());
    const Vector size = GetSize();
    // Carries the hot spot from widget units to pixels of the resized picture: 8 of 32 becomes 12
    // of 48. The clamp keeps it inside the picture, and a widget without size uses 0.
    const int hotX = size.x > 0.0f ? std::clamp(int(hotSpot.x / size.x * float(toWidth)), 0, toWidth - 1) : 0;
    const int hotY = size.y > 0.0f ? std::clamp(int(hotSpot.y / size.y * float(toHeight)), 0, toHeight - 1) : 0;
    bool made = false;
    // The source pixels are used only inside the callback. If it is not run, made stays false and
    // the widget goes on drawing itself.
    texture->texture->WithPixels([&](const std::uint8_t* pixels, int pitch) {
        const std::vector<std::uint8_t> resized = Resized(pixels, pitch, width, height, toWidth, toHeight);
        made = platform::window::MakeGameCursor(resized.data(), toWidth, toHeight, toWidth * 4, hotX, hotY);
    });
    return made;
}
} // namespace QEL::veltrum::ui
