// The sound manager on OpenAL Soft's loopback device: sounds advance only by what a test renders, so where a
// sound is, and when it ends, is counted in samples. Waits with a bound remain only for the focus watcher's thread.
#include "services/sound/SoundTestSupport.h"
#include "support/ConsoleCapture.h"
#include "support/LoopbackSound.h"
#include "support/TestPaths.h"

#include "CFileSystem.h"
#include "CGameApplication.h"
#include "CResourcesMap.h"

#include <AL/alc.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace
{
using qeltest::SoundFixture;
using qeltest::WaitUntil;

// Tests name their sounds first: StaticSound and StreamedSound write the files and collect entries
// in bank, and Start then writes the bank and loads it. An entry added after Start stays unknown
// to the manager unless the bank is written and loaded again.
class SoundManagerTest : public testing::Test, public SoundFixture
{
  protected:
    // Two seconds of tone is long enough for every check that a sound is still playing.
    void StaticSound(const std::string& name, double seconds = 2.0, const std::string& extra = "")
    {
        File("sounds/" + name + ".ogg", qeltest::ToneOgg(seconds));
        // extra goes into the tag as it stands, so it must hold whole attributes with their
        // quotes, such as group="music".
        bank += "<sound name=\"" + name + "\" path=\"sounds/" + name + ".ogg\" " + extra + "/>\n";
    }
    void StreamedSound(const std::string& name, double seconds, bool looped, const std::string& extra = "")
    {
        File("music/" + name + ".ogg", qeltest::ToneOgg(seconds, 44100, 2));
        bank += "<sound name=\"" + name + "\" path=\"music/" + name + ".ogg\" streamed=\"true\" looped=\"" +
                (looped ? "true" : "false") + "\" " + extra + "/>\n";
    }
    // Init on the loopback device and the bank, as the engine load and the loader thread do.
    QEL::CSoundManager& Start()
    {
        Bank(bank);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // a reference; after a failure the test goes on.
        EXPECT_TRUE(mix.Start(Manager()));
        Manager().LoadFromXML("xml/sounds.xml");
        return Manager();
    }
    // The main loop: a frame of sound, then the manager's update, until the condition holds or the rendered
    // sound reaches the given length; answers the condition.
    bool PlayUntil(const std::function<bool()>& condition, double seconds)
    {
        // The limit counts from what is already rendered, so a test can render first or call this
        // several times.
        const double end = mix.SecondsRendered() + seconds;
        while (!condition())
        {
            if (mix.SecondsRendered() >= end)
                return false;
            // Rendering comes first, so that Update sees the buffers and sounds that ended in this
            // frame.
            mix.Render(qeltest::kFrameStep);
            Manager().Update();
        }
        return true;
    }
    std::size_t FreeSources()
    {
        std::size_t count = 0;
        std::vector<QEL::SoundSource*> taken;
        // Every source is taken before one goes back: a source released inside this loop could be
        // handed out again, and the loop would not end. Afterwards the pool is as it was.
        while (QEL::SoundSource* record = Manager().GetFreeSource())
            taken.push_back(record);
        for (QEL::SoundSource* record : taken)
            Manager().ReleaseSource(record->source);
        count = taken.size();
        return count;
    }

    std::string bank;
    qeltest::LoopbackSound mix;
};

// Waits on the focus watcher's thread: a bound for a broken build, never a measure.
constexpr double kWatcherBound = 5.0;

TEST_F(SoundManagerTest, BankEntriesTakeTheirAttributesOrTheDefaults)
{
    File("s/tone.ogg", qeltest::ToneOgg(0.2));
    File("s/other.ogg", qeltest::ToneOgg(0.2));
    File("s/text.ogg", "this is plain text, not an Ogg stream");
    // Real Ogg data under another extension, so only the name can be the reason that wav is
    // refused.
    File("s/tone.wav", qeltest::ToneOgg(0.2));
    File("s/surround.ogg", qeltest::EncodeOgg(qeltest::Tone(0.2, 44100, 6), 6, 44100));
    Bank("<sound name=\"plain\" path=\"s/tone.ogg\"/>\n"
         "<sound name=\"full\" path=\"s/tone.ogg\" volume=\"0.25\" streamed=\"true\" looped=\"yes\" group=\"music\"/>\n"
         "<sound name=\"flags\" path=\"s/tone.ogg\" streamed=\"T\" looped=\"1\"/>\n"
         "<sound name=\"off\" path=\"s/tone.ogg\" streamed=\"false\" looped=\"0\" group=\"sounds\"/>\n"
         "<sound name=\"plain\" path=\"s/other.ogg\" volume=\"0.5\" group=\"music\"/>\n"
         "<music name=\"not_a_sound\" path=\"s/tone.ogg\"/>\n"
         "<sound name=\"wav\" path=\"s/tone.wav\"/>\n"
         "<sound name=\"upper\" path=\"s/tone.OGG\"/>\n"
         "<sound name=\"missing\" path=\"s/none.ogg\"/>\n"
         "<sound name=\"text\" path=\"s/text.ogg\"/>\n"
         "<sound name=\"surround\" path=\"s/surround.ogg\"/>\n");
    qeltest::ConsoleCapture console;
    Started();

    struct Case
    {
        const char* name;
        float volume;
        const char* group;
        bool streamed;
        bool looped;
        bool ready;
    };
    // The second entry named plain changes nothing: the first one's volume of 1 and empty group
    // remain, not 0.5 and music. yes, T and 1 all count as true, and a missing attribute gives
    // volume 1, no group, not streamed and not looped. Entries whose file cannot be used are still
    // found, only not ready.
    const Case cases[] = {
        {"plain", 1.0f, "", false, false, true},        {"full", 0.25f, "music", true, true, true},
        {"flags", 1.0f, "", true, true, true},          {"off", 1.0f, "sounds", false, false, true},
        {"wav", 1.0f, "", false, false, false},         {"upper", 1.0f, "", false, false, false},
        {"missing", 1.0f, "", false, false, false},     {"text", 1.0f, "", false, false, false},
        {"surround", 1.0f, "", false, false, false},
    };
    for (const Case& c : cases)
    {
        QEL::CSound* sound = Manager().FindSound(c.name);
        ASSERT_NE(sound, nullptr) << c.name;
        EXPECT_FLOAT_EQ(sound->GetVolume(), c.volume) << c.name;
        EXPECT_EQ(sound->GetGroup(), c.group) << c.name;
        EXPECT_EQ(sound->IsStreamed(), c.streamed) << c.name;
        EXPECT_EQ(sound->IsLooped(), c.looped) << c.name;
        EXPECT_EQ(sound->IsReady(), c.ready) << c.name;
    }
    EXPECT_EQ(Manager().FindSound("not_a_sound"), nullptr);
    // The messages follow the order of the bank. wav and upper leave none, not even that
    // s/tone.OGG is missing, so a name that does not end in .ogg is passed over in silence.
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{
                                   "Sound Buffers count: 16",
                                   "ERROR: No such file - s/none.ogg",
                                   "Error: this is not OGG file! s/text.ogg",
                                   "Error: only mono and stereo sounds can play, this one has 6 channels! s/surround.ogg",
                               }));

    // Sounds that are not ready, and names the bank lacks, play nothing.
    for (const char* name : {"wav", "missing", "text", "surround", "absent"})
    {
        Manager().Play(name);
        EXPECT_FALSE(Manager().IsPlaying(name)) << name;
        Manager().Stop(name);
    }
    EXPECT_EQ(FreeSources(), 16u);
}

