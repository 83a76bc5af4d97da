// The OpenAL output of a video's sound on OpenAL Soft's loopback device, which plays only what the test renders:
// buffers of a tenth of a second, the clock read from what has been played, pause and seek, the pooled source
// given back clean, no source at all, and the decoding worker feeding it while the main thread runs its clock.
#include "VideoAudioTestSupport.h"

#include <atomic>
#include <thread>

using QEL::OpenAL_AudioInterface;
using namespace videoaudiotest;

namespace
{
// Drives the OpenAL output directly, without a clip, on a device whose time moves when a test
// calls mix.Render. Tests push samples with InsertData, render a chosen stretch, then call Update
// so that the output takes finished buffers off its source and moves its clock. Results are
// checked on two sides: the output's own counters and what OpenAL reports for the same source. The
// outputs borrow sources from the shared sound manager, so they must be destroyed before it shuts
// down. Cases that need a clip's duration, restart or end use VideoSoundFixture instead.
class AudioOutputTest : public testing::Test
{
  protected:
    // A fatal assertion here keeps the test body from running, so no test works on a device that
    // failed to start.
    void SetUp() override { ASSERT_TRUE(mix.Start(sounds)); }
    void TearDown() override
    {
        // The outputs hold a reference to the manager and sources from its pool, so they go first;
        // after Shutdown they would have nothing valid to give their source back to.
        outputs.clear();
        sounds.Shutdown();
    }

    // The fixture owns the output. Because the vector holds pointers, a returned reference stays
    // good when later calls grow it, but it dangles after outputs.clear().
    OpenAL_AudioInterface& Make(int channels, int rate)
    {
        outputs.push_back(std::make_unique<OpenAL_AudioInterface>(sounds, nullptr, channels, rate));
        return *outputs.back();
    }

