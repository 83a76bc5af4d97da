#pragma once
// The texture service: turns a texture resource's bytes into a device texture, keeps the 32 x 32 fallback
// texture drawn for every image that fails to load, and builds alpha hit masks.

#include "CAlphaHitMask.h"

namespace QEL
{
class CTexture;
class CTextureResource;

class ITextureManager
{
  public:
    virtual ~ITextureManager() = default;
    // Decodes the resource's bytes; on success frees them and gives the resource its texture and size.
    virtual bool CreateTexture(CTextureResource& resource) = 0;
    // Makes the fallback texture (needs the device).
    virtual void Init() = 0;
    virtual void ReleaseTexture(CTexture& texture) = 0;
    // See the free CreateAlphaHitMask.
    virtual CAlphaHitMask CreateAlphaHitMask(CTexture& texture, float x1, float y1, float x2, float y2) = 0;
    // Null until the service has made it.
    virtual CTexture* GetFallbackTexture() = 0;
};
} // namespace QEL
