// The sound track reaches the application's audio interface: made by its factory with the track's channels and
// rate, fed on the decoding worker, never while its timer runs, and rewound with the pictures.
#include "VideoTestSupport.h"

#include "video/TheoraAudioInterface.h"
#include "video/TheoraTimer.h"

#include <atomic>
#include <cmath>
#include <mutex>

using platform::video::TheoraAudioInterface;
using platform::video::TheoraAudioInterfaceFactory;
using platform::video::TheoraOutputMode;
using platform::video::TheoraTimer;
using platform::video::TheoraVideoClip;
using platform::video::TheoraVideoManager;
using namespace videotest;

namespace
{
// Shared by the factory, the output it makes and the test body. The tests declare it before the
// manager, so it is destroyed after the manager and the clips still writing to it. The mutex
// covers the three vectors, which the decoding worker and the test thread both touch; the counters
// are atomic instead.
struct AudioRecord
{
    std::mutex mutex;
    std::vector<float> samples;
    std::vector<std::thread::id> threads;
    std::vector<double> seeks;
    // Calls that entered the output while another call was still inside it.
    std::atomic<int> overlaps{0};
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    int channels = 0;
    int frequency = 0;

    // Hands back a copy made under the lock, so a test can examine it while the worker goes on
    // appending.
    std::vector<float> Samples()
    {
        std::lock_guard lock(mutex);
        return samples;
    }
};

// Plays both roles of a real sound output: it receives the samples and is the clock the clip runs
// by. InsertData, Update and Seek are each bracketed by Enter and Leave, which exposes two of them
// running at once.
class FakeAudioOutput : public TheoraAudioInterface, public TheoraTimer
{
  public:
    FakeAudioOutput(TheoraVideoClip* clip, int channels, int frequency, AudioRecord& record)
        : TheoraAudioInterface(clip, channels, frequency), m_Record(record)
    {
        // Makes this object the clip's timer, so clock steps and seeks of the clip arrive in
        // Update and Seek below.
        clip->SetTimer(this);
        ++m_Record.created;
    }
    ~FakeAudioOutput() override { ++m_Record.destroyed; }

    // sampleCount counts single floats over all channels, so one second of stereo at 22050 Hz adds
    // up to 44100.
    void InsertData(float* samples, int sampleCount) override
    {
        Enter();
        {
            std::lock_guard lock(m_Record.mutex);
            m_Record.samples.insert(m_Record.samples.end(), samples, samples + sampleCount);
            m_Record.threads.push_back(std::this_thread::get_id());
        }
        Leave();
    }

    void Update(float timeStep) override
    {
        Enter();
        // Stretches the time spent inside the timer, so that an InsertData not held off by the
        // clip is likely to be caught as an overlap.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        TheoraTimer::Update(timeStep);
        Leave();
    }

    void Seek(double time) override
    {
        Enter();
        {
            std::lock_guard lock(m_Record.mutex);
            // Dropping what came before leaves the first stored sample as the first one delivered
            // after the seek, which the tone comparisons rely on.
            m_Record.samples.clear();
            m_Record.seeks.push_back(time);
        }
        TheoraTimer::Seek(time);
        Leave();
    }

  private:
    // Detects but does not exclude: exchange gives the previous value, so a second caller finds
    // true, counts one overlap and carries on.
    void Enter()
    {
        if (m_Busy.exchange(true))
            ++m_Record.overlaps;
    }
    void Leave() { m_Busy = false; }

    AudioRecord& m_Record;
    std::atomic<bool> m_Busy{false};
};

class FakeAudioFactory : public TheoraAudioInterfaceFactory
{
  public:
    explicit FakeAudioFactory(AudioRecord& record) : m_Record(record) {}
    // Records what the clip asked for and returns a new object whose ownership passes to the
    // caller; the destroyed counter shows it being deleted along with the clip.
    TheoraAudioInterface* CreateInstance(TheoraVideoClip* clip, int channels, int frequency) override
    {
        m_Record.channels = channels;
        m_Record.frequency = frequency;
        return new FakeAudioOutput(clip, channels, frequency, m_Record);
    }

