/*
 * Keeps the drawing state that backends share and refuses calls that state cannot support. Setters
 * store values in m_States without drawing; most range checks happen there, but buffers, offset,
 * stride and vertex format are judged together only in ValidateDraw, so they may be bound in any
 * order. Viewport and scissor checks depend on m_Parameters, which must therefore hold the current
 * back buffer size first. The create methods build shared resource objects and hand each the
 * backend's release queue. Bound resources are held by shared pointers, so they live at least
 * until they are replaced or the defaults return.
 */
#include "gfx/Device.h"

namespace platform::gfx
{
namespace
{
size_t Index(RenderState state) { return static_cast<size_t>(state); }
size_t Index(SamplerState state) { return static_cast<size_t>(state); }
} // namespace

// Restores everything a draw depends on, bindings included, so a caller must bind its texture,
// buffers and shader program again afterwards.
void DeviceStates::SetDefaults(uint32_t backBufferWidth, uint32_t backBufferHeight)
{
    // Clearing first turns off every state not named below, whatever was set before.
    render.fill(0);
    render[Index(RenderState::ZEnable)] = 1;
    render[Index(RenderState::ZWriteEnable)] = 1;
    render[Index(RenderState::ZFunc)] = CmpLessEqual;
    render[Index(RenderState::SrcBlend)] = BlendOne;
    render[Index(RenderState::DestBlend)] = BlendZero;
    render[Index(RenderState::BlendOp)] = BlendOpAdd;
    render[Index(RenderState::AlphaFunc)] = CmpAlways;
    render[Index(RenderState::StencilFunc)] = CmpAlways;
    render[Index(RenderState::StencilMask)] = 0xFFFFFFFF;
    render[Index(RenderState::StencilWriteMask)] = 0xFFFFFFFF;
    render[Index(RenderState::StencilFail)] = StencilOpKeep;
    render[Index(RenderState::StencilZFail)] = StencilOpKeep;
    render[Index(RenderState::StencilPass)] = StencilOpKeep;
    render[Index(RenderState::ColorWriteEnable)] = ColorWriteAll;
    render[Index(RenderState::CullMode)] = CullCounterClockwise;
    render[Index(RenderState::Lighting)] = 1;
    render[Index(RenderState::Clipping)] = 1;
    for (auto& stateOfSampler : sampler)
    {
        stateOfSampler.fill(0);
        stateOfSampler[Index(SamplerState::AddressU)] = AddressWrap;
        stateOfSampler[Index(SamplerState::AddressV)] = AddressWrap;
        stateOfSampler[Index(SamplerState::MagFilter)] = FilterPoint;
        stateOfSampler[Index(SamplerState::MinFilter)] = FilterPoint;
        stateOfSampler[Index(SamplerState::MipFilter)] = FilterNone;
        stateOfSampler[Index(SamplerState::MaxAnisotropy)] = 1;
    }
    // Colour is texture times vertex colour, since the current value at stage 0 is the vertex
    // colour. Alpha comes from the texture alone, so vertex alpha has no effect until AlphaOp is
    // changed.
    stage0[static_cast<size_t>(TextureStageState::ColorOp)] = TopModulate;
    stage0[static_cast<size_t>(TextureStageState::ColorArg1)] = TaTexture;
    stage0[static_cast<size_t>(TextureStageState::ColorArg2)] = TaCurrent;
    stage0[static_cast<size_t>(TextureStageState::AlphaOp)] = TopSelectArg1;
    stage0[static_cast<size_t>(TextureStageState::AlphaArg1)] = TaTexture;
    stage0[static_cast<size_t>(TextureStageState::AlphaArg2)] = TaCurrent;
    MatrixIdentity(&world);
    MatrixIdentity(&view);
    MatrixIdentity(&projection);
    // Both rectangles cover the whole back buffer, so they have to be set again when its size
    // changes.
    viewport = Viewport{0, 0, backBufferWidth, backBufferHeight, 0.0f, 1.0f};
    scissor = Rect{0, 0, int32_t(backBufferWidth), int32_t(backBufferHeight)};
    // Drops this state's share of each resource; one that nobody else holds is destroyed here.
    texture.reset();
    fvf = 0;
    stream.reset();
    streamOffset = streamStride = 0;
    indices.reset();
    program.reset();
}

// These limits should move together with the checks in this class: CreateTexture enforces the same
// maximum size, and SetTexture accepts a texture on one stage only. The pointer must not be null.
void DeviceBase::GetDeviceCaps(Caps* caps) const
{
    caps->maxTextureWidth = kMaxTextureSize;
    caps->maxTextureHeight = kMaxTextureSize;
    caps->maxSimultaneousTextures = 1;
    caps->maxPrimitiveCount = 0xFFFFFF;
    caps->maxVertexIndex = 0xFFFFFF;
    caps->nonPowerOfTwoTextures = true;
}

// Returns the result it was given, so a check can record its message and leave in one statement.
// Success does not clear the message, so LastError means something only after a failed call.
Result DeviceBase::Fail(Result result, const std::string& message)
{
    m_LastError = message;
    return result;
}

// Levels and usage are accepted but have no effect on the texture that is made.
Result DeviceBase::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                 Pool pool, TexturePtr* texture)
{
    (void)levels;
    (void)usage;
    if (texture == nullptr)
        return Fail(Result::InvalidCall, "CreateTexture: no output");
    // Emptied before the other checks, so a refused call cannot leave the caller holding an
    // earlier texture.
    texture->reset();
    if (width == 0 || height == 0 || width > kMaxTextureSize || height > kMaxTextureSize)
        return Fail(Result::InvalidCall, "CreateTexture: size out of range");
    if (format != Format::A8R8G8B8 && format != Format::X8R8G8B8)
        return Fail(Result::InvalidCall, "CreateTexture: only A8R8G8B8 textures are supported");
    *texture = std::make_shared<Texture>(width, height, pool, ReleaseQueue());
    return Result::Ok;
}

