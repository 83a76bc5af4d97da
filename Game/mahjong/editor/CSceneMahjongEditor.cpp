/*
 * Ties the level editor's grid, tool panel and two pickers together: the children report through
 * hooks and actions, and the scene passes each report on to whichever child it concerns. Test
 * play, dry run and the tester window each start with a layout check and a save, because what
 * follows works from the level's written file. Questions go through one shared confirm dialog
 * whose answers arrive as callbacks. A test play asked for there is only noted in two flags, and
 * the next update swaps the scene.
 */
#include "CSceneMahjongEditor.h"

#include "CChooseMarkWindow.h"
#include "CChooseTileWindow.h"
#include "CEditorGrid.h"
#include "CEditorPanel.h"
#include "CTestLevelWindow.h"

#include "mahjong/CSceneMahjong.h"
#include "mahjong/MahjongLevelFile.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/ShellWindows.h"

#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CResourceManager.h"
#include "CScenesManager.h"
#include "CWidgetPool.h"
#include "EngineUtils.h"

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::ReturnCodes;

// Points at the editor whose Init ran last and owns nothing.
CSceneMahjongEditor* g_SceneMahjongEditor = nullptr;

namespace
{
constexpr const wchar_t* kErrorTitle = L"Error!";
constexpr const wchar_t* kWarningTitle = L"Warning!";
// Modes handed to the confirm dialog's Setup: the plain message uses the first with two empty
// callbacks, the questions use the second.
constexpr int kOneButton = 0;
constexpr int kYesNo = 1;
constexpr const char* kBackdrop = "images/backgrounds/shell.jpg";
} // namespace

CBaseWidget* CSceneMahjongEditor::Create()
{
    // Init builds the children before the pool gets the scene, so the pool does not hold a
    // half-built editor.
    auto* scene = new CSceneMahjongEditor();
    scene->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(scene);
    return scene;
}

CSceneMahjongEditor* CSceneMahjongEditor::Open(int pack, int level)
{
    // The cast holds because Create makes exactly this type. The editor becomes the current scene
    // first and takes its level afterwards, the same order as in StartTestPlay.
    auto* editor = static_cast<CSceneMahjongEditor*>(Create());
    QEL::veltrum::managers::CScenesManager::GetInstance().SetScene(editor);
    editor->LoadLevel(pack, level);
    if (g_GameApplication)
        g_GameApplication->Trace("Level editor on pack " + std::to_string(pack) + " level " + std::to_string(level) +
                                 ": " + std::to_string(editor->GetGrid()->GetTileCount()) + " tiles");
    return editor;
}

CSceneMahjongEditor::~CSceneMahjongEditor()
{
    // A newer editor may already have taken the pointer in its own Init before this one is
    // destroyed; clearing it without the comparison would lose the living editor.
    if (g_SceneMahjongEditor == this)
        g_SceneMahjongEditor = nullptr;
}

void CSceneMahjongEditor::Init()
{
    g_SceneMahjongEditor = this;
    // Dropping the old children and both flags lets Init run again without doubling the widgets or
    // starting a test play left over from before.
    RemoveAllChildren();
    m_TestPlayRequested = m_RelaxedTest = false;
    auto* backdrop = QEL::veltrum::ui::CImageWidget::Create();
    backdrop->SetTexture(kBackdrop);
    AddChild(backdrop);
    m_Panel = CEditorPanel::Create();
    m_Panel->SetCatchTouch(true);
    AddChild(m_Panel);
    m_Grid = CEditorGrid::Create();
    m_Grid->SetPosition(QEL::Vector(kGridX, 0.0f, 0.0f));
    m_Grid->SetCatchTouch(true);
    m_Grid->SetCatchKeyboard(true);
    AddChild(m_Grid);
    m_TileChooser = CChooseTileWindow::Create();
    AddChild(m_TileChooser);
    m_MarkChooser = CChooseMarkWindow::Create();
    AddChild(m_MarkChooser);
    // The panel must exist by now, and the actions reach the grid and the pickers through the
    // members when they are called, so all four are made first.
    WirePanel();
    // The hooks hold a bare this and could be called after the scene is gone. The weak token
    // expires with the scene, which turns such a late call into nothing.
    const std::weak_ptr<const void> life = GetLifeToken();
    // The grid's counters show on the panel; the grid itself knows no panel.
    m_Grid->SetCounterHook([this, life](GridCounter counter, int value) {
        if (!life.expired())
            ShowGridCounter(counter, value);
    });
    // Both pickers share this pair of hooks, so a choice made in either runs through the same two
    // setters as the letter keys and changes the cursor and the preview together.
    const EditorCursorHooks hooks{[this, life](int type) {
                                      if (!life.expired())
                                          SetCursorType(type);
                                  },
                                  [this, life](int suit) {
                                      if (!life.expired())
                                          SetCursorSuit(suit);
                                  }};
    m_TileChooser->SetCursorHooks(hooks);
    m_MarkChooser->SetCursorHooks(hooks);
    // Called by hand once so that the scene has the screen's size from the start.
    OnRenderChange(RenderChangeType_AfterReset);
}

