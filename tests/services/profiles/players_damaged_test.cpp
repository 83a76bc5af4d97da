/*
 * Checks what loading does with a player's stored profile when the profile file, or the ".size"
 * side file beside it, cannot be read, is cut short or does not match. Tests put files in the save
 * folder, load them through a ProgramRun, and compare slots, console lines and bytes on disk.
 * Three outcomes are kept apart: an unreadable file reserves its slot, a whole document with a
 * wrong side file is kept and the side file rewritten, and a cut document is marked corrupted and
 * reset except for its name. Loading again in a fresh ProgramRun shows what really reached the
 * disk.
 */
#include "services/profiles/PlayersRun.h"

#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <sstream>

using namespace QEL;
using namespace qeltest;

namespace
{
namespace fs = std::filesystem;

// What lies at a path: a folder, or a file's bytes.
std::string WhatIsAt(const fs::path& path)
{
    // A folder has no bytes to compare, so a fixed word stands for it; the same before-and-after
    // check then serves both unreadable cases.
    return fs::is_directory(path) ? "folder" : ReadRaw(path);
}

struct UnreadableCase
{
    const char* name;
    // Makes slot 1's file there but unreadable; the file system to read it through.
    void (*make)(ProgramRun& saved, FaultyFileSystem& disk);
    // Compared as part of the whole console line, so it must be exactly the system's error text
    // for the failure that make brings about.
    const char* reason;
};

// The file has to go first, because a folder cannot be created over a file of the same name. Its
// side file is left where it is.
void FolderInItsPlace(ProgramRun& saved, FaultyFileSystem&)
{
    fs::remove(PlayerFile(saved, 1));
    fs::create_directories(PlayerFile(saved, 1));
}

// The bytes on disk stay intact and only reads through the faulty disk fail, so the test can still
// compare the contents directly.
void ReadsFail(ProgramRun& saved, FaultyFileSystem& disk) { disk.unreadable = saved.players.GetPlayerFilePath(1); }

class UnreadableProfile : public testing::TestWithParam<UnreadableCase>
{
};

// Follows one unreadable slot through loading, adding, deleting and saving. The slot must behave
// as occupied throughout, although no profile in it can be used.
TEST_P(UnreadableProfile, IsReportedOnceAndItsSlotIsNeitherGivenAwayNorWritten)
{
    CResourcesMap map;
    CFileSystem real(map, [] { return std::wstring(); });
    // Declared outside the blocks because each wrapper refers to the one before it, and because
    // the fault set by make has to last until the second run loads.
    FaultyFileSystem disk(real);
    {
        ProgramRun saved;
        saved.players.LoadAll();
        // Puts A, B and C in slots 0, 1 and 2, so B is the profile that becomes unreadable. Adding
        // already writes the files, so no save call follows.
        AddPlayers(saved.players, {L"A", L"B", L"C"});
        GetParam().make(saved, disk);
    }
    // Serves only to work out paths; it loads nothing, so it cannot disturb the files before the
    // snapshots are taken.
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
        // An unreadable slot looks the same as a free one in this list, so the next check is what
        // tells the two apart.
        EXPECT_EQ(Names(run.players), (std::vector<std::wstring>{L"A", L"-", L"C", L"-", L"-", L"-", L"-"}));
        EXPECT_TRUE(run.players.IsSlotUnreadable(1));
        EXPECT_FALSE(run.players.SetCurrentIndex(1));
        // A new profile takes the next free slot; deleting slot 0 moves the others down past slot 1.
        ASSERT_TRUE(run.players.AddPlayer(L"D"));
        // Slots 0 and 2 are taken and slot 1 is reserved, so D lands in slot 3.
        EXPECT_EQ(run.players.GetCurrentIndex(), 3);
        ASSERT_TRUE(run.players.DeletePlayer(0));
        // C moves from slot 2 to 0 and D from 3 to 2, both stepping over slot 1. The current index
        // follows D from 3 to 2.
        EXPECT_EQ(Names(run.players), (std::vector<std::wstring>{L"C", L"-", L"D", L"-", L"-", L"-", L"-"}));
        EXPECT_EQ(run.players.GetCurrentIndex(), 2);
        ASSERT_TRUE(run.players.SaveAll());
        ASSERT_TRUE(run.players.SaveCurrent());
        // Still just the line from LoadAll: adding, deleting and saving must not report the slot
        // again.
        EXPECT_EQ(console.Lines().size(), 1u);
    }
    EXPECT_EQ(WhatIsAt(unreadable), before);
    EXPECT_EQ(ReadRaw(unreadable.string() + ".size"), sideBefore);
    // Once it reads again, the profile is back where it was.
    disk.unreadable.clear();
    // A folder holds no profile that could come back, so that case ends here.
    if (fs::is_directory(unreadable))
        return;
    ProgramRun next;
    next.players.LoadAll();
    // B shows up in slot 1 again, between the two profiles that were moved around it.
    EXPECT_EQ(Names(next.players), (std::vector<std::wstring>{L"C", L"B", L"D", L"-", L"-", L"-", L"-"}));
}

