// A machine without an audio device: OpenAL is told to use a driver that does not exist.
#include "services/sound/SoundTestSupport.h"
#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Before main, so that OpenAL reads it when it first starts.
const bool g_NoDriver = setenv("ALSOFT_DRIVERS", "no_such_driver", 1) == 0;

TEST(SoundWithoutDevice, TheManagerSaysSoOnceAndEveryCallIsHarmless)
{
    ASSERT_TRUE(g_NoDriver);
    qeltest::SoundFixture sound;
    sound.File("s/tone.ogg", qeltest::ToneOgg(0.5));
    sound.File("m/theme.ogg", qeltest::ToneOgg(0.5, 44100, 2));
    sound.Bank("<sound name=\"tone\" path=\"s/tone.ogg\" group=\"sounds\"/>\n"
               "<sound name=\"theme\" path=\"m/theme.ogg\" streamed=\"true\" looped=\"true\" group=\"music\"/>\n");
    qeltest::ConsoleCapture console;
    QEL::CSoundManager& manager = sound.Started();
    // The whole list is compared, so a second message from start-up or from reading the bank would
    // fail here as well.
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"Default sound device not present"});
    EXPECT_FALSE(manager.HasDevice());
    EXPECT_EQ(manager.GetSourceCount(), 0u);
    EXPECT_EQ(manager.GetFreeSource(), nullptr);
    EXPECT_TRUE(manager.IsLoaded());

    // Two names from the bank and one it lacks go through the same calls: without a source, Play
    // starts nothing.
    for (const char* name : {"tone", "theme", "absent"})
    {
        manager.Play(name);
        EXPECT_FALSE(manager.IsPlaying(name)) << name;
    }
    manager.SetGroupVolume(0.5f, "music");
    manager.Update();
    manager.PauseAll();
    manager.ResumeAll();
    manager.Stop("theme");
    // The pool is empty, so no number, 7 included, can belong to it.
    manager.ReleaseSource(7);
    EXPECT_EQ(sound.Sound("theme").GetSource(), 0u);
    // SetGroupVolume needs no device: theme is in the group music, so the 0.5 given above reached
    // it while its source stayed 0.
    EXPECT_FLOAT_EQ(sound.Sound("theme").GetGroupVolume(), 0.5f);
    manager.Shutdown();
    EXPECT_EQ(console.Lines().size(), 1u) << "nothing else is reported";
}
} // namespace

namespace
{
TEST(SoundWithoutDevice, AManagerWithoutAResourceCacheLoadsNoBankAndStaysHarmless)
{
    QEL::CSoundManager manager;
    manager.LoadFromXML("xml/sounds.xml");
    // IsLoaded says that loading has run, not that it found sounds: without a cache it answers
    // true with an empty bank.
    EXPECT_TRUE(manager.IsLoaded());
    EXPECT_EQ(manager.FindSound("tone"), nullptr);
    manager.Play("tone");
    EXPECT_FALSE(manager.IsPlaying("tone"));
}
} // namespace
