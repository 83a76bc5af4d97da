#pragma once
// The graphics device: what the renderer and the texture service call to draw a frame. Two backends share this
// interface: the OpenGL device (GLDevice.h) draws real pixels; the recording device (RecordingDevice.h) notes
// every clear, draw and present for tests. Pick one through a graphics system (IGraphicsSystem) and create the
// device from it.
//
// Conventions kept from the device the engine was written for, so that its arithmetic holds:
// - points are row vectors: clip position = position x world x view x projection; depth runs 0 to 1;
// - pixel centres lie at integer screen coordinates (pixel (0, 0) covers -0.5 to 0.5), y grows downwards;
// - vertex colours are 0xAARRGGBB, texture memory is B, G, R, A;
// - a stage without a texture samples opaque white, so an untextured quad shows its vertex colour;
// - render and sampler states start at the device defaults (no blending, no alpha test, no stencil, depth test
//   on with less-or-equal, cull counter-clockwise, point filtering, wrap addressing) after create and reset.
//
// A frame as the renderer draws it:
//   device->Clear(ClearTarget | ClearZBuffer | ClearStencil, 0xFF000000, 0.0f, 0);
//   device->BeginScene();
//   vertices->Lock(0, 0, &data, LockDiscard); ... vertices->Unlock();   (the same for the indices)
//   device->SetTexture(0, texture);  device->SetStreamSource(0, vertices, 0, 24);  device->SetIndices(indices);
//   device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, vertexCount, 0, indexCount / 3);
//   device->EndScene();  device->Present();
//
// Callers fire the application's render-change hook with 0 before CreateDevice or Reset and with 1 after; the
// device itself calls nothing back. All device calls happen on the drawing thread, except that textures and
// buffers may be created, locked and released on any thread (Resources.h). Destroy the device before its window.

#include "gfx/Matrix.h"
#include "gfx/Resources.h"
#include "gfx/ShaderProgram.h"
#include "gfx/Types.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx
{
class IDevice
{
  public:
    virtual ~IDevice() = default;

    // Always Ok: an OpenGL context is never lost. Kept so that the renderer's cooperative-level check works.
    virtual Result TestCooperativeLevel() = 0;
    // Applies new presentation parameters (back buffer size) and restores the default states. Resources stay.
    virtual Result Reset(const PresentParameters& parameters) = 0;
    virtual void GetDeviceCaps(Caps* caps) const = 0;
    virtual const PresentParameters& GetPresentParameters() const = 0;

    virtual Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                 Pool pool, TexturePtr* texture) = 0;
    virtual Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                      VertexBufferPtr* buffer) = 0;
    virtual Result CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                     IndexBufferPtr* buffer) = 0;

    // Clears the current viewport (within the scissor rectangle while the scissor test is on), whatever the colour
    // write and stencil masks say.
    virtual Result Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    // Shows the back buffer in the window. The back buffer keeps its pixels until the next clear or draw.
    virtual Result Present() = 0;
    // Presents since the device was made that found the frame the same as the one in the window and left the
    // window as it was (a backend that shows every frame answers 0).
    virtual uint64_t GetRepeatedFrameCount() const = 0;
    // The window lost its picture (WM_PAINT): the next Present shows its frame even when it repeats the last one.
    virtual void ForgetShownFrame() = 0;
    // Presents since the device was made that drew their frame again only within the rectangles where it differs
    // from the last (a backend that draws every frame whole answers 0).
    virtual uint64_t GetPartFrameCount() const = 0;

    virtual Result SetRenderState(RenderState state, uint32_t value) = 0;
    virtual uint32_t GetRenderState(RenderState state) const = 0;
    virtual Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) = 0;
    virtual uint32_t GetSamplerState(uint32_t sampler, SamplerState state) const = 0;
    virtual Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) = 0;
    virtual Result SetTransform(TransformState state, const Matrix& matrix) = 0;
    virtual const Matrix& GetTransform(TransformState state) const = 0;
    virtual Result SetViewport(const Viewport& viewport) = 0;
    virtual const Viewport& GetViewport() const = 0;
    // Where draws and clears may write while RenderState::ScissorTestEnable is on; the whole back buffer after
    // create and reset.
    virtual Result SetScissorRect(const Rect& rect) = 0;
    virtual const Rect& GetScissorRect() const = 0;
    // Null draws the stage as opaque white (times the vertex colour with the usual modulate stage).
    virtual Result SetTexture(uint32_t stage, const TexturePtr& texture) = 0;
    virtual Result SetFVF(uint32_t fvf) = 0;
    virtual Result SetStreamSource(uint32_t stream, const VertexBufferPtr& buffer, uint32_t offset,
                                   uint32_t stride) = 0;
    virtual Result SetIndices(const IndexBufferPtr& buffer) = 0;

    // Shaders of an image's own (ShaderProgram.h). Creation compiles and links them; InvalidCall with LastError
    // when they do not build.
    virtual Result CreateShaderProgram(const std::string& vertexSource, const std::string& pixelSource,
                                       ShaderProgramPtr* program) = 0;
    // Null returns to the device's own vertex colour x texture drawing.
    virtual Result SetShaderProgram(const ShaderProgramPtr& program) = 0;

    // Draws primitiveCount primitives from the bound buffers: index i of the list (from startIndex) picks
    // vertex baseVertex + index. The buffers must be unlocked.
    virtual Result DrawIndexedPrimitive(PrimitiveType type, int baseVertex, uint32_t minIndex,
                                        uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount) = 0;

    // The back buffer's pixels as 0xAARRGGBB values, row by row from the top. False when the device has none.
    // After a Present it holds the presented picture.
    virtual bool ReadBackBuffer(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) = 0;
    // The last failure of the device, for the caller's log.
    virtual const std::string& LastError() const = 0;
};