// GoogleTest builds the test names from the name field, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableProfile,
                         testing::Values(UnreadableCase{"FolderInItsPlace", FolderInItsPlace, "Is a directory"},
                                         UnreadableCase{"ReadsFail", ReadsFail, "Bad file descriptor"}),
                         [](const testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

// With the side file present but unreadable, there is no telling whether the profile is whole. The
// slot is therefore reserved instead of being reset as corrupted.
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
    // B goes to slot 1, since taking slot 0 would overwrite A.
    EXPECT_EQ(run.players.GetCurrentIndex(), 1);
    const StoredProfile kept = ReadProfileFile(run.files, run.players.GetPlayerFilePath(0));
    EXPECT_TRUE(kept.unreadable);
    // A's own file can still be read directly and holds its name, even after B has been written.
    EXPECT_NE(DecodeProfileBytes(ReadRaw(PlayerFile(run, 0))).find("<name value=\"A\""), std::string::npos);
}

// A game's profile: the system element, then the game's own element with its progress.
class ProgressPlayer : public CBasePlayer
{
  public:
    // Without clearing stars here, a reset profile would keep the progress it had before.
    void Reset() override
    {
        CBasePlayer::Reset();
        stars = 0;
    }
    void Save(pugi::xml_document& document) const override
    {
        // The base goes first so that the system element precedes the progress element; the cuts
        // made for CutProfile depend on that order.
        CBasePlayer::Save(document);
        document.append_child("progress").append_attribute("stars").set_value(stars);
    }
    void Load(const pugi::xml_document& document) override
    {
        CBasePlayer::Load(document);
        // pugixml gives 0 for a missing element or attribute, so a document without progress loads
        // as 0 stars and raises no error here.
        stars = document.child("progress").attribute("stars").as_int();
    }
    int stars = 0;
};

void UseProgressPlayers(ProgramRun& run)
{
    run.players.CreatePlayers([] { return std::make_unique<ProgressPlayer>(); });
}

// The cast is unchecked, so call this only for a run that has been through UseProgressPlayers.
int StarsOf(ProgramRun& run, int slot) { return static_cast<ProgressPlayer*>(run.players.GetPlayer(slot))->stars; }

// A profile of "Mira" with 6 stars, as a game writes it.
std::string MirasDocument()
{
    ProgressPlayer mira;
    mira.Reset();
    mira.SetName(L"Mira");
    // 80 and 6 stars differ from the 50 and 0 of a reset profile, so the tests can tell kept
    // values from reset ones.
    mira.SetMusicVolume(80.0f);
    mira.stars = 6;
    pugi::xml_document document;
    mira.Save(document);
    std::ostringstream text;
    document.save(text);
    return text.str();
}

struct SideFileCase
{
    const char* name;
    // The side file's bytes; null: there is none.
    const char* side;
    // Given explicitly because some cases contain zero bytes, at which a C string would end.
    size_t sideLength;
};

// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const SideFileCase& test, std::ostream* out) { *out << test.name; }

class WholeProfile : public testing::TestWithParam<SideFileCase>
{
};

