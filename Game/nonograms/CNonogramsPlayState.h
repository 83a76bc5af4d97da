#pragma once
// The play of one nonograms level, with nothing drawn: the cells with their colours and openings, the selected
// colour, the lives and errors, the hint meter, the tutorial's hold on the cells, the automatic marks of finished
// lines, the win with its stars and the loss. The field widget (CNonogramsField) asks it for each move and shows
// what changed; tests drive it alone, with cells that have no widgets.

#include "NonogramsLevelFile.h"
#include "NonogramsRules.h"

#include <vector>

namespace QEL::veltrum::ui
{
class CImageWidget;
class CTextWidget;
} // namespace QEL::veltrum::ui

// One cell of the grid: its part of the picture and of the play, and the widgets that show it (null when no
// field draws it).
struct SCell
{
    int colorId = -1;
    int x = 0;
    int y = 0;
    bool opened = false;
    QEL::veltrum::ui::CImageWidget* picture = nullptr;
    // The darker edge of a picture colour that would not stand out from the grid by itself (a child of the
    // picture, shown and scaled with it); null for empty cells and for colours that stand out.
    QEL::veltrum::ui::CImageWidget* rim = nullptr;
    QEL::veltrum::ui::CImageWidget* lineMarker = nullptr;
    QEL::veltrum::ui::CImageWidget* cursor = nullptr;
    QEL::veltrum::ui::CImageWidget* wrongMark = nullptr;
    QEL::veltrum::ui::CImageWidget* emptyMark = nullptr;
    QEL::veltrum::ui::CImageWidget* tutorialMark = nullptr;
    QEL::veltrum::ui::CTextWidget* countLabel = nullptr;
};

// What one opening did, for the field to show.
struct SOpening
{
    CellOpening kind = CellOpening::Nothing;
    // The errors before this one when it was an error, else -1: the life icon that reddens, when one is left.
    int errorIndex = -1;
    // A right manual opening charged the hint meter; full: it has just become full.
    bool hintCharged = false;
    bool hintFull = false;
};

class CNonogramsPlayState
{
  public:
    static constexpr int kHintMaximum = 10;

    // A fresh level: a grid of width x height cells, empty and closed, no error, the first colour selected, the
    // hint ready. hasPicture: the level has a cell to find (a level without one is neither played nor won).
    void Start(int width, int height, const std::vector<int>& levelColors, int lives);
    void SetHasPicture(bool hasPicture) { m_HasPicture = hasPicture; }

    std::vector<std::vector<SCell>>& GetColumns() { return m_Columns; }
    SCell* GetCell(int x, int y);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    const std::vector<int>& GetLevelColors() const { return m_LevelColors; }
    int GetSelectedColor() const { return m_SelectedColor; }
    void SetSelectedColor(int slot) { m_SelectedColor = slot; }
    // The palette index of the selected colour, -1 when the slot holds none.
    int SelectedColorId() const;

    // Whether a move may open the cell: it is closed, and the level is neither won nor lost.
    bool CanOpen(const SCell* cell) const;
    // In tutorial mode, whether the step takes this opening: the cell shows its tutorial mark, and it is an empty
    // cell opened with the right button in a step that wants empty cells, or a coloured cell in the selected
    // colour with the left button in a step that wants colour. Outside tutorial mode every opening is taken.
    bool TutorialTakes(const SCell& cell, bool markShown, int button) const;
    // Opens the cell (CanOpen first): right, wrong or automatic, with the error counted and the hint charged.
    SOpening Open(SCell& cell, bool automatic, int button);
    // One error more; the errors before it.
    int CountError() { return m_Errors++; }
    // The empty cells of every line (columns first, then rows) with no closed coloured cell, each now opened.
    std::vector<SCell*> MarkCompletedLines();
    // Every coloured cell is open and the level was neither won nor lost: it is won now. True only that once.
    bool TakeWin();
    // The level is lost and not yet reported: true only once.
    bool TakeGameOver();

    // Charges the hint meter by one; true when it has just become full.
    bool ChargeHint();
    // The hint button's use: the meter starts again below empty, so that its own charge brings it to 0.
    void SpendHint() { m_HintCharge = -1; }
    int GetHintCharge() const { return m_HintCharge; }
    int GetHintMaximum() const { return m_HintMaximum; }
    bool IsHintReady() const { return m_HintCharge >= m_HintMaximum; }
    // The closed coloured cells, in column order: what a hint may open.
    std::vector<SCell*> HintCandidates();

    int GetLives() const { return m_Lives; }
    int GetErrors() const { return m_Errors; }
    bool IsFinished() const { return m_Finished; }
    // More errors than lives: the level is lost and no cell opens any more.
    bool IsLost() const { return m_Errors > m_Lives; }
    bool HasPicture() const { return m_HasPicture; }
    int Stars() const { return StarsForErrors(m_Errors, m_Lives); }

    bool IsTutorialMode() const { return m_TutorialMode; }
    void SetTutorialMode(bool on) { m_TutorialMode = on; }
    bool GetTutorialExpectsColor() const { return m_TutorialExpectsColor; }
    void SetTutorialExpectsColor(bool color) { m_TutorialExpectsColor = color; }
    int GetTutorialOpenCount() const { return m_TutorialOpenCount; }
    void SetTutorialOpenCount(int count) { m_TutorialOpenCount = count; }

  private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<std::vector<SCell>> m_Columns;
    std::vector<int> m_LevelColors;
    int m_SelectedColor = 0;
    int m_Lives = 0;
    int m_Errors = 0;
    int m_HintCharge = kHintMaximum;
    int m_HintMaximum = kHintMaximum;
    bool m_Finished = false;
    bool m_HasPicture = false;
    // The game-over dialog was asked for: a lost field reports once.
    bool m_GameOverReported = false;
    bool m_TutorialMode = false;
    bool m_TutorialExpectsColor = false;
    int m_TutorialOpenCount = 0;
};
