#pragma once
// The texture service as the resource cache sees it: decoding a texture resource's bytes, releasing a
// texture's device texture, and the 32 x 32 fallback drawn for every image that fails to load.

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
    virtual void ReleaseTexture(CTexture& texture) = 0;
    // Null until the service has made it.
    virtual CTexture* GetFallbackTexture() = 0;
};
} // namespace QEL