TEST_F(SoundManagerTest, ThePoolHoldsSixteenSourcesHoweverManySoundsTheBankHas)
{
    for (int i = 0; i < 20; ++i)
        StaticSound("s" + std::to_string(100 + i));
    qeltest::ConsoleCapture console;
    Start();
    EXPECT_EQ(console.Lines().front(), "Sound Buffers count: 16");
    EXPECT_EQ(Manager().GetSourceCount(), 16u);

    std::vector<uint32_t> sources;
    for (int i = 0; i < 20; ++i)
    {
        const std::string name = "s" + std::to_string(100 + i);
        Manager().Play(name);
        EXPECT_EQ(Manager().IsPlaying(name), i < 16) << name;
        if (i < 16)
            sources.push_back(Sound(name).GetSource());
        else
            EXPECT_EQ(Sound(name).GetSource(), 0u) << "a sound finds no source once all are lent";
    }
    // unique only drops equal neighbours, so the numbers are sorted first.
    std::sort(sources.begin(), sources.end());
    EXPECT_EQ(std::unique(sources.begin(), sources.end()), sources.end()) << "each source is lent once";
    EXPECT_EQ(Manager().GetFreeSource(), nullptr);

    // s105 holds a source and s118 was refused above. No Update comes between, so Stop itself must
    // give the source back.
    Manager().Stop("s105");
    Manager().Play("s118");
    EXPECT_TRUE(Manager().IsPlaying("s118")) << "a stopped sound's source serves the next";
}