    QEL::CSoundManager sounds;
    qeltest::LoopbackSound mix;
    std::vector<std::unique_ptr<OpenAL_AudioInterface>> outputs;
};

// A tenth of a second of the mix, and a few frames more so that the resampler has passed a buffer's end.
constexpr std::size_t kOneBufferOfMix = 4410 + 64;

struct BufferCase
{
    int channels;
    int rate;
    // Counts samples over all channels, not frames: 22050 Hz stereo gives 2205 frames, thus 4410
    // samples.
    int samplesPerBuffer;
};

// For 22050 Hz stereo, two and a half buffers are 2205 * 5 / 2 = 5512 frames or 11024 samples. Two
// buffers take 8820 of them and 2204 stay staged. Nothing is rendered before the checks, so both
// buffers are still on the source.
TEST_F(AudioOutputTest, EveryTenthOfASecondReceivedBecomesOneQueuedBuffer)
{
    // 11025 Hz stereo would make half a frame of a tenth of a second: buffers hold whole frames.
    const BufferCase cases[] = {{2, 22050, 4410}, {1, 22050, 2205}, {2, 44100, 8820}, {1, 48000, 4800},
                                {2, 11025, 2204}};
    for (const BufferCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
        OpenAL_AudioInterface& output = Make(c.channels, c.rate);
        ASSERT_NE(output.GetSource(), 0u);
        EXPECT_EQ(output.GetSamplesPerBuffer(), c.samplesPerBuffer);
        const int framesPerBuffer = c.samplesPerBuffer / c.channels;

        // Blocks that do not line up with the buffers: two and a half buffers' worth in odd pieces.
        std::vector<float> tone = ToneBlock(framesPerBuffer * 5 / 2, c.channels, c.rate);
        // The odd piece length also splits stereo frames between two calls, so staging has to
        // carry on in mid-frame. 11024 samples arrive as eleven pieces of 999 and a last one of
        // 35.
        for (std::size_t at = 0; at < tone.size(); at += 999)
        {
            const int count = static_cast<int>(std::min<std::size_t>(999, tone.size() - at));
            output.InsertData(tone.data() + at, count);
        }
        EXPECT_EQ(output.GetQueuedBufferCount(), 2);
        EXPECT_EQ(output.GetFramesQueued(), 2 * framesPerBuffer);
        EXPECT_EQ(output.GetStagedCount(), static_cast<int>(tone.size()) - 2 * c.samplesPerBuffer);
        EXPECT_EQ(SourceInt(output.GetSource(), AL_BUFFERS_QUEUED), 2);
        EXPECT_EQ(SourceState(output.GetSource()), AL_PLAYING) << "the first buffer starts the source";

        // Taken off the stopped source to be measured, then put back as they were.
        alSourceStop(output.GetSource());
        ALuint buffers[2] = {};
        // OpenAL lets go of processed buffers only, and stopping the source marks its whole queue
        // as processed.
        alSourceUnqueueBuffers(output.GetSource(), 2, buffers);
        for (ALuint buffer : buffers)
        {
            ALint bytes = 0, bufferChannels = 0, frequency = 0;
            alGetBufferi(buffer, AL_SIZE, &bytes);
            alGetBufferi(buffer, AL_CHANNELS, &bufferChannels);
            alGetBufferi(buffer, AL_FREQUENCY, &frequency);
            // Samples are stored as 16-bit integers, two bytes each.
            EXPECT_EQ(bytes, c.samplesPerBuffer * 2);
            EXPECT_EQ(bufferChannels, c.channels);
            EXPECT_EQ(frequency, c.rate);
        }
        // The output still has these two buffers in its records, so the source must hold them
        // again before the output is destroyed.
        alSourceQueueBuffers(output.GetSource(), 2, buffers);
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        // Returns the source to the pool before the next case borrows one; the output reference is
        // dead from here on.
        outputs.clear();
    }
}

TEST(AudioSampleConversion, SamplesAreClampedScaledAndTruncated)
{
    // The scale is 32767 on both sides, so -1.0 gives -32767 rather than -32768. Half scale is
    // 16383.5 and is cut towards zero for either sign. Clamping has to come before the cast, since
    // converting 1e9 or NaN straight to a 16-bit integer is undefined.
    const std::pair<float, int16_t> cases[] = {{0.0f, 0},          {1.0f, 32767},   {1.5f, 32767},
                                               {-1.0f, -32767},    {-1.5f, -32767}, {0.5f, 16383},
                                               {-0.5f, -16383},    {1e9f, 32767},   {-1e9f, -32767},
                                               {std::nanf(""), 0}};
    for (const auto& [sample, expected] : cases)
        EXPECT_EQ(OpenAL_AudioInterface::ToSample16(sample), expected) << sample;
}

TEST_F(AudioOutputTest, AfterASeekTheClockReadsTheSeekTimeThenAddsWhatHasBeenPlayed)
{
    OpenAL_AudioInterface& output = Make(2, 22050);
    output.Seek(2.5);
    // A seek sets both counters to 2.5 * 22050 = 55125. Their difference is the number of frames
    // waiting on the source, here zero.
    EXPECT_EQ(output.GetFramesPlayed(), 55125);
    EXPECT_EQ(output.GetFramesQueued(), 55125);
    output.Update(0.016f);
    EXPECT_DOUBLE_EQ(output.GetTime(), 2.5) << "nothing has played yet";

    Insert(output, ToneBlock(2205 * 4, 2, 22050));
    // A buffer of 2205 frames at 22050 Hz lasts 4410 mixed frames. Rendering 4474 finishes the
    // first of the four and goes slightly into the second.
    mix.Render(kOneBufferOfMix);
    ASSERT_EQ(SourceInt(output.GetSource(), AL_BUFFERS_PROCESSED), 1);
    // A frame time of zero keeps the clock from gaining anything but rendered sound.
    output.Update(0.0f);
    EXPECT_EQ(output.GetFramesPlayed(), 55125 + 2205);
    EXPECT_EQ(output.GetQueuedBufferCount(), 3);
    // Finished buffers alone would give 2.6 s, while the mix has reached about 2.6015 s. The
    // tolerance of 1 ms is tighter than that gap, so the position inside the playing buffer has to
    // count too.
    EXPECT_NEAR(output.GetTime(), 2.5 + static_cast<double>(kOneBufferOfMix) / 44100.0, 1e-3)
        << "the seek time and what has been mixed since";
}

TEST_F(AudioOutputTest, TheClockRunsWithThePlayedSoundInFloatingPoint)
{
    // Whole-second arithmetic would hold the clock at 0 for the first second.
    OpenAL_AudioInterface& output = Make(1, 44100);
    Insert(output, ToneBlock(4410 * 3, 1, 44100));
    mix.Render(kOneBufferOfMix);
    output.Update(0.0f);
    EXPECT_NEAR(output.GetTime(), static_cast<double>(kOneBufferOfMix) / 44100.0, 1e-3);
    const double before = output.GetTime();
    ASSERT_EQ(SourceState(output.GetSource()), AL_PLAYING);
    // Nothing is rendered since the last Update, so the whole step must come from the frame time
    // passed in.
    output.Update(0.01f);
    EXPECT_NEAR(output.GetTime(), before + 0.01, 1e-6) << "between buffers the clock runs on by the frame time";
}

TEST(AudioOutputFactory, TheClockNeverPassesTheClipDuration)
{
    VideoSoundFixture fixture(0);
    // Six pictures at 30 per second last 0.2 s, far less than the 5 s sought below.
    platform::video::TheoraVideoClip* clip = fixture.Open(ToneVideo(6));
    ASSERT_NE(clip, nullptr);
    OpenAL_AudioInterface& output = VideoSoundFixture::Output(*clip);
    EXPECT_EQ(clip->GetTimer(), static_cast<platform::video::TheoraTimer*>(&output)) << "the output is the clock";
    // Seeks the output itself rather than the clip, so the limit has to be applied by the output's
    // own clock.
    output.Seek(5.0);
    output.Update(0.1f);
    EXPECT_FLOAT_EQ(static_cast<float>(output.GetTime()), clip->GetDuration());
    fixture.Close();
}

TEST_F(AudioOutputTest, AHeldOutputQueuesItsSoundButWaitsForPlay)
{
    OpenAL_AudioInterface& output = Make(2, 22050);
    // A video stopped while it played: a stopped source would count what is queued next as played.
    Insert(output, ToneBlock(2205, 2, 22050));
    ASSERT_EQ(SourceState(output.GetSource()), AL_PLAYING);
    output.Pause();
    // Drops the buffer that was playing and sets the counters to zero, but must leave the output
    // held: the sound inserted next may not start the source.
    output.Seek(0.0);
    Insert(output, ToneBlock(2205 * 2, 2, 22050));
    EXPECT_EQ(output.GetQueuedBufferCount(), 2);
    EXPECT_NE(SourceState(output.GetSource()), AL_PLAYING);
    // Half a second is more than the two queued buffers last, so a clock running on frame time
    // would show at once.
    output.Update(0.5f);
    EXPECT_EQ(output.GetFramesPlayed(), 0);
    EXPECT_DOUBLE_EQ(output.GetTime(), 0.0) << "a held video's clock stands";
    output.Play();
    EXPECT_EQ(SourceState(output.GetSource()), AL_PLAYING);
    output.Pause();
    EXPECT_EQ(SourceState(output.GetSource()), AL_PAUSED);
    EXPECT_TRUE(output.IsPaused());
}

TEST_F(AudioOutputTest, PlayAfterTheSoundRanOutDoesNotReplayFinishedBuffers)
{
    OpenAL_AudioInterface& output = Make(1, 22050);
    Insert(output, ToneBlock(2205, 1, 22050));
    // The single buffer lasts 0.1 s, so the source runs dry and stops by itself with the finished
    // buffer still queued.
    mix.RenderSeconds(0.2);
    ASSERT_EQ(SourceState(output.GetSource()), AL_STOPPED);
    // Starting a stopped OpenAL source plays its queue from the beginning. Play therefore has to
    // take the finished buffer off first, and count it, without an Update in between.
    output.Play();
    EXPECT_EQ(SourceState(output.GetSource()), AL_STOPPED);
    EXPECT_EQ(output.GetFramesPlayed(), 2205);
    EXPECT_EQ(SourceInt(output.GetSource(), AL_BUFFERS_QUEUED), 0);
}

TEST_F(AudioOutputTest, ASeekDropsEverythingQueuedAndStaged)
{
    OpenAL_AudioInterface& output = Make(2, 22050);
    // Three whole buffers are queued and 100 frames, or 200 samples, stay staged, so the seek has
    // both kinds to drop.
    Insert(output, ToneBlock(2205 * 3 + 100, 2, 22050));
    output.Seek(1.0);
    EXPECT_EQ(output.GetQueuedBufferCount(), 0);
    EXPECT_EQ(output.GetStagedCount(), 0);
    EXPECT_EQ(SourceInt(output.GetSource(), AL_BUFFERS_QUEUED), 0);
    EXPECT_NE(SourceState(output.GetSource()), AL_PLAYING);
    EXPECT_DOUBLE_EQ(output.GetTime(), 1.0);
    Insert(output, ToneBlock(2205, 2, 22050));
    EXPECT_EQ(SourceState(output.GetSource()), AL_PLAYING) << "new sound after the seek plays";
}

TEST_F(AudioOutputTest, DestructionGivesTheSourceBackStoppedEmptyAndDetached)
{
    OpenAL_AudioInterface& output = Make(2, 22050);
    // Kept by value because the output is gone when the source is examined below.
    const uint32_t source = output.GetSource();
    ASSERT_NE(source, 0u);
    Insert(output, ToneBlock(2205 * 5, 2, 22050));
    ASSERT_EQ(SourceState(source), AL_PLAYING);
    outputs.clear();

    EXPECT_NE(SourceState(source), AL_PLAYING);
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 0);
    // A source with a buffer still attached would hand that buffer on to its next borrower and
    // keep it from being deleted.
    EXPECT_EQ(SourceInt(source, AL_BUFFER), 0);
    QEL::SoundSource* again = sounds.GetFreeSource();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->source, source) << "back in the pool";
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AudioOutputTest, WithoutAFreeSourceTheVideoRunsSilentOnAPlainClock)
{
    std::vector<QEL::SoundSource*> taken;
    // GetFreeSource marks a record as taken when it hands it out, which is what ends this loop.
    while (QEL::SoundSource* record = sounds.GetFreeSource())
        taken.push_back(record);
    ASSERT_FALSE(taken.empty());
    OpenAL_AudioInterface& output = Make(2, 22050);
    EXPECT_EQ(output.GetSource(), 0u);
    Insert(output, ToneBlock(2205 * 2, 2, 22050));
    EXPECT_EQ(output.GetQueuedBufferCount(), 0);
    // With no source there is no played sound to read, so the clock adds up frame times, and Pause
    // has to hold it as well.
    output.Update(0.25f);
    EXPECT_NEAR(output.GetTime(), 0.25, 1e-6);
    output.Pause();
    output.Update(0.25f);
    EXPECT_NEAR(output.GetTime(), 0.25, 1e-6);
    output.Seek(0.0);
    EXPECT_DOUBLE_EQ(output.GetTime(), 0.0);
    // The destructor must have run before the records are checked, since it is the step that could
    // wrongly free one.
    outputs.clear();
    for (QEL::SoundSource* record : taken)
        EXPECT_FALSE(record->free) << "a source it never had is not given back";
}

