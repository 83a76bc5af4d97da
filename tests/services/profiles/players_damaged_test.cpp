#include "services/profiles/PlayersRun.h"

#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

using namespace QEL;
using namespace qeltest;

namespace
{
namespace fs = std::filesystem;

// What lies at a path: a folder, or a file's bytes.
std::string WhatIsAt(const fs::path& path)
{
    return fs::is_directory(path) ? "folder" : ReadRaw(path);
}

struct UnreadableCase
{
    const char* name;
    // Makes slot 1's file there but unreadable; the file system to read it through.
    void (*make)(ProgramRun& saved, FaultyFileSystem& disk);
    const char* reason;
};

void FolderInItsPlace(ProgramRun& saved, FaultyFileSystem&)
{
    fs::remove(PlayerFile(saved, 1));
    fs::create_directories(PlayerFile(saved, 1));
}

void ReadsFail(ProgramRun& saved, FaultyFileSystem& disk) { disk.unreadable = saved.players.GetPlayerFilePath(1); }

class UnreadableProfile : public testing::TestWithParam<UnreadableCase>
{
};

TEST_P(UnreadableProfile, IsReportedOnceAndItsSlotIsNeitherGivenAwayNorWritten)
{
    CResourcesMap map;
    CFileSystem real(map, [] { return std::wstring(); });
    FaultyFileSystem disk(real);
    {
        ProgramRun saved;
        saved.players.LoadAll();
        AddPlayers(saved.players, {L"A", L"B", L"C"});
        GetParam().make(saved, disk);
    }
    const ProgramRun paths;
    const fs::path unreadable = PlayerFile(paths, 1);
    const std::string before = WhatIsAt(unreadable);
    const std::string sideBefore = ReadRaw(unreadable.string() + ".size");
    {
        ProgramRun run("<element id='use_default_player' type='bool' value='true'/>", &disk);
        ConsoleCapture console;
        run.players.LoadAll();
        EXPECT_EQ(console.Lines(), std::vector<std::string>{"ERROR: Player profile not read, kept as it is - " +
                                                            unreadable.string() + " (" + GetParam().reason + ")"});
        EXPECT_EQ(Names(run.players), (std::vector<std::wstring>{L"A", L"-", L"C", L"-", L"-", L"-", L"-"}));
        EXPECT_TRUE(run.players.IsSlotUnreadable(1));
        EXPECT_FALSE(run.players.SetCurrentIndex(1));
        // A new profile takes the next free slot; deleting slot 0 moves the others down past slot 1.
        ASSERT_TRUE(run.players.AddPlayer(L"D"));
        EXPECT_EQ(run.players.GetCurrentIndex(), 3);
        ASSERT_TRUE(run.players.DeletePlayer(0));
        EXPECT_EQ(Names(run.players), (std::vector<std::wstring>{L"C", L"-", L"D", L"-", L"-", L"-", L"-"}));
        EXPECT_EQ(run.players.GetCurrentIndex(), 2);
        ASSERT_TRUE(run.players.SaveAll());
        ASSERT_TRUE(run.players.SaveCurrent());
        EXPECT_EQ(console.Lines().size(), 1u);
    }
    EXPECT_EQ(WhatIsAt(unreadable), before);
    EXPECT_EQ(ReadRaw(unreadable.string() + ".size"), sideBefore);
    // Once it reads again, the profile is back where it was.
    disk.unreadable.clear();
    if (fs::is_directory(unreadable))
        return;
    ProgramRun next;
    next.players.LoadAll();
    EXPECT_EQ(Names(next.players), (std::vector<std::wstring>{L"C", L"B", L"D", L"-", L"-", L"-", L"-"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableProfile,
                         testing::Values(UnreadableCase{"FolderInItsPlace", FolderInItsPlace, "Is a directory"},
                                         UnreadableCase{"ReadsFail", ReadsFail, "Bad file descriptor"}),
                         [](const testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

TEST(UnreadableProfileFile, AnUnreadableSideFileKeepsTheProfileFromBeingTakenAsDamaged)
{
    {
        ProgramRun saved;
        saved.players.LoadAll();
        AddPlayers(saved.players, {L"A"});
        fs::remove(PlayerFile(saved, 0).string() + ".size");
        fs::create_directories(PlayerFile(saved, 0).string() + ".size");
    }
    ProgramRun run;
    ConsoleCapture console;
    run.players.LoadAll();
    EXPECT_TRUE(run.players.IsSlotUnreadable(0));
    EXPECT_FALSE(console.Contains("File is corrupted! " + PlayerFile(run, 0).string()));
    ASSERT_TRUE(run.players.AddPlayer(L"B"));
    EXPECT_EQ(run.players.GetCurrentIndex(), 1);
    const StoredProfile kept = ReadProfileFile(run.files, run.players.GetPlayerFilePath(0));
    EXPECT_TRUE(kept.unreadable);
    EXPECT_NE(DecodeProfileBytes(ReadRaw(PlayerFile(run, 0))).find("<name value=\"A\""), std::string::npos);
}

struct VolumeCase
{
    const char* name;
    const char* stored;
    float loaded;
};

class StoredVolume : public testing::TestWithParam<VolumeCase>
{
};

TEST_P(StoredVolume, LoadsWithinZeroToAHundred)
{
    ProgramRun run;
    const std::string stored = GetParam().stored;
    WritePlayerFile(PlayerFile(run, 0),
                    EncodeProfileBytes("<system><name value=\"V\"/><created value=\"true\"/><sound_volume value=\"" +
                                       stored + "\"/><music_volume value=\"" + stored + "\"/></system>"));
    run.players.LoadAll();
    const CBasePlayer& profile = *run.players.GetPlayer(0);
    EXPECT_FALSE(profile.IsCorrupted());
    EXPECT_EQ(profile.GetSoundVolume(), GetParam().loaded);
    EXPECT_EQ(profile.GetMusicVolume(), GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredVolume,
                         testing::Values(VolumeCase{"NotANumber", "nan", 0.0f}, VolumeCase{"Infinite", "inf", 100.0f},
                                         VolumeCase{"MinusInfinite", "-inf", 0.0f},
                                         VolumeCase{"OneBillion", "1e9", 100.0f}, VolumeCase{"MinusFive", "-5", 0.0f},
                                         VolumeCase{"Fifty", "50", 50.0f}, VolumeCase{"Hundred", "100", 100.0f},
                                         VolumeCase{"JustAbove", "100.5", 100.0f},
                                         VolumeCase{"Fraction", "12.25", 12.25f}),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return info.param.name; });
} // namespace
