#include "CAlphaHitMask.h"

#include "CTexture.h"

#include <algorithm>
#include <cmath>

namespace QEL
{
namespace gfx = platform::gfx;

namespace
{
// Larger regions than any texture can have are refused rather than allocated.
constexpr float kLargestSide = 65536.0f;

// (int)value for a count of columns or rows; 0 for values that are no count.
int ToCount(float value)
{
    if (!(value >= 1.0f) || value > kLargestSide)
        return 0;
    return static_cast<int>(value);
}

int ToCoordinate(float value)
{
    if (!(std::fabs(value) <= kLargestSide))
        return 0;
    return static_cast<int>(value);
}

// Without alpha to read, the whole region counts as opaque.
CAlphaHitMask OpaqueMask(CAlphaHitMask mask, int columns, int rows)
{
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            mask.Set(column, row, 1);
    return mask;
}
} // namespace

CAlphaHitMask::CAlphaHitMask(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_Width = width;
    m_Height = height;
    m_Bytes.assign(size_t(width) * size_t(height), 0);
}

uint8_t CAlphaHitMask::Get(int x, int y) const
{
    return Contains(x, y) ? m_Bytes[size_t(x) * size_t(m_Height) + size_t(y)] : 0;
}

void CAlphaHitMask::Set(int x, int y, uint8_t value)
{
    if (Contains(x, y))
        m_Bytes[size_t(x) * size_t(m_Height) + size_t(y)] = value;
}

CAlphaHitMask CreateAlphaHitMask(const CTexture& texture, float x1, float y1, float x2, float y2)
{
    CAlphaHitMask mask(ToCount(x2 - x1 + 1.0f), ToCount(y2 - y1 + 1.0f));
    if (mask.IsEmpty())
        return mask;
    const int left = ToCoordinate(x1);
    const int top = ToCoordinate(y1);
    // The texels read: x1 <= x < x2 and y1 <= y < y2, so the last column and row stay 0.
    const int columns = mask.GetWidth() - 1;
    const int rows = mask.GetHeight() - 1;

    const gfx::TexturePtr& pixels = texture.texture;
    if (!pixels || pixels->GetFormat() != gfx::Format::A8R8G8B8)
        return OpaqueMask(std::move(mask), columns, rows);
    // Only the texels under the mask are locked: a texture that the device holds reads back just those.
    const gfx::Rect area{std::max(left, 0), std::max(top, 0), std::min(left + columns, int(pixels->Width())),
                         std::min(top + rows, int(pixels->Height()))};
    if (area.right <= area.left || area.bottom <= area.top)
        return mask;
    gfx::LockedRect locked;
    if (!gfx::Succeeded(pixels->LockRect(0, &locked, &area, gfx::LockReadOnly)))
        return OpaqueMask(std::move(mask), columns, rows);
    for (int y = area.top; y < area.bottom; ++y)
    {
        const uint8_t* line = static_cast<const uint8_t*>(locked.bits) + size_t(y - area.top) * size_t(locked.pitch);
        for (int x = area.left; x < area.right; ++x)
            if (line[size_t(x - area.left) * 4 + 3] != 0)
                mask.Set(x - left, y - top, 1);
    }
    pixels->UnlockRect(0);
    return mask;
}
} // namespace QEL
