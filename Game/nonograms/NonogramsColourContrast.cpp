#include "NonogramsColourContrast.h"

#include <algorithm>
#include <cmath>

using QEL::Color;

namespace
{
Color Opaque(unsigned red, unsigned green, unsigned blue)
{
    Color colour;
    colour.SetColor(255, red, green, blue);
    return colour;
}

float LinearChannel(unsigned byte)
{
    const float value = float(byte) / 255.0f;
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

Color Darkened(const Color& colour, float factor)
{
    const auto scale = [factor](unsigned byte) { return unsigned(std::lround(float(byte) * factor)); };
    return Opaque(scale(colour.GetR()), scale(colour.GetG()), scale(colour.GetB()));
}

// Whether a colour reads on the grid and, tinted with the band, on the banded grid.
bool StandsOutOnTheGrid(const Color& colour)
{
    return LowestContrast(colour, GridShades()) >= kMinimumContrast &&
           LowestContrast(LaidOver(HoverBandTint(), kHoverBandOpacity, colour), BandedGridShades()) >= kMinimumContrast;
}

// Whether a number of this colour reads on each of the shades, at rest and hovered.
bool ReadsOn(const Color& clue, const std::vector<Color>& shades)
{
    for (const Color& shade : shades)
        if (ContrastRatio(clue, shade) < kMinimumContrast ||
            ContrastRatio(LaidOver(clue, kHoveredClueOpacity, shade), shade) < kMinimumContrast)
            return false;
    return true;
}
} // namespace

float RelativeLuminance(const Color& colour)
{
    return 0.2126f * LinearChannel(colour.GetR()) + 0.7152f * LinearChannel(colour.GetG()) +
           0.0722f * LinearChannel(colour.GetB());
}

float ContrastRatio(const Color& a, const Color& b)
{
    const float first = RelativeLuminance(a), second = RelativeLuminance(b);
    return (std::max(first, second) + 0.05f) / (std::min(first, second) + 0.05f);
}

Color LaidOver(const Color& top, float opacity, const Color& below)
{
    const float share = std::clamp(opacity, 0.0f, 255.0f) / 255.0f;
    const auto mix = [share](unsigned upper, unsigned lower) {
        return unsigned(std::lround(float(upper) * share + float(lower) * (1.0f - share)));
    };
    return Opaque(mix(top.GetR(), below.GetR()), mix(top.GetG(), below.GetG()), mix(top.GetB(), below.GetB()));
}

float LowestContrast(const Color& colour, const std::vector<Color>& shades)
{
    float lowest = 21.0f;
    for (const Color& shade : shades)
        lowest = std::min(lowest, ContrastRatio(colour, shade));
    return lowest;
}

const std::vector<Color>& GridShades()
{
    // The cream of a cell's square and the lines between the squares.
    static const std::vector<Color> shades = {Opaque(0xFB, 0xF3, 0xE4), Opaque(0xE2, 0xCC, 0xA4)};
    return shades;
}

Color HoverBandTint() { return Opaque(0x3B, 0x2A, 0x20); }

std::vector<Color> BandedGridShades()
{
    std::vector<Color> banded;
    for (const Color& shade : GridShades())
        banded.push_back(LaidOver(HoverBandTint(), kHoverBandOpacity, shade));
    return banded;
}

const std::vector<Color>& CluePanelShades()
{
    static const std::vector<Color> shades = {Opaque(0x22, 0x1F, 0x1C), Opaque(0x34, 0x30, 0x2B),
                                              Opaque(0x40, 0x3A, 0x33)};
    return shades;
}

std::optional<Color> CellRim(const Color& cell)
{
    if (StandsOutOnTheGrid(cell))
        return std::nullopt;
    // The lightest shade of the cell's own colour that stands out: the cell keeps its hue, a pale one gets a
    // firm edge, a strong one only a faint one.
    constexpr int kSteps = 20;
    for (int step = kSteps - 1; step > 0; --step)
    {
        const Color rim = Darkened(cell, float(step) / float(kSteps));
        if (StandsOutOnTheGrid(rim))
            return rim;
    }
    return Opaque(0, 0, 0);
}

std::optional<Color> CluePlate(const Color& clue)
{
    if (ReadsOn(clue, CluePanelShades()))
        return std::nullopt;
    // Black lifts what is too dark for the panel's charcoal; a colour darker still would read on cream.
    const Color black = Opaque(0, 0, 0), cream = GridShades().front();
    if (ReadsOn(clue, {black}))
        return black;
    return ContrastRatio(clue, cream) > ContrastRatio(clue, black) ? cream : black;
}