// The pool is ignored. Unlike CreateTexture, a refused call leaves the caller's pointer as it was.
Result DeviceBase::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool, VertexBufferPtr* buffer)
{
    if (buffer == nullptr || length == 0)
        return Fail(Result::InvalidCall, "CreateVertexBuffer: no length");
    *buffer = std::make_shared<VertexBuffer>(length, usage, fvf, ReleaseQueue());
    return Result::Ok;
}

Result DeviceBase::CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool, IndexBufferPtr* buffer)
{
    // ValidateDraw reads the buffer as 16-bit values and counts two bytes per index, so a wider
    // format would need changes there too.
    if (buffer == nullptr || length == 0 || format != Format::Index16)
        return Fail(Result::InvalidCall, "CreateIndexBuffer: only 16-bit indices are supported");
    *buffer = std::make_shared<IndexBuffer>(length, usage, ReleaseQueue());
    return Result::Ok;
}

// Checks only that the state exists, since it indexes the array; the value is stored as given. A
// refusal here leaves LastError unchanged.
Result DeviceBase::SetRenderState(RenderState state, uint32_t value)
{
    if (state >= RenderState::Count)
        return Result::InvalidCall;
    m_States.render[Index(state)] = value;
    return Result::Ok;
}

// An unknown state answers 0, which looks the same as a stored 0.
uint32_t DeviceBase::GetRenderState(RenderState state) const
{
    return state < RenderState::Count ? m_States.render[Index(state)] : 0;
}

Result DeviceBase::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    if (sampler >= DeviceStates::kSamplerCount || state >= SamplerState::Count)
        return Result::InvalidCall;
    m_States.sampler[sampler][Index(state)] = value;
    return Result::Ok;
}

