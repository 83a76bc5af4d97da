#pragma once
// A packed 32-bit colour, 0xAARRGGBB (byte 0 blue, 1 green, 2 red, 3 alpha). Opaque white by default.

#include <cstdint>
#include <string>

namespace QEL
{
class Color
{
  public:
    Color() = default;
    explicit Color(uint32_t packed) : m_Packed(packed) {}
    // "#AARRGGBB", or four decimal numbers "alpha red green blue" separated by blanks. Text of another form
    // is reported on the console and leaves the colour opaque white.
    explicit Color(const std::string& text);

    void SetColor(unsigned alpha, unsigned red, unsigned green, unsigned blue);
    uint32_t GetPackedColor() const { return m_Packed; }

    unsigned GetA() const { return GetByte(24); }
    unsigned GetR() const { return GetByte(16); }
    unsigned GetG() const { return GetByte(8); }
    unsigned GetB() const { return GetByte(0); }
    void SetA(unsigned value) { SetByte(24, value); }
    void SetR(unsigned value) { SetByte(16, value); }
    void SetG(unsigned value) { SetByte(8, value); }
    void SetB(unsigned value) { SetByte(0, value); }

    // Offered to scripts; a packed colour is always in range.
    void Normalize() {}

    bool operator==(const Color& other) const = default;

  private:
    unsigned GetByte(int shift) const { return (m_Packed >> shift) & 0xFFu; }
    void SetByte(int shift, unsigned value)
    {
        m_Packed = (m_Packed & ~(0xFFu << shift)) | ((value & 0xFFu) << shift);
    }

    uint32_t m_Packed = 0xFFFFFFFFu;
};
} // namespace QEL
