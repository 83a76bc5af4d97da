#pragma once
// The colour rules of the nonograms board, so that every picture colour reads where it is drawn: the contrast of
// two colours (relative luminance, as the web's accessibility guidelines measure it), the shades the board draws
// behind a colour (the cream grid, the hover band over it, the dark clue panels), the rim that a cell too close
// to the grid gets, and the plate that a clue number too dark for its panel stands on. The field and the clue
// numbers draw with these; tests check every shipped palette with them.

#include "Color.h"

#include <optional>
#include <vector>

// What the board promises: every cell's outline and every clue stands out by at least this much.
constexpr float kMinimumContrast = 3.0f;

// The opacity of the hover band over the cells of the pointed row and column: a tint, not a paint, so that a
// cell's own colour still shows through it.
constexpr float kHoverBandOpacity = 46.0f;
// A hovered clue number is drawn at this opacity (its resting one is 255).
constexpr float kHoveredClueOpacity = 200.0f;

// Relative luminance, 0 (black) to 1 (white), of the colour's red, green and blue.
float RelativeLuminance(const QEL::Color& colour);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
float ContrastRatio(const QEL::Color& a, const QEL::Color& b);
// The colour drawn when `top` is laid at `opacity` (0-255) over the opaque `below`, rounded to bytes as drawn.
QEL::Color LaidOver(const QEL::Color& top, float opacity, const QEL::Color& below);
// The lowest contrast of the colour against any of the shades.
float LowestContrast(const QEL::Color& colour, const std::vector<QEL::Color>& shades);

// The grid's shades around a cell: its cream and its lines (the grid texture's colours).
const std::vector<QEL::Color>& GridShades();
// The hover band's tint, laid over the grid and the cells at kHoverBandOpacity.
QEL::Color HoverBandTint();
// The grid's shades as they show under the hover band.
std::vector<QEL::Color> BandedGridShades();
// The clue panels' shades: the stripes and the gaps between them (the panel textures' colours).
const std::vector<QEL::Color>& CluePanelShades();

// The rim a picture cell of this colour is drawn with, so that it shows on the grid and under the band; none
// when the colour itself stands out from both by kMinimumContrast. The rim is the colour's own darker shade.
std::optional<QEL::Color> CellRim(const QEL::Color& cell);
// The plate a clue number of this colour stands on, when the panel alone would not give it kMinimumContrast
// at rest and while hovered; none when it reads on the panel.
std::optional<QEL::Color> CluePlate(const QEL::Color& clue);
