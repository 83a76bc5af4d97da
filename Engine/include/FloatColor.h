#pragma once
// A colour of four floats, each meant in the range 0 to 255, packed to 0xAARRGGBB on demand.

#include <cstdint>
#include <string>

namespace QEL
{
class FloatColor
{
  public:
    float r = 255.0f;
    float g = 255.0f;
    float b = 255.0f;
    float a = 255.0f;

    FloatColor() = default;
    FloatColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    // Four decimal numbers "alpha red green blue" separated by blanks; other text is reported on the console
    // and leaves opaque white.
    explicit FloatColor(const std::string& text);

    void SetColor(float alpha, float red, float green, float blue);

    // Each component truncated toward zero; a component above 255 carries into the next byte. Computed
    // modulo 2^32, so any alpha packs without overflow.
    uint32_t GetPackedColor() const;

    // Offered to scripts; the components are kept as given.
    void Normalize() {}
};
} // namespace QEL
