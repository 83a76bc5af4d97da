#pragma once
// Shared set-up of the graphics tests: a device on a hidden window (GL) or a recording device, a projection in
// which one unit is one pixel with pixel centres at integers (y down), and quad drawing through the device's
// dynamic buffers as the renderer does it.

#include "gfx/Device.h"
#include "gfx/GLDevice.h"
#include "gfx/OffscreenWindow.h"
#include "gfx/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace gfxtest
{
using namespace platform::gfx;

struct Vertex
{
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(Vertex) == 24);

constexpr uint32_t kVertexFvf = FvfXyz | FvfDiffuse | FvfTex1;

// One unit per pixel, (0, 0) the centre of the top-left pixel: pixel (i, j) covers i - 0.5 to i + 0.5.
inline void SetPixelProjection(IDevice& device, uint32_t width, uint32_t height)
{
    Matrix identity;
    MatrixIdentity(&identity);
    Matrix projection;
    MatrixOrthoOffCenterLH(&projection, 0.0f, float(width), float(height), 0.0f, 0.0f, 1.0f);
    device.SetTransform(TransformState::World, identity);
    device.SetTransform(TransformState::View, identity);
    device.SetTransform(TransformState::Projection, projection);
}

// The 2D states the renderer draws with: blending, no depth, no culling, vertex colour times texture.
inline void Set2DStates(IDevice& device)
{
    device.SetRenderState(RenderState::ZEnable, 0);
    device.SetRenderState(RenderState::CullMode, CullNone);
    device.SetRenderState(RenderState::Lighting, 0);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device.SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    device.SetTextureStageState(0, TextureStageState::ColorOp, TopModulate);
    device.SetTextureStageState(0, TextureStageState::ColorArg1, TaTexture);
    device.SetTextureStageState(0, TextureStageState::ColorArg2, TaDiffuse);
    device.SetTextureStageState(0, TextureStageState::AlphaOp, TopModulate);
    device.SetTextureStageState(0, TextureStageState::AlphaArg1, TaTexture);
    device.SetTextureStageState(0, TextureStageState::AlphaArg2, TaDiffuse);
    device.SetSamplerState(0, SamplerState::AddressU, AddressClamp);
    device.SetSamplerState(0, SamplerState::AddressV, AddressClamp);
    device.SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
    device.SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
}

// Holds the device's vertex and index buffers and appends quads to them, locking with discard per batch.
class QuadBatch
{
  public:
    explicit QuadBatch(IDevice& device, uint32_t maxQuads = 256) : m_Device(device)
    {
        EXPECT_EQ(device.CreateVertexBuffer(maxQuads * 4 * sizeof(Vertex), UsageDynamic | UsageWriteOnly, kVertexFvf,
                                            Pool::Default, &m_Vertices),
                  Result::Ok);
        EXPECT_EQ(device.CreateIndexBuffer(maxQuads * 6 * 2, UsageDynamic | UsageWriteOnly, Format::Index16,
                                           Pool::Default, &m_Indices),
                  Result::Ok);
    }

    // A quad with corners (x0, y0) and (x1, y1) in pixel units, texture coordinates u0..u1, v0..v1.
    void Add(float x0, float y0, float x1, float y1, uint32_t color, float u0 = 0, float v0 = 0, float u1 = 1,
             float v1 = 1)
    {
        const uint16_t base = uint16_t(m_Quads.size() / 4);
        const Vertex corners[4] = {{x0, y0, 0, color, u0, v0},
                                   {x1, y0, 0, color, u1, v0},
                                   {x0, y1, 0, color, u0, v1},
                                   {x1, y1, 0, color, u1, v1}};
        m_Quads.insert(m_Quads.end(), corners, corners + 4);
        const uint16_t indices[6] = {0, 1, 2, 3, 2, 1};
        for (uint16_t index : indices)
            m_QuadIndices.push_back(uint16_t(base * 4 + index));
    }

    // Draws what was added as one indexed triangle list and starts afresh.
    Result Draw(const TexturePtr& texture = nullptr)
    {
        void* data = nullptr;
        EXPECT_EQ(m_Vertices->Lock(0, 0, &data, LockDiscard), Result::Ok);
        std::memcpy(data, m_Quads.data(), m_Quads.size() * sizeof(Vertex));
        m_Vertices->Unlock();
        EXPECT_EQ(m_Indices->Lock(0, 0, &data, LockDiscard), Result::Ok);
        std::memcpy(data, m_QuadIndices.data(), m_QuadIndices.size() * 2);
        m_Indices->Unlock();
        m_Device.SetFVF(kVertexFvf);
        m_Device.SetStreamSource(0, m_Vertices, 0, sizeof(Vertex));
        m_Device.SetIndices(m_Indices);
        m_Device.SetTexture(0, texture);
        const Result result = m_Device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0,
                                                            uint32_t(m_Quads.size()), 0,
                                                            uint32_t(m_QuadIndices.size() / 3));
        m_Quads.clear();
        m_QuadIndices.clear();
        return result;
    }

    const VertexBufferPtr& Vertices() const { return m_Vertices; }
    const IndexBufferPtr& Indices() const { return m_Indices; }

  private:
    IDevice& m_Device;
    VertexBufferPtr m_Vertices;
    IndexBufferPtr m_Indices;
    std::vector<Vertex> m_Quads;
    std::vector<uint16_t> m_QuadIndices;
};

