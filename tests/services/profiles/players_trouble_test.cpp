// What the profile manager tells its game of trouble in the save folder: why a save failed and whether the
// player has been told, a players list that cannot say who plays, a profile file gone beside its side file, and
// a folder in a file's place, which must leave no new file of a commit behind.
#include "services/profiles/PlayersRun.h"

#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace QEL;
using namespace qeltest;

namespace
{
namespace fs = std::filesystem;

// A full disk and a used-up quota both mean no space, and the three refusals of access mean not
// writable. EIO has no advice of its own and falls to Other, as does 0, which is no error number
// at all.
TEST(SaveFailureReason, EachErrorNumberTellsThePlayerWhatToLookAt)
{
    const struct
    {
        int error;
        SaveFailureReason reason;
    } cases[] = {{ENOSPC, SaveFailureReason::NoSpace},    {EDQUOT, SaveFailureReason::NoSpace},
                 {EACCES, SaveFailureReason::NotWritable}, {EROFS, SaveFailureReason::NotWritable},
                 {EPERM, SaveFailureReason::NotWritable},  {EISDIR, SaveFailureReason::InTheWay},
                 {ENOTDIR, SaveFailureReason::InTheWay},   {EIO, SaveFailureReason::Other},
                 {0, SaveFailureReason::Other}};
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyWriteError(c.error), c.reason) << c.error;
}

// One kind of trouble as a pair of steps. The test below runs make twice with an undo after each,
// so undo must leave the folder in a state where make works again.
struct FailureCase
{
    const char* name;
    void (*make)(ProgramRun& run, FaultyFileSystem& disk);
    void (*undo)(ProgramRun& run, FaultyFileSystem& disk);
    SaveFailureReason reason;
};

void DiskFull(ProgramRun&, FaultyFileSystem& disk) { disk.full = true; }
void ReadOnly(ProgramRun&, FaultyFileSystem& disk) { disk.readOnly = true; }
// Clears both flags, so it undoes DiskFull and ReadOnly alike.
void Mend(ProgramRun&, FaultyFileSystem& disk) { disk.full = disk.readOnly = false; }
// Works on the real folder instead of the faulty disk. The file has to go first, since a folder
// cannot be created under a name that a file still holds.
void ListIsAFolder(ProgramRun& run, FaultyFileSystem&)
{
    fs::remove(Folder(run) / "players.dat");
    fs::create_directory(Folder(run) / "players.dat");
}
// Leaves no list at all, so the next save has to write a new one.
void RemoveListFolder(ProgramRun& run, FaultyFileSystem&) { fs::remove_all(Folder(run) / "players.dat"); }

class SaveFailure : public testing::TestWithParam<FailureCase>
{
};

// Starts from a save that worked, brings the trouble, fails three saves, mends it, saves, and
// brings it again. Taking the failure clears it, and it can be taken again only once a save has
// worked in between.
TEST_P(SaveFailure, IsGivenOnceWithItsReasonUntilASaveWorksAndLeavesNoNewFiles)
{
    ClearSaveFolders();
    CResourcesMap map;
    CFileSystem real(map, [] { return std::wstring(); });
    // The disk wraps the real file system and the run is handed a pointer to the disk, so the
    // order of these declarations matters: they are destroyed in reverse, the run first.
    FaultyFileSystem disk(real);
    ProgramRun run("", &disk);
    run.players.SetSyncedSaves(false);
    run.players.LoadAll();
    AddPlayers(run.players, {L"A", L"B"});
    // Kept to show that failed saves leave the player's earlier file byte for byte as it was.
    const std::string first = ReadRaw(PlayerFile(run, 0));
    GetParam().make(run, disk);
    ConsoleCapture console;
    EXPECT_FALSE(run.players.SaveCurrent());
    EXPECT_TRUE(run.players.HasUnsavedChanges());
    EXPECT_EQ(run.players.GetSaveFailureReason(), GetParam().reason);
    EXPECT_TRUE(run.players.TakeUnseenSaveFailure());
    // Later failures of the same trouble, whole saves too, are not given again.
    EXPECT_FALSE(run.players.SaveAll());
    EXPECT_FALSE(run.players.SaveCurrent());
    EXPECT_FALSE(run.players.TakeUnseenSaveFailure());
    // Three saves have failed by now, and they share one console line.
    EXPECT_EQ(console.Lines().size(), 1u);
    EXPECT_EQ(ReadRaw(PlayerFile(run, 0)), first);
    // These are the names files carry while a save is under way. None may outlive a failed save,
    // whichever step it failed at.
    for (const std::string& name : FilesIn(Folder(run)))
        EXPECT_TRUE(name.find(".new") == std::string::npos && name.find("commit") == std::string::npos &&
                    name.find(".tmp") == std::string::npos)
            << name;
    GetParam().undo(run, disk);
    EXPECT_TRUE(run.players.SaveAll());
    EXPECT_FALSE(run.players.HasUnsavedChanges());
    EXPECT_FALSE(run.players.TakeUnseenSaveFailure());
    // A new failure after a save that worked is given again.
    GetParam().make(run, disk);
    // Nothing has changed since the last save, yet SaveAll still goes to the disk and so meets the
    // trouble.
    EXPECT_FALSE(run.players.SaveAll());
    EXPECT_TRUE(run.players.TakeUnseenSaveFailure());
    GetParam().undo(run, disk);
}