void CSceneMahjongEditor::WirePanel()
{
    // Unlike the grid's hooks, these lambdas carry no check of their own; the life token goes to
    // the panel beside them instead.
    EditorPanelActions actions;
    actions.showTilePicker = [this] { m_TileChooser->Show(); };
    actions.showMarkPicker = [this] { m_MarkChooser->Show(); };
    actions.confirmClear = [this] { ConfirmClear(); };
    actions.showMessage = [this](const std::wstring& text) { ShowMessage(text); };
    actions.saveLevel = [this](int pack, int level, int distance, int minSteps, int maxSteps) {
        SavePanelLevel(pack, level, distance, minSteps, maxSteps);
    };
    actions.loadLevel = [this](int pack, int level, bool gridHoldsTiles) { LoadPanelLevel(pack, level, gridHoldsTiles); };
    m_Panel->SetActions(std::move(actions), GetLifeToken());
}

void CSceneMahjongEditor::ShowGridCounter(GridCounter counter, int value)
{
    // There is no default case: a counter added to GridCounter changes nothing on the panel until
    // it gets a case and a tag here.
    switch (counter)
    {
    case GridCounter::VisibleFloors:
        m_Panel->ShowCounter(CEditorPanel::kVisibleFloorsTag, value);
        return;
    case GridCounter::Floors:
        m_Panel->ShowCounter(CEditorPanel::kFloorCountTag, value);
        return;
    case GridCounter::Tiles:
        m_Panel->ShowCounter(CEditorPanel::kTileCountTag, value);
        return;
    case GridCounter::GoldTiles:
        m_Panel->ShowCounter(CEditorPanel::kGoldCountTag, value);
        return;
    }
}

void CSceneMahjongEditor::LoadLevel(int pack, int level)
{
    const std::optional<EditorLevelNumbers> numbers = m_Grid->LoadLevel(pack, level);
    // The grid has already been loaded when this is tested. With a pack or level of -1 the tiles
    // are in place but the panel's fields keep their old numbers, and a load that gave no numbers
    // leaves the fields alone too.
    if (!numbers || pack == -1 || level == -1)
        return;
    m_Panel->SetPackAndLevel(pack, level);
    m_Panel->SetDistance(numbers->distance);
    m_Panel->SetStepTargets(numbers->minSteps, numbers->maxSteps);
}

void CSceneMahjongEditor::OnRenderChange(RenderChangeType change)
{
    // The size is set before the base class handles the change, so the base works with the new
    // one.
    if (g_GameApplication)
        SetSize(g_GameApplication->GetSystemInfo().GetScreenSize());
    CBaseWidget::OnRenderChange(change);
}

void CSceneMahjongEditor::SetCursorType(int type)
{
    // The casts give the braced list one element type. Either pointer may be null and is then
    // skipped.
    for (CBaseTile* tile : {static_cast<CBaseTile*>(m_Grid->GetCursor()), static_cast<CBaseTile*>(m_Panel->GetPreviewTile())})
        if (tile)
            tile->SetType(type, false);
}

void CSceneMahjongEditor::SetCursorSuit(int suit)
{
    for (CBaseTile* tile : {static_cast<CBaseTile*>(m_Grid->GetCursor()), static_cast<CBaseTile*>(m_Panel->GetPreviewTile())})
        if (tile)
        {
            tile->SetSuit(suit);
            // The bone follows the face: a mark takes the plain bone.
            tile->SetType(tile->GetType(), false);
        }
}

void CSceneMahjongEditor::Ask(const std::wstring& title, const std::wstring& text, int mode,
                              std::function<void()> accept, std::function<void()> decline)
{
    // There is one dialog for all questions, so a new question replaces the texts and callbacks of
    // the one before. It is shown last, once it is fully set up.
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    AddChild(dialog);
    dialog->SetTexts(title, text);
    dialog->Setup(mode, std::move(accept), std::move(decline));
    dialog->Show();
}

