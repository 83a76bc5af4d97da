// A generated video's tone as OpenAL mixes it: whole, at its pitch, and in step with the clip's clock across a
// pause and a stop. The loopback device mixes one game frame per step of the test's loop, so what is heard is
// counted in rendered samples.
#include "VideoAudioTestSupport.h"

#include "services/sound/SoundTestSupport.h"

#include <cstdlib>

using namespace videoaudiotest;
using platform::video::TheoraVideoClip;

namespace
{
constexpr double kRate = qeltest::kLoopbackRate;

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

class VideoSoundOutputTest : public testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(fixture.sounds.HasDevice()); }

    qeltest::WaveFile Recording()
    {
        fixture.Close();
        return fixture.output.Recording();
    }

    VideoSoundFixture fixture{0};
};

// The clock reads the sound to within a buffer's start-up and a frame of the loop.
constexpr double kSyncTolerance = 0.04;

TEST_F(VideoSoundOutputTest, TheToneIsHeardWholeAndTheClockIsWhereTheSoundIsAcrossAPause)
{
    TheoraVideoClip* clip = fixture.Open(ToneVideo(30, 2, 44100));
    ASSERT_NE(clip, nullptr);
    ASSERT_FLOAT_EQ(clip->GetDuration(), 1.0f);
    ASSERT_TRUE(fixture.StepUntil(*clip, [&] { return clip->GetTimePosition() >= 0.45f; }));
    clip->Pause();
    const double pausedAt = clip->GetTimePosition();
    fixture.StepFor(*clip, 0.4);
    EXPECT_DOUBLE_EQ(clip->GetTimePosition(), pausedAt) << "a held clip's clock stands";
    clip->Play();
    ASSERT_TRUE(fixture.StepUntil(*clip, [&] { return clip->IsDone(); }));
    fixture.StepFor(*clip, 0.1);

    const qeltest::WaveFile wave = Recording();
    ASSERT_EQ(wave.rate, 44100);
    const std::vector<Burst> bursts = FindBursts(wave, 4410);
    ASSERT_EQ(bursts.size(), 2u) << "the sound, the pause, the rest of the sound";
    EXPECT_NEAR(bursts[0].Seconds(), pausedAt, kSyncTolerance) << "the pictures had reached what was heard";
    EXPECT_NEAR(bursts[0].Seconds() + bursts[1].Seconds(), 1.0, kSyncTolerance) << "the whole track, its end too";
    EXPECT_NEAR(static_cast<double>(bursts[1].first - bursts[0].first - bursts[0].frames) / kRate, 0.4,
                2.0 * qeltest::kFrameStep / kRate)
        << "silent for the pause, to a frame of the loop";

    const Burst& first = bursts[0];
    EXPECT_NEAR(Pitch(wave, first.first + 1000, first.frames - 2000, 0), 440.0, 10.0);
    EXPECT_NEAR(Pitch(wave, first.first + 1000, first.frames - 2000, 1), 660.0, 10.0) << "channels kept apart";
    EXPECT_GT(wave.Rms(first.first + 1000, first.frames - 2000), 0.2);
}

TEST_F(VideoSoundOutputTest, AStoppedClipIsSilentUntilPlayedAndThenSoundsFromItsStart)
{
    TheoraVideoClip* clip = fixture.Open(ToneVideo(15, 1, 44100));
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(fixture.StepUntil(*clip, [&] { return clip->GetTimePosition() >= 0.25f; }));
    const double stoppedAt = clip->GetTimePosition();
    clip->Stop();
    // Meanwhile the decoder decodes the start again and hands its sound over: it must wait.
    fixture.StepFor(*clip, 0.4);
    EXPECT_DOUBLE_EQ(clip->GetTimePosition(), 0.0);
    clip->Play();
    ASSERT_TRUE(fixture.StepUntil(*clip, [&] { return clip->IsDone(); }));
    fixture.StepFor(*clip, 0.1);

    const qeltest::WaveFile wave = Recording();
    const std::vector<Burst> bursts = FindBursts(wave, 4410);
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_NEAR(bursts[0].Seconds(), stoppedAt, kSyncTolerance);
    EXPECT_NEAR(bursts[1].Seconds(), 0.5, kSyncTolerance) << "the whole track again";
}
} // namespace
