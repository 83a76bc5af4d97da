#pragma once
// Which pixels of an image region are opaque, for hit tests by the opaque pixels: columns of bytes, 1 where
// the texel's alpha is not 0. Made by CreateAlphaHitMask; owned by the caller.

#include <cstdint>
#include <vector>

namespace QEL
{
class CTexture;

class CAlphaHitMask
{
  public:
    CAlphaHitMask() = default;
    // width columns of height bytes, all 0.
    CAlphaHitMask(int width, int height);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool IsEmpty() const { return m_Width == 0 || m_Height == 0; }

    // The byte of column x, row y; 0 outside the mask.
    uint8_t Get(int x, int y) const;
    void Set(int x, int y, uint8_t value);
    // True when the mask holds 1 at (x, y); false outside it.
    bool IsOpaque(int x, int y) const { return Get(x, y) == 1; }

  private:
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }

    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint8_t> m_Bytes; // column after column
};

// The mask of the texture region x1..x2, y1..y2 in pixels: (int)(x2 - x1 + 1) columns of (int)(y2 - y1 + 1)
// bytes. Texels x1 <= x < x2, y1 <= y < y2 inside the texture are read; the last column and row stay 0. A
// texture that carries no alpha (not A8R8G8B8, or without pixels) counts as opaque.
CAlphaHitMask CreateAlphaHitMask(const CTexture& texture, float x1, float y1, float x2, float y2);
} // namespace QEL
