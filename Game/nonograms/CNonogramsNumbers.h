#pragma once
// The clue numbers of a nonograms level: for every column and row the runs of its solved picture, stacked above
// and left of the grid in their colours, dimmed once every cell of a run is open, lit in the hovered row and
// column, and a colour choice when clicked.

#include "CNonogramsPlayState.h"
#include "NonogramsRules.h"

#include "CBaseWidget.h"
#include "Color.h"

#include <functional>
#include <vector>

namespace QEL::veltrum::ui
{
class CImageWidget;
class CTextWidget;
} // namespace QEL::veltrum::ui

struct SClue
{
    QEL::veltrum::ui::CTextWidget* label = nullptr;
    QEL::veltrum::ui::CTextWidget* completionMark = nullptr;
    // The plate under a number whose colour does not stand out from the dark panel by itself; null when it does.
    QEL::veltrum::ui::CImageWidget* plate = nullptr;
    std::vector<SCell*> cells;
};

// What the numbers stand on, handed in by the field that shows them: the play's cells, where the cells lie, the
// palette, the two clue panels, and what a clicked number does with its colour (a palette index).
struct NonogramsClueBoard
{
    CNonogramsPlayState* play = nullptr;
    NonogramsGeometry geometry;
    std::vector<QEL::Color> palette;
    QEL::veltrum::ui::CImageWidget* rowPanel = nullptr;
    QEL::veltrum::ui::CImageWidget* columnPanel = nullptr;
    std::function<void(int colorId)> chooseColor;
};

class CNonogramsNumbers : public QEL::veltrum::ui::CBaseWidget
{
  public:
    static constexpr const char* kLabelTemplate = "xml/templates/nonogram_label_side.xml";
    static constexpr const char* kColumnMarkTemplate = "xml/templates/nonogram_label_closer_v.xml";
    static constexpr const char* kRowMarkTemplate = "xml/templates/nonogram_label_closer_h.xml";
    static constexpr const char* kPlateTexture = "images/nonograms/game/clue_plate.png";

    static CNonogramsNumbers* Create(NonogramsClueBoard board);

    explicit CNonogramsNumbers(NonogramsClueBoard board) : m_Board(std::move(board)) {}

    void Init() override;
    void OnCellOpened(int x, int y);
    void HighlightLines(int x, int y);
    void ResetHighlights();

    const std::vector<std::vector<SClue>>& GetColumnClues() const { return m_ColumnClues; }
    const std::vector<std::vector<SClue>>& GetRowClues() const { return m_RowClues; }

  private:
    QEL::veltrum::ui::ReturnCodes OnLabelEvent(QEL::veltrum::ui::CBaseWidget* widget,
                                               QEL::veltrum::ui::CBaseWidget_EventType kind);
    SClue MakeClue(int color, int length, bool column);
    // The clue's number on the panel, over its plate when it has one.
    static void AddToPanel(QEL::veltrum::ui::CImageWidget* panel, const SClue& clue, bool column);
    static void UpdateCompletion(std::vector<SClue>& clues);

    NonogramsClueBoard m_Board;
    std::vector<std::vector<SClue>> m_ColumnClues;
    std::vector<std::vector<SClue>> m_RowClues;
};