// Stands for the object the device is created from: the display mode and device creation.
class IGraphicsSystem
{
  public:
    virtual ~IGraphicsSystem() = default;
    virtual Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) = 0;
    // Creates a device for parameters.deviceWindow. The device type and the vertex-processing flags are accepted
    // as the caller tries them in turn; a backend may refuse some of them.
    virtual Result CreateDevice(uint32_t adapter, DeviceType type, uint32_t createFlags,
                                const PresentParameters& parameters, std::unique_ptr<IDevice>* device) = 0;
    virtual const std::string& LastError() const = 0;
};

// The state every backend keeps the same way: what the setters stored, and the device defaults.
struct DeviceStates
{
    static constexpr uint32_t kSamplerCount = 2;
    std::array<uint32_t, static_cast<size_t>(RenderState::Count)> render{};
    std::array<std::array<uint32_t, static_cast<size_t>(SamplerState::Count)>, kSamplerCount> sampler{};
    std::array<uint32_t, static_cast<size_t>(TextureStageState::Count)> stage0{};
    Matrix world, view, projection;
    Viewport viewport;
    Rect scissor;
    TexturePtr texture;
    uint32_t fvf = 0;
    VertexBufferPtr stream;
    uint32_t streamOffset = 0;
    uint32_t streamStride = 0;
    IndexBufferPtr indices;
    ShaderProgramPtr program;

    void SetDefaults(uint32_t backBufferWidth, uint32_t backBufferHeight);
};

// The state-keeping part shared by both backends.
class DeviceBase : public IDevice
{
  public:
    Result TestCooperativeLevel() override { return Result::Ok; }
    const PresentParameters& GetPresentParameters() const override { return m_Parameters; }
    void GetDeviceCaps(Caps* caps) const override;

    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                         TexturePtr* texture) override;
    Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              VertexBufferPtr* buffer) override;
    Result CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                             IndexBufferPtr* buffer) override;

    Result SetRenderState(RenderState state, uint32_t value) override;
    uint32_t GetRenderState(RenderState state) const override;
    Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
    uint32_t GetSamplerState(uint32_t sampler, SamplerState state) const override;
    Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override;
    Result SetTransform(TransformState state, const Matrix& matrix) override;
    const Matrix& GetTransform(TransformState state) const override;
    Result SetViewport(const Viewport& viewport) override;
    const Viewport& GetViewport() const override { return m_States.viewport; }
    Result SetScissorRect(const Rect& rect) override;
    const Rect& GetScissorRect() const override { return m_States.scissor; }
    Result SetTexture(uint32_t stage, const TexturePtr& texture) override;
    Result SetFVF(uint32_t fvf) override;
    Result SetStreamSource(uint32_t stream, const VertexBufferPtr& buffer, uint32_t offset,
                           uint32_t stride) override;
    Result SetIndices(const IndexBufferPtr& buffer) override;
    Result CreateShaderProgram(const std::string& vertexSource, const std::string& pixelSource,
                               ShaderProgramPtr* program) override;
    Result SetShaderProgram(const ShaderProgramPtr& program) override;
    const std::string& LastError() const override { return m_LastError; }
    uint64_t GetRepeatedFrameCount() const override { return 0; }
    void ForgetShownFrame() override {}
    uint64_t GetPartFrameCount() const override { return 0; }

    const DeviceStates& States() const { return m_States; }

  protected:
    static constexpr uint32_t kMaxTextureSize = 8192;

    // Checks a draw against the bound buffers; answers InvalidCall (with LastError) when it would read outside.
    Result ValidateDraw(PrimitiveType type, int baseVertex, uint32_t startIndex, uint32_t primitiveCount);
    Result Fail(Result result, const std::string& message);
    virtual GpuReleaseQueue ReleaseQueue() { return {}; }

    PresentParameters m_Parameters;
    DeviceStates m_States;
    std::string m_LastError;
    bool m_InScene = false;
};

uint32_t IndicesPerPrimitive(PrimitiveType type);
} // namespace platform::gfx
