#pragma once
// The game's own pointer image, which the scene manager draws at the pointer when the custom cursor is on. Handed
// to the system as its cursor, the image moves with the pointer while the picture stays as it is.

#include "CBaseWidget.h"

#include <string>

namespace QEL::veltrum::ui
{
class CImageWidget;

class CCursorWidget : public CBaseWidget
{
  public:
    static CCursorWidget* Create();

    ~CCursorWidget() override;

    void Init() override;
    // Draws nothing while the system shows the image.
    ReturnCodes Draw(CRenderState& state) override;

    // The image takes the texture and the cursor takes the image's size.
    void SetTexture(const std::string& path);
    CImageWidget* GetImage() const { return m_Image; }

    // With the flag the image becomes the system's cursor where the system can show one, at the size and with
    // the hot spot it would be drawn with; else, and until the texture has loaded, it is drawn.
    void SetShownBySystem(bool shownBySystem) { m_ShownBySystem = shownBySystem; }
    // Whether the system shows the image now, handing it over first at the current view scale.
    bool IsShownBySystem();

  protected:
    CCursorWidget() = default;

  private:
    // Makes the system cursor at `pixelScale` window pixels an image pixel; false when it cannot be had yet.
    bool HandToSystem(float pixelScale);

    CImageWidget* m_Image = nullptr;
    bool m_ShownBySystem = false;
    // The scale the system cursor was last tried at (0: none yet), and whether that worked.
    float m_HandedScale = 0.0f;
    bool m_Handed = false;
};
} // namespace QEL::veltrum::ui
