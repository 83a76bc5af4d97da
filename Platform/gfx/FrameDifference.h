#pragma once
// Where a frame's picture can differ from the one on screen: the pixel rectangles of the primitives that the two
// frames do not share in the same order. A primitive changed or drawn in one frame only (a tile lit and drawn apart
// from its batch, a cursor moved, a caret shown) contributes its own rectangle, in either frame. Drawing every
// command of the new frame again within these rectangles, over the kept picture of the old one, gives the new
// frame's pixels.

#include "gfx/GLCommandStream.h"

#include <vector>

namespace platform::gfx
{
// At most this many rectangles; more are joined into their bounding rectangle.
constexpr size_t kMostChangedAreas = 4;

// The rectangles (within `target`) where `frame` may differ from `shown`: none when the two repeat each other;
// the whole target when a clear differs or when a differing draw runs an image's own shaders (whose positions only
// they know), or when the frames are too unlike to pair their primitives quickly.
std::vector<Rect> ChangedAreas(const std::vector<DrawCommand>& shown, const std::vector<DrawCommand>& frame,
                               const Rect& target);

// The pixels a draw's primitives may touch (a pixel more on every side), within `target`.
Rect CoveredArea(const DrawCommand& draw, const Rect& target);

int64_t AreaOf(const Rect& rect);
} // namespace platform::gfx
