#pragma once
// The OpenGL backend: a 3.3 core context on the caller's SDL window (which must have been created with
// SDL_WINDOW_OPENGL), drawing into a back buffer of its own that Present copies into the window (scaled where the
// window's size differs). Swap interval 0. The device reproduces the drawing rules listed in Device.h: half a
// pixel shift for integer pixel centres, 0xAARRGGBB vertex colours, B, G, R, A texture memory, the alpha test as
// a discard, depth 0 to 1. A frame that repeats the one in the window (the same clears and draws, the same
// texture pixels) is neither drawn nor swapped, unless the window lost its picture since (ForgetShownFrame); a frame
// that differs in a small part of the picture is drawn again in that part only, over the picture kept from the last.

#include "gfx/Device.h"

#include <memory>

namespace platform::gfx
{
std::unique_ptr<IGraphicsSystem> CreateGLGraphicsSystem();
// Asks SDL for the window surface the device draws into without a back buffer of its own (8-bit colour, depth and
// stencil). Call before creating a window with SDL_WINDOW_OPENGL.
void RequestWindowSurface();
} // namespace platform::gfx