TEST_F(SoundManagerTest, PlayingAPlayingStaticSoundStartsItAgain)
{
    StaticSound("bell", 3.0);
    Start();
    Manager().Play("bell");
    const uint32_t source = Sound("bell").GetSource();
    mix.RenderSeconds(0.35);
    // Checked first, so that the 0 below proves a restart and not a sound that never moved.
    ASSERT_GT(qeltest::SecondsPlayed(source), 0.3f);
    Manager().Play("bell");
    EXPECT_EQ(Sound("bell").GetSource(), source);
    EXPECT_FLOAT_EQ(qeltest::SecondsPlayed(source), 0.0f);
    EXPECT_EQ(qeltest::SourceState(source), AL_PLAYING);
}

TEST_F(SoundManagerTest, PlayingAPlayingStreamChangesOnlyItsGain)
{
    StreamedSound("track", 4.0, false, "group=\"music\" volume=\"0.5\"");
    Start();
    Manager().Play("track");
    const uint32_t source = Sound("track").GetSource();
    mix.RenderSeconds(0.35);
    const float played = qeltest::SecondsPlayed(source);
    ASSERT_GT(played, 0.3f);
    Manager().SetGroupVolume(0.5f, "music");
    Manager().Play("track");
    // A static sound would be back at 0 here; a stream keeps its place, and its queue still has
    // ten buffers rather than a second set.
    EXPECT_FLOAT_EQ(qeltest::SecondsPlayed(source), played);
    EXPECT_FLOAT_EQ(qeltest::SourceGain(source), 0.25f);
    EXPECT_EQ(Sound("track").GetStreamBuffers().size(), 10u);
}

TEST_F(SoundManagerTest, GainIsTheSoundsVolumeTimesItsGroupVolumeNowAndLater)
{
    StaticSound("click", 2.0, "volume=\"0.8\" group=\"sounds\"");
    StaticSound("chime", 2.0, "volume=\"0.6\" group=\"sounds\"");
    StaticSound("song", 2.0, "volume=\"0.5\" group=\"music\"");
    StaticSound("wind", 2.0, "volume=\"0.9\" group=\"ambience\"");
    Start();
    Manager().Play("click");
    Manager().Play("song");
    Manager().Play("wind");
    EXPECT_FLOAT_EQ(qeltest::SourceGain(Sound("click").GetSource()), 0.8f);
    EXPECT_FLOAT_EQ(qeltest::SourceGain(Sound("wind").GetSource()), 0.9f) << "a group nobody set plays at 1";

    // click goes from 0.8 to 0.8 * 0.5 = 0.4. chime is not playing yet and has to keep the factor
    // until Play: 0.6 * 0.5 = 0.3.
    Manager().SetGroupVolume(0.5f, "sounds");
    EXPECT_FLOAT_EQ(qeltest::SourceGain(Sound("click").GetSource()), 0.4f) << "a playing sound follows at once";
    EXPECT_FLOAT_EQ(qeltest::SourceGain(Sound("song").GetSource()), 0.5f) << "other groups keep theirs";
    Manager().Play("chime");
    EXPECT_FLOAT_EQ(qeltest::SourceGain(Sound("chime").GetSource()), 0.3f) << "a sound started later too";
    Manager().SetGroupVolume(0.0f, "music");
    EXPECT_FLOAT_EQ(qeltest::SourceGain(Sound("song").GetSource()), 0.0f);
}

