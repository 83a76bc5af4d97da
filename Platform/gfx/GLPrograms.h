#pragma once
// The GL device's shader programs: its own three (the emulated fixed-function stages with the alpha test, and the
// plain texture x vertex colour with and without a texture), which one a draw's states need, and the building of
// an image's own shaders with the device's half-pixel and depth rules put before them. Needs the device's
// context current.

#include "gfx/Device.h"

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <string>

namespace platform::gfx
{
Matrix WorldViewProjection(const DeviceStates& s);

class GLPrograms
{
  public:
    // Builds the device's own programs; false (with the reason in `error`) when one does not build.
    bool Start(std::string* error);
    void Delete();

    // Uses the program that the states need and gives it their uniforms.
    void Apply(const DeviceStates& s) const;
    // Uses an image's own program with its matrix constants; every sampler reads stage 0.
    static void ApplyCustom(const DeviceStates& s, ShaderProgram& program,
                            const std::map<std::string, Matrix>& matrices);
    // An image's own shaders with the device's preambles; 0 (with the reason in `error`) when they do not build.
    static GLuint BuildCustom(const std::string& vertexSource, const std::string& pixelSource, std::string* error);

  private:
    enum ProgramKind : size_t
    {
        ProgramStages,
        ProgramTextured,
        ProgramColoured,
        ProgramKindCount,
    };

    // One of the device's own programs with its uniform locations (-1 where the program has none).
    struct FixedProgram
    {
        GLuint name = 0;
        GLint transform = -1;
        GLint halfPixel = -1;
        GLint hasTexture = -1;
        GLint colorStage = -1;
        GLint alphaStage = -1;
        GLint alphaTest = -1;
        GLint alphaFunc = -1;
        GLint alphaRef = -1;
    };

    static ProgramKind Choose(const DeviceStates& s);
    static void LookUpUniforms(FixedProgram& program);

    std::array<FixedProgram, ProgramKindCount> m_Programs{};
};
} // namespace platform::gfx
