#pragma once
// An image file and the texture decoded from it. An image that is missing or does not decode takes the
// shared 32 x 32 fallback texture, so it still draws.

#include "IResource.h"

namespace QEL
{
class CTexture;

class CTextureResource : public IResource
{
  public:
    using IResource::IResource;
    ~CTextureResource() override;

    bool Load(const std::string& path) override;

    CTexture* GetTexture() const { return m_Texture; }
    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    bool IsFallback() const { return m_UsesFallback; }

    // Called by the texture service when it has decoded the bytes; the resource then owns the texture.
    void SetTexture(CTexture* texture, int32_t width, int32_t height);
    // Makes the resource draw the fallback texture, which it never owns.
    void UseFallback(CTexture* fallbackTexture);

  private:
    void DeleteOwnTexture();

    CTexture* m_Texture = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    bool m_UsesFallback = false;
};

// The application's shared fallback texture resource: never cached, never deleted.
CTextureResource* GetFallbackTextureResource();
} // namespace QEL