TEST_F(SoundManagerTest, GroupVolumesAreIgnoredUntilABankIsLoaded)
{
    StaticSound("song", 2.0, "volume=\"0.5\" group=\"music\"");
    Bank(bank);
    // Start would load the bank straight after Init; here the two are apart, so that a volume can
    // be set between them. Nothing is rendered, as only gains are read.
    Manager().Init();
    Manager().SetGroupVolume(0.2f, "music");
    Manager().LoadFromXML("xml/sounds.xml");
    // The early 0.2 is dropped, not kept for the load, so the caller must set its volumes after
    // LoadFromXML. The same call below takes effect: 0.5 * 0.2 = 0.1.
    EXPECT_FLOAT_EQ(Sound("song").GetGroupVolume(), 1.0f);
    Manager().Play("song");
    EXPECT_FLOAT_EQ(qeltest::SourceGain(Sound("song").GetSource()), 0.5f);
    Manager().SetGroupVolume(0.2f, "music");
    EXPECT_FLOAT_EQ(qeltest::SourceGain(Sound("song").GetSource()), 0.1f);
}

TEST_F(SoundManagerTest, AFinishedStaticSoundGivesBackItsSourceButAPausedOneKeepsIt)
{
    StaticSound("blip", 0.1);
    StaticSound("hum", 3.0);
    Start();
    Manager().Play("blip");
    Manager().Play("hum");
    const uint32_t blip = Sound("blip").GetSource();
    mix.RenderSeconds(0.2);
    ASSERT_EQ(qeltest::SourceState(blip), AL_STOPPED);
    EXPECT_EQ(Sound("blip").GetSource(), blip) << "only the main loop's update collects sources";
    Manager().Update();
    EXPECT_EQ(Sound("blip").GetSource(), 0u);
    EXPECT_FALSE(Manager().IsPlaying("blip"));
    EXPECT_EQ(FreeSources(), 15u);

    const uint32_t hum = Sound("hum").GetSource();
    mix.RenderSeconds(0.1);
    ASSERT_GT(qeltest::SecondsPlayed(hum), 0.2f);
    Manager().PauseAll();
    const float pausedAt = qeltest::SecondsPlayed(hum);
    // Update runs as well, because it is the one that collects sources: it must tell a paused
    // source from a stopped one.
    for (int i = 0; i < 5; ++i)
    {
        mix.Render(qeltest::kFrameStep);
        Manager().Update();
    }
    EXPECT_FLOAT_EQ(qeltest::SecondsPlayed(hum), pausedAt) << "a paused sound stands";
    EXPECT_EQ(Sound("hum").GetSource(), hum);
    EXPECT_EQ(qeltest::SourceState(hum), AL_PAUSED);
    EXPECT_TRUE(Manager().IsPlaying("hum")) << "a paused sound counts as playing";
    Manager().ResumeAll();
    EXPECT_EQ(qeltest::SourceState(hum), AL_PLAYING);
    mix.RenderSeconds(0.1);
    EXPECT_NEAR(qeltest::SecondsPlayed(hum), pausedAt + 0.1f, 0.01f) << "it goes on from where it was paused";
}