// The side file guards against a cut-off file; a document that parses whole with both its elements is the
// player's progress, and only its side file is wrong.
TEST_P(WholeProfile, WithADamagedSideFileIsKeptAndItsSideFileWrittenAnew)
{
    // A side file left by an earlier case would spoil the one that needs none.
    ClearSaveFolders();
    const std::string stored = EncodeProfileBytes(MirasDocument());
    ProgramRun run;
    UseProgressPlayers(run);
    const fs::path file = PlayerFile(run, 1);
    WriteRaw(file, stored);
    // Null writes no side file at all, while the empty string with length 0 writes an empty one;
    // these are separate cases.
    if (GetParam().side)
        WriteRaw(file.string() + ".size", std::string(GetParam().side, GetParam().sideLength));
    {
        ConsoleCapture console;
        run.players.LoadAll();
        EXPECT_EQ(console.Lines(), std::vector<std::string>{"Size file of a whole player profile did not match, "
                                                            "written anew - " +
                                                            file.string()});
    }
    const CBasePlayer& mira = *run.players.GetPlayer(1);
    EXPECT_TRUE(mira.IsCreated());
    EXPECT_FALSE(mira.IsCorrupted());
    EXPECT_EQ(mira.GetName(), L"Mira");
    EXPECT_EQ(mira.GetMusicVolume(), 80.0f);
    EXPECT_EQ(StarsOf(run, 1), 6);
    EXPECT_EQ(ReadRaw(file), stored);
    // The recorded length counts the encoded bytes as they lie on disk, not the characters of the
    // document.
    EXPECT_EQ(ReadRaw(file.string() + ".size"), EncodeStoredLength(static_cast<int32_t>(stored.size())));
    EXPECT_EQ(ProfileFilesOnDisk(run), (std::set<std::string>{"player_1.dat", "player_1.dat.size"}));

    // A second load without any message shows that the repair reached the disk and is not repeated
    // at each start.
    ProgramRun next;
    UseProgressPlayers(next);
    ConsoleCapture console;
    next.players.LoadAll();
    EXPECT_EQ(console.Lines(), std::vector<std::string>{});
    EXPECT_EQ(StarsOf(next, 1), 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeProfile,
                         testing::Values(SideFileCase{"FourJunkBytes", "\xDE\xAD\xBE\xEF", 4},
                                         SideFileCase{"NoSideFile", nullptr, 0},
                                         SideFileCase{"EmptySideFile", "", 0},
                                         SideFileCase{"TwoBytes", "\x10\x02", 2},
                                         SideFileCase{"RecordsZero", "\0\0\0\0", 4},
                                         SideFileCase{"EightBytes", "\x01\0\0\0\x01\0\0\0", 8}),
                         [](const testing::TestParamInfo<SideFileCase>& info) { return info.param.name; });

struct CutCase
{
    const char* name;
    // How much of the whole document is left.
    size_t (*kept)(const std::string& document);
    // The side file records the cut file's length, as a write cut short after it would leave it.
    bool sideMatches;
};

// These give the number of characters to keep. The first stops right before the game's element,
// the second keeps "<progress star" of it, and the third drops the closing '>' and whatever
// follows.
size_t UpToTheGameElement(const std::string& document) { return document.find("<progress"); }
size_t InsideTheGameElement(const std::string& document) { return document.find("stars=") + 4; }
size_t BeforeTheLastBracket(const std::string& document) { return document.rfind('>'); }

void PrintTo(const CutCase& test, std::ostream* out) { *out << test.name; }

class CutProfile : public testing::TestWithParam<CutCase>
{
};

TEST_P(CutProfile, IsTakenAsDamagedAndKeepsOnlyItsName)
{
    ClearSaveFolders();
    const std::string document = MirasDocument();
    // The cut is made in the plain text and encoded afterwards, so it falls exactly where the case
    // says.
    const std::string stored = EncodeProfileBytes(document.substr(0, GetParam().kept(document)));
    ProgramRun run;
    UseProgressPlayers(run);
    // With -1 the side file records the length of the cut bytes; otherwise it records that of the
    // whole profile and so does not match.
    WritePlayerFile(PlayerFile(run, 1), stored,
                    GetParam().sideMatches ? -1
                                           : static_cast<int32_t>(EncodeProfileBytes(document).size()));
    ConsoleCapture console;
    run.players.LoadAll();
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"File is corrupted! " + PlayerFile(run, 1).string()});
    const CBasePlayer& mira = *run.players.GetPlayer(1);
    EXPECT_TRUE(mira.IsCorrupted());
    EXPECT_EQ(mira.GetName(), L"Mira");
    // The music volume falls back from 80 to 50 even where the system element survived whole:
    // apart from the name, nothing is taken from a damaged file.
    EXPECT_EQ(mira.GetMusicVolume(), 50.0f);
    EXPECT_EQ(StarsOf(run, 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, CutProfile,
                         testing::Values(CutCase{"UpToTheGameElement", UpToTheGameElement, false},
                                         CutCase{"InsideTheGameElement", InsideTheGameElement, false},
                                         CutCase{"InsideTheGameElementSideMatching", InsideTheGameElement, true},
                                         CutCase{"BeforeTheLastBracket", BeforeTheLastBracket, false}),
                         [](const testing::TestParamInfo<CutCase>& info) { return info.param.name; });

struct VolumeCase
{
    const char* name;
    const char* stored;
    float loaded;
};

class StoredVolume : public testing::TestWithParam<VolumeCase>
{
};

// An odd volume is brought into range without marking the profile corrupted. The same text is
// stored for both volumes, so both must follow the same rule.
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

// Not-a-number has no nearest bound and loads as 0, while the infinities go to the bound on their
// side. 12.25 is exact in binary, so comparing floats for equality is sound here.
INSTANTIATE_TEST_SUITE_P(Cases, StoredVolume,
                         testing::Values(VolumeCase{"NotANumber", "nan", 0.0f}, VolumeCase{"Infinite", "inf", 100.0f},
                                         VolumeCase{"MinusInfinite", "-inf", 0.0f},
                                         VolumeCase{"OneBillion", "1e9", 100.0f}, VolumeCase{"MinusFive", "-5", 0.0f},
                                         VolumeCase{"Fifty", "50", 50.0f}, VolumeCase{"Hundred", "100", 100.0f},
                                         VolumeCase{"JustAbove", "100.5", 100.0f},
                                         VolumeCase{"Fraction", "12.25", 12.25f}),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return info.param.name; });
} // namespace