  private:
    AudioRecord& m_Record;
};

videogen::VideoRecipe SoundVideo(int channels, int rate, int frames = 30)
{
    return videotest::SoundVideoRecipe(frames, channels, rate);
}

// Plays the clip through, frame by frame, as the video widget does.
void PlayThrough(TheoraVideoClip& clip, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        // A null frame, from a finished clip or a timeout, only skips the pop; the clock is still
        // advanced, so the loop makes its full number of steps.
        if (WaitForDueFrame(clip) != nullptr)
            clip.PopFrame();
        clip.Update(1.0f / 30.0f);
        clip.DecodedAudioCheck();
    }
}

// Root-mean-square distance between decoded samples and the tone written, from a track sample index on.
double ToneError(const std::vector<float>& samples, const videogen::VideoRecipe& recipe, long long firstIndex)
{
    const int channels = recipe.audioChannels;
    // Samples per channel; the channel count must not be zero.
    const std::size_t frames = samples.size() / channels;
    double sum = 0;
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            // Channels are interleaved: in stereo, sample 3 of channel 1 is at index 3 * 2 + 1 =
            // 7. firstIndex shifts the expected tone when the sound begins later in the track.
            const double d = samples[i * channels + c] - videogen::ExpectedSample(recipe, c, firstIndex + i);
            sum += d * d;
        }
    // No samples at all gives 1.0, which fails the 0.05 limit of the tests instead of dividing by
    // zero.
    return frames == 0 ? 1.0 : std::sqrt(sum / (frames * channels));
}

struct TrackCase
{
    // Becomes the suffix of the test's name, so it must be unique and use only characters
    // googletest accepts there.
    const char* name;
    int channels;
    int rate;
};

class SoundTrack : public ::testing::TestWithParam<TrackCase>
{
};

