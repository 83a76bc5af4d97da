#pragma once
// The nonograms scene over the headless program: the test folder's configuration with the nonograms game's own
// entries (as its game folder has them), a scene made current with a level as the title makes it, and the pointer
// on the window pixels of cells.

#include "nonograms/CNonogramsField.h"
#include "nonograms/CSceneNonograms.h"

#include "shell/windows/CConfirmWindow.h"

#include "support/ShellScreen.h"

#include <string>

namespace qeltest
{
// A widget's hit area in window pixels, named for the messages.
struct Box
{
    float left, top, right, bottom;
    std::string what;
};
Box BoxOf(QEL::veltrum::ui::CBaseWidget* widget, const std::string& what);
bool Overlap(const Box& a, const Box& b);
std::string Describe(const Box& box);

class NonogramsScreenTest : public ShellScreenTest
{
  protected:
    NonogramsScreenTest();

    // A new scene with the level loaded, made current; the cover's fade has run. The tutorial's question that
    // the first levels ask then is declined: the level is played as usual.
    CSceneNonograms* OpenLevel(int pack, int level);
    // The same with the question left open and shown.
    CSceneNonograms* OpenLevelWithQuestion(int pack, int level);
    // Pack 1's level with the question answered yes: the tutorial shows its first step.
    CSceneNonograms* OpenTutorialLevel(int level);
    // The tutorial's question, when it is shown.
    static CConfirmWindow* ShownQuestion();
    // Pointer moves, press and release on the cell with no frame between: the handlers alone.
    void TapCell(int x, int y, int button = 0);
    // The same on a place of the screen (window pixels).
    void TapAt(float x, float y, int button = 0);
    // The same with a level given in place of its files.
    CSceneNonograms* OpenBuiltLevel(const NonogramsLevel& file, const NonogramsBalance& balance, int pack = 1,
                                    int level = 1);
    CNonogramsField* Field() const;
    SCell* Cell(int x, int y) const;
    // The window pixel of a cell's centre.
    QEL::Vector PixelOfCell(int x, int y) const;
    void MoveToCell(int x, int y);
    // Press and release with that button (0 left, 2 right) on the cell, a frame between each.
    void ClickCell(int x, int y, int button = 0);
    // Press on one cell, move over the cells of the way to the other, release there.
    void DragCells(int x1, int y1, int x2, int y2, int button = 0);
    void PressButton(int button);
    void ReleaseButton(int button);
    // A level from rows of "." and "a" to "c" (top down), with those palette colours.
    static NonogramsLevel LevelOfRows(const std::vector<std::string>& rows, const std::vector<int>& colors);

    CSceneNonograms* m_Scene = nullptr;
};
} // namespace qeltest
