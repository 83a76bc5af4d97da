#pragma once
// The level editor over the headless program: an editor scene made current, the window pixel of a grid cell,
// input on the grid (both buttons, a held Shift, keys), the dialog's texts and answers, and level files written
// into a pack folder of the test's own under the game's Resources folder (removed when the test ends).

#include "mahjong/editor/CEditorGrid.h"
#include "mahjong/editor/CEditorPanel.h"
#include "mahjong/editor/CSceneMahjongEditor.h"

#include "support/ShellScreen.h"

#include <string>

namespace qeltest
{
class EditorScreenTest : public ShellScreenTest
{
  protected:
    static constexpr int kRightButton = 2;

    EditorScreenTest();
    ~EditorScreenTest() override;

    // An empty editor, made current.
    CSceneMahjongEditor* OpenEditor();
    CEditorGrid* Grid() const;
    CEditorPanel* Panel() const;

    // The window pixel that picks the cell.
    static QEL::Vector PixelOfCell(int column, int row);
    void PointAt(int column, int row);
    void ClickCell(int column, int row);
    void RightPress();
    void RightRelease();
    void HoldShift();
    void ReleaseShift();
    // Key down and up without frames between (the editor's keys act on the release).
    void PressKey(int virtualKey);
    // A real tile placed as a click would leave it, marks refreshed.
    CEditorTile* Put(int column, int row, int floor, int suit = 0, int type = 1);
    void TypeInto(int fieldTag, const std::wstring& text);

    bool IsDialogShown() const;
    std::wstring DialogTitle() const;
    std::wstring DialogText() const;
    // Clicks yes (or OK) or no and lets the dialog close.
    void AnswerDialog(bool yes);

    // A pack number whose folder the test made (and removes); a level file there is the test's own.
    int OwnPack();
    std::string LevelFile(int pack, int level) const;
    std::string ReadFile(const std::string& path) const;

  private:
    std::string m_OwnFolder;
};
} // namespace qeltest
