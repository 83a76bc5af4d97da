#include "gfx/GLDevice.h"

#include "gfx/GLTextureStore.h"
#include "gfx/TexelMapping.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform::gfx
{
namespace
{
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

std::atomic<uint64_t> g_NextDeviceId{1};

// GPU objects whose resources died, possibly on another thread; the device deletes them on its own.
struct PendingReleases
{
    std::mutex mutex;
    std::vector<GLuint> textures;
    std::vector<GLuint> buffers;
    std::vector<GLuint> programs;
};

GLenum ToGLBlend(uint32_t blend)
{
    switch (blend)
    {
    case BlendZero: return GL_ZERO;
    case BlendOne: return GL_ONE;
    case BlendSrcColor: return GL_SRC_COLOR;
    case BlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendSrcAlpha: return GL_SRC_ALPHA;
    case BlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendDestAlpha: return GL_DST_ALPHA;
    case BlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendDestColor: return GL_DST_COLOR;
    case BlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

GLenum ToGLBlendOp(uint32_t op)
{
    switch (op)
    {
    case BlendOpSubtract: return GL_FUNC_SUBTRACT;
    case BlendOpRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOpMin: return GL_MIN;
    case BlendOpMax: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum ToGLCompare(uint32_t compare)
{
    switch (compare)
    {
    case CmpNever: return GL_NEVER;
    case CmpLess: return GL_LESS;
    case CmpEqual: return GL_EQUAL;
    case CmpLessEqual: return GL_LEQUAL;
    case CmpGreater: return GL_GREATER;
    case CmpNotEqual: return GL_NOTEQUAL;
    case CmpGreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum ToGLStencilOp(uint32_t op)
{
    switch (op)
    {
    case StencilOpZero: return GL_ZERO;
    case StencilOpReplace: return GL_REPLACE;
    case StencilOpIncrSat: return GL_INCR;
    case StencilOpDecrSat: return GL_DECR;
    case StencilOpInvert: return GL_INVERT;
    case StencilOpIncr: return GL_INCR_WRAP;
    case StencilOpDecr: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLint ToGLAddress(uint32_t address)
{
    switch (address)
    {
    case AddressMirror: return GL_MIRRORED_REPEAT;
    case AddressClamp: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

GLint ToGLFilter(uint32_t filter) { return filter == FilterPoint || filter == FilterNone ? GL_NEAREST : GL_LINEAR; }

uint32_t Render(const DeviceStates& states, RenderState state) { return states.render[static_cast<size_t>(state)]; }

uint32_t Stage(const DeviceStates& states, TextureStageState state) { return states.stage0[static_cast<size_t>(state)]; }

// Texture x vertex colour in both colour and alpha (the current colour of stage 0 is the vertex colour).
bool IsPlainModulate(const DeviceStates& s)
{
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
    const uint32_t destination = Render(s, RenderState::DestBlend);
    const bool keepsDestination = Render(s, RenderState::AlphaBlendEnable) != 0 &&
                                  Render(s, RenderState::BlendOp) == BlendOpAdd &&
                                  Render(s, RenderState::SrcBlend) == BlendSrcAlpha &&
                                  (destination == BlendInvSrcAlpha || destination == BlendOne);
    const bool writesDepth = Render(s, RenderState::ZEnable) != 0 && Render(s, RenderState::ZWriteEnable) != 0;
    return keepsDestination && Render(s, RenderState::StencilEnable) == 0 && !writesDepth;
}

Matrix WorldViewProjection(const DeviceStates& s)
{
    Matrix transform;
    MatrixMultiply(&transform, &s.world, &s.view);
    MatrixMultiply(&transform, &transform, &s.projection);
    return transform;
}

enum ProgramKind : size_t
{
    ProgramStages,
    ProgramTextured,
    ProgramColoured,
    ProgramKindCount,
};

// A clear or a draw of a frame as it was asked for, with the states and the bytes it reads, so that the next
// frame can be compared with it and the device can carry it out later.
struct DrawCommand
{
    bool clear = false;
    uint32_t clearFlags = 0;
    uint32_t clearColor = 0;
    float clearZ = 0.0f;
    uint32_t clearStencil = 0;
    DeviceStates states;
    uint64_t textureRevision = 0;
    std::map<std::string, Matrix> programMatrices;
    PrimitiveType type = PrimitiveType::TriangleList;
    int baseVertex = 0; // of the first vertex in `vertices`
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
};

// A clear of the whole depth or stencil buffer not yet carried out, with its value.
struct WaitingClear
{
    bool waiting = false;
    float depth = 0.0f;
    uint32_t stencil = 0;
};

bool SameMatrix(const Matrix& a, const Matrix& b) { return std::memcmp(&a, &b, sizeof(Matrix)) == 0; }

bool SameStates(const DeviceStates& a, const DeviceStates& b)
{
    const auto sameViewport = [](const Viewport& x, const Viewport& y) {
        return x.x == y.x && x.y == y.y && x.width == y.width && x.height == y.height && x.minZ == y.minZ &&
               x.maxZ == y.maxZ;
    };
    const auto sameRect = [](const Rect& x, const Rect& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    };
    return a.render == b.render && a.sampler == b.sampler && a.stage0 == b.stage0 && SameMatrix(a.world, b.world) &&
           SameMatrix(a.view, b.view) && SameMatrix(a.projection, b.projection) &&
           sameViewport(a.viewport, b.viewport) && sameRect(a.scissor, b.scissor) && a.texture == b.texture &&
           a.fvf == b.fvf && a.streamStride == b.streamStride && a.program == b.program;
}

bool SameCommand(const DrawCommand& a, const DrawCommand& b)
{
    if (a.clear != b.clear || !SameStates(a.states, b.states) || a.textureRevision != b.textureRevision)
        return false;
    if (a.clear)
        return a.clearFlags == b.clearFlags && a.clearColor == b.clearColor && a.clearZ == b.clearZ &&
               a.clearStencil == b.clearStencil;
    const auto sameMatrices = [](const std::map<std::string, Matrix>& x, const std::map<std::string, Matrix>& y) {
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](const auto& p, const auto& q) {
                   return p.first == q.first && SameMatrix(p.second, q.second);
               });
    };
    return a.type == b.type && a.baseVertex == b.baseVertex && a.vertices == b.vertices && a.indices == b.indices &&
           sameMatrices(a.programMatrices, b.programMatrices);
}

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

class GLDevice : public DeviceBase
{
  public:
    GLDevice(SDL_GLContext context, const PresentParameters& parameters)
        : m_Context(context), m_Id(g_NextDeviceId++), m_Pending(std::make_shared<PendingReleases>()),
          m_TextureStore(context, parameters.deviceWindow)
    {
        m_Parameters = parameters;
        m_States.SetDefaults(parameters.backBufferWidth, parameters.backBufferHeight);
    }

    ~GLDevice() override
    {
        MakeCurrent();
        m_TextureStore.GiveBackPixels();
        DeletePendingReleases();
        for (const FixedProgram& program : m_Programs)
            glDeleteProgram(program.name);
        glDeleteVertexArrays(1, &m_VertexArray);
        glDeleteBuffers(1, &m_StreamBuffer);
        glDeleteBuffers(1, &m_IndexBuffer);
        glDeleteSamplers(1, &m_Sampler);
        DeleteBackBuffer();
        SDL_GL_MakeCurrent(m_Parameters.deviceWindow, nullptr);
        SDL_GL_DeleteContext(m_Context);
    }

    bool Start()
    {
        const char* const fragmentSources[ProgramKindCount] = {kStagesFragmentShader, kTexturedFragmentShader,
                                                                kColouredFragmentShader};
        for (size_t kind = 0; kind < ProgramKindCount; ++kind)
        {
            m_Programs[kind].name = BuildProgram(kVertexShader, fragmentSources[kind]);
            if (m_Programs[kind].name == 0)
                return false;
            LookUpUniforms(m_Programs[kind]);
        }
        glGenVertexArrays(1, &m_VertexArray);
        glGenSamplers(1, &m_Sampler);
        glGenBuffers(1, &m_StreamBuffer);
        glGenBuffers(1, &m_IndexBuffer);
        return CreateBackBuffer();
    }

    Result Reset(const PresentParameters& parameters) override
    {
        if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0 ||
            parameters.backBufferWidth > kMaxTextureSize || parameters.backBufferHeight > kMaxTextureSize)
            return Fail(Result::InvalidCall, "Reset: back buffer size out of range");
        MakeCurrent();
        SDL_Window* window = parameters.deviceWindow != nullptr ? parameters.deviceWindow : m_Parameters.deviceWindow;
        m_Parameters = parameters;
        m_Parameters.deviceWindow = window;
        m_TextureStore.SetWindow(window);
        m_States.SetDefaults(parameters.backBufferWidth, parameters.backBufferHeight);
        ForgetFrames();
        DeleteBackBuffer();
        return CreateBackBuffer() ? Result::Ok : Result::Fail;
    }

    Result Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override
    {
        MakeCurrent();
        if (!KeepTargetMatchingTheWindow())
            return Fail(Result::Fail, m_LastError);
        DrawCommand command;
        command.clear = true;
        command.clearFlags = flags;
        command.clearColor = color;
        command.clearZ = z;
        command.clearStencil = stencil;
        command.states = m_States;
        Record(std::move(command));
        return Result::Ok;
    }

    void ExecuteClear(const DrawCommand& command)
    {
        const DeviceStates& s = command.states;
        const Viewport& viewport = s.viewport;
        Rect area{int32_t(viewport.x), int32_t(viewport.y), int32_t(viewport.x + viewport.width),
                  int32_t(viewport.y + viewport.height)};
        if (Render(s, RenderState::ScissorTestEnable) != 0)
        {
            const Rect& scissor = s.scissor;
            area = Rect{std::max(area.left, scissor.left), std::max(area.top, scissor.top),
                        std::min(area.right, scissor.right), std::min(area.bottom, scissor.bottom)};
            if (area.right <= area.left || area.bottom <= area.top)
                return;
        }
        uint32_t flags = command.clearFlags;
        if (flags & ClearZBuffer)
            flags &= ~WaitOrFlush(&m_WaitingDepth, area, ClearZBuffer, command);
        if (flags & ClearStencil)
            flags &= ~WaitOrFlush(&m_WaitingStencil, area, ClearStencil, command);
        if (flags != 0)
            ClearNow(area, flags, command.clearColor, command.clearZ, command.clearStencil);
    }

    // A clear of the whole target waits, replacing the one waiting; a clear of a part needs the waiting one done
    // first. Returns the flag when the clear waits.
    uint32_t WaitOrFlush(WaitingClear* waiting, const Rect& area, uint32_t flag, const DrawCommand& command)
    {
        if (area.left <= 0 && area.top <= 0 && area.right >= int32_t(m_Parameters.backBufferWidth) &&
            area.bottom >= int32_t(m_Parameters.backBufferHeight))
        {
            *waiting = WaitingClear{true, command.clearZ, command.clearStencil};
            return flag;
        }
        FlushWaitingClear(waiting, flag);
        return 0;
    }

    void FlushWaitingClear(WaitingClear* waiting, uint32_t flag)
    {
        if (!waiting->waiting)
            return;
        waiting->waiting = false;
        ClearNow(Rect{0, 0, int32_t(m_Parameters.backBufferWidth), int32_t(m_Parameters.backBufferHeight)}, flag, 0,
                 waiting->depth, waiting->stencil);
    }

    // A draw that tests depth or stencil first gets the clear of it that waits.
    void FlushClearsReadBy(const DeviceStates& s)
    {
        if (Render(s, RenderState::ZEnable) != 0)
            FlushWaitingClear(&m_WaitingDepth, ClearZBuffer);
        if (Render(s, RenderState::StencilEnable) != 0)
            FlushWaitingClear(&m_WaitingStencil, ClearStencil);
    }

    void ClearNow(const Rect& area, uint32_t flags, uint32_t color, float depth, uint32_t stencil)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glEnable(GL_SCISSOR_TEST);
        SetGLScissor(area);
        GLbitfield mask = 0;
        if (flags & ClearTarget)
        {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // A window surface with alpha stands in for a back buffer without: its alpha stays 1.
            const float alpha = m_OpaqueAlpha ? 1.0f : float(color >> 24) / 255.0f;
            glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                         float(color & 0xFF) / 255.0f, alpha);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & ClearZBuffer)
        {
            glDepthMask(GL_TRUE);
            glClearDepth(std::clamp(depth, 0.0f, 1.0f));
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & ClearStencil)
        {
            glStencilMask(0xFF);
            glClearStencil(GLint(stencil & 0xFF));
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        glClear(mask);
        glDisable(GL_SCISSOR_TEST);
        m_AppliedValid = false; // the masks changed behind the state cache
    }

    Result BeginScene() override
    {
        if (m_InScene)
            return Fail(Result::InvalidCall, "BeginScene: already in a scene");
        m_InScene = true;
        MakeCurrent();
        DeletePendingReleases();
        if (!KeepTargetMatchingTheWindow())
            return Fail(Result::Fail, m_LastError);
        return Result::Ok;
    }

    Result EndScene() override
    {
        if (!m_InScene)
            return Fail(Result::InvalidCall, "EndScene: no scene");
        m_InScene = false;
        return Result::Ok;
    }

    Result Present() override
    {
        MakeCurrent();
        const bool exposed = m_WindowLostPicture;
        m_WindowLostPicture = false;
        if (m_Deferring && m_Frame.size() == m_Shown.size() && !exposed)
        {
            // The window keeps showing the same picture: nothing to draw, nothing to swap.
            ++m_RepeatedFrames;
            m_Frame.clear();
            DeletePendingReleases();
            return Result::Ok;
        }
        CatchUp();
        m_Shown.swap(m_Frame);
        m_Frame.clear();
        m_Deferring = true;
        if (m_Framebuffer != 0)
        {
            int drawableWidth = 0;
            int drawableHeight = 0;
            SDL_GL_GetDrawableSize(m_Parameters.deviceWindow, &drawableWidth, &drawableHeight);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            const bool sameSize = GLsizei(m_Parameters.backBufferWidth) == drawableWidth &&
                                  GLsizei(m_Parameters.backBufferHeight) == drawableHeight;
            // The blit writes through the scissor test like any other pixel operation.
            glDisable(GL_SCISSOR_TEST);
            m_AppliedValid = false;
            glBlitFramebuffer(0, 0, GLint(m_Parameters.backBufferWidth), GLint(m_Parameters.backBufferHeight), 0, 0,
                              drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
        }
        SDL_GL_SwapWindow(m_Parameters.deviceWindow);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        DeletePendingReleases();
        return Result::Ok;
    }

    Result DrawIndexedPrimitive(PrimitiveType type, int baseVertex, uint32_t, uint32_t, uint32_t startIndex,
                                uint32_t primitiveCount) override
    {
        if (!m_InScene)
            return Fail(Result::InvalidCall, "DrawIndexedPrimitive: outside BeginScene and EndScene");
        const Result valid = ValidateDraw(type, baseVertex, startIndex, primitiveCount);
        if (valid != Result::Ok || primitiveCount == 0)
            return valid;
        MakeCurrent();
        const uint32_t indexCount = primitiveCount * IndicesPerPrimitive(type);
        const auto* indices = reinterpret_cast<const uint16_t*>(m_States.indices->Data()) + startIndex;
        const auto [lowest, highest] = std::minmax_element(indices, indices + indexCount);
        const uint32_t stride = m_States.streamStride != 0 ? m_States.streamStride : FvfStride(m_States.fvf);
        const uint32_t vertexBegin = m_States.streamOffset + uint32_t(baseVertex + *lowest) * stride;
        const uint32_t vertexEnd = m_States.streamOffset + uint32_t(baseVertex + *highest) * stride +
                                   FvfStride(m_States.fvf);

        DrawCommand command;
        command.states = m_States;
        // The command keeps no hold on the buffers: it carries the bytes it reads.
        command.states.stream.reset();
        command.states.indices.reset();
        command.states.streamOffset = 0;
        command.textureRevision = m_States.texture ? m_States.texture->Revision() : 0;
        if (m_States.program)
            command.programMatrices = m_States.program->Matrices();
        command.type = type;
        // Index i now picks vertex i - lowest of the copied range.
        command.baseVertex = -int(*lowest);
        command.vertices.assign(m_States.stream->Data() + vertexBegin, m_States.stream->Data() + vertexEnd);
        command.indices.assign(indices, indices + indexCount);
        Record(std::move(command));
        return Result::Ok;
    }

    void ExecuteDraw(const DrawCommand& command)
    {
        const DeviceStates& s = command.states;
        const uint32_t stride = s.streamStride != 0 ? s.streamStride : FvfStride(s.fvf);
        FlushClearsReadBy(s);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        ApplyRenderStates(s);
        if (s.program)
            ApplyCustomProgram(s, *s.program, command.programMatrices);
        else
            ApplyProgram(s);
        ApplyTexture(s, SamplesTexelCentres(command, stride));
        glBindVertexArray(m_VertexArray);
        Upload(command);
        BindVertexFormat(s.fvf, stride);
        glDrawElementsBaseVertex(command.type == PrimitiveType::LineList ? GL_LINES : GL_TRIANGLES,
                                 GLsizei(command.indices.size()), GL_UNSIGNED_SHORT, nullptr, command.baseVertex);
    }

    // A draw of the device's own programs whose linear filter would read texel centres only: the nearest texel is
    // the same colour. An image's own shader may read anywhere and keeps its filter.
    static bool SamplesTexelCentres(const DrawCommand& command, uint32_t stride)
    {
        const DeviceStates& s = command.states;
        const auto& sampler = s.sampler[0];
        if (s.program || !s.texture || command.type != PrimitiveType::TriangleList ||
            (ToGLFilter(sampler[size_t(SamplerState::MinFilter)]) == GL_NEAREST &&
             ToGLFilter(sampler[size_t(SamplerState::MagFilter)]) == GL_NEAREST))
            return false;
        const DrawnTriangles triangles{command.vertices.data(), command.vertices.size(), stride, s.fvf,
                                       command.indices.data(), command.indices.size(), command.baseVertex};
        return TexelsLandOnPixels(triangles, WorldViewProjection(s), s.viewport, s.texture->Width(),
                                  s.texture->Height());
    }

    void Execute(const DrawCommand& command) { command.clear ? ExecuteClear(command) : ExecuteDraw(command); }

    // While a frame repeats the one on screen its commands wait; at the first difference the waiting ones and
    // every later one are carried out.
    void Record(DrawCommand command)
    {
        const size_t index = m_Frame.size();
        m_Frame.push_back(std::move(command));
        if (m_Deferring && index < m_Shown.size() && SameCommand(m_Frame[index], m_Shown[index]))
            return;
        if (m_Deferring)
            CatchUp();
        else
            Execute(m_Frame[index]);
    }

    void CatchUp()
    {
        if (!m_Deferring)
            return;
        m_Deferring = false;
        for (const DrawCommand& command : m_Frame)
            Execute(command);
    }

    uint64_t GetRepeatedFrameCount() const override { return m_RepeatedFrames; }
    void ForgetShownFrame() override { m_WindowLostPicture = true; }

    // The next frame is drawn whatever it holds.
    void ForgetFrames()
    {
        CatchUp();
        m_Shown.clear();
        m_Frame.clear();
        m_Deferring = true;
    }

    Result CreateShaderProgram(const std::string& vertexSource, const std::string& pixelSource,
                               ShaderProgramPtr* program) override
    {
        const Result made = DeviceBase::CreateShaderProgram(vertexSource, pixelSource, program);
        if (made != Result::Ok)
            return made;
        MakeCurrent();
        const GLuint name = BuildProgram(kCustomVertexPreamble + vertexSource, kCustomPixelPreamble + pixelSource);
        if (name == 0)
        {
            program->reset();
            return Result::InvalidCall; // LastError says why
        }
        (*program)->Gpu() = GpuObject{m_Id, name, 0, 0, 0};
        return Result::Ok;
    }

    Result SetShaderProgram(const ShaderProgramPtr& program) override
    {
        if (program && program->Gpu().owner != m_Id)
            return Fail(Result::InvalidCall, "SetShaderProgram: the program belongs to another device");
        return DeviceBase::SetShaderProgram(program);
    }

    bool ReadBackBuffer(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) override
    {
        if (pixels == nullptr || width == nullptr || height == nullptr)
            return false;
        MakeCurrent();
        CatchUp();
        const uint32_t w = m_Parameters.backBufferWidth;
        const uint32_t h = m_Parameters.backBufferHeight;
        std::vector<uint32_t> bottomUp(size_t(w) * h);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
        pixels->resize(bottomUp.size());
        for (uint32_t row = 0; row < h; ++row)
            std::copy_n(bottomUp.begin() + ptrdiff_t(h - 1 - row) * w, w, pixels->begin() + ptrdiff_t(row) * w);
        *width = w;
        *height = h;
        return glGetError() == GL_NO_ERROR;
    }

  protected:
    GpuReleaseQueue ReleaseQueue() override
    {
        std::weak_ptr<PendingReleases> pending = m_Pending;
        return [pending](uint32_t kind, uint32_t name) {
            auto alive = pending.lock();
            if (!alive)
                return; // the device and its context are gone, and the object with them
            std::lock_guard<std::mutex> guard(alive->mutex);
            if (kind == GpuKindTexture)
                alive->textures.push_back(name);
            else if (kind == GpuKindProgram)
                alive->programs.push_back(name);
            else
                alive->buffers.push_back(name);
        };
    }

  private:
    void MakeCurrent()
    {
        if (SDL_GL_GetCurrentContext() != m_Context)
            SDL_GL_MakeCurrent(m_Parameters.deviceWindow, m_Context);
        m_TextureStore.NoteDrawingThread();
    }

    void DeletePendingReleases()
    {
        std::vector<GLuint> textures;
        std::vector<GLuint> buffers;
        std::vector<GLuint> programs;
        {
            std::lock_guard<std::mutex> guard(m_Pending->mutex);
            textures.swap(m_Pending->textures);
            buffers.swap(m_Pending->buffers);
            programs.swap(m_Pending->programs);
        }
        for (GLuint program : programs)
            glDeleteProgram(program);
        if (!textures.empty())
            glDeleteTextures(GLsizei(textures.size()), textures.data());
        if (!buffers.empty())
            glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
    }

    GLuint CompileShader(GLenum kind, const char* source)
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
            m_LastError = std::string("shader compilation failed: ") + log;
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource)
    {
        const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource.c_str());
        const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource.c_str());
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
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked)
        {
            m_LastError = "shader program did not link";
            glDeleteProgram(program);
            return 0;
        }
        return program;
    }

    static void LookUpUniforms(FixedProgram& program)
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
        glUseProgram(name);
        glUniform1i(glGetUniformLocation(name, "u_Texture"), 0);
    }

    // A window resized without a reset no longer matches the back buffer: from then on the device draws into one
    // of its own. False when that cannot be made.
    bool KeepTargetMatchingTheWindow()
    {
        if (m_Framebuffer != 0 || WindowMatchesBackBuffer())
            return true;
        m_OpaqueAlpha = false;
        return CreateOwnBackBuffer();
    }

    // The window's drawable has the back buffer's size.
    bool WindowMatchesBackBuffer() const
    {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(m_Parameters.deviceWindow, &width, &height);
        return uint32_t(width) == m_Parameters.backBufferWidth && uint32_t(height) == m_Parameters.backBufferHeight;
    }

    // The window's own buffers serve as the back buffer when they have its size, 8-bit colour channels (alpha
    // where the format has it) and the depth and stencil asked for.
    bool WindowServesAsBackBuffer()
    {
        if (!WindowMatchesBackBuffer())
            return false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const auto bits = [](GLenum attachment, GLenum size) {
            GLint value = 0;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &value);
            return value;
        };
        const GLint red = bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
        const GLint green = bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE);
        const GLint blue = bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE);
        const GLint alpha = bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
        glGetError(); // a surface without one of the attachments answers with an error, read as 0 bits
        if (red != 8 || green != 8 || blue != 8)
            return false;
        const bool wantsAlpha = m_Parameters.backBufferFormat == Format::A8R8G8B8;
        if ((wantsAlpha && alpha != 8) || (alpha != 0 && alpha != 8))
            return false;
        if (m_Parameters.enableAutoDepthStencil)
        {
            const GLint depth = bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
            const GLint stencil = bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
            glGetError();
            if (depth < 24 || stencil != 8)
                return false;
        }
        m_OpaqueAlpha = !wantsAlpha && alpha != 0;
        return true;
    }

    void SetGLScissor(const Rect& rect) const
    {
        glScissor(GLint(rect.left), GLint(int32_t(m_Parameters.backBufferHeight) - rect.bottom),
                  GLsizei(rect.right - rect.left), GLsizei(rect.bottom - rect.top));
    }

    bool CreateBackBuffer()
    {
        m_OpaqueAlpha = false;
        if (WindowServesAsBackBuffer())
        {
            m_AppliedValid = false;
            return true;
        }
        return CreateOwnBackBuffer();
    }

    bool CreateOwnBackBuffer()
    {
        DeleteBackBuffer();
        const GLsizei w = GLsizei(m_Parameters.backBufferWidth);
        const GLsizei h = GLsizei(m_Parameters.backBufferHeight);
        // A back buffer without alpha reads destination alpha as 1, as the X8R8G8B8 format does.
        const GLenum colorFormat = m_Parameters.backBufferFormat == Format::A8R8G8B8 ? GL_RGBA8 : GL_RGB8;
        glGenRenderbuffers(1, &m_ColorBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_ColorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, colorFormat, w, h);
        glGenRenderbuffers(1, &m_DepthStencilBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_DepthStencilBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColorBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DepthStencilBuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            m_LastError = "the back buffer could not be made";
            return false;
        }
        m_AppliedValid = false;
        return true;
    }

    void DeleteBackBuffer()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_ColorBuffer);
        glDeleteRenderbuffers(1, &m_DepthStencilBuffer);
        m_Framebuffer = m_ColorBuffer = m_DepthStencilBuffer = 0;
    }

    void ApplyRenderStates(const DeviceStates& s)
    {
        const Viewport& viewport = s.viewport;
        glViewport(GLint(viewport.x), GLint(m_Parameters.backBufferHeight - viewport.y - viewport.height),
                   GLsizei(viewport.width), GLsizei(viewport.height));
        glDepthRange(viewport.minZ, viewport.maxZ);
        const bool scissorTest = Render(s, RenderState::ScissorTestEnable) != 0;
        if (scissorTest)
            SetGLScissor(s.scissor);
        if (m_AppliedValid && m_AppliedRender == s.render)
            return;
        scissorTest ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        const bool depthTest = Render(s, RenderState::ZEnable) != 0;
        depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        glDepthFunc(ToGLCompare(Render(s, RenderState::ZFunc)));
        glDepthMask(Render(s, RenderState::ZWriteEnable) != 0 ? GL_TRUE : GL_FALSE);

        Render(s, RenderState::AlphaBlendEnable) != 0 ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        glBlendFunc(ToGLBlend(Render(s, RenderState::SrcBlend)), ToGLBlend(Render(s, RenderState::DestBlend)));
        glBlendEquation(ToGLBlendOp(Render(s, RenderState::BlendOp)));

        Render(s, RenderState::StencilEnable) != 0 ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
        glStencilFunc(ToGLCompare(Render(s, RenderState::StencilFunc)), GLint(Render(s, RenderState::StencilRef) & 0xFF),
                      Render(s, RenderState::StencilMask) & 0xFF);
        glStencilMask(Render(s, RenderState::StencilWriteMask) & 0xFF);
        glStencilOp(ToGLStencilOp(Render(s, RenderState::StencilFail)),
                    ToGLStencilOp(Render(s, RenderState::StencilZFail)),
                    ToGLStencilOp(Render(s, RenderState::StencilPass)));

        const uint32_t write = Render(s, RenderState::ColorWriteEnable);
        glColorMask((write & ColorWriteRed) != 0, (write & ColorWriteGreen) != 0, (write & ColorWriteBlue) != 0,
                    (write & ColorWriteAlpha) != 0 && !m_OpaqueAlpha);

        // The picture is not mirrored between the two frames, so clockwise on screen is clockwise for GL too.
        const uint32_t cull = Render(s, RenderState::CullMode);
        if (cull == CullNone)
            glDisable(GL_CULL_FACE);
        else
        {
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glCullFace(cull == CullCounterClockwise ? GL_FRONT : GL_BACK);
        }
        m_AppliedRender = s.render;
        m_AppliedValid = true;
    }

    static ProgramKind ChooseProgram(const DeviceStates& s)
    {
        if (!IsPlainModulate(s) || !AlphaTestChangesNothing(s))
            return ProgramStages;
        return s.texture ? ProgramTextured : ProgramColoured;
    }

    void ApplyProgram(const DeviceStates& s)
    {
        const ProgramKind kind = ChooseProgram(s);
        const FixedProgram& program = m_Programs[kind];
        glUseProgram(program.name);
        const Matrix transform = WorldViewProjection(s);
        glUniformMatrix4fv(program.transform, 1, GL_FALSE, &transform.m[0][0]);
        glUniform2f(program.halfPixel, 1.0f / float(s.viewport.width), -1.0f / float(s.viewport.height));
        if (kind != ProgramStages)
            return;
        glUniform1i(program.hasTexture, s.texture ? 1 : 0);
        const auto& stage = s.stage0;
        glUniform3i(program.colorStage, GLint(stage[size_t(TextureStageState::ColorOp)]),
                    GLint(stage[size_t(TextureStageState::ColorArg1)]), GLint(stage[size_t(TextureStageState::ColorArg2)]));
        glUniform3i(program.alphaStage, GLint(stage[size_t(TextureStageState::AlphaOp)]),
                    GLint(stage[size_t(TextureStageState::AlphaArg1)]), GLint(stage[size_t(TextureStageState::AlphaArg2)]));
        glUniform1i(program.alphaTest, Render(s, RenderState::AlphaTestEnable) != 0 ? 1 : 0);
        glUniform1i(program.alphaFunc, GLint(Render(s, RenderState::AlphaFunc)));
        glUniform1i(program.alphaRef, GLint(Render(s, RenderState::AlphaRef) & 0xFF));
    }

    void ApplyCustomProgram(const DeviceStates& s, ShaderProgram& program, const std::map<std::string, Matrix>& matrices)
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

    void ApplyTexture(const DeviceStates& s, bool nearestTexel)
    {
        glActiveTexture(GL_TEXTURE0);
        Texture* texture = s.texture.get();
        if (texture == nullptr)
        {
            glBindTexture(GL_TEXTURE_2D, 0);
            return;
        }
        GpuObject& gpu = texture->Gpu();
        if (gpu.owner != m_Id)
        {
            // Held by another device: the pixels come back from there before this one takes the texture over.
            if (gpu.owner != 0)
                texture->KeepPixels();
            gpu = GpuObject{m_Id, 0, 0, 0, 0};
        }
        if (gpu.name == 0)
            glGenTextures(1, &gpu.name);
        glBindTexture(GL_TEXTURE_2D, gpu.name);
        if (gpu.uploadedRevision != texture->Revision())
        {
            const bool uploaded = m_TextureStore.Upload(s.texture, gpu.name, [&](const uint8_t* pixels, int pitch) {
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
                if (gpu.width == texture->Width() && gpu.height == texture->Height())
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(gpu.width), GLsizei(gpu.height), GL_BGRA,
                                    GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
                else
                {
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
                    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(texture->Width()), GLsizei(texture->Height()), 0,
                                 GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
                }
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                gpu.uploadedRevision = texture->Revision();
            });
            if (uploaded)
            {
                gpu.width = texture->Width();
                gpu.height = texture->Height();
            }
        }
        const auto& sampler = s.sampler[0];
        glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_S, ToGLAddress(sampler[size_t(SamplerState::AddressU)]));
        glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_T, ToGLAddress(sampler[size_t(SamplerState::AddressV)]));
        const auto filter = [&](SamplerState state) {
            return nearestTexel ? GL_NEAREST : ToGLFilter(sampler[size_t(state)]);
        };
        glSamplerParameteri(m_Sampler, GL_TEXTURE_MIN_FILTER, filter(SamplerState::MinFilter));
        glSamplerParameteri(m_Sampler, GL_TEXTURE_MAG_FILTER, filter(SamplerState::MagFilter));
        glBindSampler(0, m_Sampler);
    }

    // Gives a draw's vertices and indices their own storage: the range the draw reads, nothing more.
    void Upload(const DrawCommand& draw)
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_StreamBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(draw.vertices.size()), draw.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(draw.indices.size() * 2), draw.indices.data(),
                     GL_STREAM_DRAW);
    }

    // The vertices of a draw lie from the start of the bound array buffer.
    void BindVertexFormat(uint32_t fvf, uint32_t stride)
    {
        uintptr_t offset = 0;
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<const void*>(offset));
        offset += 12;
        if (fvf & FvfDiffuse)
        {
            glEnableVertexAttribArray(1);
            // GL_BGRA reads the bytes of a little-endian 0xAARRGGBB as blue, green, red, alpha.
            glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride),
                                  reinterpret_cast<const void*>(offset));
            offset += 4;
        }
        else
        {
            glDisableVertexAttribArray(1);
            glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, 1.0f);
        }
        if (fvf & FvfTex1)
        {
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<const void*>(offset));
        }
        else
        {
            glDisableVertexAttribArray(2);
            glVertexAttrib2f(2, 0.0f, 0.0f);
        }
    }

    SDL_GLContext m_Context;
    uint64_t m_Id;
    std::shared_ptr<PendingReleases> m_Pending;
    GLTextureStore m_TextureStore;
    std::array<FixedProgram, ProgramKindCount> m_Programs{};
    GLuint m_VertexArray = 0;
    GLuint m_Sampler = 0;
    GLuint m_StreamBuffer = 0;
    GLuint m_IndexBuffer = 0;
    // The commands of the frame being drawn and of the frame on screen.
    std::vector<DrawCommand> m_Frame;
    std::vector<DrawCommand> m_Shown;
    // The current frame's commands wait as long as they repeat the frame on screen.
    bool m_Deferring = true;
    uint64_t m_RepeatedFrames = 0;
    // The window was uncovered, restored or shown: what it showed is gone.
    bool m_WindowLostPicture = false;
    GLuint m_Framebuffer = 0;
    GLuint m_ColorBuffer = 0;
    GLuint m_DepthStencilBuffer = 0;
    // Drawing into a window surface with alpha for a back buffer without: alpha writes stay off.
    bool m_OpaqueAlpha = false;
    // Depth and stencil clears of the whole target wait for the first draw that tests them: a 2D frame that uses
    // neither then costs no clear of them, and the software rasteriser pays for every pixel it clears.
    WaitingClear m_WaitingDepth;
    WaitingClear m_WaitingStencil;
    std::array<uint32_t, static_cast<size_t>(RenderState::Count)> m_AppliedRender{};
    bool m_AppliedValid = false;
};