uint32_t DeviceBase::GetSamplerState(uint32_t sampler, SamplerState state) const
{
    if (sampler >= DeviceStates::kSamplerCount || state >= SamplerState::Count)
        return 0;
    return m_States.sampler[sampler][Index(state)];
}

Result DeviceBase::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value)
{
    // Tested before the stage, so an unknown state is refused even on stages whose values are
    // dropped.
    if (state >= TextureStageState::Count)
        return Result::InvalidCall;
    if (stage > 0)
        return Result::Ok; // later stages stay disabled: nothing draws with two textures
    m_States.stage0[static_cast<size_t>(state)] = value;
    return Result::Ok;
}

// An unknown transform changes nothing and still answers Ok.
Result DeviceBase::SetTransform(TransformState state, const Matrix& matrix)
{
    switch (state)
    {
    case TransformState::World: m_States.world = matrix; break;
    case TransformState::View: m_States.view = matrix; break;
    case TransformState::Projection: m_States.projection = matrix; break;
    }
    return Result::Ok;
}

// Returns a reference into the live state: a later SetTransform changes what the caller sees, so
// copy the matrix to restore it afterwards. Any value other than World or View gives the
// projection.
const Matrix& DeviceBase::GetTransform(TransformState state) const
{
    switch (state)
    {
    case TransformState::World: return m_States.world;
    case TransformState::View: return m_States.view;
    case TransformState::Projection: break;
    }
    return m_States.projection;
}

Result DeviceBase::SetViewport(const Viewport& viewport)
{
    // With a back buffer 800 wide, x = 100 and width 700 just fits, and width 701 is refused. A
    // refused viewport leaves the previous one in force.
    if (viewport.width == 0 || viewport.height == 0 ||
        viewport.x + viewport.width > m_Parameters.backBufferWidth ||
        viewport.y + viewport.height > m_Parameters.backBufferHeight)
        return Fail(Result::InvalidCall, "SetViewport: outside the back buffer");
    m_States.viewport = viewport;
    return Result::Ok;
}

Result DeviceBase::SetScissorRect(const Rect& rect)
{
    // Unlike the viewport, an empty rectangle is allowed. Once left and top are known to be at
    // least 0 and no greater than right and bottom, the casts to unsigned cannot change a value.
    if (rect.left < 0 || rect.top < 0 || rect.left > rect.right || rect.top > rect.bottom ||
        uint32_t(rect.right) > m_Parameters.backBufferWidth || uint32_t(rect.bottom) > m_Parameters.backBufferHeight)
        return Fail(Result::InvalidCall, "SetScissorRect: outside the back buffer");
    m_States.scissor = rect;
    return Result::Ok;
}

Result DeviceBase::SetTexture(uint32_t stage, const TexturePtr& texture)
{
    // Clearing a later stage succeeds, so callers may unbind all stages in a loop; only binding a
    // real texture there is an error.
    if (stage > 0)
        return texture ? Fail(Result::InvalidCall, "SetTexture: only stage 0 draws") : Result::Ok;
    m_States.texture = texture;
    return Result::Ok;
}

Result DeviceBase::SetFVF(uint32_t fvf)
{
    m_States.fvf = fvf;
    return Result::Ok;
}

// Null, offset and stride are not checked until a draw. A stride of 0 means that the vertex
// format's own size is used.
Result DeviceBase::SetStreamSource(uint32_t stream, const VertexBufferPtr& buffer, uint32_t offset, uint32_t stride)
{
    if (stream != 0)
        return Fail(Result::InvalidCall, "SetStreamSource: only stream 0");
    m_States.stream = buffer;
    m_States.streamOffset = offset;
    m_States.streamStride = stride;
    return Result::Ok;
}

Result DeviceBase::SetIndices(const IndexBufferPtr& buffer)
{
    m_States.indices = buffer;
    return Result::Ok;
}

