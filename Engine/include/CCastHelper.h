#pragma once
// Re-types a widget for scripts (g_Cast:ToImage(widget)). A widget that is not of the asked class gives nil
// rather than a pointer of the wrong type.

namespace QEL::veltrum::ui
{
class CBaseWidget;
class CClipWidget;
class CImageWidget;
class CSpriteAnimationWidget;
class CVideoWidget;
} // namespace QEL::veltrum::ui

namespace QEL::veltrum::particles
{
class CEmmiterWidget;
}

namespace QEL::veltrum::helpers
{
class CCastHelper
{
  public:
    ui::CVideoWidget* ToVideo(ui::CBaseWidget* widget);
    ui::CClipWidget* ToClip(ui::CBaseWidget* widget);
    ui::CSpriteAnimationWidget* ToSpriteAnimation(ui::CBaseWidget* widget);
    ui::CImageWidget* ToImage(ui::CBaseWidget* widget);
    particles::CEmmiterWidget* ToEmmiter(ui::CBaseWidget* widget);
};
} // namespace QEL::veltrum::helpers
