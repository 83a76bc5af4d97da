#pragma once
// Re-types a widget for scripts (g_Cast:ToImage(widget)). A widget that is not of the asked class gives nil
// rather than a pointer of the wrong type.

namespace QEL::veltrum::ui
{
class CBaseWidget;
} // namespace QEL::veltrum::ui

namespace QEL::veltrum::helpers
{
class CCastHelper
{
  public:
};
} // namespace QEL::veltrum::helpers