TEST_F(SoundManagerTest, AStoppedStreamForgetsItsBuffersAndPlaysAgainFromTheStart)
{
    StreamedSound("track", 3.0, false);
    Start();
    Manager().Play("track");
    // A copy, since Stop empties the sound's own list and the numbers are still needed to ask
    // OpenAL about them.
    const std::vector<uint32_t> first = Sound("track").GetStreamBuffers();
    ASSERT_EQ(first.size(), 10u);
    mix.RenderSeconds(0.3);
    Manager().Stop("track");
    EXPECT_TRUE(Sound("track").GetStreamBuffers().empty());
    EXPECT_EQ(Sound("track").GetSource(), 0u);
    EXPECT_EQ(FreeSources(), 16u);
    // OpenAL does not delete a buffer that a source still holds, so Stop must detach the queue
    // before it deletes.
    for (uint32_t buffer : first)
        EXPECT_FALSE(alIsBuffer(buffer)) << "the stopped stream's buffers are deleted";

    Manager().Play("track");
    const std::vector<uint32_t> again = Sound("track").GetStreamBuffers();
    ASSERT_EQ(again.size(), 10u);
    // OpenAL may give out the old numbers again, so the test asks whether the buffers exist and
    // not whether they differ from the first ones.
    for (uint32_t buffer : again)
        EXPECT_TRUE(alIsBuffer(buffer));
    EXPECT_FLOAT_EQ(qeltest::SecondsPlayed(Sound("track").GetSource()), 0.0f);
}

TEST_F(SoundManagerTest, AStreamThatIsNotLoopedPlaysToItsEndAndGivesBackItsSource)
{
    StreamedSound("jingle", 0.4, false);
    Start();
    Manager().Play("jingle");
    EXPECT_TRUE(Manager().IsPlaying("jingle"));
    // The source goes back through the Update calls in PlayUntil; 3 s of rendered sound is the
    // limit for a 0.4 s track.
    EXPECT_TRUE(PlayUntil([&] { return Sound("jingle").GetSource() == 0; }, 3.0));
    EXPECT_GE(mix.SecondsRendered(), 0.4) << "not before its end";
    EXPECT_FALSE(Manager().IsPlaying("jingle"));
    EXPECT_TRUE(Sound("jingle").GetStreamBuffers().empty());
    EXPECT_EQ(FreeSources(), 16u);
}

TEST_F(SoundManagerTest, ALoopedStreamGoesOnPastItsEndWhileItIsRefilled)
{
    // Its ten buffers hold several turns of the track; each refill goes on from where the last one stopped.
    StreamedSound("theme", 1.1, true);
    Start();
    Manager().Play("theme");
    const uint32_t source = Sound("theme").GetSource();
    // The condition is the failure: the source must not leave the playing state in 2.5 s, which is
    // more than two turns of 1.1 s. PlayUntil calls Update after each frame, and that is what
    // refills the queue.
    EXPECT_FALSE(PlayUntil([&] { return qeltest::SourceState(source) != AL_PLAYING; }, 2.5));
    EXPECT_EQ(Sound("theme").GetSource(), source);
    EXPECT_TRUE(Manager().IsPlaying("theme"));
}

TEST_F(SoundManagerTest, SoundsPauseWhileTheWindowIsInTheBackgroundAndResumeWhenItReturns)
{
    StaticSound("hum", 10.0);
    StaticSound("idle", 0.5);
    std::atomic<bool> foreground{true};
    std::atomic<int> asked{0};
    // Runs on the watcher's thread while the test changes the answer, which is why both values are
    // atomic.
    Manager().SetForegroundCheck([&] {
        ++asked;
        return foreground.load();
    });
    Start();
    Manager().Play("hum");
    const uint32_t hum = Sound("hum").GetSource();

    foreground = false;
    EXPECT_TRUE(WaitUntil([&] { return qeltest::SourceState(hum) == AL_PAUSED; }, kWatcherBound));
    EXPECT_FALSE(Manager().IsRunning());
    EXPECT_TRUE(Sound("hum").IsPaused());
    EXPECT_FALSE(Sound("idle").IsPaused()) << "a sound that was not playing is not held";
    foreground = true;
    EXPECT_TRUE(WaitUntil([&] { return qeltest::SourceState(hum) == AL_PLAYING; }, kWatcherBound));
    EXPECT_TRUE(Manager().IsRunning());

    // A pause that the window asks for (a move) holds although the window stays in front, pass after pass of
    // the watcher.
    Manager().PauseAll();
    // The third question after this shows that at least two whole passes ended with the window in
    // front and did not resume the sound.
    const int passes = asked;
    ASSERT_TRUE(WaitUntil([&] { return asked >= passes + 3; }, kWatcherBound));
    EXPECT_EQ(qeltest::SourceState(hum), AL_PAUSED);
    Manager().ResumeAll();
    EXPECT_EQ(qeltest::SourceState(hum), AL_PLAYING);
}

