#pragma once
// Helpers of the video tests: videos made at run time by the generator, clips opened from memory, and waiting
// for the decoding worker without timing assumptions.

#include "VideoGenerator.h"
#include "video/TheoraMemoryDataSource.h"
#include "video/TheoraVideoClip.h"
#include "video/TheoraVideoManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace videotest
{
inline std::vector<unsigned char> MakeVideo(const videogen::VideoRecipe& recipe)
{
    std::vector<unsigned char> bytes;
    std::string error;
    EXPECT_TRUE(videogen::EncodeVideo(recipe, bytes, error)) << error;
    return bytes;
}

// A small silent test card of that many frames.
inline videogen::VideoRecipe ShortTestCard(int frames)
{
    videogen::VideoRecipe recipe;
    recipe.width = 32;
    recipe.height = 32;
    recipe.frameCount = frames;
    recipe.audioChannels = 0;
    return recipe;
}

inline platform::video::TheoraVideoClip* OpenClip(platform::video::TheoraVideoManager& manager,
                                                  std::vector<unsigned char> bytes,
                                                  platform::video::TheoraOutputMode mode =
                                                      platform::video::TheoraOutputMode::Rgb,
                                                  int queueSize = 8)
{
    return manager.CreateVideoClip(
        std::make_unique<platform::video::TheoraMemoryDataSource>(std::move(bytes), "test video"), mode, queueSize);
}

// The frame due now, once the worker has decoded it and any later due frame has replaced it; null once the clip
// is done, or after 5 s.
inline platform::video::TheoraVideoFrame* WaitForDueFrame(platform::video::TheoraVideoClip& clip)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline && !clip.IsDone())
    {
        clip.Update(0.0f);
        platform::video::TheoraVideoFrame* frame = clip.GetNextFrame();
        const std::int64_t now = clip.GetTimer()->GetTimeNanoseconds();
        const bool lastFrame = clip.IsEndOfFile() && clip.GetNumReadyFrames() == 1;
        if (frame != nullptr && (frame->GetEndNanoseconds() > now || lastFrame))
            return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

struct Pixel
{
    int r = 0, g = 0, b = 0, a = 0;
};

inline Pixel ReadPixel(const platform::video::TheoraVideoFrame& frame, platform::video::TheoraOutputMode mode, int x,
                       int y)
{
    const unsigned char* p = frame.GetBuffer() + y * frame.GetStride() + x * frame.GetBytesPerPixel();
    using platform::video::TheoraOutputMode;
    switch (mode)
    {
    case TheoraOutputMode::Rgb:
        return {p[0], p[1], p[2], 255};
    case TheoraOutputMode::Bgra:
    case TheoraOutputMode::BgraPackedAlpha:
        return {p[2], p[1], p[0], p[3]};
    default:
        return {p[0], p[1], p[2], p[3]};
    }
}

// Lossy coding and 4:2:0 chroma leave flat areas within a few steps of the source.
constexpr int ColourTolerance = 8;

inline ::testing::AssertionResult PixelNear(const Pixel& actual, const videogen::Rgba& expected,
                                            int tolerance = ColourTolerance)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << ") expected (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ", " << expected.a << ")";
}

// The frame number a test card's grey band of this colour shows, -1 when none matches.
inline int FrameNumberOfBand(const Pixel& band)
{
    for (int n = 0; n < 9; ++n)
        if (std::abs(band.g - videogen::FrameMarkerLevel(n)) <= ColourTolerance)
            return n;
    return -1;
}

// Reads the frame number the test card's grey band shows.
inline int MarkerFrameNumber(const platform::video::TheoraVideoFrame& frame, platform::video::TheoraOutputMode mode)
{
    return FrameNumberOfBand(ReadPixel(frame, mode, frame.GetWidth() / 2, frame.GetHeight() - 3));
}

// A 32 x 32 test card with a tone track.
inline videogen::VideoRecipe SoundVideoRecipe(int frames, int channels, int rate)
{
    videogen::VideoRecipe recipe;
    recipe.width = 32;
    recipe.height = 32;
    recipe.frameCount = frames;
    recipe.audioChannels = channels;
    recipe.audioRate = rate;
    return recipe;
}
} // namespace videotest