TEST(AudioOutputWithoutDevice, AManagerWithoutADeviceLendsNoSourceAndTheClockStillRuns)
{
    // The manager is never started here, so its pool has nothing to lend. It is declared before
    // the output, which refers to it and is destroyed first.
    QEL::CSoundManager sounds;
    OpenAL_AudioInterface output(sounds, nullptr, 2, 22050);
    EXPECT_EQ(output.GetSource(), 0u);
    Insert(output, ToneBlock(4410, 2, 22050));
    output.Update(0.5f);
    EXPECT_NEAR(output.GetTime(), 0.5, 1e-6);
}

TEST_F(AudioOutputTest, UnplayableTracksTakeNoSourceAndStageNothing)
{
    // Rates a damaged header gives would size the staging buffer past memory, or past an int.
    for (const auto& [channels, rate] :
         {std::pair{6, 48000}, std::pair{0, 22050}, std::pair{2, 0}, std::pair{2, -44100}, std::pair{1, 7999},
          std::pair{2, 192001}, std::pair{2, 500000000}, std::pair{2, 2147483647}, std::pair{9, 22050}})
    {
        OpenAL_AudioInterface& output = Make(channels, rate);
        EXPECT_FALSE(OpenAL_AudioInterface::IsPlayableTrack(channels, rate)) << channels << " channels at " << rate;
        EXPECT_EQ(output.GetSource(), 0u) << channels << " channels at " << rate;
        // A block that would be valid for a stereo track at 22050 Hz, so it is the refusal of the
        // track that keeps it from being staged.
        Insert(output, ToneBlock(2205, 2, 22050));
        EXPECT_EQ(output.GetStagedCount(), 0);
        output.Update(0.25f);
        EXPECT_NEAR(output.GetTime(), 0.25, 1e-6) << "a plain clock";
    }
    // Both ends of the rate range are included; 7999 and 192001 above lie one step outside it.
    for (const auto& [channels, rate] : {std::pair{1, 8000}, std::pair{2, 192000}})
        EXPECT_TRUE(OpenAL_AudioInterface::IsPlayableTrack(channels, rate)) << channels << " channels at " << rate;
}

