/*
 * Builds the GLSL programs that stand in for the fixed-function pipeline, picks the cheapest one
 * that gives the right picture for a draw, and feeds it the draw's states as uniforms. Start
 * compiles the programs and caches their uniform locations, Apply then chooses by state and sets
 * the uniforms, and Delete releases the names. An image's own shaders take a separate path:
 * BuildCustom puts the preambles before their sources and ApplyCustom looks their uniforms up by
 * name. Both paths share the attribute locations 0, 1 and 2 and the half-pixel and depth rules, so
 * one vertex set-up serves them.
 */
#include "gfx/GLPrograms.h"

namespace platform::gfx
{
namespace
{
// Multiplying the shift by w cancels the later perspective divide, so the picture moves by the
// same half pixel at any depth. The z line does the same for the range: with w = 1, depth 0
// becomes -1, 0.25 becomes -0.5 and 1 stays 1.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Diffuse;
layout(location = 2) in vec2 a_TexCoord;
uniform mat4 u_Transform;
uniform vec2 u_HalfPixel;
out vec4 v_Diffuse;
out vec2 v_TexCoord;
void main()
{
    vec4 position = u_Transform * vec4(a_Position, 1.0);
    // Pixel centres at integers: shift by half a pixel; depth 0..1 onto GL's -1..1.
    position.xy += u_HalfPixel * position.w;
    position.z = 2.0 * position.z - position.w;
    gl_Position = position;
    v_Diffuse = a_Diffuse;
    v_TexCoord = a_TexCoord;
}
)";

// The fixed-function stages emulated: texture stage operations and the alpha test. Used only where a draw's states
// ask for them, since a branch and a discard per pixel cost a software rasteriser dearly.
const char* const kStagesFragmentShader = R"(#version 330 core
in vec4 v_Diffuse;
in vec2 v_TexCoord;
uniform sampler2D u_Texture;
uniform bool u_HasTexture;
uniform ivec3 u_ColorStage; // operation, first argument, second argument
uniform ivec3 u_AlphaStage;
uniform bool u_AlphaTest;
uniform int u_AlphaFunc;
uniform int u_AlphaRef;
out vec4 o_Color;

vec4 Argument(int which, vec4 texel) { return which == 1 ? texel : v_Diffuse; }

vec4 Combine(ivec3 stage, vec4 texel)
{
    if (stage.x == 1) return Argument(stage.y, texel);
    if (stage.x == 2) return Argument(stage.z, texel);
    if (stage.x == 3) return Argument(stage.y, texel) * Argument(stage.z, texel);
    return v_Diffuse;
}

bool Passes(int func, int value, int reference)
{
    if (func == 1) return false;
    if (func == 2) return value < reference;
    if (func == 3) return value == reference;
    if (func == 4) return value <= reference;
    if (func == 5) return value > reference;
    if (func == 6) return value != reference;
    if (func == 7) return value >= reference;
    return true;
}

void main()
{
    vec4 texel = u_HasTexture ? texture(u_Texture, v_TexCoord) : vec4(1.0);
    vec4 color = vec4(Combine(u_ColorStage, texel).rgb, Combine(u_AlphaStage, texel).a);
    if (u_AlphaTest && !Passes(u_AlphaFunc, int(color.a * 255.0 + 0.5), u_AlphaRef))
        discard;
    o_Color = color;
}
)";

// The stage the renderer always draws with, texture x vertex colour, and the same without a texture.
const char* const kTexturedFragmentShader = R"(#version 330 core
in vec4 v_Diffuse;
in vec2 v_TexCoord;
uniform sampler2D u_Texture;
out vec4 o_Color;
void main() { o_Color = texture(u_Texture, v_TexCoord) * v_Diffuse; }
)";

const char* const kColouredFragmentShader = R"(#version 330 core
in vec4 v_Diffuse;
out vec4 o_Color;
void main() { o_Color = v_Diffuse; }
)";

// Put before the sources of an image's own shaders (ShaderProgram.h).
const char* const kCustomVertexPreamble = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec4 a_Diffuse;
layout(location = 2) in vec2 a_TexCoord;
uniform vec2 u_HalfPixel;
vec4 ToDeviceClip(vec4 position)
{
    position.xy += u_HalfPixel * position.w;
    position.z = 2.0 * position.z - position.w;
    return position;
}
#line 1
)";
const char* const kCustomPixelPreamble = "#version 330 core\nout vec4 o_Color;\n#line 1\n";