// Fills a texture from 0xAARRGGBB values given row by row, stepping rows by the locked pitch.
inline TexturePtr MakeTexture(IDevice& device, uint32_t width, uint32_t height, const std::vector<uint32_t>& argb)
{
    TexturePtr texture;
    EXPECT_EQ(device.CreateTexture(width, height, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture), Result::Ok);
    LockedRect locked;
    EXPECT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch, &argb[size_t(y) * width], width * 4);
    texture->UnlockRect(0);
    return texture;
}

// A GL device on a hidden window, with a back buffer of the given size.
class GLDeviceFixture : public testing::Test
{
  protected:
    static constexpr uint32_t kWidth = 32;
    static constexpr uint32_t kHeight = 24;

    void SetUp() override
    {
        m_Window = std::make_unique<OffscreenWindow>(int(kWidth), int(kHeight));
        ASSERT_NE(m_Window->Window(), nullptr) << m_Window->Error();
        m_System = CreateGLGraphicsSystem();
        PresentParameters parameters;
        parameters.backBufferWidth = kWidth;
        parameters.backBufferHeight = kHeight;
        parameters.deviceWindow = m_Window->Window();
        ASSERT_EQ(m_System->CreateDevice(0, DeviceType::Hal, CreateHardwareVertexProcessing | CreateMultithreaded,
                                         parameters, &m_Device),
                  Result::Ok)
            << m_System->LastError();
        SetPixelProjection(*m_Device, kWidth, kHeight);
        Set2DStates(*m_Device);
        m_Batch = std::make_unique<QuadBatch>(*m_Device);
    }

    void TearDown() override
    {
        m_Batch.reset();
        m_Device.reset();
        m_System.reset();
        m_Window.reset();
    }

    void BeginFrame(uint32_t background)
    {
        ASSERT_EQ(m_Device->Clear(ClearTarget | ClearZBuffer | ClearStencil, background, 0.0f, 0), Result::Ok);
        ASSERT_EQ(m_Device->BeginScene(), Result::Ok);
    }

    std::vector<uint32_t> EndFrame()
    {
        EXPECT_EQ(m_Device->EndScene(), Result::Ok);
        std::vector<uint32_t> pixels;
        uint32_t width = 0;
        uint32_t height = 0;
        EXPECT_TRUE(m_Device->ReadBackBuffer(&pixels, &width, &height));
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        return pixels;
    }

    static uint32_t At(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y) { return pixels[y * kWidth + x]; }

    std::unique_ptr<OffscreenWindow> m_Window;
    std::unique_ptr<IGraphicsSystem> m_System;
    std::unique_ptr<IDevice> m_Device;
    std::unique_ptr<QuadBatch> m_Batch;
};
} // namespace gfxtest
