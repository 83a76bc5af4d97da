#pragma once
// Shaders of an image's own: one vertex and pixel shader pair with its named constants. The image writes the
// renderer's view-projection matrix into "worldViewProj" and binds its texture to the sampler "testTexture".

#include "gfx/ShaderProgram.h"

namespace QEL::veltrum::ui
{
struct ImageShaderSet
{
    platform::gfx::ShaderProgramPtr program;
};
} // namespace QEL::veltrum::ui
