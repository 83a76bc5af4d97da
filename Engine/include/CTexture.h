#pragma once
// A loaded image: its size in pixels and the device texture that holds it. Made by the texture service; owned
// by a CTextureResource, or by the service itself for the fallback.

namespace platform::gfx
{
class Texture;
}

namespace QEL
{
class CTexture
{
  public:
    float width = 0.0f;
    float height = 0.0f;
    platform::gfx::Texture* texture = nullptr; // released through ITextureManager::ReleaseTexture
};
} // namespace QEL
