#pragma once
// The level editor, reached with F3 from a mahjong level under the developer switch: the grid, the tool panel
// and the two pickers. It saves the layout into the resources folder (checked, asking before it overwrites),
// loads and clears it, plays it (F3, normal or relaxed), dry-runs its deal (F5) and has the automatic
// tester play it (F6). Its texts are fixed English.

#include "CEditorGrid.h"
#include "EditorPanelActions.h"

#include "CBaseWidget.h"

#include <functional>
#include <string>

class CChooseMarkWindow;
class CChooseTileWindow;
class CEditorPanel;
class CSceneMahjongEditor;

// The editor scene while it lives; the grid, the panel and the pickers are handed what they act on instead.
extern CSceneMahjongEditor* g_SceneMahjongEditor;

class CSceneMahjongEditor : public QEL::veltrum::ui::CBaseWidget
{
  public:
    static constexpr float kGridX = 40.0f;
    static constexpr int kKeyG = 71;
    static constexpr int kKeyB = 66;
    static constexpr int kKeyN = 78;
    static constexpr int kKeyC = 67;
    static constexpr int kKeyF3 = 114;
    static constexpr int kKeyF5 = 116;
    static constexpr int kKeyF6 = 117;

    static constexpr const wchar_t* kNoPackOrLevel = kEditorNoPackOrLevel;
    static constexpr const wchar_t* kNoTiles = L"No tiles on grid.";
    static constexpr const wchar_t* kNoGoldTiles = L"No gold tiles on grid.";
    static constexpr const wchar_t* kUnpairedTiles = L"Some tiles haven't pair!";
    static constexpr const wchar_t* kOddTiles = L"Tiles count must be multiply 2!";
    static constexpr const wchar_t* kOddGoldTiles = L"Gold tiles count must be multiply 2!";

    static QEL::veltrum::ui::CBaseWidget* Create();
    // A new editor made the current scene, holding that level.
    static CSceneMahjongEditor* Open(int pack, int level);

    ~CSceneMahjongEditor() override;

    void Init() override;
    void OnRenderChange(RenderChangeType change) override;
    QEL::veltrum::ui::ReturnCodes OnKeyUp(int key) override;
    QEL::veltrum::ui::ReturnCodes Update(float dt) override;

    // The next tile's type (3 gold) or face, on the grid's cursor and the panel's preview alike.
    void SetCursorType(int type);
    void SetCursorSuit(int suit);

    // The first reason the layout cannot be played, as its message; true when there is none.
    bool ValidateLayout();
    // Saves, asking first when the level's file exists.
    void SaveChecked(int pack, int level, int distance, int minSteps, int maxSteps);
    void ConfirmOverwrite(int pack, int level);
    void ConfirmClear();
    void ConfirmLoad();
    void AskRelaxedTest();
    // The "Error!" dialog with one button.
    void ShowMessage(const std::wstring& text);
    // The panel's Save: the level saved once every tile of the grid pairs up, asking first when its file exists.
    void SavePanelLevel(int pack, int level, int distance, int minSteps, int maxSteps);
    // The panel's Load: asks first when the grid holds tiles.
    void LoadPanelLevel(int pack, int level, bool gridHoldsTiles);
    // The level's tiles into the grid; with pack and level both given, its numbers into the panel's fields.
    void LoadLevel(int pack, int level);
    // A new mahjong scene in the editor's place, playing the panel's level.
    void StartTestPlay();
    // The automatic tester's window over the editor, on that level.
    void ShowTestWindow(int pack, int level);

    CEditorGrid* GetGrid() const { return m_Grid; }
    CEditorPanel* GetPanel() const { return m_Panel; }
    CChooseTileWindow* GetTileChooser() const { return m_TileChooser; }
    CChooseMarkWindow* GetMarkChooser() const { return m_MarkChooser; }
    bool IsTestPlayRequested() const { return m_TestPlayRequested; }
    bool IsRelaxedTest() const { return m_RelaxedTest; }

  private:
    void WirePanel();
    void ShowGridCounter(GridCounter counter, int value);
    // The panel's level saved as it stands; false, with the dialog, when it cannot be written.
    bool SaveFromPanel();
    // The grid's save; a file that cannot be written is told in the dialog.
    bool Save(int pack, int level, int distance, int minSteps, int maxSteps);
    void DryRun();
    void Ask(const std::wstring& title, const std::wstring& text, int mode, std::function<void()> accept,
             std::function<void()> decline);

    CEditorGrid* m_Grid = nullptr;
    CEditorPanel* m_Panel = nullptr;
    CChooseTileWindow* m_TileChooser = nullptr;
    CChooseMarkWindow* m_MarkChooser = nullptr;
    bool m_TestPlayRequested = false;
    bool m_RelaxedTest = false;
};
