#pragma once
// A vertex and pixel shader pair with its named constants, for images drawn with shaders of their own. Sources
// are GLSL 330 bodies. The vertex shader reads `a_Position` (vec3), `a_Diffuse` (vec4, already red, green, blue,
// alpha) and `a_TexCoord` (vec2), and writes gl_Position = ToDeviceClip(worldViewProj * vec4(a_Position, 1.0)),
// where ToDeviceClip (provided) applies the device's half-pixel and depth rules; matrices are set in the row-vector
// convention of the transforms and are applied as `matrix * vector` in GLSL. Every sampler reads stage 0.

#include "gfx/Matrix.h"
#include "gfx/Resources.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx
{
class ShaderProgram
{
  public:
    ShaderProgram(std::string vertexSource, std::string pixelSource, std::vector<std::string> samplers,
                  std::vector<std::string> constants, GpuReleaseQueue releaseQueue);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Sets a matrix constant for later draws; false when the shaders have no constant of that name.
    bool SetMatrix(const std::string& name, const Matrix& matrix);
    // The texture stage a sampler constant reads, or -1 when the name is not a sampler of these shaders.
    int SamplerStage(const std::string& name) const;

    const std::string& VertexSource() const { return m_VertexSource; }
    const std::string& PixelSource() const { return m_PixelSource; }
    const std::map<std::string, Matrix>& Matrices() const { return m_Matrices; }
    const std::vector<std::string>& Samplers() const { return m_Samplers; }
    GpuObject& Gpu() { return m_Gpu; }

  private:
    std::string m_VertexSource;
    std::string m_PixelSource;
    std::vector<std::string> m_Samplers;
    std::vector<std::string> m_Constants;
    std::map<std::string, Matrix> m_Matrices;
    GpuReleaseQueue m_ReleaseQueue;
    GpuObject m_Gpu;
};

using ShaderProgramPtr = std::shared_ptr<ShaderProgram>;

// The names declared `uniform <type> name;` in a GLSL source whose type starts with `typePrefix`.
std::vector<std::string> FindUniforms(const std::string& source, const std::string& typePrefix);

constexpr uint32_t GpuKindProgram = 3;
} // namespace platform::gfx
