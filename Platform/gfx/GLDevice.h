#pragma once
// The OpenGL backend: a 3.3 core context on the caller's SDL window (which must have been created with
// SDL_WINDOW_OPENGL), drawing into a back buffer of its own (colour, 24-bit depth, 8-bit stencil) that Present
// scales into the window. Swap interval 0. The device reproduces the drawing rules listed in Device.h: half a
// pixel shift for integer pixel centres, 0xAARRGGBB vertex colours, B, G, R, A texture memory, the alpha test as
// a discard, depth 0 to 1.

#include "gfx/Device.h"

#include <memory>

namespace platform::gfx
{
std::unique_ptr<IGraphicsSystem> CreateGLGraphicsSystem();
} // namespace platform::gfx
