#pragma once
// One image that lives inside a larger texture: where its texture is, which descriptor named it, its texture
// coordinates (widened by half a texel on each side) and its sizes.

#include <string>

namespace QEL
{
struct CAtlasEntry
{
    // Atlas folder + "/" + the texture's file name.
    std::string texturePath;
    // The descriptor's file name without its extension.
    std::string descriptorName;
    float uL = 0.0f;
    float vT = 0.0f;
    float uR = 0.0f;
    float vB = 0.0f;
    // The image's (trimmed) size in pixels.
    float width = 0.0f;
    float height = 0.0f;
    // The untrimmed size; 0 when the descriptor gives none.
    float bwidth = 0.0f;
    float bheight = 0.0f;
    // Plain descriptors only, else 0.
    float cw = 0.0f;
    float ch = 0.0f;
    // The trim offset; 0 when the descriptor gives none.
    float ox = 0.0f;
    float oy = 0.0f;
};
} // namespace QEL