// The case names become part of the test names, so GoogleTest needs them unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Troubles, SaveFailure,
    testing::Values(FailureCase{"DiskFull", DiskFull, Mend, SaveFailureReason::NoSpace},
                    FailureCase{"ReadOnly", ReadOnly, Mend, SaveFailureReason::NotWritable},
                    FailureCase{"PlayersListIsAFolder", ListIsAFolder, RemoveListFolder, SaveFailureReason::InTheWay}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Slot 1 held B, and the commit replaces it with a copy of slot 0's files. Two players called A
// after the load prove that the later lines of the commit were carried out although its first
// line, for players.dat, could not be.
TEST(SaveFailure, ADecidedCommitMeetingAFolderInAFilesPlaceIsCompletedAroundItAtTheNextStart)
{
    ClearSaveFolders();
    {
        ProgramRun saved;
        saved.players.LoadAll();
        AddPlayers(saved.players, {L"A", L"B"});
    }
    // As a commit stopped after it was decided leaves the folder, with a folder come since in the list's place.
    ProgramRun paths;
    // This run only gives the path. Its players are never loaded, so the recovery is left to the
    // run made further down.
    const fs::path folder = Folder(paths);
    WriteRaw(folder / "player_1.dat.new", ReadRaw(folder / "player_0.dat"));
    // The side file is copied along because it holds the length of the file it stands beside.
    WriteRaw(folder / "player_1.dat.size.new", ReadRaw(folder / "player_0.dat.size"));
    WriteRaw(folder / "players.dat.new", "<?xml version=\"1.0\"?>\n<config current_player=\"1\" />\n");
    WriteRaw(folder / "profiles.commit", "replace players.dat\nreplace player_1.dat.size\nreplace player_1.dat\n");
    fs::remove(folder / "players.dat");
    fs::create_directory(folder / "players.dat");
    ProgramRun run;
    run.players.LoadAll();
    // The players.dat listed here is the folder, which stays. The list's .new file and the commit
    // file must be gone, or the next start would meet the same commit again.
    EXPECT_EQ(FilesIn(folder), (std::set<std::string>{"players.dat", "player_0.dat", "player_0.dat.size",
                                                      "player_1.dat", "player_1.dat.size"}));
    EXPECT_EQ(Names(run.players), (std::vector<std::wstring>{L"A", L"A", L"-", L"-", L"-", L"-", L"-"}));
    EXPECT_TRUE(run.players.IsPlayersListDamaged());
}

struct ListCase
{
    const char* name;
    // The players list's bytes; null: a folder in its place; "": none at all.
    const char* bytes;
    bool damaged;
};

class PlayersList : public testing::TestWithParam<ListCase>
{
};

// A lost list costs the choice of player, not the players. The names still come out in their
// slots, and in every case the current player is one that exists.
TEST_P(PlayersList, ThatCannotSayWhoPlaysIsToldAndTheProfilesAreKept)
{
    ClearSaveFolders();
    {
        ProgramRun saved;
        saved.players.LoadAll();
        AddPlayers(saved.players, {L"A", L"B", L"C"});
    }
    ProgramRun run;
    const fs::path list = Folder(run) / "players.dat";
    fs::remove(list);
    // Null has to be tested before the first byte is read. For "" nothing is written, so the list
    // removed above stays missing.
    if (!GetParam().bytes)
        fs::create_directory(list);
    else if (*GetParam().bytes)
        WriteRaw(list, GetParam().bytes);
    run.players.LoadAll();
    EXPECT_EQ(run.players.IsPlayersListDamaged(), GetParam().damaged);
    EXPECT_EQ(Names(run.players), (std::vector<std::wstring>{L"A", L"B", L"C", L"-", L"-", L"-", L"-"}));
    EXPECT_TRUE(run.players.GetCurrentPlayer()->IsCreated());
}

// The whole list names slot 1, which holds B. Index 5 is just as well formed, but A, B and C fill
// slots 0 to 2 of the seven, so it names nobody and the list counts as damaged.
INSTANTIATE_TEST_SUITE_P(
    Lists, PlayersList,
    testing::Values(ListCase{"Whole", "<?xml version=\"1.0\"?>\n<config current_player=\"1\" />\n", false},
                    ListCase{"Missing", "", true}, ListCase{"CutShort", "<?xml version=\"1.0\"?>\n<config cur", true},
                    ListCase{"Junk", "\x9c\x9c\x9c\x9c", true}, ListCase{"Folder", nullptr, true},
                    ListCase{"WithoutItsIndex", "<?xml version=\"1.0\"?>\n<config />\n", true},
                    ListCase{"NamingAFreeSlot", "<?xml version=\"1.0\"?>\n<config current_player=\"5\" />\n", true}),
    [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

// Player 1's file is deleted from beside its side file, which is then the only sign that a player
// was there. Loading reports the slot, removes the side file and shows the slot as free.
TEST(MissingProfile, ASideFileWithoutItsPlayerFileIsToldOnceAndRemoved)
{
    ClearSaveFolders();
    {
        ProgramRun saved;
        saved.players.LoadAll();
        AddPlayers(saved.players, {L"A", L"B"});
    }
    ProgramRun run;
    fs::remove(PlayerFile(run, 1));
    const std::string first = ReadRaw(PlayerFile(run, 0));
    ConsoleCapture console;
    run.players.LoadAll();
    // Taking hands over the slots and forgets them, so the second call comes back empty and the
    // game tells the player once.
    EXPECT_EQ(run.players.TakeUntoldMissingSlots(), std::vector<int32_t>{1});
    EXPECT_TRUE(run.players.TakeUntoldMissingSlots().empty());
    EXPECT_TRUE(console.Contains("ERROR: Player profile missing beside its size file - " + PlayerFile(run, 1).string()));
    EXPECT_FALSE(fs::exists(PlayerFile(run, 1).string() + ".size"));
    EXPECT_EQ(ReadRaw(PlayerFile(run, 0)), first);
    EXPECT_EQ(Names(run.players), (std::vector<std::wstring>{L"A", L"-", L"-", L"-", L"-", L"-", L"-"}));
}
} // namespace