TEST_F(SoundManagerTest, ShutDownEndsTheWatcherBeforeTheSoundsGoAndThenClosesTheDevice)
{
    StaticSound("hum", 5.0);
    StreamedSound("theme", 2.0, true);
    std::atomic<int> asked{0};
    std::atomic<bool> inside{false};
    Manager().SetForegroundCheck([&] {
        inside = true;
        ++asked;
        // A slow answer, so that shut-down meets the watcher in the middle of a pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        inside = false;
        return true;
    });
    Start();
    Manager().Play("hum");
    Manager().Play("theme");
    // Shutdown is called when the watcher has just been seen inside the check, so it has to wait
    // out the 40 ms answer; without the join, inside could still be true below.
    ASSERT_TRUE(WaitUntil([&] { return inside.load(); }, kWatcherBound));
    Manager().Shutdown();
    EXPECT_FALSE(inside.load()) << "the watcher was joined";
    const int askedAtEnd = asked;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(asked.load(), askedAtEnd);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(Manager().HasDevice());
    EXPECT_EQ(Manager().FindSound("hum"), nullptr);

    // Calls after shut-down, or a second shut-down, do nothing.
    Manager().Play("hum");
    Manager().Update();
    Manager().PauseAll();
    Manager().ResumeAll();
    EXPECT_FALSE(Manager().IsPlaying("hum"));
    Manager().Shutdown();
}