uint32_t Render(const DeviceStates& states, RenderState state) { return states.render[static_cast<size_t>(state)]; }

uint32_t Stage(const DeviceStates& states, TextureStageState state) { return states.stage0[static_cast<size_t>(state)]; }

// Texture x vertex colour in both colour and alpha (the current colour of stage 0 is the vertex colour).
bool IsPlainModulate(const DeviceStates& s)
{
    // The order of the arguments matters here although a product does not care: with the diffuse
    // colour first and the texture second this is false, and the stages program draws the same
    // product instead.
    const auto modulates = [&](TextureStageState op, TextureStageState first, TextureStageState second) {
        const uint32_t other = Stage(s, second);
        return Stage(s, op) == TopModulate && Stage(s, first) == TaTexture && (other == TaDiffuse || other == TaCurrent);
    };
    return modulates(TextureStageState::ColorOp, TextureStageState::ColorArg1, TextureStageState::ColorArg2) &&
           modulates(TextureStageState::AlphaOp, TextureStageState::AlphaArg1, TextureStageState::AlphaArg2);
}

// True when the alpha test discards nothing that would change the target. "Greater than 0" only drops fragments
// whose alpha is 0 in the 8-bit target; blended by their own alpha, with the destination kept whole, these leave
// the colour as it was, and with no stencil and no depth writes they touch nothing else.
bool AlphaTestChangesNothing(const DeviceStates& s)
{
    if (Render(s, RenderState::AlphaTestEnable) == 0 || Render(s, RenderState::AlphaFunc) == CmpAlways)
        return true;
    if (Render(s, RenderState::AlphaFunc) != CmpGreater || (Render(s, RenderState::AlphaRef) & 0xFF) != 0)
        return false;
    // With source alpha 0 the blend gives source x 0 + destination x (1 - 0), or destination x 1
    // for BlendOne: the destination unchanged either way. Another operation or factor could alter
    // it, so the test then has to run.
    const uint32_t destination = Render(s, RenderState::DestBlend);
    const bool keepsDestination = Render(s, RenderState::AlphaBlendEnable) != 0 &&
                                  Render(s, RenderState::BlendOp) == BlendOpAdd &&
                                  Render(s, RenderState::SrcBlend) == BlendSrcAlpha &&
                                  (destination == BlendInvSrcAlpha || destination == BlendOne);
    const bool writesDepth = Render(s, RenderState::ZEnable) != 0 && Render(s, RenderState::ZWriteEnable) != 0;
    return keepsDestination && Render(s, RenderState::StencilEnable) == 0 && !writesDepth;
}

// Returns 0 with the driver's log in error when the source does not compile; the failed shader is
// deleted here, so the caller owns a name only on success.
GLuint CompileShader(GLenum kind, const char* source, std::string* error)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        *error = std::string("shader compilation failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* error)
{
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource.c_str(), error);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource.c_str(), error);
    if (vertex == 0 || fragment == 0)
    {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // A shader attached to a program is only marked by this and goes when the program does, so the
    // program is the one name left to look after.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        *error = "shader program did not link";
        glDeleteProgram(program);
        return 0;
    }
    return program;
}
} // namespace

// Joins the matrices in row-vector order, world first. Apply hands the result to the shader and
// the translator's texel check uses the same one, so both judge a vertex at the same place.
Matrix WorldViewProjection(const DeviceStates& s)
{
    Matrix transform;
    MatrixMultiply(&transform, &s.world, &s.view);
    MatrixMultiply(&transform, &transform, &s.projection);
    return transform;
}

bool GLPrograms::Start(std::string* error)
{
    // In the order of ProgramKind, since the index chooses both the source and the slot that
    // Choose refers to.
    const char* const fragmentSources[ProgramKindCount] = {kStagesFragmentShader, kTexturedFragmentShader,
                                                            kColouredFragmentShader};
    for (size_t kind = 0; kind < ProgramKindCount; ++kind)
    {
        m_Programs[kind].name = BuildProgram(kVertexShader, fragmentSources[kind], error);
        if (m_Programs[kind].name == 0)
            return false;
        LookUpUniforms(m_Programs[kind]);
    }
    return true;
}

void GLPrograms::Delete()
{
    for (FixedProgram& program : m_Programs)
    {
        glDeleteProgram(program.name);
        program.name = 0;
    }
}

