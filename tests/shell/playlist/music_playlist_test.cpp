// The in-game playlist over a real sound manager on OpenAL Soft's loopback device: tracks end only by what a
// test renders, one game frame of samples a step, so which track follows which never depends on the clock.
#include "services/sound/SoundTestSupport.h"
#include "support/LoopbackSound.h"
#include "support/TestNames.h"

#include "shell/music/CMusicPlaylist.h"

#include "CConfig.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <set>

namespace
{
// A test writes its tracks with Tracks, then calls Start, then asks the playlist to play. Sound
// moves forward when Step or StepToNextTrack renders it, so a test that calls neither keeps its
// track where it is.
class MusicPlaylistTest : public testing::Test, public qeltest::SoundFixture
{
  protected:
    // Short streamed tracks of the group "music", as the shipped bank has them; the list names them in order.
    void Tracks(const std::vector<std::string>& names, double seconds = 0.1)
    {
        // Bank and list are built from the same names in one loop, so an index in the playlist is
        // also the index in the names given here. Tests that need the two to differ overwrite the
        // list file afterwards.
        std::string bank, list;
        for (const std::string& name : names)
        {
            File("music/" + name + ".ogg", qeltest::ToneOgg(seconds, 44100, 2));
            bank += "<sound name=\"" + name + "\" path=\"music/" + name +
                    ".ogg\" streamed=\"true\" looped=\"false\" group=\"music\"/>\n";
            list += "<object name=\"" + name + "\"/>";
        }
        Bank(bank);
        File("xml/music.xml", "<music>" + list + "</music>");
    }
    // The engine load and the loader thread, then the playlist's first use with the shipped configuration key.
    CMusicPlaylist& Start(const std::string& configuredList = "xml/music.xml")
    {
        // This is an EXPECT because GoogleTest's ASSERT macros return without a value, which a
        // function returning a reference cannot do.
        EXPECT_TRUE(mix.Start(Manager()));
        Manager().LoadFromXML("xml/sounds.xml");
        pugi::xml_document document;
        document.load_string(("<elements><element id=\"in_game_music_xml\" type=\"string\" value=\"" +
                              configuredList + "\"/></elements>")
                                 .c_str());
        config.ParseElements(document.child("elements"));
        // The playlist works on the fixture's cache and manager, so the tests can ask the manager
        // directly what really sounds.
        playlist = std::make_unique<CMusicPlaylist>(*cache, Manager());
        playlist->Init(config);
        return *playlist;
    }
    // One pass of a game scene's loop: a frame of sound, the manager's update, the scene's music step.
    void Step()
    {
        // The order matters: rendering lets a track run out, the manager's update notices it, and
        // the playlist's update can then react in the same step.
        mix.Render(qeltest::kFrameStep);
        Manager().Update();
        playlist->Update();
    }
    // Steps until the current track has ended, that step's draw included; false when it never ends.
    bool StepToNextTrack()
    {
        // The name is copied before any step, because the playlist's update may move the current
        // index to another track.
        const std::string ended = CurrentName();
        // The bound turns a track that never ends into a failed test instead of an endless loop.
        for (int step = 0; step < 600; ++step)
        {
            mix.Render(qeltest::kFrameStep);
            Manager().Update();
            // The end is read between the two updates. Once the playlist has updated, a lone track
            // is already playing again under the same name and its end would go unseen.
            const bool over = !Manager().IsPlaying(ended);
            playlist->Update();
            if (over)
                return true;
        }
        return false;
    }
    // Valid while a track is current. With the index at -1 the cast gives a huge number and at()
    // throws.
    const std::string& CurrentName() const { return playlist->GetTracks().at(size_t(playlist->GetCurrent())); }
    // Asks the manager about the listed names instead of trusting the playlist's own state, so a
    // track left sounding by mistake is found.
    bool AnyTrackSounds()
    {
        for (const std::string& name : playlist->GetTracks())
            if (Manager().IsPlaying(name))
                return true;
        return false;
    }