TEST_F(SoundManagerTest, DamagedOggFilesNeitherHangNorCrash)
{
    const std::string good = qeltest::EncodeOgg(qeltest::Tone(1.0, 44100, 2), 2, 44100, true);
    std::vector<size_t> pages;
    for (size_t at = good.find("OggS"); at != std::string::npos; at = good.find("OggS", at + 1))
        pages.push_back(at);
    ASSERT_GT(pages.size(), 8u);
    std::string flipped = good;
    // Every 97th byte from the fifth page on changes, since XOR with a value other than 0 alters
    // each byte it touches. The pages before stay whole, so the damage lies in the audio.
    for (size_t i = pages[4]; i < flipped.size(); i += 97)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    std::string garbage(4096, '\0');
    // Computed from the index and not drawn at random, so each run gets the same bytes.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The last page's granule position gives the stream's length: this one claims about 800 years of samples.
    std::string hugeLength = good;
    {
        unsigned char* page = reinterpret_cast<unsigned char*>(hugeLength.data()) + pages.back();
        const int64_t claimed = int64_t(1) << 50;
        // The granule position is 8 bytes from offset 6, lowest first: 1 << 50 puts 4 into
        // page[12] and 0 into the other seven.
        for (int i = 0; i < 8; ++i)
            page[6 + i] = static_cast<unsigned char>(claimed >> (8 * i));
        ogg_page whole{};
        whole.header = page;
        // A page header is 27 bytes plus one for each entry of its segment table, whose count is
        // in page[26]. The body takes the rest, as this is the last page.
        whole.header_len = 27 + page[26];
        whole.body = page + whole.header_len;
        whole.body_len = static_cast<long>(hugeLength.size() - pages.back()) - whole.header_len;
        // libogg drops a page whose checksum does not match, so without a new one the claimed
        // length would never be read.
        ogg_page_checksum_set(&whole);
    }

    // The cuts go by page: first_page keeps the identification header alone, headers_only the
    // first two pages, cut_in_a_page stops 30 bytes into the sixth page, and lost_pages leaves out
    // indices 3 to 5. header_damaged writes over 60 bytes from offset 40 and keeps the length, so
    // later pages stay in place.
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"garbage", garbage},
        {"magic_only", "OggS"},
        {"first_page", good.substr(0, pages[1])},
        {"headers_only", good.substr(0, pages[2])},
        {"cut_in_a_page", good.substr(0, pages[5] + 30)},
        {"flipped_bytes", flipped},
        {"lost_pages", good.substr(0, pages[3]) + good.substr(pages[6])},
        {"header_damaged", good.substr(0, 40) + std::string(60, 'x') + good.substr(100)},
        {"huge_length", hugeLength},
    };
    for (const auto& [name, bytes] : files)
    {
        File(std::string("bad/") + name + ".ogg", bytes);
        for (const char* kind : {"static", "stream", "loop"})
            bank += std::string("<sound name=\"") + name + "_" + kind + "\" path=\"bad/" + name + ".ogg\"" +
                    (kind == std::string("static") ? "" : " streamed=\"true\"") +
                    (kind == std::string("loop") ? " looped=\"true\"" : "") + "/>\n";
    }
    qeltest::ConsoleCapture console;
    Start();
    // Ten files in three kinds make thirty sounds for sixteen sources, so some Play calls may find
    // the pool empty; those must be harmless too.
    for (const auto& file : files)
        for (const char* kind : {"_static", "_stream", "_loop"})
            Manager().Play(std::string(file.first) + kind);
    for (int i = 0; i < 50; ++i)
    {
        mix.RenderSeconds(0.02);
        Manager().Update();
    }
    for (const auto& file : files)
        for (const char* kind : {"_static", "_stream", "_loop"})
            Manager().Stop(std::string(file.first) + kind);
    EXPECT_EQ(FreeSources(), 16u);
    EXPECT_TRUE(console.Contains("Error: this is not OGG file! bad/garbage.ogg"));
    EXPECT_FALSE(Sound("garbage_static").IsReady());
    EXPECT_FALSE(Sound("empty_static").IsReady());

    // A length that the data does not hold decodes what the data holds: one second of stereo.
    ASSERT_TRUE(Sound("huge_length_static").IsReady());
    Manager().Play("huge_length_static");
    ALint buffer = 0;
    alGetSourcei(Sound("huge_length_static").GetSource(), AL_BUFFER, &buffer);
    ALint bytes = 0;
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &bytes);
    // One second is 44100 frames of 2 channels and 2 bytes, 176400 bytes; up to 65536 more is
    // allowed. A buffer sized by the claimed 1 << 50 samples would be far outside.
    EXPECT_GE(bytes, 44100 * 4);
    EXPECT_LT(bytes, 44100 * 4 + 65536);
    Manager().Stop("huge_length_static");
}

