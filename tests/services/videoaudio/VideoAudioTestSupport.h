#pragma once
// Helpers of the video sound tests: a sound manager on OpenAL Soft's loopback device (nothing is mixed until the
// test renders it), the source queries, blocks of samples, and clips whose sound goes through the OpenAL output,
// stepped by the sound they have rendered rather than by wall-clock time.

#include "platform/video/VideoTestSupport.h"
#include "support/LoopbackSound.h"

#include "CSoundManager.h"
#include "OpenAL_AudioInterface.h"
#include "OpenAL_AudioInterfaceFactory.h"

#include <AL/al.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace videoaudiotest
{
inline int SourceState(uint32_t source)
{
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

inline int SourceInt(uint32_t source, ALenum what)
{
    ALint value = -1;
    alGetSourcei(source, what, &value);
    return value;
}

// A sine block, the same in every channel.
inline std::vector<float> ToneBlock(int frames, int channels, int rate, double frequency = 440.0,
                                    double amplitude = 0.5)
{
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i * channels + c)] =
                static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * i / rate));
    return samples;
}

inline void Insert(QEL::OpenAL_AudioInterface& output, std::vector<float> samples)
{
    output.InsertData(samples.data(), static_cast<int>(samples.size()));
}

// Polls every millisecond until the condition holds or 5 s have passed (a bound for a broken build, not a timing).
inline bool WaitFor(const std::function<bool()>& condition, double seconds = 5.0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline videogen::VideoRecipe ToneVideo(int frames, int channels = 2, int rate = 22050)
{
    return videotest::SoundVideoRecipe(frames, channels, rate);
}

// A sound manager on a loopback device with its pool, and a video manager whose clips sound through it. With no
// worker threads a clip decodes on the test's thread, in WaitForCache.
class VideoSoundFixture
{
  public:
    explicit VideoSoundFixture(int workerThreads = 1) : videos(workerThreads)
    {
        EXPECT_TRUE(output.Start(sounds));
        videos.SetAudioInterfaceFactory(std::make_unique<QEL::OpenAL_AudioInterfaceFactory>(sounds));
    }
    ~VideoSoundFixture() { Close(); }

    // Clips go before the device their sound plays on.
    void Close()
    {
        for (platform::video::TheoraVideoClip* clip : clips)
            videos.DestroyVideoClip(clip);
        clips.clear();
        sounds.Shutdown();
    }

    platform::video::TheoraVideoClip* Open(const videogen::VideoRecipe& recipe)
    {
        return Open(videotest::MakeVideo(recipe));
    }
    platform::video::TheoraVideoClip* Open(std::vector<unsigned char> bytes)
    {
        platform::video::TheoraVideoClip* clip = videotest::OpenClip(videos, std::move(bytes));
        if (clip != nullptr)
            clips.push_back(clip);
        return clip;
    }

    // One pass of the game's loop for a clip: once its queue is full (or its stream ended) its sound is handed
    // over, a frame of sound is mixed, the clip's clock steps by that frame and a due picture is taken. The
    // decoder thus always runs ahead of the mix, whatever the machine's load.
    void Step(platform::video::TheoraVideoClip& clip)
    {
        clip.WaitForCache(1.0f, 5.0f);
        clip.DecodedAudioCheck();
        output.Render(qeltest::kFrameStep);
        clip.Update(static_cast<float>(qeltest::kFrameStep) / static_cast<float>(qeltest::kLoopbackRate));
        clip.DecodedAudioCheck();
        if (clip.GetNextFrame() != nullptr)
            clip.PopFrame();
    }
    // Steps until the condition holds; false after a minute of rendered sound.
    bool StepUntil(platform::video::TheoraVideoClip& clip, const std::function<bool()>& condition)
    {
        const double end = output.SecondsRendered() + 60.0;
        while (!condition())
        {
            if (output.SecondsRendered() > end)
                return false;
            Step(clip);
        }
        return true;
    }
    // Steps for a stretch of rendered sound.
    void StepFor(platform::video::TheoraVideoClip& clip, double seconds)
    {
        const double end = output.SecondsRendered() + seconds;
        while (output.SecondsRendered() < end - 1e-9)
            Step(clip);
    }

    static QEL::OpenAL_AudioInterface& Output(platform::video::TheoraVideoClip& clip)
    {
        return *dynamic_cast<QEL::OpenAL_AudioInterface*>(clip.GetAudioInterface());
    }

    QEL::CSoundManager sounds;
    qeltest::LoopbackSound output;
    platform::video::TheoraVideoManager videos;
    std::vector<platform::video::TheoraVideoClip*> clips;
};
} // namespace videoaudiotest
