#include "services/profiles/PlayersRun.h"

#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace QEL;
using namespace qeltest;

namespace
{
namespace fs = std::filesystem;

const wchar_t* const kNames[] = {L"A", L"B", L"C"};

// Three profiles go round: the first is deleted and added again, so that it comes last. Wherever a kill stops
// that, the next load must find one of these: all three in one of their orders, or the last deletion done and
// its addition not.
const std::set<std::vector<std::wstring>> kWholeStates = {
    {L"A", L"B", L"C"}, {L"B", L"C", L"A"}, {L"C", L"A", L"B"},
    {L"B", L"C", L"-"}, {L"C", L"A", L"-"}, {L"A", L"B", L"-"},
};

std::string Joined(const std::vector<std::wstring>& names)
{
    std::string text;
    for (const std::wstring& name : names)
        text += WideToUtf8(name) + " ";
    return text;
}

// Syncing only guards against a power loss; a kill stops the program, not the disk.
void StartRun(ProgramRun& run)
{
    run.players.SetSyncedSaves(false);
    run.players.LoadAll();
}

void SaveThreeProfiles()
{
    ClearSaveFolders();
    ProgramRun run;
    StartRun(run);
    AddPlayers(run.players, {L"A", L"B", L"C"});
    for (int slot = 0; slot < 3; ++slot)
        run.players.GetPlayer(slot)->SetMusicVolume(10.0f);
    ASSERT_TRUE(run.players.SaveAll());
}

// One round: the profile that a kill left deleted comes back; every volume changes, and the first profile is
// deleted, which saves every profile, moved or not, and the new volumes; then it is added again (with the
// current profile's volume).
void GoRound(CPlayersManager& players)
{
    for (const wchar_t* name : kNames)
        if (players.GetCreatedCount() == 2 && !players.IsNameExists(false, name))
            players.AddPlayer(name);
    const float volume = players.GetPlayer(0)->GetMusicVolume() + 1.0f;
    for (int slot = 0; slot < 3; ++slot)
        players.GetPlayer(slot)->SetMusicVolume(volume);
    const std::wstring first = players.GetPlayer(0)->GetName();
    players.DeletePlayer(0);
    players.AddPlayer(first);
}

// What the next program run finds: every profile once, whole, from one and the same save, and no file that
// a profile does not own.
void ExpectEveryProfileOnceAndWhole()
{
    ProgramRun run;
    StartRun(run);
    std::vector<std::wstring> names = Names(run.players);
    EXPECT_EQ(std::vector<std::wstring>(names.begin() + 3, names.end()), std::vector<std::wstring>(4, L"-"));
    names.resize(3);
    EXPECT_EQ(kWholeStates.count(names), 1u) << Joined(names);
    std::set<float> volumes;
    std::set<std::string> ownFiles;
    for (int slot = 0; slot < 3; ++slot)
    {
        const CBasePlayer& profile = *run.players.GetPlayer(slot);
        if (!profile.IsCreated())
            continue;
        EXPECT_FALSE(profile.IsCorrupted()) << slot;
        volumes.insert(profile.GetMusicVolume());
        ownFiles.insert({"player_" + std::to_string(slot) + ".dat", "player_" + std::to_string(slot) + ".dat.size"});
    }
    EXPECT_EQ(volumes.size(), 1u) << "profiles from different saves";
    EXPECT_EQ(ProfileFilesOnDisk(run), ownFiles);
}

TEST(PlayersCrash, KillAtEveryStepOfARoundLeavesEveryProfileOnceAndWhole)
{
    SaveThreeProfiles();
    const ProgramRun paths;
    const fs::path folder = Folder(paths).parent_path();
    const fs::path saved = folder.string() + ".saved";
    fs::copy(folder, saved);
    for (int step = 1;; ++step)
    {
        SCOPED_TRACE(testing::Message() << "killed at write step " << step);
        fs::remove_all(folder);
        fs::copy(saved, folder);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ProgramRun run;
            StartRun(run);
            int reached = 0;
            run.players.SetWriteHook([&reached, step](ProfileWriteStage) {
                if (++reached == step)
                    raise(SIGKILL);
            });
            GoRound(run.players);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ExpectEveryProfileOnceAndWhole();
        if (WIFEXITED(status))
            break; // the round has fewer steps than this
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
        ASSERT_LT(step, 200);
    }
}

TEST(PlayersCrash, KillsAtVariedPointsOfALoopOfRoundsLoseAndDoubleNoProfile)
{
    SaveThreeProfiles();
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(testing::Message() << "kill " << round);
        int steps[2];
        ASSERT_EQ(pipe(steps), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(steps[0]);
            ProgramRun run;
            StartRun(run);
            const int out = steps[1];
            run.players.SetWriteHook([out](ProfileWriteStage) {
                const char step = 's';
                if (write(out, &step, 1) != 1)
                    _exit(1);
            });
            for (;;)
                GoRound(run.players);
        }
        close(steps[1]);
        // The child is killed once it has passed this many write steps, while it goes on writing: each kill
        // lands at another point of a round, between steps or inside one.
        const int passed = 1 + (round * 7) % 31;
        char step = 0;
        for (int read = 0; read < passed; ++read)
            ASSERT_EQ(::read(steps[0], &step, 1), 1);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(steps[0]);
        EXPECT_TRUE(WIFSIGNALED(status));
        ExpectEveryProfileOnceAndWhole();
        if (HasFailure())
            break;
    }
}

