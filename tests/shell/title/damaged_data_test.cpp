// The game's own files found damaged, over the headless program started from a damaged copy of its Resources
// folder: a font, a font's page, a sound and a screen, each missing, empty, cut short, junk or a folder in its
// place, in both games. Each row checks what the player is told (one notice naming the file), what the game does
// then (goes on with a stand-in, or closes cleanly), and that a whole folder tells nothing.
#include "support/ShellScreen.h"
#include "support/TestNames.h"

#include "CFontManager.h"
#include "CResourceManager.h"
#include "IResource.h"
#include "CScenesManager.h"
#include "CTextWidget.h"
#include "EngineUtils.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/windows/CConfirmWindow.h"

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;
using QEL::veltrum::managers::CScenesManager;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CTextWidget;

constexpr double kSettle = 0.6;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const fs::path& path, const std::string& bytes)
{
    fs::remove_all(path);
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Damage
{
    const char* name;
    void (*make)(const fs::path& path);
};
const Damage kMissing{"Missing", [](const fs::path& path) { fs::remove(path); }};
const Damage kEmpty{"Empty", [](const fs::path& path) { WriteAll(path, ""); }};
const Damage kCutShort{"CutShort", [](const fs::path& path) {
                           const std::string bytes = ReadAll(path);
                           WriteAll(path, bytes.substr(0, bytes.size() / 2));
                       }};
const Damage kJunk{"Junk", [](const fs::path& path) { WriteAll(path, std::string(300, '\x9c')); }};
const Damage kFolder{"Folder", [](const fs::path& path) {
                         fs::remove(path);
                         fs::create_directory(path);
                     }};

enum class Then
{
    GoesOn,
    Closes,
};

struct DataCase
{
    const char* file;
    Damage damage;
    const char* game;
    Then then;
};

std::string Flat(std::string text)
{
    for (char& character : text)
        if (character == '.' || character == '/')
            character = '_';
    return text;
}

void PrintTo(const DataCase& damage, std::ostream* out)
{
    *out << damage.file << " " << damage.damage.name << " " << damage.game;
}

// The Resources folder the program found, copied whole (its links followed) and damaged, for the engine to load.
fs::path DamagedCopy(const std::string& resources, const DataCase& damage)
{
    const fs::path copy = fs::current_path() / "damaged_resources";
    fs::remove_all(copy);
    fs::copy(resources, copy, fs::copy_options::recursive);
    damage.damage.make(copy / damage.file);
    return copy;
}

class DamagedData : public qeltest::ShellScreenTest, public testing::WithParamInterface<DataCase>
{
  protected:
    DamagedData()
        : ShellScreenTest(BeforeEngineLoad{[](QEL::CGameApplication& application) {
              const fs::path copy = DamagedCopy(application.GetSystemInfo().GetResourcesPathUtf8(), GetParam());
              application.GetSystemInfo().SetResourcesPath(QEL::Utf8ToWide(copy.string() + "/"));
          }})
    {
    }
    static CConfirmWindow* Dialog() { return CConfirmWindow::GetInstance(); }
    static bool DialogShown() { return Dialog()->IsShown() && Dialog()->GetParent(); }
    static std::wstring DialogText(int tag)
    {
        auto* text = dynamic_cast<CTextWidget*>(Dialog()->GetChildByTag(tag, true));
        return text ? text->GetText() : L"";
    }
    void OpenTitle()
    {
        UseGame(GetParam().game);
        MakeCurrentPlayer(L"Ann");
        CScenesManager::GetInstance().SwitchScene("title");
        Frames();
        RunFor(kSettle);
    }
};

TEST_P(DamagedData, IsToldNamingTheFileThenTheGameGoesOnWithAStandInOrCloses)
{
    OpenTitle();
    ASSERT_TRUE(DialogShown()) << "nothing told of " << GetParam().file;
    EXPECT_EQ(DialogText(CConfirmWindow::kTitleText), L"Game Files Damaged");
    const std::wstring text = DialogText(CConfirmWindow::kBodyText);
    EXPECT_NE(text.find(QEL::Utf8ToWide(GetParam().file)), std::wstring::npos) << QEL::WideToUtf8(text);
    EXPECT_TRUE(Screenshot("damaged_data_" + Flat(GetParam().file) + "_" + GetParam().damage.name + "_" +
                           GetParam().game));
    ClickWidget(Dialog()->GetChildByTag(CConfirmWindow::kOkButton, true));
    RunFor(kSettle);
    EXPECT_FALSE(DialogShown()) << "told once";
    EXPECT_EQ(application.IsQuit(), GetParam().then == Then::Closes);
    // Every font still draws: the damaged one with the glyphs and page of another shipped font.
    for (const auto& [name, font] : application.GetFontManager().GetFonts())
    {
        EXPECT_GT(font.GetCharsCount(), 0) << name;
        EXPECT_NE(font.GetTexturePath(), GetParam().file) << name;
    }
}

std::vector<DataCase> Cases()
{
    std::vector<DataCase> cases;
    for (const char* game : {"mahjong", "nonograms"})
    {
        for (const Damage& damage : {kMissing, kEmpty, kCutShort, kJunk, kFolder})
        {
            cases.push_back({"fonts/body.xml", damage, game, Then::GoesOn});
            cases.push_back({"xml/screens/title/title.xml", damage, game, Then::Closes});
        }
        // A sound or a page cut short may still decode in part: their cuts are the decoders' own tables' rows.
        for (const Damage& damage : {kMissing, kJunk, kFolder})
        {
            cases.push_back({"fonts/body.png", damage, game, Then::GoesOn});
            cases.push_back({"sounds/button_click.ogg", damage, game, Then::GoesOn});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedData, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<DataCase>& info) {
                             return qeltest::CaseName(info.index, Flat(info.param.file) + "_" +
                                                                      info.param.damage.name + "_" + info.param.game);
                         });

// A whole folder tells nothing, in either game.
class WholeData : public qeltest::ShellScreenTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(WholeData, TellsNothing)
{
    UseGame(GetParam());
    MakeCurrentPlayer(L"Ann");
    CScenesManager::GetInstance().SwitchScene("title");
    Frames();
    RunFor(kSettle);
    EXPECT_FALSE(CConfirmWindow::GetInstance()->IsShown());
    EXPECT_FALSE(application.IsQuit());
}

INSTANTIATE_TEST_SUITE_P(Games, WholeData, testing::Values("mahjong", "nonograms"));

// A file found damaged once the start's notices are told (a sound, a picture or a screen first loaded in play) is
// told when found, over whatever shows; a screen's notice closes the game.
struct LaterCase
{
    const char* file;
    Then then;
};

void PrintTo(const LaterCase& later, std::ostream* out) { *out << later.file; }

class DamagedLater : public qeltest::ShellScreenTest, public testing::WithParamInterface<LaterCase>
{
};

TEST_P(DamagedLater, IsToldWhenFound)
{
    MakeCurrentPlayer(L"Ann");
    CScenesManager::GetInstance().SwitchScene("title");
    Frames();
    RunFor(kSettle);
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    ASSERT_FALSE(dialog->IsShown());
    QEL::IResource* resource = application.GetResourceManager().GetResource(GetParam().file);
    if (resource)
        resource->Release();
    Frames(2);
    ASSERT_TRUE(dialog->IsShown() && dialog->GetParent());
    auto* body = dynamic_cast<CTextWidget*>(dialog->GetChildByTag(CConfirmWindow::kBodyText, true));
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body->GetText().find(QEL::Utf8ToWide(GetParam().file)), std::wstring::npos);
    // It takes the click once it has popped in: input waits while a window animates.
    RunFor(kSettle);
    ClickWidget(dialog->GetChildByTag(CConfirmWindow::kOkButton, true));
    RunFor(kSettle);
    EXPECT_EQ(application.IsQuit(), GetParam().then == Then::Closes);
    // Told once: the same file asked for again tells nothing more.
    if (GetParam().then == Then::GoesOn)
    {
        application.GetResourceManager().ReleaseUnused();
        resource = application.GetResourceManager().GetResource(GetParam().file);
        if (resource)
            resource->Release();
        Frames(2);
        EXPECT_FALSE(dialog->IsShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedLater,
                         testing::Values(LaterCase{"sounds/not_there.ogg", Then::GoesOn},
                                         LaterCase{"images/not_there.png", Then::GoesOn},
                                         LaterCase{"xml/screens/not_there.xml", Then::Closes}),
                         [](const testing::TestParamInfo<LaterCase>& info) {
                             return qeltest::CaseName(info.index, Flat(info.param.file));
                         });

// The message box's own screen damaged: the desktop's box says so (none answers headless) and the game closes.
class DamagedDialog : public DamagedData
{
};

TEST_P(DamagedDialog, ClosesTheGameWithTheDesktopsBox)
{
    OpenTitle();
    EXPECT_TRUE(application.IsQuit());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedDialog,
                         testing::Values(DataCase{"xml/screens/common/dialog.xml", kJunk, "mahjong", Then::Closes},
                                         DataCase{"xml/screens/common/dialog.xml", kMissing, "nonograms",
                                                  Then::Closes}),
                         [](const testing::TestParamInfo<DataCase>& info) {
                             return qeltest::CaseName(info.index,
                                                      std::string(info.param.damage.name) + "_" + info.param.game);
                         });
} // namespace