    // Members are destroyed in reverse order, so the playlist goes before the loopback device, and
    // the base fixture with the cache and manager goes after them all.
    qeltest::LoopbackSound mix;
    QEL::CConfig config;
    std::unique_ptr<CMusicPlaylist> playlist;
};

// One list file and the track names expected from it; the description becomes part of the test's
// name.
struct ListCase
{
    const char* what;
    const char* file;
    std::vector<std::string> tracks;
};

class MusicListFileTest : public MusicPlaylistTest, public testing::WithParamInterface<ListCase>
{
};

TEST_P(MusicListFileTest, TheListTakesTheFirstEntryAndItsObjectSiblingsInFileOrder)
{
    // The bank is empty on purpose: the list is read as names, whether or not a sound exists for
    // them.
    Bank("");
    File("xml/music.xml", GetParam().file);
    CMusicPlaylist& list = Start();
    EXPECT_EQ(list.GetTracks(), GetParam().tracks);
    EXPECT_EQ(list.GetCount(), int32_t(GetParam().tracks.size()));
    EXPECT_FALSE(list.IsPlaying());
    EXPECT_EQ(list.GetCurrent(), -1);
}

// The first entry counts whatever its tag is, while later ones must be objects: a leading track
// tag is taken, but a note between two objects is skipped. An entry without a name still makes one
// track with an empty name, which differs from a list with no entries.
INSTANTIATE_TEST_SUITE_P(
    Files, MusicListFileTest,
    testing::Values(ListCase{"three tracks", "<music><object name=\"a\"/><object name=\"b\"/><object name=\"c\"/></music>",
                             {"a", "b", "c"}},
                    ListCase{"first entry of any name", "<music><track name=\"a\"/><object name=\"b\"/></music>",
                             {"a", "b"}},
                    ListCase{"other siblings skipped",
                             "<music><object name=\"a\"/><note name=\"x\"/><object name=\"b\"/></music>", {"a", "b"}},
                    ListCase{"entry without a name", "<music><object/></music>", {""}},
                    ListCase{"no entries", "<music/>", {}}, ListCase{"broken file", "<music><object", {}}),
    [](const testing::TestParamInfo<ListCase>& info) { return qeltest::CaseName(info.index, info.param.what); });

TEST_F(MusicPlaylistTest, NoConfiguredListOrAMissingFileGivesAnEmptyPlaylist)
{
    // The default list file exists with one track, so a count of zero shows that it is not picked
    // up unless configured.
    Tracks({"a"});
    EXPECT_EQ(Start("").GetCount(), 0);
    playlist->Init(config);
    EXPECT_EQ(playlist->GetCount(), 0) << "Init empties the list before it reads one";
    // A second playlist is given the missing file directly through Load, without a configuration.
    CMusicPlaylist other(*cache, Manager());
    other.Load("xml/none.xml");
    EXPECT_EQ(other.GetCount(), 0);
}

TEST_F(MusicPlaylistTest, AfterATrackEndsTheNextIsAlwaysAnotherOne)
{
    Tracks({"a", "b", "c"});
    Start();
    // A fixed seed makes the draws repeat from run to run.
    std::srand(7);
    // -1 is no track's index, so nothing is excluded from the first draw.
    playlist->PlayRandom(-1);
    ASSERT_TRUE(Manager().IsPlaying(CurrentName()));
    std::set<std::string> heard{CurrentName()};
    // After each end the draw is between the two other tracks. One track could stay unheard
    // through 24 rounds just if the other two alternated all the way.
    for (int round = 0; round < 24; ++round)
    {
        const std::string ended = CurrentName();
        ASSERT_TRUE(StepToNextTrack()) << "round " << round;
        EXPECT_NE(CurrentName(), ended) << "round " << round;
        EXPECT_TRUE(Manager().IsPlaying(CurrentName())) << "round " << round;
        EXPECT_FALSE(Manager().IsPlaying(ended)) << "round " << round;
        heard.insert(CurrentName());
    }
    EXPECT_EQ(heard.size(), 3u) << "every track gets its turn";
}

TEST_F(MusicPlaylistTest, AvoidingATrackNeverDrawsIt)
{
    Tracks({"a", "b", "c"});
    Start();
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        std::srand(seed);
        // The remainder walks through the indices: seeds 1, 2 and 3 avoid tracks 1, 2 and 0, and
        // so on up to seed 40. No sound is rendered between rounds, so the previous track has not
        // run out when the next call comes.
        const int32_t avoid = int32_t(seed % 3);
        playlist->PlayRandom(avoid);
        EXPECT_NE(playlist->GetCurrent(), avoid) << "seed " << seed;
        EXPECT_TRUE(playlist->IsPlaying());
    }
}

// The state the running track is in when the playlist is asked again.
struct KeepCase
{
    const char* what;
    bool paused;
};

class KeepRunningTrackTest : public MusicPlaylistTest, public testing::WithParamInterface<KeepCase>
{
};

