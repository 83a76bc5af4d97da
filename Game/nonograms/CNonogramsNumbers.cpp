/*
 * Builds the clue labels, their completion marks and their plates once, from the colours the
 * play's cells hold at that moment, and afterwards only changes visibility and opacity. Each clue
 * keeps pointers to the cells of its run, so the play's grid has to stay as it was when Init read
 * it. OnCellOpened follows those cells' opened flags and shows a mark when a run is complete. That
 * visible mark is the record of completion, which hovering, line highlights and their reset all
 * consult before choosing an opacity.
 */
#include "CNonogramsNumbers.h"

#include "NonogramsColourContrast.h"
#include "NonogramsRules.h"

#include "shell/profiles/CMahjongPlayer.h"

#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CPlayersManager.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"

#include <algorithm>
#include <optional>

using QEL::Vector;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CImageWidget;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
constexpr float kLabelWrap = 100.0f;

void SetAlpha(CBaseWidget* widget, float alpha)
{
    if (widget)
        widget->SetOpacity(alpha);
}

// The mark's visibility is the state itself and no separate flag exists, so hiding a mark for any
// other reason would make its clue count as unfinished.
bool IsDone(const SClue& clue) { return clue.completionMark && clue.completionMark->IsVisible(); }

// The panel's texture holds one block of five cells, repeated along its length as far as the cells go.
void RepeatPanel(CImageWidget* panel, float columnBlocks, float rowBlocks)
{
    if (!panel)
        return;
    panel->SetTexelUV(true);
    panel->SetWrap(true);
    panel->SetGeometryDirty(true);
    const Vector size = panel->GetSize();
    // A negative count keeps that side as it is. The other side is multiplied from its present
    // size, so a second call on the same panel would multiply again: with 3 blocks, 100 becomes
    // 300 and then 900.
    panel->SetSizeF(columnBlocks < 0.0f ? size.x : columnBlocks * size.x,
                    rowBlocks < 0.0f ? size.y : rowBlocks * size.y, 0.0f);
    panel->OnSizeChanged();
}

// How far a number or its mark reaches from the panel's corner at the grid: up from the column panel's bottom,
// left from the row panel's right edge (labels hang from that corner by their hot spot, Init).
float Reach(const CTextWidget* widget, bool column)
{
    // Offsets away from the grid are negative, so subtracting them adds distance. A column label
    // at y -86 with a height of 30 reaches 30 + 86 = 116 above the panel's bottom.
    const Vector at = widget->GetPosition(), size = widget->GetSize();
    return column ? size.y - at.y : size.x - at.x;
}

// A long line has more numbers than one block of the panel's texture was drawn for: the panel then grows outwards
// past the farthest number and mark, so that none stands off the dark. The texture runs on seamlessly that way.
void GrowPanelOverClues(CImageWidget* panel, const std::vector<std::vector<SClue>>& lines, bool column)
{
    constexpr float kMargin = 6.0f;
    if (!panel)
        return;
    float reach = 0.0f;
    for (const auto& line : lines)
        for (const SClue& clue : line)
            reach = std::max({reach, Reach(clue.label, column), Reach(clue.completionMark, column)});
    // Without clues the reach stays 0 and the panel keeps its size.
    if (reach <= 0.0f)
        return;
    // The larger of the present size and the reach plus margin wins, so a panel never shrinks
    // here. A reach of 116 asks for 122: a side of 100 grows to that, a side of 200 stays.
    const Vector size = panel->GetSize();
    panel->SetSizeF(column ? size.x : std::max(size.x, reach + kMargin),
                    column ? std::max(size.y, reach + kMargin) : size.y, 0.0f);
    panel->OnSizeChanged();
}
} // namespace

// The board's play must already hold its picture colours and the panels their unrepeated size,
// because Init reads both during this call.
CNonogramsNumbers* CNonogramsNumbers::Create(NonogramsClueBoard board)
{
    auto* numbers = new CNonogramsNumbers(std::move(board));
    numbers->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(numbers);
    return numbers;
}

