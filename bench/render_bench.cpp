// One frame of 10,000 textured quads through the renderer, as the application draws it (visible-area clip, the
// quads, present): the engine's own CPU time on the recording device, and the whole frame on the GL
// device in a hidden window (headless with SDL_VIDEODRIVER=offscreen). The first quad moves by a pixel every
// frame, as something on the game's screens moves, so the GL device draws every frame (it neither draws nor
// swaps a frame that repeats the one in the window); the counter "repeated" is the share it left undrawn.
#include "CGameApplication.h"
#include "CMesh.h"
#include "CRender.h"
#include "CTexture.h"

#include "gfx/OffscreenWindow.h"
#include "gfx/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace platform::gfx;

// A device that takes every call and keeps nothing, so the measure is the renderer's work alone.
class NullDevice : public RecordingDevice
{
  public:
    using RecordingDevice::RecordingDevice;
    Result DrawIndexedPrimitive(PrimitiveType, int, uint32_t, uint32_t, uint32_t, uint32_t) override
    {
        return Result::Ok;
    }
};

class NullGraphicsSystem : public RecordingGraphicsSystem
{
  public:
    Result CreateDevice(uint32_t, DeviceType, uint32_t, const PresentParameters& parameters,
                        std::unique_ptr<IDevice>* device) override
    {
        *device = std::make_unique<NullDevice>(parameters);
        return Result::Ok;
    }
};

constexpr int kQuads = 10000;
constexpr float kWidth = 1366.0f;
constexpr float kHeight = 768.0f;

// A 16 x 16 white quad with its corner at (x, y).
void PlaceQuad(QEL::CMesh& quad, float x, float y)
{
    QEL::CMatrix matrix = QEL::CMatrix::Translation(x, y);
    quad.BuildQuad(0, 0, 1, 1, matrix, 16, 16, 0xFFFFFFFFu, QEL::Vector(), false, 0, 0);
}

float QuadX(int q) { return float((q * 37) % 1350) - 683.0f; }
float QuadY(int q) { return float((q * 53) % 752) - 384.0f; }

std::vector<QEL::CMesh> MakeQuads()
{
    std::vector<QEL::CMesh> quads(kQuads);
    for (int q = 0; q < kQuads; ++q)
        PlaceQuad(quads[q], QuadX(q), QuadY(q));
    return quads;
}

// The first quad one pixel right of its place on every other frame.
void MoveFirstQuad(std::vector<QEL::CMesh>& quads, int64_t frame)
{
    PlaceQuad(quads[0], QuadX(0) + float(frame & 1), QuadY(0));
}

void DrawFrame(QEL::CGameApplication& application, QEL::CTexture& texture, std::vector<QEL::CMesh>& quads,
               int64_t frame)
{
    MoveFirstQuad(quads, frame);
    QEL::CRender& render = application.GetRender();
    render.BeginScene();
    render.BeginVisibleArea(application.GetSystemInfo().GetScreenSize());
    for (QEL::CMesh& quad : quads)
        render.DrawMesh(&texture, &quad);
    render.EndVisibleArea();
    render.Present();
}

std::unique_ptr<QEL::CGameApplication> MakeApplication()
{
    auto application = std::make_unique<QEL::CGameApplication>();
    g_GameApplication = application.get();
    const QEL::Vector size(kWidth, kHeight, 0.0f);
    application->SetDesignSize(size);
    application->GetSystemInfo().UpdateViewport(size, size, application->GetLogicalSize());
    return application;
}

QEL::CTexture MakeTexture(QEL::CRender& render)
{
    QEL::CTexture texture;
    texture.width = texture.height = 64;
    render.GetDevice()->CreateTexture(64, 64, 1, 0, Format::A8R8G8B8, Pool::Managed, &texture.texture);
    LockedRect locked;
    texture.texture->LockRect(0, &locked, 0);
    std::memset(locked.bits, 0xC0, size_t(locked.pitch) * 64);
    texture.texture->UnlockRect(0);
    return texture;
}

void EngineFrameOnRecordingDevice(benchmark::State& state)
{
    auto application = MakeApplication();
    application->GetRender().CreateDirect3D(std::make_unique<NullGraphicsSystem>(), nullptr);
    application->GetTextureManager().Init();
    QEL::CTexture texture = MakeTexture(application->GetRender());
    std::vector<QEL::CMesh> quads = MakeQuads();
    int64_t frame = 0;
    for (auto _ : state)
        DrawFrame(*application, texture, quads, ++frame);
    state.counters["batches"] = application->GetRender().GetFrameBatchCount();
    application->GetRender().ReleaseDevice();
    g_GameApplication = nullptr;
}

void WholeFrameOnGL(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    OffscreenWindow window{int(kWidth), int(kHeight)};
    if (window.Window() == nullptr)
    {
        state.SkipWithError("no hidden window");
        return;
    }
    auto application = MakeApplication();
    application->GetRender().CreateDirect3D(window.Window());
    if (!application->GetRender().HasDevice())
    {
        state.SkipWithError("no GL device");
        return;
    }
    application->GetTextureManager().Init();
    QEL::CTexture texture = MakeTexture(application->GetRender());
    std::vector<QEL::CMesh> quads = MakeQuads();
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    platform::gfx::IDevice& device = *application->GetRender().GetDevice();
    const uint64_t repeatedBefore = device.GetRepeatedFrameCount();
    int64_t frame = 0;
    for (auto _ : state)
    {
        DrawFrame(*application, texture, quads, ++frame);
        // With 1, waits for the finished picture, so the frame is measured to its last pixel.
        if (state.range(0) != 0)
            device.ReadBackBuffer(&pixels, &width, &height);
    }
    state.counters["batches"] = application->GetRender().GetFrameBatchCount();
    state.counters["repeated"] =
        double(device.GetRepeatedFrameCount() - repeatedBefore) / double(std::max<int64_t>(state.iterations(), 1));
    application->GetRender().ReleaseDevice();
    g_GameApplication = nullptr;
}
} // namespace

BENCHMARK(EngineFrameOnRecordingDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeFrameOnGL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
