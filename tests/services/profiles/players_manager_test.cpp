/*
 * Exercises the players manager through whole program runs: where it keeps its files, the exact
 * bytes it writes, and how slots and the current index change as profiles are added, deleted,
 * loaded and saved. A typical test changes profiles in one ProgramRun, then starts another on the
 * same save folder and loads it, so that only what reached the disk counts. Tests that loop over
 * cases clear the save folder first when files of one case could leak into the next. The last
 * tests break writing partway, with a killed process or a full disk, and require the last good
 * profiles to survive.
 */
#include "services/profiles/PlayersRun.h"

#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using namespace QEL;
using namespace qeltest;

namespace
{
namespace fs = std::filesystem;

TEST(PlayersManager, SaveFolderIsBuiltFromPublisherCompanyAndProduct)
{
    ProgramRun run;
    // XDG_DATA_HOME has to be set at this point, since a std::string cannot be built from a null
    // pointer.
    const std::string dataHome = std::getenv("XDG_DATA_HOME");
    EXPECT_EQ(WideToUtf8(run.players.GetSaveFolder()), dataHome + "/Quellmark/Tiles/");
    EXPECT_EQ(WideToUtf8(run.players.GetPlayersListPath()), dataHome + "/Quellmark/Tiles/players.dat");
    // Setting the paths again with a publisher puts one more folder level in front of the company;
    // the first call had none.
    run.players.InitPaths("Quellmark", "Tiles", "Vendor");
    EXPECT_EQ(WideToUtf8(run.players.GetPlayerFilePath(6)), dataHome + "/Vendor/Quellmark/Tiles/player_6.dat");
    // The folder exists although no profile has been saved yet.
    EXPECT_TRUE(fs::is_directory(dataHome + "/Vendor/Quellmark/Tiles"));
}

TEST(PlayersManager, ProfilesSurviveASaveAndLoadWhoseStoredBytesHoldLineFeedsAndControlZ)
{
    {
        ProgramRun run;
        run.players.LoadAll();
        // The letters matter. Stored bytes are XORed with 0x6B, so 'q' (0x71) becomes 0x1A,
        // Control-Z, and 'a' (0x61) becomes 0x0A, a line feed, which is stored with a carriage
        // return before it. Reading or writing in a text mode could alter or end such a file
        // early.
        AddPlayers(run.players, {L"Aqua Quinn", L"Фёдор"});
        CBasePlayer& aqua = *run.players.GetPlayer(0);
        aqua.SetMusicVolume(12.25f);
        // 0.1 has no exact binary form, so its text needs enough digits to give back the very same
        // float.
        aqua.SetSoundVolume(0.1f);
        aqua.SetFullscreen(true);
        // Adding made the second profile current; going back to 0 shows that the chosen index is
        // stored, not simply the last one added.
        run.players.SetCurrentIndex(0);
        ASSERT_TRUE(run.players.SaveAll());
        const std::string stored = qeltest::ReadRaw(PlayerFile(run, 0));
        EXPECT_NE(stored.find('\x1A'), std::string::npos);
        EXPECT_NE(stored.find("\r\n"), std::string::npos);
        // The side file counts the bytes on disk, including the carriage returns that encoding put
        // in.
        EXPECT_EQ(DecodeStoredLength(qeltest::ReadRaw(PlayerFile(run, 0).string() + ".size")),
                  static_cast<int32_t>(stored.size()));
        EXPECT_NE(qeltest::ReadRaw(Folder(run) / "players.dat").find("current_player=\"0\""), std::string::npos);
    }
    ProgramRun next;
    next.players.LoadAll();
    EXPECT_EQ(next.players.GetCurrentIndex(), 0);
    const CBasePlayer& aqua = *next.players.GetCurrentPlayer();
    EXPECT_EQ(aqua.GetName(), L"Aqua Quinn");
    EXPECT_FALSE(aqua.IsCorrupted());
    EXPECT_EQ(aqua.GetMusicVolume(), 12.25f);
    EXPECT_EQ(aqua.GetSoundVolume(), 0.1f);
    EXPECT_TRUE(aqua.IsFullscreen());
    EXPECT_EQ(next.players.GetPlayer(1)->GetName(), L"Фёдор");
    EXPECT_EQ(next.players.GetPlayer(1)->GetIndex(), 1);
}

TEST(PlayersManager, StoredProfileHoldsExactlyTheSystemElementsAndValuesOtherMachinesRead)
{
    // Profile files move between machines: the element names, their order and the value texts are fixed.
    ProgramRun run;
    run.players.LoadAll();
    AddPlayers(run.players, {L"Фёдор & Aqua"});
    CBasePlayer& profile = *run.players.GetPlayer(0);
    profile.SetSoundVolume(0.1f);
    profile.SetMusicVolume(100.0f);
    profile.SetFullscreen(true);
    ASSERT_TRUE(run.players.SaveAll());
    const std::string stored = qeltest::ReadRaw(PlayerFile(run, 0));
    std::string plain;
    // Undoes the encoding by hand, so that a matching mistake in the encoder and decoder cannot
    // hide. Only a carriage return directly before a line feed is dropped. The "fa" of "false" is
    // stored as 0D 0D 0A: the first 0D is followed by another 0D and decodes to 'f', the second is
    // skipped, and 0A gives 'a'.
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (!(stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n'))
            plain += static_cast<char>(static_cast<unsigned char>(stored[i]) ^ 0x6B);
    // Names are stored as UTF-8 with '&' escaped, and 0.1 is written with nine significant digits,
    // enough to restore any float.
    EXPECT_EQ(plain, "<?xml version=\"1.0\"?>\n"
                     "<system>\n"
                     "\t<name value=\"\xD0\xA4\xD1\x91\xD0\xB4\xD0\xBE\xD1\x80 &amp; Aqua\" />\n"
                     "\t<created value=\"true\" />\n"
                     "\t<fullscreen value=\"true\" />\n"
                     "\t<sound_volume value=\"0.100000001\" />\n"
                     "\t<music_volume value=\"100\" />\n"
                     "\t<custom_cursor value=\"false\" />\n"
                     "</system>\n");
    // Unlike the profiles, the list file is stored as plain text, with no XOR and bare line feeds.
    EXPECT_EQ(qeltest::ReadRaw(Folder(run) / "players.dat"),
              "<?xml version=\"1.0\"?>\n<config current_player=\"0\" />\n");
}

TEST(PlayersManager, FilesOfAnEarlierSaveLoadAndAreWrittenBackByteForByte)
{
    // The files as every earlier version wrote them, with the temporary file that a crash of one left behind.
    ProgramRun run;
    // Expected folder contents by file name; they are written out first and compared with the
    // folder again after loading and saving.
    std::map<std::string, std::string> saved{
        {"players.dat", "<?xml version=\"1.0\"?>\n<config current_player=\"1\" />\n"}};
    const char* const names[] = {"Ann", "Bo", "Cy"};
    for (int slot = 0; slot < 3; ++slot)
    {
        const std::string stored = EncodeProfileBytes(
            std::string("<?xml version=\"1.0\"?>\n<system>\n\t<name value=\"") + names[slot] +
            "\" />\n\t<created value=\"true\" />\n\t<fullscreen value=\"false\" />\n\t<sound_volume value=\"50\" />\n"
            "\t<music_volume value=\"12.25\" />\n\t<custom_cursor value=\"false\" />\n</system>\n");
        const std::string file = "player_" + std::to_string(slot) + ".dat";
        saved[file] = stored;
        saved[file + ".size"] = EncodeStoredLength(static_cast<int32_t>(stored.size()));
    }
    for (const auto& [file, bytes] : saved)
        WriteRaw(Folder(run) / file, bytes);
    // Left out of the map on purpose, so the final comparison also requires the leftover to be
    // gone.
    WriteRaw(Folder(run) / "player_2.dat.tmp", "cut sh");
    qeltest::ConsoleCapture console;
    run.players.LoadAll();
    // Neither the old files nor the leftover temporary file is worth a message.
    EXPECT_TRUE(console.Lines().empty());
    EXPECT_EQ(Names(run.players), (std::vector<std::wstring>{L"Ann", L"Bo", L"Cy", L"-", L"-", L"-", L"-"}));
    EXPECT_EQ(run.players.GetCurrentIndex(), 1);
    EXPECT_EQ(run.players.GetCurrentPlayer()->GetMusicVolume(), 12.25f);
    ASSERT_TRUE(run.players.SaveAll());
    std::map<std::string, std::string> written;
    // Goes by what is in the folder instead of the expected names, so a surplus file fails the
    // comparison as well as a missing one.
    for (const std::string& file : FilesIn(Folder(run)))
        written[file] = ReadRaw(Folder(run) / file);
    EXPECT_EQ(written, saved);
}

TEST(PlayersManager, PlainDocumentWithMatchingSideFileIsAccepted)
{
    ProgramRun run;
    // These bytes do not go through EncodeProfileBytes, so the loader has to recognise an
    // unencoded document by itself.
    qeltest::WritePlayerFile(PlayerFile(run, 0),
                             "<?xml version=\"1.0\"?>\r\n" + qeltest::SystemElement("Plain", "true", "0x") + "\r\n");
    run.players.LoadAll();
    const CBasePlayer& plain = *run.players.GetCurrentPlayer();
    EXPECT_EQ(plain.GetName(), L"Plain");
    EXPECT_FALSE(plain.IsCorrupted());
    EXPECT_TRUE(plain.IsFullscreen());
    EXPECT_TRUE(plain.IsCustomCursor());
    EXPECT_EQ(plain.GetSoundVolume(), 25.5f);
    EXPECT_EQ(plain.GetMusicVolume(), 0.0f);
}

TEST(PlayersManager, DamagedFilesMarkTheProfileCorruptedResetAndKeepTheNameWhenItCanBeRead)
{
    // Ends inside the value of the created element, after the name is complete, so the name is
    // there to be rescued although the document does not parse whole.
    const std::string cut = EncodeProfileBytes("<system><name value=\"Mira\"/><created value=\"tr");
    struct Case
    {
        const char* what;
        std::string stored;
        // -1 records the real length of the stored bytes. 300 is more than the cut file holds, as
        // if the side file still described the whole one.
        int32_t recordedLength;
        // The name expected after loading; "Player" stands in when none can be read from the file.
        std::wstring name;
    } cases[] = {
        {"cut short after the name, side file rewritten to match", cut, -1, L"Mira"},
        {"cut short after the name, side file of the whole file", cut, 300, L"Mira"},
        {"bytes that are no document", std::string(40, '\x7F'), -1, L"Player"},
        {"empty file", "", -1, L"Player"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        ClearSaveFolders();
        ProgramRun run;
        qeltest::WritePlayerFile(PlayerFile(run, 2), test.stored, test.recordedLength);
        qeltest::ConsoleCapture console;
        run.players.LoadAll();
        EXPECT_TRUE(console.Contains("File is corrupted! " + PlayerFile(run, 2).string()));
        const CBasePlayer& damaged = *run.players.GetPlayer(2);
        // A damaged profile still counts as created, so its slot is not given to a new one.
        EXPECT_TRUE(damaged.IsCreated());
        EXPECT_TRUE(damaged.IsCorrupted());
        EXPECT_EQ(damaged.GetName(), test.name);
        EXPECT_EQ(damaged.GetMusicVolume(), 50.0f);
        // No list file was written, so the only profile, in slot 2, becomes the current one.
        EXPECT_EQ(run.players.GetCurrentIndex(), 2);
        // The next save replaces the damaged file with a sound one.
        ASSERT_TRUE(run.players.SaveAll());
        ProgramRun next;
        next.players.LoadAll();
        EXPECT_FALSE(next.players.GetPlayer(2)->IsCorrupted());
        EXPECT_EQ(next.players.GetPlayer(2)->GetName(), test.name);
    }
}

TEST(PlayersManager, FirstRunWithoutDefaultPlayerUsesTheDefaultProfileAndSavesNothingUntilAProfileIsAdded)
{
    {
        ProgramRun run("<element id='use_default_player' type='bool' value='false'/>");
        run.players.LoadAll();
        EXPECT_EQ(run.players.GetCurrentIndex(), -1);
        CBasePlayer& current = *run.players.GetCurrentPlayer();
        // With no profile in the slots, the current player is the default profile. It lies outside
        // the slots and has index -1, so callers can change settings without checking for null.
        EXPECT_EQ(&current, run.players.GetDefaultPlayer());
        EXPECT_EQ(current.GetIndex(), -1);
        EXPECT_TRUE(current.GetName().empty());
        EXPECT_EQ(run.players.GetCreatedCount(), 0);
        EXPECT_TRUE(ProfileFilesOnDisk(run).empty());

        // An option changed before any profile exists makes no nameless profile of its own.
        current.SetMusicVolume(7.0f);
        current.SetFullscreen(false);
        // Having nothing to store counts as success, not as a failed save.
        EXPECT_TRUE(run.players.SaveCurrent());
        EXPECT_EQ(run.players.GetCurrentIndex(), -1);
        EXPECT_EQ(run.players.GetCreatedCount(), 0);
        EXPECT_TRUE(ProfileFilesOnDisk(run).empty());

        // The first profile the player names takes it.
        ASSERT_TRUE(run.players.AddPlayer(L"Anna"));
        EXPECT_EQ(run.players.GetCurrentIndex(), 0);
        // The new profile copies the settings of the current one, which until then was the default
        // profile, so the 7 and the fullscreen choice carry over.
        EXPECT_EQ(run.players.GetCurrentPlayer()->GetMusicVolume(), 7.0f);
        EXPECT_FALSE(run.players.GetCurrentPlayer()->IsFullscreen());
    }
    ProgramRun next;
    next.players.LoadAll();
    EXPECT_EQ(next.players.GetCurrentIndex(), 0);
    EXPECT_EQ(next.players.GetCreatedCount(), 1);
    EXPECT_EQ(next.players.GetCurrentPlayer()->GetName(), L"Anna");
    EXPECT_EQ(next.players.GetCurrentPlayer()->GetMusicVolume(), 7.0f);
}

TEST(PlayersManager, FirstRunWithDefaultPlayerStartsOnAResetSlotZero)
{
    // The empty configuration leaves the option out altogether, which must act like false.
    for (const char* configuration : {"<element id='use_default_player' type='bool' value='true'/>", ""})
    {
        SCOPED_TRACE(configuration);
        ProgramRun run(configuration);
        int applied = 0;
        // The applier must run once per load, after the current player is settled, and also when
        // that is the default profile. It refers to run, so it must not outlive it.
        run.players.SetSettingsApplier([&](CBasePlayer& player) {
            ++applied;
            EXPECT_EQ(&player, run.players.GetCurrentPlayer());
        });
        run.players.LoadAll();
        EXPECT_EQ(applied, 1);
        // Only the first configuration is non-empty, so its first character tells the two cases
        // apart.
        const bool useDefault = *configuration != '\0';
        EXPECT_EQ(run.players.GetCurrentIndex(), useDefault ? 0 : -1);
        EXPECT_EQ(run.players.GetPlayer(0)->IsCreated(), useDefault);
        EXPECT_TRUE(ProfileFilesOnDisk(run).empty());
    }
}

TEST(PlayersManager, EverySlotLoadsOnItsOwnAndOnlyFreedSlotsLoseTheirFiles)
{
    {
        ProgramRun run;
        run.players.LoadAll();
        AddPlayers(run.players, {L"A", L"B", L"C"});
    }
    // Slot 0's file is gone: the others still load, and saving keeps their files.
    {
        ProgramRun run;
        fs::remove(PlayerFile(run, 0));
        fs::remove(PlayerFile(run, 0).string() + ".size");
        run.players.LoadAll();
        // The gap stays: profiles keep their slots on loading and move only when one is deleted.
        EXPECT_EQ(Names(run.players), (std::vector<std::wstring>{L"-", L"B", L"C", L"-", L"-", L"-", L"-"}));
        // C was added last and so was current; its stored index still holds because loading moved
        // nobody.
        EXPECT_EQ(run.players.GetCurrentIndex(), 2);
        ASSERT_TRUE(run.players.SaveAll());
        // Saving writes nothing for the empty slot 0 and does not take the gap as a reason to
        // remove the files after it.
        EXPECT_EQ(ProfileFilesOnDisk(run), (std::set<std::string>{"player_1.dat", "player_1.dat.size",
                                                                  "player_2.dat", "player_2.dat.size"}));
        // A new profile takes the first free slot and overwrites nobody.
        ASSERT_TRUE(run.players.AddPlayer(L"D"));
        EXPECT_EQ(run.players.GetCurrentIndex(), 0);
    }
    ProgramRun next;
    next.players.LoadAll();
    EXPECT_EQ(Names(next.players), (std::vector<std::wstring>{L"D", L"B", L"C", L"-", L"-", L"-", L"-"}));
}

// Deleting closes the gap by moving later profiles down one slot, so files have to be rewritten
// under new numbers and the last pair removed. Each case is checked in the same run and again
// after a fresh load.
TEST(PlayersManager, DeletingAndAddingLeaveExactlyTheFilesOfTheProfilesThatRemain)
{
    struct Case
    {
        const char* what;
        std::vector<const wchar_t*> added;
        int current;
        // Deleted in this order, and each number refers to the slots as the earlier deletions left
        // them. {1, 0} works from the end, so nothing shifts in between.
        std::vector<int> deleted;
        std::vector<const wchar_t*> addedAfter;
        std::vector<std::wstring> names; // by slot after a fresh load, "-" for a free slot
        // The index stays with its profile: with C current in slot 2, deleting slot 1 gives 1.
        // When the current one goes, its slot number is kept if a profile moved into it, otherwise
        // the one before is taken, and -1 means none is left.
        int currentAfter;
    } cases[] = {
        {"middle of three", {L"A", L"B", L"C"}, 2, {1}, {}, {L"A", L"C", L"-"}, 1},
        {"current one, the last", {L"A", L"B", L"C"}, 2, {2}, {}, {L"A", L"B", L"-"}, 1},
        {"current one, the first", {L"A", L"B", L"C"}, 0, {0}, {}, {L"B", L"C", L"-"}, 0},
        {"before the current one", {L"A", L"B", L"C"}, 1, {0}, {}, {L"B", L"C", L"-"}, 0},
        {"the only one", {L"A"}, 0, {0}, {}, {L"-", L"-", L"-"}, -1},
        {"all of them", {L"A", L"B"}, 1, {1, 0}, {}, {L"-", L"-", L"-"}, -1},
        {"then a new one", {L"A", L"B", L"C"}, 0, {0}, {L"D"}, {L"B", L"C", L"D"}, 2},
        {"then the only one again", {L"A"}, 0, {0}, {L"E"}, {L"E", L"-", L"-"}, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        ClearSaveFolders();
        {
            ProgramRun run;
            run.players.LoadAll();
            for (const wchar_t* name : test.added)
                ASSERT_TRUE(run.players.AddPlayer(name));
            ASSERT_TRUE(run.players.SetCurrentIndex(test.current));
            for (int slot : test.deleted)
                ASSERT_TRUE(run.players.DeletePlayer(slot));
            for (const wchar_t* name : test.addedAfter)
                ASSERT_TRUE(run.players.AddPlayer(name));
            EXPECT_EQ(run.players.GetCurrentIndex(), test.currentAfter);
            std::set<std::string> expectedFiles;
            // Names are listed by slot number, so the expected files follow directly from the
            // slots that are not free.
            for (size_t slot = 0; slot < test.names.size(); ++slot)
                if (test.names[slot] != L"-")
                    expectedFiles.insert({"player_" + std::to_string(slot) + ".dat",
                                          "player_" + std::to_string(slot) + ".dat.size"});
            EXPECT_EQ(ProfileFilesOnDisk(run), expectedFiles);
        }
        ProgramRun next;
        next.players.LoadAll();
        std::vector<std::wstring> names = Names(next.players);
        // The manager lists all seven slots, while the cases spell out just the first three.
        names.resize(test.names.size());
        EXPECT_EQ(names, test.names);
        EXPECT_EQ(next.players.GetCurrentIndex(), test.currentAfter);
    }
}

TEST(PlayersManager, RefusesAnEighthProfileAndSlotsThatHoldNone)
{
    ProgramRun run;
    run.players.LoadAll();
    // Fills slots 0 to 6, which leaves no room for an eighth.
    AddPlayers(run.players, {L"1", L"2", L"3", L"4", L"5", L"6", L"7"});
    qeltest::ConsoleCapture console;
    EXPECT_FALSE(run.players.AddPlayer(L"8"));
    EXPECT_TRUE(console.Contains("ERROR: No free slot for another player profile"));
    // A refused profile must leave the current one as it was.
    EXPECT_EQ(run.players.GetCurrentIndex(), 6);
    // Leaves six profiles in slots 0 to 5, so slot 6 is within range but empty, while -1, 7 and 9
    // are out of range. All of them must be refused without changing the count.
    run.players.DeletePlayer(3);
    EXPECT_FALSE(run.players.DeletePlayer(6));
    EXPECT_FALSE(run.players.DeletePlayer(-1));
    EXPECT_FALSE(run.players.DeletePlayer(7));
    EXPECT_FALSE(run.players.SetCurrentIndex(6));
    EXPECT_FALSE(run.players.SetCurrentIndex(9));
    EXPECT_EQ(run.players.GetCreatedCount(), 6);
}

TEST(PlayersManager, NewProfileCopiesTheCurrentProfilesSettings)
{
    ProgramRun run;
    run.players.LoadAll();
    AddPlayers(run.players, {L"A"});
    CBasePlayer& first = *run.players.GetCurrentPlayer();
    // Changed in memory with no save in between, so the copy has to come from the live profile and
    // not from its file.
    first.SetMusicVolume(3.0f);
    first.SetSoundVolume(4.0f);
    first.SetFullscreen(true);
    first.SetCustomCursor(true);
    AddPlayers(run.players, {L"B"});
    const CBasePlayer& second = *run.players.GetCurrentPlayer();
    EXPECT_EQ(second.GetName(), L"B");
    EXPECT_EQ(second.GetIndex(), 1);
    EXPECT_EQ(second.GetMusicVolume(), 3.0f);
    EXPECT_EQ(second.GetSoundVolume(), 4.0f);
    EXPECT_TRUE(second.IsFullscreen());
    EXPECT_TRUE(second.IsCustomCursor());
}

TEST(PlayersManager, CurrentIndexThatNamesNoProfileFallsBackToTheFirstProfile)
{
    // 9 and -5 are out of range, 3 is a valid slot with no profile, -1 is the value for no
    // profile, and junk is no number at all.
    for (const char* stored : {"9", "-5", "3", "-1", "junk"})
    {
        SCOPED_TRACE(stored);
        ClearSaveFolders();
        ProgramRun run;
        // Slot 1 is used instead of 0, so that an index that merely falls back to zero would fail
        // the check.
        qeltest::WritePlayerFile(PlayerFile(run, 1), EncodeProfileBytes(qeltest::SystemElement("Only")));
        qeltest::WriteRaw(Folder(run) / "players.dat",
                          std::string("<?xml version=\"1.0\"?>\n<config current_player=\"") + stored + "\"/>\n");
        run.players.LoadAll();
        EXPECT_EQ(run.players.GetCurrentIndex(), 1);
        EXPECT_EQ(run.players.GetCurrentPlayer()->GetName(), L"Only");
    }
}

TEST(PlayersManager, NameComparisonIgnoresTheCaseOfAsciiAndCyrillicLetters)
{
    ProgramRun run;
    run.players.LoadAll();
    AddPlayers(run.players, {L"Alice", L"ПЁТР", L"анна"});
    run.players.SetCurrentIndex(0);
    struct Case
    {
        // When true, the current profile, here Alice, is left out of the comparison, so that
        // renaming it to its own name in another case is no clash.
        bool skipCurrent;
        const wchar_t* name;
        bool exists;
    } cases[] = {
        {false, L"alice", true},  {false, L"ALICE", true}, {true, L"ALICE", false}, {true, L"alicE ", false},
        {false, L"пётр", true},   {true, L"Пётр", true},   {false, L"АННА", true},  {false, L"Анна", true},
        {false, L"Player", false}, {false, L"", false},    {false, L"ANNA", false},
    };
    // Latin "ANNA" must not match Cyrillic "анна": only case is ignored, not letters that look
    // alike.
    for (const Case& test : cases)
        EXPECT_EQ(run.players.IsNameExists(test.skipCurrent, test.name), test.exists) << WideToUtf8(test.name);
    // Ё and Ў lie outside the run from А to Я. А (U+0410) is 0x20 below its small letter, but Ё
    // (U+0401) is 0x50 below ё (U+0451), so one offset cannot serve them all.
    EXPECT_EQ(CPlayersManager::ToLowerCyrillic(L"АБВЯЁЎ abc"), L"абвяёў abc");
}

// A process that stops at a stage of its profile write, as a crash or a kill would stop it.
void SaveInAChildThatIsKilledAt(ProfileWriteStage stage)
{
    // The child has its own copy of memory but shares the disk, so the parent later sees nothing
    // of it except the files it left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ProgramRun run;
        run.players.LoadAll();
        run.players.GetCurrentPlayer()->SetMusicVolume(99.0f);
        // A longer name changes the length of the stored file, so the side file of the old profile
        // cannot match the new one by chance.
        run.players.GetCurrentPlayer()->SetName(L"A much longer name than before");
        // SIGKILL cannot be caught, so no destructor or other cleanup runs in the child after the
        // chosen stage.
        run.players.SetWriteHook([stage](ProfileWriteStage reached) {
            if (reached == stage)
                raise(SIGKILL);
        });
        run.players.SaveCurrent();
        // Reached only if the stage never came. Leaving by _exit keeps the child from running on
        // into the parent's tests, and the normal exit then fails the signal check below.
        _exit(0);
    }
    int status = 0;
    // Waiting here makes sure the child is gone before the caller loads the files.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST(PlayersManager, ProcessKilledWhileWritingLeavesAGoodProfile)
{
    struct Case
    {
        ProfileWriteStage stage;
        float musicVolume;
    } cases[] = {
        {ProfileWriteStage::TemporaryFilesWritten, 20.0f}, // the last good profile
        {ProfileWriteStage::ProfileRenamed, 99.0f},        // the new profile, its side file completed
    };
    for (const Case& test : cases)
    {
        ClearSaveFolders();
        {
            ProgramRun run;
            run.players.LoadAll();
            AddPlayers(run.players, {L"Kept"});
            run.players.GetCurrentPlayer()->SetMusicVolume(20.0f);
            // Stores 20 as the last good value; the child tries to replace it with 99, so the
            // volume shows which of the two profiles survived.
            ASSERT_TRUE(run.players.SaveCurrent());
        }
        SaveInAChildThatIsKilledAt(test.stage);
        qeltest::ConsoleCapture console;
        ProgramRun next;
        next.players.LoadAll();
        EXPECT_FALSE(console.Contains("File is corrupted! " + PlayerFile(next, 0).string()));
        const CBasePlayer& kept = *next.players.GetCurrentPlayer();
        EXPECT_FALSE(kept.IsCorrupted());
        EXPECT_TRUE(kept.IsCreated());
        EXPECT_EQ(kept.GetMusicVolume(), test.musicVolume);
        // Whatever stage was reached, exactly one profile with its side file remains after
        // loading.
        EXPECT_EQ(ProfileFilesOnDisk(next), (std::set<std::string>{"player_0.dat", "player_0.dat.size"}));
    }
}

TEST(PlayersManager, FullDiskKeepsTheLastGoodFilesAndDeletesNothing)
{
    CResourcesMap map;
    CFileSystem real(map, [] { return std::wstring(); });
    // Lives outside the block so that it outlasts the run which writes through it.
    qeltest::FaultyFileSystem disk(real);
    {
        ProgramRun run("", &disk);
        run.players.LoadAll();
        AddPlayers(run.players, {L"A", L"B"});
        run.players.GetCurrentPlayer()->SetMusicVolume(30.0f);
        // 30 is the last value to reach the disk; the 60 set after the disk fills up must not
        // appear later.
        ASSERT_TRUE(run.players.SaveCurrent());
        disk.full = true;
        run.players.GetCurrentPlayer()->SetMusicVolume(60.0f);
        EXPECT_FALSE(run.players.SaveCurrent());
        // B moves down into slot 0; with its new file unwritten, its old one must stay.
        EXPECT_FALSE(run.players.DeletePlayer(0));
        // Slot 1's files must not be removed before B is safely stored in slot 0, or B would be
        // lost.
        EXPECT_EQ(ProfileFilesOnDisk(run), (std::set<std::string>{"player_0.dat", "player_0.dat.size",
                                                                  "player_1.dat", "player_1.dat.size"}));
    }
    disk.full = false;
    ProgramRun next;
    next.players.LoadAll();
    // The deletion never reached the disk, so a new run finds A and B in their old slots.
    EXPECT_EQ(Names(next.players), (std::vector<std::wstring>{L"A", L"B", L"-", L"-", L"-", L"-", L"-"}));
    EXPECT_EQ(next.players.GetPlayer(1)->GetMusicVolume(), 30.0f);
    EXPECT_FALSE(next.players.GetPlayer(1)->IsCorrupted());
}

TEST(PlayersManager, FreedSlotFilesGoOnceAFailedSaveSucceeds)
{
    CResourcesMap map;
    CFileSystem real(map, [] { return std::wstring(); });
    qeltest::FaultyFileSystem disk(real);
    ProgramRun run("", &disk);
    run.players.LoadAll();
    AddPlayers(run.players, {L"A", L"B"});
    disk.full = true;
    // False means only that the files could not be written. In memory the deletion stands, with B
    // already in slot 0.
    EXPECT_FALSE(run.players.DeletePlayer(0));
    disk.full = false;
    // Now B can be written to slot 0, and only after that do the files of slot 1, still waiting to
    // be removed, go.
    ASSERT_TRUE(run.players.SaveAll());
    EXPECT_EQ(ProfileFilesOnDisk(run), (std::set<std::string>{"player_0.dat", "player_0.dat.size"}));
    ProgramRun next;
    next.players.LoadAll();
    EXPECT_EQ(next.players.GetPlayer(0)->GetName(), L"B");
}
} // namespace
