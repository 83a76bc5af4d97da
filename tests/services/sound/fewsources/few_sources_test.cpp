// A device that gives fewer sources than the pool wants: OpenAL Soft limited to six.
#include "services/sound/SoundTestSupport.h"
#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Set before main, so that OpenAL reads it when it first starts.
bool LimitSources()
{
    std::string folder = (std::filesystem::temp_directory_path() / "qel-sources-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so folder holds the real name from here on.
    if (!mkdtemp(folder.data()))
        return false;
    const std::string conf = folder + "/alsoft.conf";
    qeltest::WriteTextFile(conf, "[general]\nsources=6\n");
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    // The null driver plays to no hardware, so the test needs no sound card.
    setenv("ALSOFT_DRIVERS", "null", 1);
    // Static because the exit handler cannot capture anything. It is constructed before the
    // handler is registered, so it is destroyed only after the handler has run.
    static std::string s_Folder = folder;
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(s_Folder, error);
    });
    return true;
}
const bool g_Limited = LimitSources();

TEST(SoundWithFewSources, ThePoolTakesWhatTheDeviceGivesAndTheRestOfTheSoundsWait)
{
    ASSERT_TRUE(g_Limited);
    qeltest::SoundFixture sound;
    std::string bank;
    sound.File("s/tone.ogg", qeltest::ToneOgg(2.0));
    for (int i = 0; i < 8; ++i)
        bank += "<sound name=\"s" + std::to_string(i) + "\" path=\"s/tone.ogg\"/>\n";
    sound.Bank(bank);
    qeltest::ConsoleCapture console;
    QEL::CSoundManager& manager = sound.Started();
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"Sound Buffers count: 6"});
    EXPECT_EQ(manager.GetSourceCount(), 6u);
    // The tone lasts 2 s, so earlier sounds still hold their sources as the loop goes on: s0 to s5
    // take all six, and s6 and s7 get none.
    for (int i = 0; i < 8; ++i)
    {
        manager.Play("s" + std::to_string(i));
        EXPECT_EQ(manager.IsPlaying("s" + std::to_string(i)), i < 6) << i;
    }
}
} // namespace
