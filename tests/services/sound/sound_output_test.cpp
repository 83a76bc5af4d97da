// What the sound manager plays, mixed by OpenAL Soft's loopback device and measured in the rendered samples: the
// test's loop renders one game frame of sound and runs the manager's update, as the main loop would.
#include "services/sound/SoundTestSupport.h"
#include "support/LoopbackSound.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using qeltest::Burst;
using qeltest::FindBursts;

// The longest run of silent frames inside a stretch.
size_t LongestSilence(const qeltest::WaveFile& wave, const Burst& burst)
{
    size_t longest = 0, run = 0;
    for (size_t frame = burst.first; frame < burst.first + burst.frames; ++frame)
    {
        run = std::abs(wave.At(frame)) < 1e-3f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

class SoundOutputTest : public testing::Test, public qeltest::SoundFixture
{
  protected:
    // Init on the loopback device and the bank, as the engine load and the loader thread do.
    bool StartOnLoopback()
    {
        if (!output.Start(Manager()))
            return false;
        Manager().LoadFromXML("xml/sounds.xml");
        return true;
    }

    // The main loop for a while: a frame of sound, then the manager's refill.
    void PlayFor(double seconds)
    {
        const std::size_t end = output.FramesRendered() + std::size_t(seconds * qeltest::kLoopbackRate + 0.5);
        while (output.FramesRendered() < end)
        {
            output.Render(std::min(qeltest::kFrameStep, end - output.FramesRendered()));
            Manager().Update();
        }
    }

    qeltest::WaveFile Recording()
    {
        Manager().Shutdown();
        return output.Recording();
    }

    qeltest::LoopbackSound output;
};

TEST_F(SoundOutputTest, TheLevelHeardIsTheVolumeTimesTheGroupVolume)
{
    File("s/tone.ogg", qeltest::ToneOgg(0.4));
    Bank("<sound name=\"full\" path=\"s/tone.ogg\" group=\"loud\"/>\n"
         "<sound name=\"soft\" path=\"s/tone.ogg\" volume=\"0.8\" group=\"quiet\"/>\n");
    ASSERT_TRUE(StartOnLoopback());
    Manager().SetGroupVolume(0.5f, "quiet");
    Manager().Play("full");
    PlayFor(0.7);
    Manager().Play("soft");
    PlayFor(0.7);
    const qeltest::WaveFile wave = Recording();
    ASSERT_EQ(wave.rate, 44100);
    const std::vector<Burst> bursts = FindBursts(wave, 4410);
    ASSERT_EQ(bursts.size(), 2u);
    for (const Burst& burst : bursts)
        EXPECT_NEAR(static_cast<double>(burst.frames) / 44100.0, 0.4, 0.03);
    // The middle of each burst, away from the fades of the start and the end.
    auto level = [&](const Burst& burst) { return wave.Rms(burst.first + 2000, burst.frames - 4000); };
    ASSERT_GT(level(bursts[0]), 0.05);
    EXPECT_NEAR(level(bursts[1]) / level(bursts[0]), 0.4, 0.01);
    EXPECT_NEAR(wave.Rms(bursts[0].first + 2000, bursts[0].frames - 4000, 1), level(bursts[0]), 0.01)
        << "both channels carry the sound";
}

TEST_F(SoundOutputTest, ALoopedStreamRunsOnThroughItsLoopPointsWithoutAGap)
{
    File("m/theme.ogg", qeltest::ToneOgg(0.25, 44100, 2));
    Bank("<sound name=\"theme\" path=\"m/theme.ogg\" streamed=\"true\" looped=\"true\"/>\n");
    ASSERT_TRUE(StartOnLoopback());
    Manager().Play("theme");
    PlayFor(1.3);
    Manager().Stop("theme");
    const qeltest::WaveFile wave = Recording();
    const std::vector<Burst> bursts = FindBursts(wave, 441);
    ASSERT_EQ(bursts.size(), 1u) << "no pause of 10 ms or more anywhere";
    EXPECT_GT(static_cast<double>(bursts[0].frames) / 44100.0, 1.1) << "more than four turns of the track";
    EXPECT_LT(LongestSilence(wave, bursts[0]), 20u);
}

TEST_F(SoundOutputTest, AStreamThatIsNotLoopedIsHeardWholeAndOnce)
{
    File("m/jingle.ogg", qeltest::ToneOgg(0.6, 44100, 2));
    Bank("<sound name=\"jingle\" path=\"m/jingle.ogg\" streamed=\"true\"/>\n");
    ASSERT_TRUE(StartOnLoopback());
    Manager().Play("jingle");
    PlayFor(1.2);
    EXPECT_EQ(Sound("jingle").GetSource(), 0u);
    const qeltest::WaveFile wave = Recording();
    const std::vector<Burst> bursts = FindBursts(wave, 441);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(static_cast<double>(bursts[0].frames) / 44100.0, 0.6, 0.02);
}

TEST_F(SoundOutputTest, PlayingAPlayingStaticSoundIsHeardStartingAgain)
{
    File("s/tone.ogg", qeltest::ToneOgg(0.5));
    Bank("<sound name=\"tone\" path=\"s/tone.ogg\"/>\n");
    ASSERT_TRUE(StartOnLoopback());
    Manager().Play("tone");
    PlayFor(0.25);
    Manager().Play("tone");
    PlayFor(0.8);
    const qeltest::WaveFile wave = Recording();
    const std::vector<Burst> bursts = FindBursts(wave, 441);
    ASSERT_EQ(bursts.size(), 1u);
    // About a quarter second of the first start, then the whole sound again.
    EXPECT_NEAR(static_cast<double>(bursts[0].frames) / 44100.0, 0.75, 0.01);
}
} // namespace