class GLGraphicsSystem : public IGraphicsSystem
{
  public:
    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override
    {
        SDL_DisplayMode current;
        if (mode == nullptr || SDL_GetCurrentDisplayMode(int(adapter), &current) != 0)
        {
            m_LastError = SDL_GetError();
            return Result::InvalidCall;
        }
        *mode = DisplayMode{uint32_t(current.w), uint32_t(current.h), uint32_t(current.refresh_rate), Format::X8R8G8B8};
        return Result::Ok;
    }

    Result CreateDevice(uint32_t adapter, DeviceType type, uint32_t, const PresentParameters& parameters,
                        std::unique_ptr<IDevice>* device) override
    {
        if (device == nullptr || adapter != 0 || parameters.deviceWindow == nullptr)
            return Failed(Result::InvalidCall, "CreateDevice: no device window");
        if (type != DeviceType::Hal)
            return Failed(Result::NotAvailable, "CreateDevice: only the hardware device exists");
        if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0)
            return Failed(Result::InvalidCall, "CreateDevice: empty back buffer");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GLContext context = SDL_GL_CreateContext(parameters.deviceWindow);
        if (context == nullptr)
            return Failed(Result::NotAvailable, std::string("no OpenGL 3.3 context: ") + SDL_GetError());
        SDL_GL_MakeCurrent(parameters.deviceWindow, context);
        if (epoxy_gl_version() < 33)
        {
            SDL_GL_DeleteContext(context);
            return Failed(Result::NotAvailable, "OpenGL 3.3 is not available");
        }
        SDL_GL_SetSwapInterval(0);
        auto made = std::make_unique<GLDevice>(context, parameters);
        if (!made->Start())
            return Failed(Result::Fail, made->LastError());
        *device = std::move(made);
        return Result::Ok;
    }

    const std::string& LastError() const override { return m_LastError; }

  private:
    Result Failed(Result result, const std::string& message)
    {
        m_LastError = message;
        return result;
    }

    std::string m_LastError;
};
} // namespace

std::unique_ptr<IGraphicsSystem> CreateGLGraphicsSystem() { return std::make_unique<GLGraphicsSystem>(); }

void RequestWindowSurface()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}
} // namespace platform::gfx
