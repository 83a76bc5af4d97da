#pragma once
// A texture service for tests without a device: it reads a PNG's size from its header, refuses anything
// else, keeps a 32 x 32 fallback texture and records the textures it releases.

#include "CTexture.h"
#include "CTextureResource.h"
#include "ITextureManager.h"

#include <cstring>
#include <vector>

namespace qeltest
{
class FakeTextureManager : public QEL::ITextureManager
{
  public:
    FakeTextureManager()
    {
        m_Fallback.width = 32.0f;
        m_Fallback.height = 32.0f;
    }

    bool CreateTexture(QEL::CTextureResource& resource) override
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(resource.GetData());
        if (resource.GetSize() < 24 || std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) != 0)
            return false;
        const auto bigEndian = [bytes](int at) {
            return int32_t(bytes[at]) << 24 | int32_t(bytes[at + 1]) << 16 | int32_t(bytes[at + 2]) << 8 |
                   int32_t(bytes[at + 3]);
        };
        const int32_t width = bigEndian(16);
        const int32_t height = bigEndian(20);
        auto* texture = new QEL::CTexture;
        texture->width = float(width);
        texture->height = float(height);
        resource.FreeData();
        resource.SetTexture(texture, width, height);
        return true;
    }

    void Init() override {}
    void ReleaseTexture(QEL::CTexture& texture) override { released.push_back(&texture); }
    QEL::CAlphaHitMask CreateAlphaHitMask(QEL::CTexture&, float, float, float, float) override { return {}; }
    QEL::CTexture* GetFallbackTexture() override { return &m_Fallback; }

    std::vector<QEL::CTexture*> released;

  private:
    QEL::CTexture m_Fallback;
};
} // namespace qeltest
