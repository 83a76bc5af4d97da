#pragma once
// The nonograms scene over the headless program: the test folder's configuration with the nonograms game's own
// entries (as its game folder has them), a scene made current with a level as the title makes it, and the pointer
// on the window pixels of cells.

#include "nonograms/CNonogramsField.h"
#include "nonograms/CSceneNonograms.h"

#include "support/ShellScreen.h"

namespace qeltest
{
class NonogramsScreenTest : public ShellScreenTest
{
  protected:
    NonogramsScreenTest();

    // A new scene with the level loaded, made current; the cover's fade has run.
    CSceneNonograms* OpenLevel(int pack, int level);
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
