#pragma once
// The texture service on the renderer's device. PNG files whose decoded form has alpha go through the engine's
// own PNG path; other PNGs, JPEG, BMP and DDS files through the image loader. Textures keep a copy in memory
// and upload on the drawing thread, so the loader thread may create them while the main thread draws.

#include "ITextureManager.h"

#include <memory>
#include <mutex>

namespace QEL
{
class CRender;

class CTextureManager : public ITextureManager
{
  public:
    explicit CTextureManager(CRender& render);
    ~CTextureManager() override;

    bool CreateTexture(CTextureResource& resource) override;
    // The fallback: columns 12 to 20 opaque red; elsewhere the upper half opaque yellow, the lower opaque blue.
    void Init() override;
    void ReleaseTexture(CTexture& texture) override;
    CAlphaHitMask CreateAlphaHitMask(CTexture& texture, float x1, float y1, float x2, float y2) override;
    // The fallback's record exists from construction (32 x 32); its device texture from Init.
    CTexture* GetFallbackTexture() override { return m_Fallback.get(); }

  private:
    CRender& m_Render;
    // Kept for the service's interface; the device serialises texture creation itself.
    std::mutex m_Mutex;
    std::unique_ptr<CTexture> m_Fallback;
};
} // namespace QEL
