// One frame of the OpenGL device as the renderer drives it: 10,000 small textured quads from the dynamic
// buffers in one batch, then present. In DrawFrameOfQuads the first quad moves by a pixel every frame, as
// something on the game's screens moves, so every frame is drawn; RepeatedFrameOfQuads gives the same frame
// again and again, which the device only compares with the one in the window and neither draws nor swaps.
// The counter "repeated" is the share of frames the device left undrawn. Runs headless (offscreen SDL video
// unless SDL_VIDEODRIVER says otherwise).
#include "gfx/Device.h"
#include "gfx/GLDevice.h"
#include "gfx/OffscreenWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using namespace platform::gfx;

struct Vertex
{
    float x, y, z;
    uint32_t diffuse;
    float u, v;
};

void TimeFrames(benchmark::State& state, bool moving)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const uint32_t width = 1366, height = 768, quads = uint32_t(state.range(0));
    OffscreenWindow window{int(width), int(height)};
    auto system = CreateGLGraphicsSystem();
    PresentParameters parameters;
    parameters.backBufferWidth = width;
    parameters.backBufferHeight = height;
    parameters.deviceWindow = window.Window();
    std::unique_ptr<IDevice> device;
    if (window.Window() == nullptr ||
        system->CreateDevice(0, DeviceType::Hal, CreateMultithreaded, parameters, &device) != Result::Ok)
    {
        state.SkipWithError("no GL device");
        return;
    }
    Matrix identity, projection;
    MatrixIdentity(&identity);
    MatrixOrthoOffCenterLH(&projection, 0, float(width), float(height), 0, 0, 1);
    device->SetTransform(TransformState::Projection, projection);
    device->SetRenderState(RenderState::ZEnable, 0);
    device->SetRenderState(RenderState::CullMode, CullNone);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device->SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    device->SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
    device->SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
    VertexBufferPtr vertices;
    IndexBufferPtr indices;
    device->CreateVertexBuffer(60000 * 24, UsageDynamic | UsageWriteOnly, FvfXyz | FvfDiffuse | FvfTex1, Pool::Default,
                               &vertices);
    device->CreateIndexBuffer(60000 * 2, UsageDynamic | UsageWriteOnly, Format::Index16, Pool::Default, &indices);
    TexturePtr texture;
    device->CreateTexture(64, 64, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture);
    LockedRect locked;
    texture->LockRect(0, &locked, 0);
    std::memset(locked.bits, 0xC0, size_t(locked.pitch) * 64);
    texture->UnlockRect(0);

    const uint64_t repeatedBefore = device->GetRepeatedFrameCount();
    uint32_t frame = 0;
    for (auto _ : state)
    {
        const float shift = moving ? float(++frame & 1) : 0.0f;
        device->Clear(ClearTarget | ClearStencil, 0xFF000000, 0, 0);
        device->BeginScene();
        void* vertexData = nullptr;
        void* indexData = nullptr;
        vertices->Lock(0, 0, &vertexData, LockDiscard);
        indices->Lock(0, 0, &indexData, LockDiscard);
        auto* v = static_cast<Vertex*>(vertexData);
        auto* i = static_cast<uint16_t*>(indexData);
        for (uint32_t q = 0; q < quads; ++q)
        {
            const float x = float((q * 37) % (width - 16)) + (q == 0 ? shift : 0.0f);
            const float y = float((q * 53) % (height - 16));
            v[q * 4 + 0] = {x, y, 0, 0xFFFFFFFF, 0, 0};
            v[q * 4 + 1] = {x + 16, y, 0, 0xFFFFFFFF, 1, 0};
            v[q * 4 + 2] = {x, y + 16, 0, 0xFFFFFFFF, 0, 1};
            v[q * 4 + 3] = {x + 16, y + 16, 0, 0xFFFFFFFF, 1, 1};
            const uint16_t corner[6] = {0, 1, 2, 3, 2, 1};
            for (int k = 0; k < 6; ++k)
                i[q * 6 + k] = uint16_t(q * 4 + corner[k]);
        }
        vertices->Unlock();
        indices->Unlock();
        device->SetFVF(FvfXyz | FvfDiffuse | FvfTex1);
        device->SetStreamSource(0, vertices, 0, 24);
        device->SetIndices(indices);
        device->SetTexture(0, texture);
        device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, quads * 4, 0, quads * 2);
        device->EndScene();
        device->Present();
    }
    state.counters["repeated"] =
        double(device->GetRepeatedFrameCount() - repeatedBefore) / double(std::max<int64_t>(state.iterations(), 1));
}

void DrawFrameOfQuads(benchmark::State& state) { TimeFrames(state, true); }
void RepeatedFrameOfQuads(benchmark::State& state) { TimeFrames(state, false); }
} // namespace

BENCHMARK(DrawFrameOfQuads)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);
BENCHMARK(RepeatedFrameOfQuads)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);
