/*
 * Works the level editor as a user would: grid cells are turned into window pixels, and clicks,
 * keys and typed text are sent through the game's input hooks. OpenEditor has to come first,
 * because the grid, the panel and the dialog checks all refer to the current editor scene. Put is
 * the exception that bypasses input and places a tile on the grid directly. Levels can be kept in
 * a pack folder of the process's own, which goes away with the test object.
 */
#include "EditorScreen.h"

#include "mahjong/MahjongLevelFile.h"
#include "shell/GameHooks.h"
#include "shell/windows/CConfirmWindow.h"

#include "CInputTextWidget.h"
#include "CScenesManager.h"
#include "CTextWidget.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cwctype>
#include <sstream>

namespace qeltest
{
namespace
{
// The grid's top-left corner in the 1366 x 768 window: the grid is 800 x 700, centred 40 units right of the middle.
constexpr float kGridLeft = 683.0f + 40.0f - 400.0f;
// The corner comes out at pixel (323, 34). Every cell position is counted from it, so it must
// follow any change to the grid's size or place.
constexpr float kGridTop = 384.0f - 350.0f;
} // namespace

EditorScreenTest::EditorScreenTest() = default;

EditorScreenTest::~EditorScreenTest()
{
    // The name is set only by OwnPack, so a test that never asked for a folder removes nothing.
    // The error code keeps a failed removal from throwing out of the destructor.
    if (!m_OwnFolder.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_OwnFolder, ignored);
    }
}

CSceneMahjongEditor* EditorScreenTest::OpenEditor()
{
    auto* editor = static_cast<CSceneMahjongEditor*>(CSceneMahjongEditor::Create());
    if (g_MainScenesManager)
        g_MainScenesManager->SetScene(editor);
    Frames();
    return editor;
}

CEditorGrid* EditorScreenTest::Grid() const { return g_SceneMahjongEditor ? g_SceneMahjongEditor->GetGrid() : nullptr; }

CEditorPanel* EditorScreenTest::Panel() const
{
    return g_SceneMahjongEditor ? g_SceneMahjongEditor->GetPanel() : nullptr;
}

// Cell (0, 0) lies one cell width and one cell height in from the grid's corner, and cell (2, 0)
// three widths in.
QEL::Vector EditorScreenTest::PixelOfCell(int column, int row)
{
    return QEL::Vector(kGridLeft + kEditorCellWidth * float(column + 1), kGridTop + kEditorCellHeight * float(row + 1), 0.0f);
}

void EditorScreenTest::PointAt(int column, int row)
{
    const QEL::Vector pixel = PixelOfCell(column, row);
    MoveTo(pixel.x, pixel.y);
}

void EditorScreenTest::ClickCell(int column, int row)
{
    PointAt(column, row);
    Press();
    Release();
}

void EditorScreenTest::RightPress() { OnGameMouseDown(kRightButton); }

void EditorScreenTest::RightRelease() { OnGameMouseUp(kRightButton); }

// Sets the key's held state as well as sending the event, so code that asks whether shift is down
// and code that reacts to the press both see it.
void EditorScreenTest::HoldShift()
{
    application.GetInputManager().SetKeyDown(CEditorGrid::kKeyShift, true);
    OnGameKeyDown(CEditorGrid::kKeyShift);
}

void EditorScreenTest::ReleaseShift()
{
    application.GetInputManager().SetKeyDown(CEditorGrid::kKeyShift, false);
    OnGameKeyUp(CEditorGrid::kKeyShift);
}

// Sends the two events only; the input manager's held state is left as it was.
void EditorScreenTest::PressKey(int virtualKey)
{
    OnGameKeyDown(virtualKey);
    OnGameKeyUp(virtualKey);
}

CEditorTile* EditorScreenTest::Put(int column, int row, int floor, int suit, int type)
{
    CEditorTile* tile = Grid()->PlaceTile(TileCell{column, row, floor}, type, suit, false);
    // Placing the tile directly does not go through the mouse handling, so the marks are brought
    // up to date here.
    Grid()->RefreshMarks();
    return tile;
}

void EditorScreenTest::TypeInto(int fieldTag, const std::wstring& text)
{
    QEL::veltrum::ui::CInputTextWidget* field = Panel()->GetField(fieldTag);
    ASSERT_NE(field, nullptr);
    // The click gives the field the focus; without it the keys would not reach it.
    ClickWidget(field);
    for (wchar_t character : text)
        Key(int(std::towupper(character)), character);
}

bool EditorScreenTest::IsDialogShown() const
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    // The confirm window is one shared object, so being shown is not enough: it must hang under
    // the current editor. The last test rules out a match of two null pointers.
    return dialog->IsShown() && dialog->GetParent() == g_SceneMahjongEditor && g_SceneMahjongEditor;
}

std::wstring EditorScreenTest::DialogTitle() const
{
    auto* text = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(
        CConfirmWindow::GetInstance()->GetChildByTag(CConfirmWindow::kTitleText, true));
    return text ? text->GetText() : std::wstring();
}

std::wstring EditorScreenTest::DialogText() const
{
    auto* text = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(
        CConfirmWindow::GetInstance()->GetChildByTag(CConfirmWindow::kBodyText, true));
    return text ? text->GetText() : std::wstring();
}

void EditorScreenTest::AnswerDialog(bool yes)
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    // In mode 0 the dialog is answered with its OK button and the argument has no effect.
    const int button = dialog->GetMode() == 0 ? CConfirmWindow::kOkButton
                                              : (yes ? CConfirmWindow::kYesButton : CConfirmWindow::kNoButton);
    RunFor(0.3);
    ClickWidget(dialog->GetChildByTag(button, true));
    RunFor(0.3);
}

// The number lies between 100 and 9099: process 12345 gets 100 + 3345 = 3445. The call also
// creates the folder and marks it for removal by the destructor.
int EditorScreenTest::OwnPack()
{
    // A number of this process's own, so that tests running side by side never share a folder.
    const int pack = 100 + int(getpid() % 9000);
    m_OwnFolder = application.GetSystemInfo().GetResourcesPathUtf8() + "xml/levels/" + std::to_string(pack);
    std::filesystem::create_directories(m_OwnFolder);
    return pack;
}

std::string EditorScreenTest::LevelFile(int pack, int level) const
{
    return CEditorGrid::LevelFilePath(pack, level);
}

std::string EditorScreenTest::ReadFile(const std::string& path) const
{
    // Binary mode keeps line endings as they are on disk; a file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace qeltest