void GLPrograms::LookUpUniforms(FixedProgram& program)
{
    const GLuint name = program.name;
    program.transform = glGetUniformLocation(name, "u_Transform");
    program.halfPixel = glGetUniformLocation(name, "u_HalfPixel");
    program.hasTexture = glGetUniformLocation(name, "u_HasTexture");
    program.colorStage = glGetUniformLocation(name, "u_ColorStage");
    program.alphaStage = glGetUniformLocation(name, "u_AlphaStage");
    program.alphaTest = glGetUniformLocation(name, "u_AlphaTest");
    program.alphaFunc = glGetUniformLocation(name, "u_AlphaFunc");
    program.alphaRef = glGetUniformLocation(name, "u_AlphaRef");
    // glUniform sets the program in use, so it has to be made current first. The texture unit
    // stays with the program, so setting it once is enough; where there is no u_Texture the
    // location is -1 and GL ignores the call.
    glUseProgram(name);
    glUniform1i(glGetUniformLocation(name, "u_Texture"), 0);
}

GLPrograms::ProgramKind GLPrograms::Choose(const DeviceStates& s)
{
    if (!IsPlainModulate(s) || !AlphaTestChangesNothing(s))
        return ProgramStages;
    return s.texture ? ProgramTextured : ProgramColoured;
}

void GLPrograms::Apply(const DeviceStates& s) const
{
    const ProgramKind kind = Choose(s);
    const FixedProgram& program = m_Programs[kind];
    glUseProgram(program.name);
    const Matrix transform = WorldViewProjection(s);
    // GL_FALSE makes GL read the rows in memory as columns; this turns the row-vector matrix into
    // the one that u_Transform * vector needs.
    glUniformMatrix4fv(program.transform, 1, GL_FALSE, &transform.m[0][0]);
    // Clip space is 2 wide, so 1 / width is half a pixel: at width 800 a pixel is 0.0025 and the
    // shift 0.00125. Y is negative because GL's y points up and the shift goes down the screen.
    glUniform2f(program.halfPixel, 1.0f / float(s.viewport.width), -1.0f / float(s.viewport.height));
    if (kind != ProgramStages)
        return;
    glUniform1i(program.hasTexture, s.texture ? 1 : 0);
    // The shader compares the operations, arguments and alpha function with plain numbers, so the
    // enumerators' values and those literals have to change together.
    const auto& stage = s.stage0;
    glUniform3i(program.colorStage, GLint(stage[size_t(TextureStageState::ColorOp)]),
                GLint(stage[size_t(TextureStageState::ColorArg1)]), GLint(stage[size_t(TextureStageState::ColorArg2)]));
    glUniform3i(program.alphaStage, GLint(stage[size_t(TextureStageState::AlphaOp)]),
                GLint(stage[size_t(TextureStageState::AlphaArg1)]), GLint(stage[size_t(TextureStageState::AlphaArg2)]));
    glUniform1i(program.alphaTest, Render(s, RenderState::AlphaTestEnable) != 0 ? 1 : 0);
    glUniform1i(program.alphaFunc, GLint(Render(s, RenderState::AlphaFunc)));
    glUniform1i(program.alphaRef, GLint(Render(s, RenderState::AlphaRef) & 0xFF));
}

// Locations are looked up at each draw because the program differs from image to image; a constant
// that the shader lacks gives -1 and is ignored. The texture stages and the alpha test of the
// states are not passed on: the shader has to do such work itself.
void GLPrograms::ApplyCustom(const DeviceStates& s, ShaderProgram& program, const std::map<std::string, Matrix>& matrices)
{
    const GLuint name = program.Gpu().name;
    glUseProgram(name);
    glUniform2f(glGetUniformLocation(name, "u_HalfPixel"), 1.0f / float(s.viewport.width),
                -1.0f / float(s.viewport.height));
    for (const auto& [constant, matrix] : matrices)
        glUniformMatrix4fv(glGetUniformLocation(name, constant.c_str()), 1, GL_FALSE, &matrix.m[0][0]);
    for (const std::string& sampler : program.Samplers())
        glUniform1i(glGetUniformLocation(name, sampler.c_str()), 0);
}

GLuint GLPrograms::BuildCustom(const std::string& vertexSource, const std::string& pixelSource, std::string* error)
{
    return BuildProgram(kCustomVertexPreamble + vertexSource, kCustomPixelPreamble + pixelSource, error);
}
} // namespace platform::gfx