void CSceneMahjongEditor::ShowMessage(const std::wstring& text) { Ask(kErrorTitle, text, kOneButton, {}, {}); }

void CSceneMahjongEditor::ConfirmOverwrite(int pack, int level)
{
    // The parameters only fill the text of the question; a yes saves under the numbers that the
    // panel's fields hold at that moment.
    Ask(kErrorTitle,
        L"Level " + std::to_wstring(level) + L" in pack " + std::to_wstring(pack) + L" already exist. Rewrite it ?",
        kYesNo, [this] { SaveFromPanel(); }, {});
}

void CSceneMahjongEditor::ConfirmClear()
{
    Ask(kWarningTitle, L"Are you sure to want clear grid?", kYesNo, [this] { m_Grid->Clear(); }, {});
}

void CSceneMahjongEditor::ConfirmLoad()
{
    // Like the overwrite question, this reads the pack and level from the panel when yes is
    // chosen, not when the question is put.
    Ask(kWarningTitle, L"Current progress will be lost!", kYesNo,
        [this] { LoadLevel(m_Panel->GetPack(), m_Panel->GetLevel()); }, {});
}

void CSceneMahjongEditor::AskRelaxedTest()
{
    // Both answers ask for a play and differ only in the mode. Starting it here would replace the
    // scene that is the dialog's parent while the dialog's callback is still running, so the flags
    // leave that to Update.
    Ask(L"Choose!", L"Do you want play with relax mode?", kYesNo,
        [this] {
            m_RelaxedTest = true;
            m_TestPlayRequested = true;
        },
        [this] {
            m_RelaxedTest = false;
            m_TestPlayRequested = true;
        });
}

bool CSceneMahjongEditor::ValidateLayout()
{
    // The checks run in order and only the first failure is shown. With 12 tiles, 3 of them gold,
    // neither count is zero and 12 is even, but 3 is odd, so the odd gold message appears and the
    // pairs are not looked at.
    const int tiles = m_Grid->CountRealTiles(false), gold = m_Grid->CountRealTiles(true);
    const wchar_t* failure = nullptr;
    if (tiles == 0)
        failure = kNoTiles;
    else if (gold == 0)
        failure = kNoGoldTiles;
    else if (tiles % 2 != 0)
        failure = kOddTiles;
    else if (gold % 2 != 0)
        failure = kOddGoldTiles;
    else if (m_Grid->HasUnpairedTiles())
        failure = kUnpairedTiles;
    if (failure)
        ShowMessage(failure);
    return !failure;
}

bool CSceneMahjongEditor::Save(int pack, int level, int distance, int minSteps, int maxSteps)
{
    if (m_Grid->SaveLevel(pack, level, distance, minSteps, maxSteps))
        return true;
    ShowMessage(L"Can't write level file " + QEL::Utf8ToWide(CEditorGrid::LevelFilePath(pack, level)));
    return false;
}

bool CSceneMahjongEditor::SaveFromPanel()
{
    // No question is asked about an existing file on this path, so F3, F5 and F6 write over the
    // level named in the panel's fields directly.
    return Save(m_Panel->GetPack(), m_Panel->GetLevel(), m_Panel->GetDistance(), m_Panel->GetMinSteps(),
                m_Panel->GetMaxSteps());
}

void CSceneMahjongEditor::SaveChecked(int pack, int level, int distance, int minSteps, int maxSteps)
{
    // Without an application there is no file system to ask, and the level goes straight to the
    // save.
    if (g_GameApplication && g_GameApplication->GetFileSystem().IsFileExists(MahjongLevelPath(pack, level)))
        ConfirmOverwrite(pack, level);
    else
        Save(pack, level, distance, minSteps, maxSteps);
}

void CSceneMahjongEditor::SavePanelLevel(int pack, int level, int distance, int minSteps, int maxSteps)
{
    // These checks are looser than ValidateLayout: a gold count of 0 is even and passes, so a
    // layout without gold can be stored as work in progress although F3 refuses to play it.
    if (m_Grid->HasUnpairedTiles())
        ShowMessage(kUnpairedTiles);
    else if (m_Grid->CountRealTiles(false) % 2 != 0)
        ShowMessage(kOddTiles);
    else if (m_Grid->CountRealTiles(true) % 2 != 0)
        ShowMessage(kOddGoldTiles);
    else
        SaveChecked(pack, level, distance, minSteps, maxSteps);
}