TEST_P(KeepRunningTrackTest, AskingForAnyTrackLeavesTheRunningOneAsItIs)
{
    // Two seconds outlast the twenty steps of this test, so the track cannot end by itself and
    // cause a legitimate change.
    Tracks({"a", "b", "c"}, 2.0);
    Start();
    playlist->PlayRandom(-1);
    const int32_t current = playlist->GetCurrent();
    // The source and the played time together reveal a restart: a new start could take another
    // source, or begin again from zero on the same one.
    const uint32_t source = Sound(CurrentName()).GetSource();
    for (int step = 0; step < 10; ++step)
        Step();
    if (GetParam().paused)
        Manager().PauseAll();
    const float played = qeltest::SecondsPlayed(source);
    // If nothing had been played yet, the later comparison would hold even after a restart.
    ASSERT_GT(played, 0.0f);
    for (unsigned seed = 1; seed <= 10; ++seed)
    {
        // Ten different seeds make it unlikely that an unwanted draw would land on the running
        // track every time and go unnoticed.
        std::srand(seed);
        playlist->PlayRandom(-1);
        Step();
    }
    EXPECT_EQ(playlist->GetCurrent(), current);
    EXPECT_EQ(Sound(CurrentName()).GetSource(), source);
    // Equality is allowed because a paused track does not advance, while a playing one does.
    EXPECT_GE(qeltest::SecondsPlayed(source), played) << "not started again";
    for (const std::string& name : playlist->GetTracks())
    {
        if (name != CurrentName())
        {
            EXPECT_FALSE(Manager().IsPlaying(name)) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(States, KeepRunningTrackTest,
                         testing::Values(KeepCase{"playing", false}, KeepCase{"paused", true}),
                         [](const testing::TestParamInfo<KeepCase>& info) {
                             return qeltest::CaseName(info.index, info.param.what);
                         });

TEST_F(MusicPlaylistTest, AskingForAnyTrackOnceTheLastHasEndedStartsOne)
{
    Tracks({"a", "b"});
    Start();
    playlist->PlayRandom(-1);
    // The sound is stopped directly and no update follows, so the playlist's current index still
    // names the ended track. PlayRandom has to go by whether it really sounds.
    Sound(CurrentName()).Stop();
    playlist->PlayRandom(-1);
    EXPECT_TRUE(Manager().IsPlaying(CurrentName()));
}

TEST_F(MusicPlaylistTest, AfterStopAllNothingStartsUntilTheNextDraw)
{
    Tracks({"a", "b", "c"}, 2.0);
    Start();
    playlist->PlayRandom(-1);
    Step();
    playlist->StopAll();
    EXPECT_FALSE(playlist->IsPlaying());
    EXPECT_EQ(playlist->GetCurrent(), -1);
    EXPECT_FALSE(AnyTrackSounds());
    // Sixty steps give the update many chances to mistake the stopped track for one that ended and
    // follow it with another.
    for (int step = 0; step < 60; ++step)
        Step();
    EXPECT_FALSE(AnyTrackSounds()) << "the game scenes' step starts nothing";
    EXPECT_EQ(playlist->GetCurrent(), -1);

    // StopAll is not final: an explicit draw starts the music again.
    playlist->PlayRandom(-1);
    EXPECT_TRUE(playlist->IsPlaying());
    EXPECT_TRUE(Manager().IsPlaying(CurrentName()));
}

TEST_F(MusicPlaylistTest, StopAllStopsAPausedTrackToo)
{
    Tracks({"a", "b"}, 2.0);
    Start();
    playlist->PlayRandom(-1);
    // The name is copied first, since StopAll sets the index to -1 and CurrentName would then
    // throw.
    const std::string name = CurrentName();
    Manager().PauseAll();
    playlist->StopAll();
    // Resuming after the stop would bring the track back if StopAll had passed over it for being
    // paused.
    Manager().ResumeAll();
    EXPECT_FALSE(Manager().IsPlaying(name));
    // Zero means the sound no longer holds an OpenAL source.
    EXPECT_EQ(Sound(name).GetSource(), 0u);
}

TEST_F(MusicPlaylistTest, AnEmptyPlaylistPlaysNothing)
{
    Tracks({"a"});
    // The bank keeps its track while the list becomes empty, so silence here is due to the list
    // and not to a missing sound.
    File("xml/music.xml", "<music/>");
    Start();
    // In an empty list 0 and 3 are out of range just as -1 is, and none of them may lead to a
    // draw.
    for (int32_t avoid : {-1, 0, 3})
    {
        playlist->PlayRandom(avoid);
        EXPECT_FALSE(playlist->IsPlaying()) << avoid;
        EXPECT_EQ(playlist->GetCurrent(), -1) << avoid;
        Step();
    }
    EXPECT_FALSE(Manager().IsPlaying("a"));
    // Stopping with no current track has to be harmless too.
    playlist->StopAll();
}

// Avoiding the track that just ended gives way when there is no other: index 0 is drawn again
// instead of leaving silence.
TEST_F(MusicPlaylistTest, TheOnlyTrackPlaysAgainWhenItHasEnded)
{
    Tracks({"solo"});
    Start();
    playlist->PlayRandom(-1);
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(StepToNextTrack()) << "round " << round;
        EXPECT_EQ(playlist->GetCurrent(), 0);
        EXPECT_TRUE(Manager().IsPlaying("solo")) << "round " << round;
    }
    // The same holds when the caller itself asks to avoid the single track.
    playlist->PlayRandom(0);
    EXPECT_TRUE(Manager().IsPlaying("solo"));
}

TEST_F(MusicPlaylistTest, ATrackTheBankLacksBecomesCurrentSilently)
{
    Tracks({"a"});
    File("xml/music.xml", "<music><object name=\"missing\"/></music>");
    Start();
    playlist->PlayRandom(-1);
    // The playlist's IsPlaying tells that a track is current, not that it can be heard; the
    // manager's answer below is the one about sound.
    EXPECT_TRUE(playlist->IsPlaying());
    EXPECT_EQ(playlist->GetCurrent(), 0);
    EXPECT_FALSE(Manager().IsPlaying("missing"));
    // An update finds the current track silent, and with one entry in the list the index stays at
    // 0.
    Step();
    EXPECT_EQ(playlist->GetCurrent(), 0);
}
} // namespace
