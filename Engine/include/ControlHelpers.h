#pragma once
// Small steps the button, the check box and the slider share: a folder path with its closing "/", the click
// sound through the application's sound manager, an alpha hit test that builds its mask on first use.

#include "Vector.h"

#include <string>

namespace QEL::veltrum::ui
{
class CImageWidget;

std::string AsFolder(const std::string& folder);
// Nothing without an application.
void PlayControlSound(const std::string& name);
// True when the file exists on the file layer (pack or disk); with atlases also for an atlas image of the name.
bool IsImageAvailable(const std::string& path, bool askAtlases);
// The image's own hit test against its alpha mask, which it builds the first time.
bool IsPointOnOpaquePixel(CImageWidget* image, const Vector& point);
} // namespace QEL::veltrum::ui