void CSceneMahjongEditor::LoadPanelLevel(int pack, int level, bool gridHoldsTiles)
{
    if (gridHoldsTiles)
        ConfirmLoad();
    else
        LoadLevel(pack, level);
}

void CSceneMahjongEditor::DryRun()
{
    // The deal builder deals the saved layout and reports on the console; the scene itself is never shown.
    auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
    // This has to precede LoadLevel, since it settles which copy of the level that call reads.
    scene->SetReadsWrittenLevels(true);
    scene->LoadLevel(m_Panel->GetPack(), m_Panel->GetLevel(), false);
    // Set before Destroy so that it is in place when the scene goes. Unused resources are released
    // from there because the scene may still hold its own until then. The callback captures
    // nothing and so does not depend on the editor.
    scene->SetDestroyCallback([] {
        if (g_GameApplication)
            g_GameApplication->GetResourceManager().ReleaseUnused();
    });
    scene->Destroy();
}

void CSceneMahjongEditor::StartTestPlay()
{
    // The panel and the flag are read into locals first, because SetScene puts the new scene in
    // the editor's place; after that call no member of this object is touched.
    const int pack = m_Panel->GetPack(), level = m_Panel->GetLevel();
    const bool relaxed = m_RelaxedTest;
    auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
    QEL::veltrum::managers::CScenesManager::GetInstance().SetScene(scene);
    scene->SetReadsWrittenLevels(true);
    scene->LoadLevel(pack, level, relaxed);
    if (g_GameApplication)
        g_GameApplication->Trace(std::string("Editor test play") + (relaxed ? " (relaxed)" : "") + " of " +
                                 MahjongLevelPath(pack, level) + ": " + std::to_string(scene->GetTiles().size()) +
                                 " tiles");
}

void CSceneMahjongEditor::ShowTestWindow(int pack, int level)
{
    CTestLevelWindow* window = CTestLevelWindow::GetInstance();
    // The window is a single shared one and may still hang under another parent, so it is moved
    // only when this scene is not its parent already.
    if (window->GetParent() != this)
    {
        DetachFromParent(window);
        AddChild(window);
    }
    window->SetLevel(pack, level);
    window->BringToFront();
    window->Show();
    if (g_GameApplication)
        g_GameApplication->Trace("Level tester window on " + MahjongLevelPath(pack, level));
}

ReturnCodes CSceneMahjongEditor::OnKeyUp(int key)
{
    // The children get the key first, so a letter that one of them has used does not also change
    // the cursor's tile.
    const ReturnCodes children = CBaseWidget::OnKeyUp(key);
    if (children > QEL::veltrum::ui::ReturnCodes_Skipped)
        return children;
    switch (key)
    {
    case kKeyG:
        SetCursorType(CBaseTile::kGoldType);
        return children;
    case kKeyB:
        SetCursorType(2);
        return children;
    case kKeyN:
        SetCursorType(1);
        return children;
    case kKeyC:
        SetCursorSuit(0);
        return children;
    case kKeyF3:
        // The order of the two calls matters here and for F5 and F6: a layout that fails the check
        // is not written, and a failed write starts nothing, so an older file is not tested by
        // mistake.
        if (ValidateLayout() && SaveFromPanel())
            AskRelaxedTest();
        return QEL::veltrum::ui::ReturnCodes_Handled;
    case kKeyF5:
        if (ValidateLayout() && SaveFromPanel())
            DryRun();
        return QEL::veltrum::ui::ReturnCodes_Handled;
    case kKeyF6:
        if (ValidateLayout() && SaveFromPanel())
            ShowTestWindow(m_Panel->GetPack(), m_Panel->GetLevel());
        return QEL::veltrum::ui::ReturnCodes_Handled;
    default:
        return children;
    }
}

ReturnCodes CSceneMahjongEditor::Update(float dt)
{
    const ReturnCodes children = CBaseWidget::Update(dt);
    // Returning here leaves a requested test play pending; the flag stays set for a later update.
    if (children > QEL::veltrum::ui::ReturnCodes_Skipped)
        return children;
    if (m_TestPlayRequested)
    {
        // Cleared before the call because StartTestPlay replaces this scene. What follows returns
        // a local and reads no member.
        m_TestPlayRequested = false;
        StartTestPlay();
    }
    return children;
}