// Scans the sources for uniform names and stores both with the program; nothing is compiled at
// this level. Matrix names from the vertex source come before those from the pixel source.
Result DeviceBase::CreateShaderProgram(const std::string& vertexSource, const std::string& pixelSource,
                                       ShaderProgramPtr* program)
{
    if (program == nullptr || vertexSource.empty() || pixelSource.empty())
        return Fail(Result::InvalidCall, "CreateShaderProgram: missing shader source");
    std::vector<std::string> constants = FindUniforms(vertexSource, "mat4");
    for (const std::string& name : FindUniforms(pixelSource, "mat4"))
        constants.push_back(name);
    *program = std::make_shared<ShaderProgram>(vertexSource, pixelSource, FindUniforms(pixelSource, "sampler"),
                                               std::move(constants), ReleaseQueue());
    return Result::Ok;
}

Result DeviceBase::SetShaderProgram(const ShaderProgramPtr& program)
{
    m_States.program = program;
    return Result::Ok;
}

// Every type except LineList counts as three indices, so a strip or fan type would need its own
// case here and in ValidateDraw.
uint32_t IndicesPerPrimitive(PrimitiveType type) { return type == PrimitiveType::LineList ? 2 : 3; }

// Walks every index of the draw, so its cost grows with the index count. It changes nothing but
// LastError.
Result DeviceBase::ValidateDraw(PrimitiveType type, int baseVertex, uint32_t startIndex, uint32_t primitiveCount)
{
    const DeviceStates& s = m_States;
    if (!s.stream || !s.indices)
        return Fail(Result::InvalidCall, "DrawIndexedPrimitive: no vertex or index buffer bound");
    // A locked buffer may still be half written, so its contents cannot be checked or drawn yet.
    if (s.stream->IsLocked() || s.indices->IsLocked())
        return Fail(Result::InvalidCall, "DrawIndexedPrimitive: a buffer is still locked");
    const uint32_t stride = s.streamStride != 0 ? s.streamStride : FvfStride(s.fvf);
    if (stride < FvfStride(s.fvf) || (s.fvf & FvfXyz) == 0)
        return Fail(Result::InvalidCall, "DrawIndexedPrimitive: vertex format without position or stride too small");
    // Counted in 64 bits, because 1431655766 triangles need 4294967298 indices, which would wrap
    // to 2 in 32 bits and pass the next check.
    const uint64_t indexCount = uint64_t(primitiveCount) * IndicesPerPrimitive(type);
    // Must come before the loop reads any index. Two triangles from index 6 need (6 + 6) * 2 = 24
    // bytes.
    if ((uint64_t(startIndex) + indexCount) * 2 > s.indices->Length())
        return Fail(Result::InvalidCall, "DrawIndexedPrimitive: indices outside the index buffer");
    const auto* indices = reinterpret_cast<const uint16_t*>(s.indices->Data()) + startIndex;
    // An offset at or past the end leaves no vertices instead of wrapping to a huge size.
    const uint64_t vertexBytes = s.stream->Length() > s.streamOffset ? s.stream->Length() - s.streamOffset : 0;
    // The last vertex needs only its own bytes, not a whole stride. With 92 bytes, a 20-byte
    // format and stride 24, (92 - 20) / 24 + 1 = 4 vertices fit, where 92 / 24 would give 3.
    const uint64_t vertexCount = vertexBytes >= FvfStride(s.fvf) ? (vertexBytes - FvfStride(s.fvf)) / stride + 1 : 0;
    for (uint64_t i = 0; i < indexCount; ++i)
    {
        // Signed, because baseVertex may be negative: with -4, index 4 means vertex 0, and index 3
        // gives -1 and is refused.
        const int64_t vertex = int64_t(baseVertex) + indices[i];
        if (vertex < 0 || uint64_t(vertex) >= vertexCount)
            return Fail(Result::InvalidCall, "DrawIndexedPrimitive: an index points outside the vertex buffer");
    }
    return Result::Ok;
}
} // namespace platform::gfx