// InsertData runs on the worker while Update, Seek, Pause and Play run here, all on the same queue
// and counters. Until the join the test uses no fatal assertion: an early return would destroy a
// joinable thread and end the process.
TEST_F(AudioOutputTest, WorkerSamplesAndTheMainThreadClockKeepTheQueueWhole)
{
    OpenAL_AudioInterface& output = Make(2, 22050);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        // 600 samples do not divide a buffer of 4410, so seeks can arrive with a part of a buffer
        // staged.
        std::vector<float> block = ToneBlock(300, 2, 22050);
        while (!stop)
            output.InsertData(block.data(), static_cast<int>(block.size()));
    });
    // A fixed number of passes, each mixing a little, so that buffers finish while the worker queues more.
    for (int passes = 1; passes <= 3000; ++passes)
    {
        mix.Render(32);
        output.Update(0.001f);
        if (passes % 50 == 0)
            output.Seek(0.0);
        if (passes % 7 == 0)
        {
            output.Pause();
            output.Play();
        }
    }
    stop = true;
    // The counters and the source are compared after the join, as another insert between two reads
    // would make them differ.
    worker.join();
    // Every recorded buffer is on the source, and the counters agree with the records.
    EXPECT_EQ(SourceInt(output.GetSource(), AL_BUFFERS_QUEUED), output.GetQueuedBufferCount());
    // Played frames count buffers taken off the source, so the difference is a whole number of
    // buffers of 2205 frames.
    EXPECT_EQ(output.GetFramesQueued() - output.GetFramesPlayed(), output.GetQueuedBufferCount() * 2205);
    EXPECT_LT(output.GetStagedCount(), output.GetSamplesPerBuffer());
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST(AudioOutputFactory, MakesAnOutputForEveryClipWithASoundTrack)
{
    VideoSoundFixture fixture;
    platform::video::TheoraVideoClip* withSound = fixture.Open(ToneVideo(4, 1, 44100));
    // Zero channels makes a video without a sound track, for which no output may be created.
    platform::video::TheoraVideoClip* silent = fixture.Open(ToneVideo(4, 0));
    ASSERT_NE(withSound, nullptr);
    ASSERT_NE(silent, nullptr);
    auto* output = dynamic_cast<OpenAL_AudioInterface*>(withSound->GetAudioInterface());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->GetNumChannels(), 1);
    EXPECT_EQ(output->GetFrequency(), 44100);
    EXPECT_NE(output->GetSource(), 0u);
    EXPECT_EQ(silent->GetAudioInterface(), nullptr);
}