// Makes the widgets of one clue without placing them or adding them to a panel. Init does that
// afterwards, and it still needs the position the mark got from its template. The clue's cells are
// also left for Init to fill.
SClue CNonogramsNumbers::MakeClue(int color, int length, bool column)
{
    SClue clue;
    clue.label = CTextWidget::Create();
    clue.label->LoadFromXML(kLabelTemplate);
    clue.label->SetAnchor(column ? QEL::veltrum::ui::HS_DL : QEL::veltrum::ui::HS_UR);
    clue.label->SetHotSpot(column ? QEL::veltrum::ui::HS_MD : QEL::veltrum::ui::HS_MR, Vector());
    clue.label->SetMaxWidth(kLabelWrap);
    clue.label->SetText(std::to_wstring(length));
    clue.label->SetCatchTouch(true);
    // The callback keeps a bare pointer to this object, so the label must not send events once the
    // object is gone.
    clue.label->SetEventCallback([this](CBaseWidget* widget, QEL::veltrum::ui::CBaseWidget_EventType kind,
                                        QEL::veltrum::ui::CBaseWidget_EventData) { return OnLabelEvent(widget, kind); });
    // The tag carries the palette index to OnLabelEvent, which hands it to chooseColor on a click.
    clue.label->SetTag(color);
    const std::vector<QEL::Color>& palette = m_Board.palette;
    // A colour outside the palette leaves the label in its template's colour and without a plate.
    if (color >= 0 && color < static_cast<int>(palette.size()))
    {
        clue.label->SetColor(palette[size_t(color)], true);
        if (const std::optional<QEL::Color> plate = CluePlate(palette[size_t(color)]))
        {
            clue.plate = CImageWidget::Create();
            clue.plate->SetTexture(kPlateTexture);
            clue.plate->SetColor(*plate, true);
        }
    }
    clue.completionMark = CTextWidget::Create();
    clue.completionMark->LoadFromXML(column ? kColumnMarkTemplate : kRowMarkTemplate);
    clue.completionMark->SetAnchor(column ? QEL::veltrum::ui::HS_DL : QEL::veltrum::ui::HS_UR);
    clue.completionMark->SetHotSpot(column ? QEL::veltrum::ui::HS_MD : QEL::veltrum::ui::HS_MR, Vector());
    return clue;
}

// The label needs its text and position before this call, since the plate takes its place and size
// from them. The plate is added first so that the number lies over it. The completion mark is not
// added here; Init adds it later.
void CNonogramsNumbers::AddToPanel(CImageWidget* panel, const SClue& clue, bool column)
{
    if (!panel)
        return;
    if (clue.plate)
    {
        // The plate stands a little out of the number's box on every side, hung from the same point.
        constexpr float kMargin = 3.0f;
        const Vector at = clue.label->GetPosition(), size = clue.label->GetSize();
        clue.plate->SetAnchor(clue.label->GetAnchor());
        clue.plate->SetHotSpot(column ? QEL::veltrum::ui::HS_MD : QEL::veltrum::ui::HS_MR, Vector());
        clue.plate->SetSizeF(size.x + 2.0f * kMargin, size.y + 2.0f * kMargin, 0.0f);
        // The hot spot lies on the edge nearest the grid, so the whole growth of 6 would go to the
        // far side. Moving the plate 3 towards the grid splits it evenly: a number 30 high gets a
        // plate 36 high, with 3 above and 3 below. Across that direction the plate is centred and
        // needs no shift.
        clue.plate->SetPosition(column ? Vector(at.x, at.y + kMargin, 0.0f) : Vector(at.x + kMargin, at.y, 0.0f));
        panel->AddChild(clue.plate);
    }
    panel->AddChild(clue.label);
}