TEST_F(SoundManagerTest, TheLoaderThreadTheMainLoopAndTheWatcherShareTheBankSafely)
{
    for (int i = 0; i < 12; ++i)
        StaticSound("s" + std::to_string(i), 0.3);
    StreamedSound("theme", 0.5, true, "group=\"music\"");
    std::atomic<bool> foreground{true};
    std::atomic<int> flips{0};
    Manager().SetForegroundCheck([&] {
        ++flips;
        return foreground.load();
    });
    // Start would load the bank on this thread, so its steps are taken apart and the load is left
    // to the loader.
    Bank(bank);
    ASSERT_TRUE(mix.Start(Manager()));
    // The loader thread reads the bank and sets the volumes while the main loop plays and refills, and the
    // window keeps going to the background and back.
    std::thread loader([&] {
        Manager().LoadFromXML("xml/sounds.xml");
        // Volumes set before the bank is loaded are ignored, so these calls must follow the load
        // on the same thread.
        Manager().SetGroupVolume(0.5f, "music");
        Manager().SetGroupVolume(0.7f, "sounds");
    });
    // Six hundred passes of the loop, and on until the watcher has seen the window change a few times.
    for (int pass = 0; pass < 600 || (flips <= 5 && pass < 600000); ++pass)
    {
        mix.Render(64);
        Manager().Update();
        // Until the loader has filled the bank these names are unknown and Play does nothing;
        // later passes meet sounds that are ready, playing or ended.
        Manager().Play("s" + std::to_string(pass % 12));
        Manager().Play("theme");
        if (pass % 50 == 0)
            foreground = !foreground;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Joined before the ASSERT below: an ASSERT leaves the function, and destroying a thread that
    // is still joinable ends the program.
    loader.join();
    // The loop may end with the window in the background, where IsRunning would stay false.
    foreground = true;
    // The loop's cap of 600000 passes lets a watcher that never asks fail here instead of hanging
    // the test.
    EXPECT_GT(flips.load(), 5);
    EXPECT_TRUE(WaitUntil([&] { return Manager().IsRunning(); }, kWatcherBound));
    ASSERT_NE(Manager().FindSound("theme"), nullptr);
    EXPECT_FLOAT_EQ(Sound("theme").GetGroupVolume(), 0.5f);
    Manager().Play("theme");
    EXPECT_TRUE(Manager().IsPlaying("theme"));
}

TEST(SoundManagerApplication, TheApplicationOwnsTheSoundManagerAndShutsItDownFirst)
{
    // Before its start-up the application finds data files from the working directory.
    qeltest::WriteBytes("s/tone.ogg", qeltest::ToneOgg(0.5));
    qeltest::WriteTextFile("xml/sounds.xml", "<sounds><sound name=\"tone\" path=\"s/tone.ogg\"/></sounds>");
    auto application = std::make_unique<QEL::CGameApplication>();
    // A reference into the application, so it must not be used after the reset below.
    QEL::CSoundManager& sound = application->GetSoundManager();
    sound.Init();
    sound.LoadFromXML("xml/sounds.xml");
    ASSERT_NE(sound.FindSound("tone"), nullptr);
    EXPECT_TRUE(sound.FindSound("tone")->IsReady());
    sound.Play("tone");
    EXPECT_TRUE(sound.IsPlaying("tone"));
    // Destroying the application with sounds that hold resources of its cache must be clean.
    application.reset();
    // No context is left, so the application's destructor has shut the manager down without an
    // explicit Shutdown call.
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}
} // namespace

namespace
{
TEST(ShippedSoundBank, EverySoundOfTheGamesBankLoadsReadyWithoutAComplaint)
{
    QEL::CResourcesMap map;
    const std::wstring resources = std::filesystem::path(qeltest::BuiltResourcesPath()).wstring();
    QEL::CFileSystem files(map, [resources] { return resources; });
    QEL::CLog log;
    QEL::CResourceManager cache(files, log);
    // The manager gets a pointer to cache, so it is declared after it and is destroyed first.
    QEL::CSoundManager manager(&cache);
    qeltest::ConsoleCapture console;
    manager.Init();
    manager.LoadFromXML("xml/sounds.xml");
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"Sound Buffers count: 16"});

    // The bank is read again here with pugixml, so each entry is checked without a list of names
    // in the test.
    pugi::xml_document bank;
    ASSERT_TRUE(bank.load_file((qeltest::BuiltResourcesPath() + "xml/sounds.xml").c_str()));
    int count = 0;
    for (pugi::xml_node entry : bank.document_element().children("sound"))
    {
        const std::string name = entry.attribute("name").as_string();
        QEL::CSound* sound = manager.FindSound(name);
        ASSERT_NE(sound, nullptr) << name;
        EXPECT_TRUE(sound->IsReady()) << name;
        EXPECT_TRUE(sound->GetGroup() == "music" || sound->GetGroup() == "sounds") << name;
        // Music is streamed and the rest is static; an entry that breaks this in either direction
        // fails.
        EXPECT_EQ(sound->IsStreamed(), sound->GetGroup() == "music") << name;
        ++count;
    }
    // Without this, a bank with no sound entries would pass with the loop never run.
    EXPECT_GT(count, 10);
    manager.Play("title");
    manager.Play("button_click");
    EXPECT_TRUE(manager.IsPlaying("title"));
    EXPECT_TRUE(manager.IsPlaying("button_click"));
}
} // namespace