struct KilledWriteCase
{
    const char* name;
    const char* file; // the file being written when the kill comes
    bool (*save)(CPlayersManager& players);
};

bool SaveTheCurrentProfile(CPlayersManager& players) { return players.SaveCurrent(); }
bool SaveThePlayersList(CPlayersManager& players) { return players.SavePlayersList(); }
bool SaveEveryProfile(CPlayersManager& players) { return players.SaveAll(); }

void PrintTo(const KilledWriteCase& test, std::ostream* out) { *out << test.name; }

class KilledWrite : public testing::TestWithParam<KilledWriteCase>
{
};

// Every temporary file a write makes is the program's own: once the next start has run, the folder holds
// the profiles' files and nothing beside them.
TEST_P(KilledWrite, LeavesNoTemporaryFileOnceTheNextStartHasRun)
{
    ClearSaveFolders();
    {
        ProgramRun run;
        run.players.LoadAll();
        AddPlayers(run.players, {L"A", L"B"});
    }
    const ProgramRun paths;
    const fs::path folder = Folder(paths);
    const std::set<std::string> saved = FilesIn(folder);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CResourcesMap map;
        CFileSystem real(map, [] { return std::wstring(); });
        FaultyFileSystem disk(real);
        disk.killedWhileWriting = Utf8ToWide((folder / GetParam().file).string());
        ProgramRun run("", &disk);
        run.players.LoadAll();
        run.players.GetCurrentPlayer()->SetMusicVolume(70.0f);
        GetParam().save(run.players);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save never wrote " << GetParam().file;
    ASSERT_EQ(FilesIn(folder).count(GetParam().file), 1u);

    ProgramRun next;
    next.players.LoadAll();
    EXPECT_EQ(FilesIn(folder), saved);
    std::vector<std::wstring> names = Names(next.players);
    names.resize(2);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_FALSE(next.players.GetPlayer(0)->IsCorrupted() || next.players.GetPlayer(1)->IsCorrupted());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KilledWrite,
    testing::Values(KilledWriteCase{"PlayersListOfACurrentSave", "players.dat.tmp", SaveTheCurrentProfile},
                    KilledWriteCase{"PlayersListOnItsOwn", "players.dat.tmp", SaveThePlayersList},
                    KilledWriteCase{"PlayerFile", "player_1.dat.tmp", SaveTheCurrentProfile},
                    KilledWriteCase{"SideFile", "player_1.dat.size.tmp", SaveTheCurrentProfile},
                    KilledWriteCase{"CommitFile", "profiles.commit.tmp", SaveEveryProfile},
                    KilledWriteCase{"PlayersListOfACommit", "players.dat.new", SaveEveryProfile},
                    KilledWriteCase{"PlayerFileOfACommit", "player_0.dat.new", SaveEveryProfile},
                    KilledWriteCase{"SideFileOfACommit", "player_1.dat.size.new", SaveEveryProfile}),
    [](const testing::TestParamInfo<KilledWriteCase>& info) { return info.param.name; });

struct FullFolderResult
{
    bool currentSaved = true;
    bool allSaved = true;
    bool deleteSaved = true;
    int reports = 0;        // console lines
    int reportsNamingIt = 0; // of them, the one that names the save folder
    std::vector<std::wstring> namesAfter;
    float musicVolumeAfter = 0.0f;
    bool corruptedAfter = true;
};