void CNonogramsNumbers::Init()
{
    SetCatchTouch(true);
    if (!m_Board.play)
        return;
    const int width = m_Board.play->GetWidth(), height = m_Board.play->GetHeight();
    CImageWidget* rowPanel = m_Board.rowPanel;
    CImageWidget* columnPanel = m_Board.columnPanel;
    // The row panel repeats downwards with the height and the column panel sideways with the
    // width. This comes before GrowPanelOverClues, which starts from the repeated size.
    RepeatPanel(rowPanel, -1.0f, BlocksOf(height));
    RepeatPanel(columnPanel, BlocksOf(width), -1.0f);
    const NonogramsGeometry& geometry = m_Board.geometry;
    auto& columns = m_Board.play->GetColumns();
    std::vector<CTextWidget*> rowMarks, columnMarks;

    // Every column gets a list, even one without runs, so that the index into the lists is the
    // column's x.
    m_ColumnClues.assign(size_t(width), {});
    for (int x = 0; x < width; ++x)
    {
        std::vector<int> colors;
        for (int y = 0; y < height; ++y)
            colors.push_back(columns[size_t(x)][size_t(y)].colorId);
        float labelY = 0.0f;
        // The first run that LineRuns returns stands nearest the grid, and each further one 33
        // higher: y is -20, then -53, then -86.
        for (const ClueRun& run : LineRuns(colors))
        {
            SClue clue = MakeClue(run.color, run.length, true);
            // A run with first 2 and length 3 takes the cells at 2, 3 and 4. These are addresses
            // inside the play's own grid, not copies, so later openings show through them.
            for (int y = run.first; y < run.first + run.length; ++y)
                clue.cells.push_back(&columns[size_t(x)][size_t(y)]);
            const Vector at(geometry.ColumnLabelX(x), labelY - 20.0f, 0.0f);
            clue.label->SetPosition(at);
            // The mark's own y from the template is kept as an offset from the number, so it has
            // to be read before it is overwritten.
            clue.completionMark->SetPosition(Vector(at.x, at.y + clue.completionMark->GetPosition().y, 0.0f));
            AddToPanel(columnPanel, clue, true);
            columnMarks.push_back(clue.completionMark);
            m_ColumnClues[size_t(x)].push_back(clue);
            labelY -= 33.0f;
        }
    }
    m_RowClues.assign(size_t(height), {});
    for (int y = 0; y < height; ++y)
    {
        std::vector<int> colors;
        for (int x = 0; x < width; ++x)
            colors.push_back(columns[size_t(x)][size_t(y)].colorId);
        // Rows step left by an amount taken from each number's width, where columns use a fixed
        // step, so the label must have its text before the step is worked out.
        float labelX = -15.0f;
        for (const ClueRun& run : LineRuns(colors))
        {
            SClue clue = MakeClue(run.color, run.length, false);
            for (int x = run.first; x < run.first + run.length; ++x)
                clue.cells.push_back(&columns[size_t(x)][size_t(y)]);
            const Vector at(labelX, geometry.RowLabelY(y), 0.0f);
            clue.label->SetPosition(at);
            // The stroke stands centred across its number: flush right it reached past a one-digit number into
            // the gap, and a done "1" read as "-1".
            const float centring = (clue.completionMark->GetSize().x - clue.label->GetSize().x) / 2.0f;
            // With a mark 30 wide and a number 14 wide the shift is 8, and the mark stands out by
            // 8 on both sides of the number.
            clue.completionMark->SetPosition(
                Vector(at.x + centring, at.y + clue.completionMark->GetPosition().y, 0.0f));
            AddToPanel(rowPanel, clue, false);
            rowMarks.push_back(clue.completionMark);
            m_RowClues[size_t(y)].push_back(clue);
            labelX -= RowLabelStep(clue.label->GetSize().x);
        }
    }
    // Both panels are measured only now, when every number and mark has its final position.
    GrowPanelOverClues(rowPanel, m_RowClues, false);
    GrowPanelOverClues(columnPanel, m_ColumnClues, true);
    // The marks join their panel after all its numbers and plates, so that a stroke lies over
    // them.
    for (auto [panel, marks] : {std::pair{rowPanel, &rowMarks}, std::pair{columnPanel, &columnMarks}})
        for (CTextWidget* mark : *marks)
        {
            if (panel)
                panel->AddChild(mark);
            // Hidden means not done, so every clue starts unfinished.
            mark->SetVisible(false);
        }
}

