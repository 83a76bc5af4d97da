// What the player is told when the save folder fails them, over the headless program: a save that cannot be
// written (a full disk, a read-only folder, a folder in a file's place), and profile files found damaged at the
// next start. Each case checks the dialog, the files of the other players byte for byte, and the next start.
#include "services/profiles/PlayersRun.h"
#include "support/ShellScreen.h"
#include "support/TestNames.h"

#include "CBasePlayer.h"
#include "CPlayersManager.h"
#include "CScenesManager.h"
#include "CTextWidget.h"
#include "EngineUtils.h"
#include "shell/RunningGame.h"
#include "shell/profiles/ProfileSlots.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CPlayersWindow.h"
#include "shell/windows/CTrophyWindow.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace
{
namespace fs = std::filesystem;
using QEL::veltrum::managers::CScenesManager;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CTextWidget;

constexpr double kSettle = 0.6;

// Every file of a folder with its bytes ("folder" for a folder).
std::map<std::string, std::string> FolderContents(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    for (const std::string& name : qeltest::FilesIn(folder))
        contents[name] = fs::is_directory(folder / name) ? "folder" : qeltest::ReadRaw(folder / name);
    return contents;
}

class SaveTroubleTest : public qeltest::ShellScreenTest
{
  protected:
    QEL::CPlayersManager& Players() { return application.GetPlayersManager(); }
    fs::path Folder() { return qeltest::Narrow(Players().GetSaveFolder()); }
    static CConfirmWindow* Dialog() { return CConfirmWindow::GetInstance(); }
    static bool DialogShown() { return Dialog()->IsShown() && Dialog()->GetParent(); }
    static std::wstring TextOf(CBaseWidget* widget)
    {
        auto* text = dynamic_cast<CTextWidget*>(widget);
        return text ? text->GetText() : L"";
    }
    static std::wstring DialogText(int tag) { return TextOf(Dialog()->GetChildByTag(tag, true)); }
    static std::wstring ButtonLabel(int tag)
    {
        return TextOf(Dialog()->GetChildByTag(tag, true)->GetChildByName("label", false));
    }
    // The dialog takes a click once it has popped in: input waits while a window animates.
    void Answer(int button)
    {
        RunFor(kSettle);
        ClickWidget(Dialog()->GetChildByTag(button, true));
        RunFor(kSettle);
    }
    CSceneTitle* OpenTitle()
    {
        CScenesManager::GetInstance().SwitchScene("title");
        Frames();
        RunFor(kSettle);
        return CSceneTitle::GetInstance();
    }
    // The profiles read afresh from the folder, as the next start reads them.
    void NextStart()
    {
        CreateProfileSlots(GameType(),
                           GameProfileServices{application, CTrophyWindow::IsNoticeBusy, CTrophyWindow::ShowNotice});
        Players().LoadAll();
    }
};

// ---- A save that fails ----

// A tmpfs over the save folder, when the tests run as root: the real kernel's answers.
bool MountOver(const fs::path& folder, unsigned long flags, const char* options)
{
    return geteuid() == 0 && mount("tmpfs", folder.c_str(), "tmpfs", flags, options) == 0;
}

struct SaveDamage
{
    const char* name;
    // Makes saves fail; answers false when the case cannot be made here.
    bool (*make)(SaveTroubleTest& test, const fs::path& folder, qeltest::FaultyFileSystem& seam);
    void (*undo)(const fs::path& folder, qeltest::FaultyFileSystem& seam);
    const char* reasonKey;
};

bool FillDisk(SaveTroubleTest&, const fs::path& folder, qeltest::FaultyFileSystem& seam)
{
    if (!MountOver(folder, 0, "size=64k"))
    {
        seam.full = true;
        return true;
    }
    // Filled to the last byte, so that the first save meets a full disk.
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size()))
        filler.flush();
    return true;
}

bool MakeReadOnly(SaveTroubleTest&, const fs::path& folder, qeltest::FaultyFileSystem& seam)
{
    if (MountOver(folder, MS_RDONLY, "size=64k"))
        return true;
    if (geteuid() != 0)
        return chmod(folder.c_str(), 0555) == 0;
    seam.readOnly = true;
    return true;
}