TEST(AudioOutputFactory, ALoopingClipWithSoundReachesItsEndAndStartsAgain)
{
    // The track's last samples fill no whole buffer; unless they are queued the clock never reaches the end.
    VideoSoundFixture fixture(0);
    // Ten pictures last a third of a second, about 7350 frames of sound: three buffers of 2205 and
    // some 735 frames left over.
    platform::video::TheoraVideoClip* clip = fixture.Open(ToneVideo(10, 2, 22050));
    ASSERT_NE(clip, nullptr);
    clip->SetAutoRestart(true);
    OpenAL_AudioInterface& output = VideoSoundFixture::Output(*clip);
    float latest = 0.0f;
    bool restarted = false;
    ASSERT_TRUE(fixture.StepUntil(*clip, [&] {
        const float time = clip->GetTimePosition();
        // A restart is a fall of more than 0.1 s below the latest time seen, so small steps back
        // do not count. The flag stays set once raised, and latest is updated after the
        // comparison.
        restarted = restarted || time + 0.1f < latest;
        latest = std::max(latest, time);
        return restarted;
    }));
    EXPECT_GT(latest, clip->GetDuration() - 0.05f) << "it ran to its end first";
    EXPECT_TRUE(fixture.StepUntil(*clip, [&] { return output.GetFramesQueued() > 0; }))
        << "the sound starts again with the pictures";
}

TEST(AudioOutputFactory, AClipWithSoundIsDoneOnceItsSoundHasPlayed)
{
    VideoSoundFixture fixture(0);
    platform::video::TheoraVideoClip* clip = fixture.Open(ToneVideo(9, 1, 22050));
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(fixture.StepUntil(*clip, [&] { return clip->IsDone(); }));
    // Rendered sound is the measure here, so the machine's speed does not matter. Nine pictures
    // last 0.3 s, which puts the end between 0.28 and 0.35 s of rendering.
    EXPECT_GE(fixture.output.SecondsRendered(), clip->GetDuration() - 0.02) << "the clock followed the sound, not faster";
    EXPECT_LE(fixture.output.SecondsRendered(), clip->GetDuration() + 0.05) << "nor slower";
}
} // namespace
