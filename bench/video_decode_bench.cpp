// Decoding 1366 x 768 Theora frames: decode with conversion per frame, conversion alone, and real-time playback
// at 30 frames a second with the decoding worker (frames shown and dropped).
#include "VideoGenerator.h"
#include "video/TheoraMemoryDataSource.h"
#include "video/TheoraVideoClip.h"
#include "video/TheoraVideoManager.h"
#include "video/YuvToRgb.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace platform::video;

namespace
{
// The recipe, bytes_per_frame and frames_in_clip all take the clip's length from here, so they
// stay in step when it changes.
constexpr int FrameCount = 60;

const std::vector<unsigned char>& FullScreenVideo()
{
    // Encoded on the first call and kept for the rest of the process, so each benchmark plays the
    // same bytes.
    static const std::vector<unsigned char> bytes = [] {
        videogen::VideoRecipe recipe;
        recipe.width = 1366;
        recipe.height = 768;
        recipe.frameCount = FrameCount;
        recipe.picture = videogen::Picture::Motion;
        recipe.audioChannels = 2;
        recipe.audioRate = 44100;
        recipe.quality = 48;
        std::vector<unsigned char> out;
        std::string error;
        videogen::EncodeVideo(recipe, out, error);
        return out;
    }();
    return bytes;
}

TheoraVideoClip* OpenFullScreenClip(TheoraVideoManager& manager, TheoraOutputMode mode)
{
    // Each clip gets a data source of its own. The callers test the result for null and then
    // report the manager's last error.
    return manager.CreateVideoClip(std::make_unique<TheoraMemoryDataSource>(FullScreenVideo()), mode, 4);
}

void DecodeFrames(benchmark::State& state, TheoraOutputMode mode)
{
    // Zero here against one in the playback benchmark: the frames are decoded by the
    // DecodeNextFrame calls below, on the thread being timed.
    TheoraVideoManager manager(0);
    TheoraVideoClip* clip = OpenFullScreenClip(manager, mode);
    if (clip == nullptr)
    {
        state.SkipWithError(manager.GetLastError().c_str());
        return;
    }
    for (auto _ : state)
    {
        // False once the clip has run out, as on the 61st call of a 60-frame clip. The rewind is
        // left out of the timing and a frame is decoded again, so an iteration still stands for
        // one decoded frame.
        if (!clip->DecodeNextFrame())
        {
            state.PauseTiming();
            clip->Restart();
            state.ResumeTiming();
            clip->DecodeNextFrame();
        }
        // The frame is discarded unseen, so the queue does not fill up as the loop goes on.
        clip->GetFrameQueue().Pop();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
    // The size of the whole file is divided, so the sound track and the container count towards
    // each frame too.
    state.counters["bytes_per_frame"] = static_cast<double>(FullScreenVideo().size()) / FrameCount;
}

void BM_DecodeFrame1366x768Bgra(benchmark::State& state) { DecodeFrames(state, TheoraOutputMode::Bgra); }
void BM_DecodeFrame1366x768Rgb(benchmark::State& state) { DecodeFrames(state, TheoraOutputMode::Rgb); }

void BM_ConvertFrame1366x768Bgra(benchmark::State& state)
{
    const int width = 1366, height = 768;
    // The colour planes are half the picture each way, with a spare byte a row: 1366 / 2 + 1 = 684
    // bytes by 384 rows.
    std::vector<unsigned char> luma(width * height, 120), u((width / 2 + 1) * (height / 2), 90),
        v((width / 2 + 1) * (height / 2), 200);
    // Luma runs over 16 to 235 and differs from pixel to pixel: i = 8 gives 248 % 220 + 16 = 44.
    for (std::size_t i = 0; i < luma.size(); ++i)
        luma[i] = static_cast<unsigned char>(i * 31 % 220 + 16);
    YuvPicture picture;
    picture.planes[0] = luma.data();
    picture.planes[1] = u.data();
    picture.planes[2] = v.data();
    picture.strides[0] = width;
    // Must match the row length the colour planes were allocated with, or the rows would be read
    // skewed.
    picture.strides[1] = width / 2 + 1;
    picture.strides[2] = width / 2 + 1;
    picture.width = width;
    picture.height = height;
    std::vector<unsigned char> out(width * height * 4);
    for (auto _ : state)
    {
        ConvertYuvToRgb(picture, TheoraOutputMode::Bgra, out.data(), width * 4);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// Plays the whole clip by the wall clock as the main loop does (updates every ~16 ms, the worker decoding),
// counting the frames shown and those dropped because they were late.
void BM_PlaybackRealTime1366x768(benchmark::State& state)
{
    double shown = 0, dropped = 0;
    for (auto _ : state)
    {
        TheoraVideoManager manager(1);
        TheoraVideoClip* clip = OpenFullScreenClip(manager, TheoraOutputMode::Bgra);
        if (clip == nullptr)
        {
            state.SkipWithError(manager.GetLastError().c_str());
            return;
        }
        clip->WaitForCache(0.5f, 1.0f);
        // Taken after the wait for the cache, so the first Update does not get the waiting time as
        // playing time.
        auto last = std::chrono::steady_clock::now();
        while (!clip->IsDone())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            // A sleep may last longer than asked. The measured time is passed on, so the clip
            // keeps to the wall clock.
            const auto now = std::chrono::steady_clock::now();
            clip->Update(std::chrono::duration<float>(now - last).count());
            last = now;
            // At most one frame is taken a pass; null means there is none to show yet.
            if (clip->GetNextFrame() != nullptr)
                clip->PopFrame();
        }
        shown += clip->GetNumDisplayedFrames();
        dropped += clip->GetNumDroppedFrames();
    }
    // The sums cover all the iterations; kAvgIterations divides them, so 180 frames shown over 3
    // runs are reported as 60.
    state.counters["frames_shown"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
    state.counters["frames_dropped"] = benchmark::Counter(dropped, benchmark::Counter::kAvgIterations);
    state.counters["frames_in_clip"] = FrameCount;
}
} // namespace

BENCHMARK(BM_DecodeFrame1366x768Bgra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFrame1366x768Rgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertFrame1366x768Bgra)->Unit(benchmark::kMillisecond);
// The playing thread mostly sleeps, so its CPU time would say little and real time is reported.
// The count is fixed because one iteration lasts as long as the clip, about two seconds.
BENCHMARK(BM_PlaybackRealTime1366x768)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
