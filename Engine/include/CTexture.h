#pragma once
// A loaded image: its size in pixels and the device texture that holds it. Made by the texture service; owned
// by a CTextureResource, or by the service itself for the fallback.

#include "gfx/Resources.h"

namespace QEL
{
class CTexture
{
  public:
    float width = 0.0f;
    float height = 0.0f;
    // Null when the image has no device texture (no device, or released through ITextureManager::ReleaseTexture).
    platform::gfx::TexturePtr texture;
};
} // namespace QEL
