/*
 * Keeps a shader pair's sources and the matrices set for it by name, and picks uniform names out
 * of GLSL text. Setting a matrix only stores it in the map that Matrices() hands out; no GPU call
 * is made here.
 */
#include "gfx/ShaderProgram.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace platform::gfx
{
ShaderProgram::ShaderProgram(std::string vertexSource, std::string pixelSource, std::vector<std::string> samplers,
                             std::vector<std::string> constants, GpuReleaseQueue releaseQueue)
    : m_VertexSource(std::move(vertexSource)), m_PixelSource(std::move(pixelSource)), m_Samplers(std::move(samplers)),
      m_Constants(std::move(constants)), m_ReleaseQueue(std::move(releaseQueue))
{
}

ShaderProgram::~ShaderProgram()
{
    // Name 0 is the default, before a device has filled in the GPU object, so there is nothing to
    // release.
    if (m_Gpu.name != 0 && m_ReleaseQueue)
        m_ReleaseQueue(GpuKindProgram, m_Gpu.name);
}

bool ShaderProgram::SetMatrix(const std::string& name, const Matrix& matrix)
{
    if (std::find(m_Constants.begin(), m_Constants.end(), name) == m_Constants.end())
        return false;
    m_Matrices[name] = matrix;
    return true;
}

int ShaderProgram::SamplerStage(const std::string& name) const
{
    return std::find(m_Samplers.begin(), m_Samplers.end(), name) != m_Samplers.end() ? 0 : -1;
}

std::vector<std::string> FindUniforms(const std::string& source, const std::string& typePrefix)
{
    std::vector<std::string> names;
    std::string text = source;
    // With semicolons blanked, `uniform mat4 World;` splits into `uniform`, `mat4` and `World`.
    std::replace(text.begin(), text.end(), ';', ' ');
    std::istringstream words(text);
    std::string word;
    while (words >> word)
    {
        if (word != "uniform")
            continue;
        std::string type;
        std::string name;
        if (!(words >> type >> name))
            break;
        // Matches only at the start of the type: `sampler` finds `sampler2D` but not `isampler2D`.
        if (type.rfind(typePrefix, 0) == 0)
            names.push_back(name);
    }
    return names;
}
} // namespace platform::gfx