void UndoMount(const fs::path& folder, qeltest::FaultyFileSystem& seam)
{
    umount2(folder.c_str(), MNT_DETACH);
    chmod(folder.c_str(), 0755);
    seam.full = false;
    seam.readOnly = false;
}

bool FullThroughTheFileLayer(SaveTroubleTest&, const fs::path&, qeltest::FaultyFileSystem& seam)
{
    seam.full = true;
    return true;
}

bool ReadOnlyThroughTheFileLayer(SaveTroubleTest&, const fs::path&, qeltest::FaultyFileSystem& seam)
{
    seam.readOnly = true;
    return true;
}

bool FolderForPlayersList(SaveTroubleTest&, const fs::path& folder, qeltest::FaultyFileSystem&)
{
    fs::remove(folder / "players.dat");
    return fs::create_directory(folder / "players.dat");
}

void RemoveFolderForPlayersList(const fs::path& folder, qeltest::FaultyFileSystem&)
{
    fs::remove_all(folder / "players.dat");
}

struct SaveCase
{
    SaveDamage damage;
    const char* game;
};

class FailedSave : public SaveTroubleTest, public testing::WithParamInterface<SaveCase>
{
};

TEST_P(FailedSave, IsToldOnceWithTheFolderAndTheReasonAndTriedAgainUntilASaveWorks)
{
    const SaveDamage& damage = GetParam().damage;
    UseGame(GetParam().game);
    QEL::CResourcesMap map;
    QEL::CFileSystem real(map, [] { return std::wstring(); });
    qeltest::FaultyFileSystem seam(real);
    Players().SetFileSystem([&seam]() -> QEL::IFileSystem& { return seam; });
    ASSERT_TRUE(Players().AddPlayer(L"Ann"));
    ASSERT_TRUE(Players().AddPlayer(L"Bob"));
    OpenTitle();
    const auto kept = FolderContents(Folder());
    ASSERT_TRUE(damage.make(*this, Folder(), seam));

    // An option changed: the game saves the current profile at once, and the save fails.
    Players().GetCurrentPlayer()->SetMusicVolume(12.0f);
    EXPECT_FALSE(Players().SaveCurrent());
    Frames(2);
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(DialogText(CConfirmWindow::kTitleText), L"Progress Not Saved");
    const std::wstring body = DialogText(CConfirmWindow::kBodyText);
    EXPECT_NE(body.find(Players().GetSaveFolder()), std::wstring::npos) << QEL::WideToUtf8(body);
    EXPECT_NE(body.find(application.GetLocalization().GetText(damage.reasonKey)), std::wstring::npos)
        << QEL::WideToUtf8(body);
    EXPECT_EQ(ButtonLabel(CConfirmWindow::kYesButton), L"Try Again");
    if (std::string(GetParam().game) == "mahjong")
    {
        RunFor(kSettle);
        EXPECT_TRUE(Screenshot(std::string("save_failed_") + damage.name));
    }

    // Trying again while the trouble lasts tells it again; going on leaves it.
    Answer(CConfirmWindow::kYesButton);
    EXPECT_TRUE(DialogShown());
    Answer(CConfirmWindow::kNoButton);
    EXPECT_FALSE(DialogShown());
    // Later saves keep trying, unannounced.
    Players().GetCurrentPlayer()->SetMusicVolume(13.0f);
    EXPECT_FALSE(Players().SaveCurrent());
    Frames(2);
    EXPECT_FALSE(DialogShown());
    // Leaving now would lose the change: the exit question says so.
    ClickWidget(CSceneTitle::GetInstance()->GetChildByTag(CSceneTitle::kExitButton, false));
    RunFor(kSettle);
    ASSERT_TRUE(DialogShown());
    EXPECT_NE(DialogText(CConfirmWindow::kBodyText).find(L"could not be saved"), std::wstring::npos);
    Answer(CConfirmWindow::kNoButton);

    damage.undo(Folder(), seam);
    EXPECT_EQ(qeltest::ReadRaw(Folder() / "player_0.dat"), kept.at("player_0.dat")) << "the other player's file";
    EXPECT_EQ(qeltest::ReadRaw(Folder() / "player_0.dat.size"), kept.at("player_0.dat.size"));
    Players().GetCurrentPlayer()->SetMusicVolume(14.0f);
    EXPECT_TRUE(Players().SaveCurrent());
    EXPECT_FALSE(Players().HasUnsavedChanges());
    Frames(2);
    EXPECT_FALSE(DialogShown());

    // A new failure after a save that worked is told again.
    ASSERT_TRUE(damage.make(*this, Folder(), seam));
    EXPECT_FALSE(Players().SaveCurrent());
    Frames(2);
    EXPECT_TRUE(DialogShown());
    Answer(CConfirmWindow::kNoButton);
    damage.undo(Folder(), seam);
    EXPECT_TRUE(Players().SaveCurrent());

    // The next start finds the last save that worked and nothing a failed one left.
    NextStart();
    EXPECT_EQ(Players().GetCurrentPlayer()->GetName(), L"Bob");
    EXPECT_EQ(Players().GetCurrentPlayer()->GetMusicVolume(), 14.0f);
    EXPECT_EQ(qeltest::FilesIn(Folder()),
              (std::set<std::string>{"players.dat", "player_0.dat", "player_0.dat.size", "player_1.dat",
                                     "player_1.dat.size"}));
    EXPECT_EQ(qeltest::ReadRaw(Folder() / "player_0.dat"), kept.at("player_0.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, FailedSave,
    testing::Values(SaveCase{{"DiskFull", FillDisk, UndoMount, "save_failed_no_space"}, "mahjong"},
                    SaveCase{{"DiskFull", FillDisk, UndoMount, "save_failed_no_space"}, "nonograms"},
                    SaveCase{{"ReadOnly", MakeReadOnly, UndoMount, "save_failed_not_writable"}, "mahjong"},
                    SaveCase{{"ReadOnly", MakeReadOnly, UndoMount, "save_failed_not_writable"}, "nonograms"},
                    SaveCase{{"FullInTheFileLayer", FullThroughTheFileLayer, UndoMount, "save_failed_no_space"},
                             "mahjong"},
                    SaveCase{{"ReadOnlyInTheFileLayer", ReadOnlyThroughTheFileLayer, UndoMount,
                              "save_failed_not_writable"},
                             "nonograms"},
                    SaveCase{{"FolderForPlayersList", FolderForPlayersList, RemoveFolderForPlayersList,
                              "save_failed_in_the_way"},
                             "mahjong"},
                    SaveCase{{"FolderForPlayersList", FolderForPlayersList, RemoveFolderForPlayersList,
                              "save_failed_in_the_way"},
                             "nonograms"}),
    [](const testing::TestParamInfo<SaveCase>& info) {
        return qeltest::CaseName(info.index, std::string(info.param.damage.name) + "_" + info.param.game);
    });

// The window's close button while progress is unsaved asks first, as the title's Exit does; a second close while
// the question waits ends the game. With every save kept, the close ends it at once.
TEST_F(SaveTroubleTest, TheWindowsCloseWithProgressUnsavedAsksFirst)
{
    QEL::CResourcesMap map;
    QEL::CFileSystem real(map, [] { return std::wstring(); });
    qeltest::FaultyFileSystem seam(real);
    Players().SetFileSystem([&seam]() -> QEL::IFileSystem& { return seam; });
    ASSERT_TRUE(Players().AddPlayer(L"Ann"));
    OpenTitle();
    seam.full = true;
    Players().GetCurrentPlayer()->SetMusicVolume(12.0f);
    EXPECT_FALSE(Players().SaveCurrent());
    Frames(2);
    ASSERT_TRUE(DialogShown());
    Answer(CConfirmWindow::kNoButton);

    application.RequestClose();
    RunFor(kSettle);
    EXPECT_FALSE(application.IsQuit());
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(DialogText(CConfirmWindow::kTitleText), L"Leaving So Soon?");
    EXPECT_NE(DialogText(CConfirmWindow::kBodyText).find(L"could not be saved: the disk is full"), std::wstring::npos)
        << QEL::WideToUtf8(DialogText(CConfirmWindow::kBodyText));
    EXPECT_TRUE(Screenshot("close_with_progress_unsaved"));
    Answer(CConfirmWindow::kNoButton);
    EXPECT_FALSE(application.IsQuit());
    EXPECT_FALSE(DialogShown());

    application.RequestClose();
    RunFor(kSettle);
    ASSERT_TRUE(DialogShown());
    application.RequestClose();
    EXPECT_TRUE(application.IsQuit());
}

TEST_F(SaveTroubleTest, TheWindowsCloseWithEverySaveKeptEndsAtOnce)
{
    ASSERT_TRUE(Players().AddPlayer(L"Ann"));
    OpenTitle();
    application.RequestClose();
    EXPECT_TRUE(application.IsQuit());
    EXPECT_FALSE(DialogShown());
}

// ---- Damaged profile files at the next start ----

struct FileDamage
{
    const char* name;
    // Damages the file at the path; false when the damage cannot be made here.
    bool (*make)(const fs::path& path, qeltest::FaultyFileSystem& seam);
};

bool Missing(const fs::path& path, qeltest::FaultyFileSystem&) { return fs::remove(path); }
bool Empty(const fs::path& path, qeltest::FaultyFileSystem&)
{
    qeltest::WriteRaw(path, "");
    return true;
}
bool CutShort(const fs::path& path, qeltest::FaultyFileSystem&)
{
    const std::string bytes = qeltest::ReadRaw(path);
    qeltest::WriteRaw(path, bytes.substr(0, bytes.size() / 2));
    return true;
}
bool Junk(const fs::path& path, qeltest::FaultyFileSystem&)
{
    qeltest::WriteRaw(path, std::string(300, '\x9c'));
    return true;
}
bool FolderInItsPlace(const fs::path& path, qeltest::FaultyFileSystem&)
{
    fs::remove(path);
    return fs::create_directory(path);
}
bool ReadsFail(const fs::path& path, qeltest::FaultyFileSystem& seam)
{
    seam.unreadable = QEL::Utf8ToWide(path.string());
    return true;
}

struct DamageCase
{
    const char* file;
    FileDamage damage;
    // What the notices say: the title and a part of the text of each, in order.
    std::vector<std::pair<std::wstring, std::wstring>> notices;
    std::vector<std::wstring> names;
    // The player list opens after the notices to ask who plays.
    bool asksWhoPlays;
};

class DamagedAtStart : public SaveTroubleTest, public testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedAtStart, IsToldNamingThePlayerOrTheFileAndNothingElseIsTouched)
{
    QEL::CResourcesMap map;
    QEL::CFileSystem real(map, [] { return std::wstring(); });
    qeltest::FaultyFileSystem seam(real);
    Players().SetFileSystem([&seam]() -> QEL::IFileSystem& { return seam; });
    for (const wchar_t* name : {L"Ann", L"Bob", L"Cid"})
        ASSERT_TRUE(Players().AddPlayer(name));
    const auto before = FolderContents(Folder());
    const fs::path damaged = Folder() / GetParam().file;
    ASSERT_TRUE(GetParam().damage.make(damaged, seam));

    NextStart();
    OpenTitle();
    std::vector<std::pair<std::wstring, std::wstring>> told;
    for (int shown = 0; DialogShown() && shown < 5; ++shown)
    {
        told.emplace_back(DialogText(CConfirmWindow::kTitleText), DialogText(CConfirmWindow::kBodyText));
        if (shown == 0)
        {
            EXPECT_TRUE(Screenshot(std::string("profile_damage_") + GetParam().file + "_" + GetParam().damage.name));
        }
        Answer(CConfirmWindow::kOkButton);
    }
    ASSERT_EQ(told.size(), GetParam().notices.size());
    for (size_t notice = 0; notice < told.size(); ++notice)
    {
        EXPECT_EQ(told[notice].first, GetParam().notices[notice].first);
        EXPECT_NE(told[notice].second.find(GetParam().notices[notice].second), std::wstring::npos)
            << QEL::WideToUtf8(told[notice].second);
    }
    EXPECT_EQ(CPlayersWindow::GetInstance()->IsShown(), GetParam().asksWhoPlays);
    EXPECT_EQ(qeltest::Names(Players()), GetParam().names);

    // Every other file is as it was, byte for byte.
    seam.unreadable.clear();
    const std::string file = GetParam().file;
    // The damaged file and its partner (a player file and its side file) are the damaged profile's.
    const auto isDamagedProfiles = [&file](const std::string& name) {
        return name == file || name == file + ".size" || file == name + ".size";
    };
    for (const auto& [name, bytes] : before)
    {
        if (isDamagedProfiles(name))
            continue;
        EXPECT_EQ(qeltest::ReadRaw(Folder() / name), bytes) << name;
    }
    // A damaged profile was reset and saved whole: the start after shows nothing more of it.
    if (!GetParam().notices.empty() && GetParam().notices[0].first == L"Damaged Profile")
    {
        NextStart();
        OpenTitle();
        EXPECT_FALSE(DialogShown());
    }
}

const std::pair<std::wstring, std::wstring> kWhoPlays{L"Who Is Playing?", L"players.dat"};
const std::pair<std::wstring, std::wstring> kLostFile{L"Damaged Profile", L"player_1.dat"};
const std::pair<std::wstring, std::wstring> kBobReset{L"Damaged Profile", L"Bob"};
const std::pair<std::wstring, std::wstring> kUnreadable{L"Profile Not Readable", L"player_1.dat"};
const std::vector<std::wstring> kAll{L"Ann", L"Bob", L"Cid", L"-", L"-", L"-", L"-"};
const std::vector<std::wstring> kBobGone{L"Ann", L"-", L"Cid", L"-", L"-", L"-", L"-"};
const std::vector<std::wstring> kBobAsPlayer{L"Ann", L"Player", L"Cid", L"-", L"-", L"-", L"-"};

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedAtStart,
    testing::Values(DamageCase{"players.dat", {"Missing", Missing}, {kWhoPlays}, kAll, true},
                    DamageCase{"players.dat", {"Empty", Empty}, {kWhoPlays}, kAll, true},
                    DamageCase{"players.dat", {"CutShort", CutShort}, {kWhoPlays}, kAll, true},
                    DamageCase{"players.dat", {"Junk", Junk}, {kWhoPlays}, kAll, true},
                    DamageCase{"players.dat", {"Folder", FolderInItsPlace}, {kWhoPlays}, kAll, true},
                    DamageCase{"players.dat", {"ReadsFail", ReadsFail}, {kWhoPlays}, kAll, true},
                    DamageCase{"player_1.dat", {"Missing", Missing}, {{L"Profile Not Readable", L"player_1.dat"}},
                               kBobGone, false},
                    DamageCase{"player_1.dat", {"Empty", Empty}, {kLostFile}, kBobAsPlayer, false},
                    DamageCase{"player_1.dat", {"CutShort", CutShort}, {kBobReset}, kAll, false},
                    DamageCase{"player_1.dat", {"Junk", Junk}, {kLostFile}, kBobAsPlayer, false},
                    DamageCase{"player_1.dat", {"Folder", FolderInItsPlace}, {kUnreadable}, kBobGone, false},
                    DamageCase{"player_1.dat", {"ReadsFail", ReadsFail}, {kUnreadable}, kBobGone, false},
                    // The side file only guards against a cut: a whole profile beside a damaged one is kept.
                    DamageCase{"player_1.dat.size", {"Missing", Missing}, {}, kAll, false},
                    DamageCase{"player_1.dat.size", {"Junk", Junk}, {}, kAll, false},
                    DamageCase{"player_1.dat.size", {"Folder", FolderInItsPlace}, {kUnreadable}, kBobGone, false},
                    DamageCase{"player_1.dat.size", {"ReadsFail", ReadsFail}, {kUnreadable}, kBobGone, false}),
    [](const testing::TestParamInfo<DamageCase>& info) {
        std::string file = info.param.file;
        for (char& character : file)
            if (character == '.')
                character = '_';
        return qeltest::CaseName(info.index, file + "_" + info.param.damage.name);
    });
} // namespace
