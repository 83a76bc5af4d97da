// The video widget at 1366 x 768: copying one decoded frame into its texture (opaque, and packed alpha from a
// picture twice as wide), and whole frames of a playing widget (decoded by the worker, uploaded, drawn) on the
// recording device and on the GL device of a hidden window.
#include "VideoGenerator.h"

#include "CGameApplication.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CTexture.h"
#include "CVideoWidget.h"
#include "CWidgetPool.h"
#include "MathUtils.h"

#include "gfx/OffscreenWindow.h"
#include "gfx/RecordingDevice.h"
#include "video/TheoraVideoClip.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

using QEL::veltrum::ui::CVideoWidget;

namespace
{
constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kFrameCount = 60;
constexpr float kFrameStep = 1.0f / 30.0f;

// An application whose renderer draws on the recording device or into a hidden GL window of the design size.
class BenchApplication
{
  public:
    explicit BenchApplication(bool gl)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        QEL::FillSinTable();
        g_GameApplication = &application;
        const QEL::Vector size(float(kWidth), float(kHeight), 0.0f);
        application.SetDesignSize(size);
        application.GetSystemInfo().UpdateViewport(size, size, application.GetLogicalSize());
        if (gl)
        {
            window = std::make_unique<platform::gfx::OffscreenWindow>(kWidth, kHeight);
            application.GetRender().CreateDirect3D(window->Window());
        }
        else
            application.GetRender().CreateDirect3D(std::make_unique<platform::gfx::RecordingGraphicsSystem>(),
                                                   nullptr);
        application.GetSoundManager().Init();
        application.LoadVideoManager();
    }
    ~BenchApplication()
    {
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
        application.GetRender().ReleaseDevice();
        g_GameApplication = nullptr;
    }
    bool Ready() { return application.GetRender().HasDevice(); }

    QEL::CGameApplication application;
    std::unique_ptr<platform::gfx::OffscreenWindow> window;
};

// Decoded pictures as the clip hands them over: R, G, B rows, the packed-alpha ones twice as wide.
std::vector<uint8_t> RgbFrame(int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    return pixels;
}

void BM_UploadOpaqueFrame1366x768(benchmark::State& state)
{
    BenchApplication bench(false);
    const std::vector<uint8_t> frame = RgbFrame(kWidth, kHeight);
    QEL::CTexture holder;
    for (auto _ : state)
        bench.application.GetRender().UpdateVideoTexture(frame.data(), 3, kWidth, kHeight, holder);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(frame.size()));
}

void BM_UploadPackedAlphaFrame1366x768(benchmark::State& state)
{
    BenchApplication bench(false);
    const std::vector<uint8_t> frame = RgbFrame(kWidth * 2, kHeight);
    QEL::CTexture holder;
    for (auto _ : state)
        bench.application.GetRender().UpdateVideoTextureWithAlpha(frame.data(), kWidth * 2, kHeight, holder);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * int64_t(frame.size()));
}

// A full-screen video with moving, noisy pictures (what real footage costs the decoder), written once.
const std::string& FullScreenVideoPath()
{
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "qel_video_widget_bench.ogv").string();
        videogen::VideoRecipe recipe;
        recipe.width = kWidth;
        recipe.height = kHeight;
        recipe.frameCount = kFrameCount;
        recipe.picture = videogen::Picture::Motion;
        recipe.audioChannels = 0;
        recipe.quality = 48;
        std::string error;
        videogen::WriteVideoFile(recipe, file, error);
        return file;
    }();
    return path;
}

// Waits for the worker to have the frame due now.
void WaitForDueFrame(platform::video::TheoraVideoClip& clip)
{
    while (!clip.IsDone())
    {
        clip.Update(0.0f);
        platform::video::TheoraVideoFrame* frame = clip.GetNextFrame();
        if (frame != nullptr && (frame->GetEndNanoseconds() > clip.GetTimer()->GetTimeNanoseconds() ||
                                 (clip.IsEndOfFile() && clip.GetNumReadyFrames() == 1)))
            return;
        std::this_thread::yield();
    }
}

// Each iteration is one 1/30 s step of a playing widget: its due frame decoded, uploaded and drawn.
void PlayWidgetFrames(benchmark::State& state, bool gl)
{
    BenchApplication bench(gl);
    if (!bench.Ready())
    {
        state.SkipWithError("no device");
        return;
    }
    CVideoWidget* video = CVideoWidget::ScriptCreate(FullScreenVideoPath(), true, false, false, true);
    if (video->GetClip() == nullptr)
    {
        state.SkipWithError("the video did not open");
        return;
    }
    QEL::CRender& render = bench.application.GetRender();
    QEL::CRenderState renderState;
    int dropped = 0;
    for (auto _ : state)
    {
        video->Update(kFrameStep);
        WaitForDueFrame(*video->GetClip());
        render.BeginScene();
        renderState.Reset();
        video->Draw(renderState);
        render.Present();
        if (video->GetClip()->IsDone())
        {
            state.PauseTiming();
            dropped += video->GetClip()->GetNumDroppedFrames();
            video->Stop();
            video->Play();
            state.ResumeTiming();
        }
    }
    dropped += video->GetClip()->GetNumDroppedFrames();
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["dropped"] = dropped;
    video->Destroy();
}

void BM_PlayWidget1366x768Recording(benchmark::State& state) { PlayWidgetFrames(state, false); }
void BM_PlayWidget1366x768Gl(benchmark::State& state) { PlayWidgetFrames(state, true); }
} // namespace

BENCHMARK(BM_UploadOpaqueFrame1366x768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadPackedAlphaFrame1366x768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayWidget1366x768Recording)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlayWidget1366x768Gl)->Unit(benchmark::kMillisecond)->UseRealTime();