TEST_P(SoundTrack, ReachesTheAudioInterfaceWholeWithItsChannelsAndRate)
{
    const TrackCase& test = GetParam();
    const videogen::VideoRecipe recipe = SoundVideo(test.channels, test.rate);
    AudioRecord record;
    TheoraVideoManager manager;
    manager.SetAudioInterfaceFactory(std::make_unique<FakeAudioFactory>(record));
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(recipe));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    EXPECT_EQ(record.created, 1);
    EXPECT_EQ(record.channels, test.channels);
    EXPECT_EQ(record.frequency, test.rate);
    ASSERT_NE(clip->GetAudioInterface(), nullptr);
    EXPECT_EQ(clip->GetAudioInterface()->GetNumChannels(), test.channels);
    // The interface and the timer are two bases of one object, so the cast crosses between them
    // before the pointers can be compared.
    EXPECT_EQ(clip->GetTimer(), dynamic_cast<TheoraTimer*>(clip->GetAudioInterface()));

    // One step more than the 30 frames, so the clock gets to the end of the clip.
    PlayThrough(*clip, 31);
    const std::vector<float> samples = record.Samples();
    // One second of sound: every sample the encoder was given comes back, in whole frames of all channels.
    EXPECT_EQ(samples.size() % test.channels, 0u);
    // Allows 64 samples per channel either way: 22050 +/- 64 in mono, 44100 +/- 128 in stereo at
    // 22050 Hz.
    EXPECT_NEAR(static_cast<double>(samples.size()), static_cast<double>(test.rate * test.channels),
                test.channels * 64.0);
    EXPECT_LT(ToneError(samples, recipe, 0), 0.05);
    EXPECT_EQ(record.overlaps, 0) << "samples arrived while the timer ran";
    manager.DestroyVideoClip(clip);
    EXPECT_EQ(record.destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(Tracks, SoundTrack,
                         ::testing::Values(TrackCase{"Mono22050", 1, 22050}, TrackCase{"Stereo22050", 2, 22050},
                                           TrackCase{"Stereo44100", 2, 44100}, TrackCase{"Mono48000", 1, 48000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundTrack, SamplesAreDeliveredOnTheDecodingWorker)
{
    AudioRecord record;
    TheoraVideoManager manager;
    manager.SetAudioInterfaceFactory(std::make_unique<FakeAudioFactory>(record));
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(SoundVideo(2, 22050)));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    clip->WaitForCache(1.0f, 5.0f);
    // Declared last, so the lock is released before the manager is torn down, even when an
    // assertion returns early.
    std::lock_guard lock(record.mutex);
    ASSERT_FALSE(record.threads.empty());
    EXPECT_NE(record.threads.front(), std::this_thread::get_id());
}

TEST(SoundTrack, RewindingToTheStartRewindsTheSoundToo)
{
    const videogen::VideoRecipe recipe = SoundVideo(2, 22050);
    AudioRecord record;
    TheoraVideoManager manager;
    manager.SetAudioInterfaceFactory(std::make_unique<FakeAudioFactory>(record));
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(recipe));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    PlayThrough(*clip, 15);
    clip->Restart();
    {
        std::lock_guard lock(record.mutex);
        // Exactly one seek, to zero: the first playback caused none.
        EXPECT_EQ(record.seeks, (std::vector<double>{0.0}));
    }
    PlayThrough(*clip, 31);
    const std::vector<float> samples = record.Samples();
    // Seek emptied the record, so one whole second is expected here, not that plus the half second
    // already played.
    EXPECT_NEAR(static_cast<double>(samples.size()), 2.0 * 22050, 128.0);
    EXPECT_LT(ToneError(samples, recipe, 0), 0.05) << "the sound after the rewind starts at the track's start";
}

TEST(SoundTrack, SeekingIntoTheMiddleStartsTheSoundAtThatTime)
{
    const videogen::VideoRecipe recipe = SoundVideo(1, 22050);
    AudioRecord record;
    TheoraVideoManager manager;
    manager.SetAudioInterfaceFactory(std::make_unique<FakeAudioFactory>(record));
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(recipe));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    clip->Seek(0.5f);
    EXPECT_FLOAT_EQ(clip->GetTimePosition(), 0.5f);
    // Fifteen frames remain after 0.5 s, plus one spare step.
    PlayThrough(*clip, 16);
    const std::vector<float> samples = record.Samples();
    EXPECT_NEAR(static_cast<double>(samples.size()), 0.5 * 22050, 64.0);
    // 0.5 s at 22050 Hz is sample 11025 of the track, so the first sample received is compared
    // with that one.
    EXPECT_LT(ToneError(samples, recipe, 11025), 0.05);
}

TEST(SoundTrack, WithoutAFactoryTheClipPlaysSilentlyByItsOwnClock)
{
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(SoundVideo(2, 22050, 4)));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    EXPECT_TRUE(clip->HasAudio());
    EXPECT_EQ(clip->GetAudioInterface(), nullptr);
    // Four steps of 1/30 s cover all four frames, so the clip can finish without an outside clock.
    PlayThrough(*clip, 4);
    EXPECT_TRUE(clip->IsDone());
}

TEST(SoundTrack, AVideoWithoutSoundGetsNoAudioInterface)
{
    AudioRecord record;
    TheoraVideoManager manager;
    manager.SetAudioInterfaceFactory(std::make_unique<FakeAudioFactory>(record));
    // Zero channels makes a video with no sound track, so the factory must not be called even
    // though one is set.
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(SoundVideo(0, 22050, 4)));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    EXPECT_FALSE(clip->HasAudio());
    EXPECT_EQ(record.created, 0);
    EXPECT_EQ(clip->GetAudioInterface(), nullptr);
}
} // namespace