// Finds the clue by its label's address; a widget that is no clue's label is left unhandled.
ReturnCodes CNonogramsNumbers::OnLabelEvent(CBaseWidget* widget, QEL::veltrum::ui::CBaseWidget_EventType kind)
{
    const SClue* found = nullptr;
    for (const auto* lists : {&m_ColumnClues, &m_RowClues})
        for (const auto& list : *lists)
            for (const SClue& clue : list)
                if (!found && clue.label == widget)
                    found = &clue;
    if (!found)
        return QEL::veltrum::ui::ReturnCodes_None;
    switch (kind)
    {
    case QEL::veltrum::ui::CBaseWidget_EventType_MouseUpInside:
        if (m_Board.chooseColor)
            m_Board.chooseColor(widget->GetTag());
        return QEL::veltrum::ui::ReturnCodes_Handled;
    // On a done clue the stroke fades to 70 while the number rises to 200, which makes the number
    // readable through it.
    case QEL::veltrum::ui::CBaseWidget_EventType_MouseEnter:
        if (IsDone(*found))
            SetAlpha(found->completionMark, 70.0f);
        SetAlpha(found->label, 200.0f);
        return QEL::veltrum::ui::ReturnCodes_Handled;
    // Puts back the resting look, which depends on completion: 155 for both widgets of a done
    // clue, 255 for an open one. The clue may have been completed while the pointer was on it, so
    // this is asked again here.
    case QEL::veltrum::ui::CBaseWidget_EventType_MouseLeave:
        if (IsDone(*found))
        {
            SetAlpha(found->completionMark, 155.0f);
            SetAlpha(found->label, 155.0f);
        }
        else
            SetAlpha(found->label, 255.0f);
        return QEL::veltrum::ui::ReturnCodes_Handled;
    default: return QEL::veltrum::ui::ReturnCodes_None;
    }
}

void CNonogramsNumbers::UpdateCompletion(std::vector<SClue>& clues)
{
    QEL::CBasePlayer* player = g_GameApplication ? g_GameApplication->GetPlayersManager().GetCurrentPlayer() : nullptr;
    if (auto* profile = dynamic_cast<CMahjongPlayer*>(player))
        profile->SetCurrentMode(GameMode_Relaxed);
    // Only the opened flag counts, so a cell opened by mistake completes its run as well. Nothing
    // here turns a mark off again.
    for (SClue& clue : clues)
        if (std::all_of(clue.cells.begin(), clue.cells.end(), [](const SCell* cell) { return cell->opened; }))
        {
            SetAlpha(clue.label, 150.0f);
            if (clue.completionMark)
                clue.completionMark->SetVisible(true);
        }
}

// Call this after the cell's opened flag is set. The cell lies in one column and one row, so only
// those two lists can change. Coordinates outside the lists are ignored, which also covers a board
// without a play.
void CNonogramsNumbers::OnCellOpened(int x, int y)
{
    if (x >= 0 && x < static_cast<int>(m_ColumnClues.size()))
        UpdateCompletion(m_ColumnClues[size_t(x)]);
    if (y >= 0 && y < static_cast<int>(m_RowClues.size()))
        UpdateCompletion(m_RowClues[size_t(y)]);
}

// Changes done clues only, and does not dim the lines lit before. ResetHighlights has to run first
// when the hover moves to another cell.
void CNonogramsNumbers::HighlightLines(int x, int y)
{
    const auto light = [](std::vector<SClue>& clues) {
        for (SClue& clue : clues)
            if (IsDone(clue))
            {
                SetAlpha(clue.completionMark, 60.0f);
                SetAlpha(clue.label, 200.0f);
            }
    };
    if (x >= 0 && x < static_cast<int>(m_ColumnClues.size()))
        light(m_ColumnClues[size_t(x)]);
    if (y >= 0 && y < static_cast<int>(m_RowClues.size()))
        light(m_RowClues[size_t(y)]);
}

// Goes through all lines instead of remembering which were lit, so it can be called at any time
// and more than once.
void CNonogramsNumbers::ResetHighlights()
{
    for (auto* lists : {&m_ColumnClues, &m_RowClues})
        for (auto& list : *lists)
            for (SClue& clue : list)
                if (IsDone(clue))
                {
                    SetAlpha(clue.completionMark, 155.0f);
                    SetAlpha(clue.label, 155.0f);
                }
}
