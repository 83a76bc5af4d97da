#pragma once
// The game's own pointer image, which the scene manager draws at the pointer when the custom cursor is on.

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

    // The image takes the texture and the cursor takes the image's size.
    void SetTexture(const std::string& path);
    CImageWidget* GetImage() const { return m_Image; }

  protected:
    CCursorWidget() = default;

  private:
    CImageWidget* m_Image = nullptr;
};
} // namespace QEL::veltrum::ui