// Saves two profiles, fills the folder, then saves again; what the next run loads.
FullFolderResult SaveIntoAFolderThatFills(const std::function<void(const fs::path& folder)>& fill)
{
    FullFolderResult result;
    {
        ProgramRun run;
        run.players.LoadAll();
        run.players.AddPlayer(L"A");
        run.players.AddPlayer(L"B");
        run.players.GetCurrentPlayer()->SetMusicVolume(30.0f);
        run.players.SaveCurrent();
        fill(Folder(run));
        ConsoleCapture console;
        run.players.GetCurrentPlayer()->SetMusicVolume(60.0f);
        result.currentSaved = run.players.SaveCurrent();
        result.allSaved = run.players.SaveAll();
        result.deleteSaved = run.players.DeletePlayer(0);
        const std::vector<std::string> lines = console.Lines();
        result.reports = static_cast<int>(lines.size());
        result.reportsNamingIt = static_cast<int>(
            std::count(lines.begin(), lines.end(), "ERROR: Player profiles not saved - " + Folder(run).string()));
    }
    ProgramRun next;
    next.players.LoadAll();
    result.namesAfter = Names(next.players);
    result.namesAfter.resize(2);
    result.musicVolumeAfter = next.players.GetPlayer(1)->GetMusicVolume();
    result.corruptedAfter = next.players.GetPlayer(0)->IsCorrupted() || next.players.GetPlayer(1)->IsCorrupted();
    return result;
}

void FillUp(const fs::path& folder)
{
    std::FILE* filler = std::fopen((folder / "filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(512, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0)
    {
    }
    std::fclose(filler);
}

// The result of SaveIntoAFolderThatFills in a child whose save folder is a small tmpfs of its own; nothing
// where this machine lets no test mount one.
std::optional<FullFolderResult> InASmallTmpfs()
{
    int report[2];
    if (pipe(report) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0)
    {
        close(report[0]);
        ProgramRun run;
        const std::string folder = Folder(run).string();
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=128k") != 0)
            _exit(77);
        const FullFolderResult result = SaveIntoAFolderThatFills(FillUp);
        std::string bytes = std::to_string(result.currentSaved) + std::to_string(result.allSaved) +
                            std::to_string(result.deleteSaved) + std::to_string(result.corruptedAfter) + " " +
                            std::to_string(result.reports) + " " + std::to_string(result.reportsNamingIt) + " " +
                            WriteProfileFloat(result.musicVolumeAfter);
        for (const std::wstring& name : result.namesAfter)
            bytes += " " + WideToUtf8(name);
        _exit(write(report[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? 0 : 1);
    }
    close(report[1]);
    std::string bytes;
    char buffer[256];
    for (ssize_t count; (count = read(report[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(count));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        return std::nullopt;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    FullFolderResult result;
    std::istringstream in(bytes);
    std::string flags;
    std::string volume;
    in >> flags >> result.reports >> result.reportsNamingIt >> volume;
    if (flags.size() == 4)
    {
        result.currentSaved = flags[0] == '1';
        result.allSaved = flags[1] == '1';
        result.deleteSaved = flags[2] == '1';
        result.corruptedAfter = flags[3] == '1';
    }
    result.musicVolumeAfter = std::stof(volume.empty() ? "0" : volume);
    result.namesAfter.clear();
    for (std::string name; in >> name;)
        result.namesAfter.push_back(Utf8ToWide(name));
    return result;
}

TEST(PlayersCrash, FullSaveFolderFailsEverySaveWithOneReportAndKeepsTheLastGoodProfiles)
{
    std::optional<FullFolderResult> result = InASmallTmpfs();
    if (result)
    {
        EXPECT_EQ(result->namesAfter, (std::vector<std::wstring>{L"A", L"B"}));
        EXPECT_EQ(result->musicVolumeAfter, 30.0f);
        EXPECT_FALSE(result->corruptedAfter);
    }
    else
    {
        // No mount here: a file in the folder's place fails the writes in the same way, with nothing to keep.
        ClearSaveFolders();
        result = SaveIntoAFolderThatFills([](const fs::path& folder) {
            fs::remove_all(folder);
            WriteRaw(folder.parent_path(), "not a folder");
        });
    }
    EXPECT_FALSE(result->currentSaved);
    EXPECT_FALSE(result->allSaved);
    EXPECT_FALSE(result->deleteSaved);
    EXPECT_EQ(result->reports, 1);
    EXPECT_EQ(result->reportsNamingIt, 1);
}

TEST(PlayersCrash, SaveFailureIsReportedAgainOnceASaveHasSucceeded)
{
    CResourcesMap map;
    CFileSystem real(map, [] { return std::wstring(); });
    FaultyFileSystem disk(real);
    ProgramRun run("", &disk);
    run.players.LoadAll();
    AddPlayers(run.players, {L"A"});
    const std::string line = "ERROR: Player profiles not saved - " + Folder(run).string();
    ConsoleCapture console;
    disk.full = true;
    EXPECT_FALSE(run.players.SaveCurrent());
    EXPECT_FALSE(run.players.SaveCurrent());
    EXPECT_FALSE(run.players.SaveAll());
    EXPECT_EQ(console.Lines(), std::vector<std::string>{line});
    disk.full = false;
    EXPECT_TRUE(run.players.SaveCurrent());
    disk.full = true;
    EXPECT_FALSE(run.players.SaveAll());
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{line, line}));
}
} // namespace
