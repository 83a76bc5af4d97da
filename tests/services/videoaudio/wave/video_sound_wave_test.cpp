// A generated video's tone heard through OpenAL Soft's wave writer: whole, at its pitch, and in step with the
// clip's clock across a pause and a stop.
#include "services/videoaudio/VideoAudioTestSupport.h"

#include "services/sound/SoundTestSupport.h"

#include <cstdlib>
#include <filesystem>

using namespace videoaudiotest;
using platform::video::TheoraVideoClip;

namespace
{
// Set before main, so that OpenAL reads it when it first starts.
const std::string g_WavePath = qeltest::StartWaveWriter("qel-video-wave-XXXXXX");

constexpr double kRate = qeltest::kWaveWriterRate;

using qeltest::Burst;
using qeltest::FindBursts;

// The pitch of a channel over a span, from its upward zero crossings.
double Pitch(const qeltest::WaveFile& wave, std::size_t first, std::size_t frames, int channel)
{
    int crossings = 0;
    for (std::size_t frame = first + 1; frame < first + frames; ++frame)
        if (wave.At(frame - 1, channel) < 0.0f && wave.At(frame, channel) >= 0.0f)
            ++crossings;
    return crossings * kRate / static_cast<double>(frames);
}

class VideoSoundWaveTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(g_WavePath.empty());
        ASSERT_TRUE(fixture.sounds.HasDevice());
    }

    // The main loop's share of a video: the clip's step with the real frame time, its sound, its frames.
    void Step(TheoraVideoClip& clip)
    {
        const auto now = std::chrono::steady_clock::now();
        clip.Update(std::chrono::duration<float>(now - last).count());
        clip.DecodedAudioCheck();
        last = now;
        if (clip.GetNextFrame() != nullptr)
            clip.PopFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void RunUntil(TheoraVideoClip& clip, const std::function<bool()>& condition)
    {
        ASSERT_TRUE(WaitFor([&] {
            Step(clip);
            return condition();
        }, 10.0));
    }
    void Hold(TheoraVideoClip& clip, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
            Step(clip);
    }

    qeltest::WaveFile Recording()
    {
        fixture.Close();
        return qeltest::ReadWave(g_WavePath);
    }

    VideoSoundFixture fixture;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

// A couple of frames of the game's loop and the mixer's own period, on a loaded machine.
constexpr double kSyncTolerance = 0.04;

TEST_F(VideoSoundWaveTest, TheToneIsHeardWholeAndTheClockIsWhereTheSoundIsAcrossAPause)
{
    TheoraVideoClip* clip = fixture.Open(ToneVideo(30, 2, 44100));
    ASSERT_NE(clip, nullptr);
    ASSERT_FLOAT_EQ(clip->GetDuration(), 1.0f);
    last = std::chrono::steady_clock::now();
    RunUntil(*clip, [&] { return clip->GetTimePosition() >= 0.45f; });
    clip->Pause();
    const double pausedAt = clip->GetTimePosition();
    Hold(*clip, 0.4);
    EXPECT_DOUBLE_EQ(clip->GetTimePosition(), pausedAt) << "a held clip's clock stands";
    clip->Play();
    RunUntil(*clip, [&] { return clip->IsDone(); });
    Hold(*clip, 0.1);

    const qeltest::WaveFile wave = Recording();
    ASSERT_EQ(wave.rate, 44100);
    const std::vector<Burst> bursts = FindBursts(wave, 4410);
    ASSERT_EQ(bursts.size(), 2u) << "the sound, the pause, the rest of the sound";
    EXPECT_NEAR(bursts[0].Seconds(), pausedAt, kSyncTolerance) << "the pictures had reached what was heard";
    EXPECT_NEAR(bursts[0].Seconds() + bursts[1].Seconds(), 1.0, kSyncTolerance) << "the whole track, its end too";
    EXPECT_NEAR(static_cast<double>(bursts[1].first - bursts[0].first - bursts[0].frames) / kRate, 0.4, 0.05);

    const Burst& first = bursts[0];
    EXPECT_NEAR(Pitch(wave, first.first + 1000, first.frames - 2000, 0), 440.0, 10.0);
    EXPECT_NEAR(Pitch(wave, first.first + 1000, first.frames - 2000, 1), 660.0, 10.0) << "channels kept apart";
    EXPECT_GT(wave.Rms(first.first + 1000, first.frames - 2000), 0.2);
}

TEST_F(VideoSoundWaveTest, AStoppedClipIsSilentUntilPlayedAndThenSoundsFromItsStart)
{
    TheoraVideoClip* clip = fixture.Open(ToneVideo(15, 1, 44100));
    ASSERT_NE(clip, nullptr);
    last = std::chrono::steady_clock::now();
    RunUntil(*clip, [&] { return clip->GetTimePosition() >= 0.25f; });
    const double stoppedAt = clip->GetTimePosition();
    clip->Stop();
    // Meanwhile the worker decodes the start again and hands its sound over: it must wait.
    Hold(*clip, 0.4);
    EXPECT_DOUBLE_EQ(clip->GetTimePosition(), 0.0);
    clip->Play();
    RunUntil(*clip, [&] { return clip->IsDone(); });
    Hold(*clip, 0.1);

    const qeltest::WaveFile wave = Recording();
    const std::vector<Burst> bursts = FindBursts(wave, 4410);
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_NEAR(bursts[0].Seconds(), stoppedAt, kSyncTolerance);
    EXPECT_NEAR(bursts[1].Seconds(), 0.5, kSyncTolerance) << "the whole track again";
}
} // namespace
