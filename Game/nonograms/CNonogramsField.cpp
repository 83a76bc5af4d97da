// The nonograms field widget (CNonogramsField's first file): its set-up from the configuration, the pointer over
// the grid turned into hovers, drags and moves, the highlights of the hovered lines and of a dragged line, and the
// choice of a colour slot with its animation. It stands above the play's file, which it drives.
#include "CNonogramsField.h"

#include "CNonogramsNumbers.h"
#include "NonogramsColourContrast.h"

#include "CActionQueue.h"
#include "CButtonWidget.h"
#include "CEmmiterWidget.h"
#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CMoveByAction.h"
#include "CMoveToAction.h"
#include "CScaleToAction.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "Easing.h"

#include <algorithm>

using QEL::Vector;
using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CImageWidget;
using QEL::veltrum::ui::ReturnCodes;
namespace helpers = QEL::veltrum::helpers;

namespace
{
// The hover band tints the cells of its row and column; a cell's colour still shows through it.
void ShowBand(CImageWidget* marker, bool visible) { CNonogramsField::ShowAtOnce(marker, visible, kHoverBandOpacity); }
} // namespace

// The host is moved in before Init, and the field joins the widget pool only once it is set up.
CNonogramsField* CNonogramsField::Create(NonogramsFieldHost host)
{
    auto* field = new CNonogramsField();
    field->m_Host = std::move(host);
    field->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(field);
    return field;
}

void CNonogramsField::Init()
{
    SetCatchTouch(true);
    m_Dragging = false;
    m_DragStart = nullptr;
    if (g_GameApplication)
    {
        const QEL::CConfig& config = g_GameApplication->GetConfig();
        // A cell or section of no size would make the grid and its hit test meaningless: those keep the default.
        const auto positiveFloat = [&](const char* key, float& value) {
            // Starts from the default, so a key that GetFloat leaves alone passes the test and
            // changes nothing.
            float read = value;
            config.GetFloat(key, &read);
            if (read > 0.0f)
                value = read;
            else
                QEL::ConsoleError(std::string("Nonograms field: \"") + key + "\" must be above 0: kept " +
                                  std::to_string(value));
        };
        positiveFloat("cell_width", m_Geometry.cellWidth);
        positiveFloat("cell_height", m_Geometry.cellHeight);
        // An offset may be 0 or negative, so it goes into the geometry without the test above.
        config.GetInt("field_offset_x", &m_Geometry.fieldOffsetX);
        config.GetInt("field_offset_y", &m_Geometry.fieldOffsetY);
        int count = m_Geometry.sectionCount;
        config.GetInt("one_section_count", &count);
        if (count > 0)
            m_Geometry.sectionCount = count;
        else
            QEL::ConsoleError("Nonograms field: \"one_section_count\" must be above 0: kept " +
                              std::to_string(m_Geometry.sectionCount));
        config.GetInt("one_section_offset_x", &m_Geometry.sectionOffsetX);
        config.GetInt("one_section_offset_y", &m_Geometry.sectionOffsetY);
    }
    m_FlyEmitter = QEL::veltrum::particles::CEmmiterWidget::Create();
    m_FlyEmitter->LoadFromFile(kFlyEmitterFile);
    // Both sizes are derived from the geometry, so they are taken only after the configuration has
    // been read into it.
    m_SectionWidth = m_Geometry.SectionWidth();
    m_SectionHeight = m_Geometry.SectionHeight();
    if (g_GameApplication)
        m_Palette = ReadNonogramsPalette(g_GameApplication->GetResourceManager());
}

int CNonogramsField::GetClueCount() const
{
    if (!m_Numbers)
        return 0;
    size_t count = 0;
    for (const auto* lists : {&m_Numbers->GetColumnClues(), &m_Numbers->GetRowClues()})
        for (const auto& list : *lists)
            count += list.size();
    return static_cast<int>(count);
}

// The value is a colour slot or, with byColorId, a colour id that is first turned into the slot
// where the level lists it. With level colours 4, 7 and 9 the id 7 becomes slot 1; an id the level
// lacks becomes -1 and is refused.
void CNonogramsField::SelectColor(int value, bool byColorId)
{
    if (byColorId)
    {
        const std::vector<int>& colors = m_Play.GetLevelColors();
        const auto found = std::find(colors.begin(), colors.end(), value);
        value = found == colors.end() ? -1 : static_cast<int>(found - colors.begin());
    }
    // A slot needs both a button and a level colour, so the shorter list sets the limit: 6 buttons
    // and 4 colours allow slots 0 to 3.
    const int slots = std::min(static_cast<int>(m_ColorButtons.size()), static_cast<int>(m_Play.GetLevelColors().size()));
    if (value < 0 || value >= slots)
    {
        QEL::ConsoleError("Nonograms field: colour " + std::to_string(value) + " has no colour slot: ignored");
        return;
    }
    if (value == m_Play.GetSelectedColor())
        return;
    PlaySound("tile_fly");
    // This slot is used as an index below without a test, so a valid one has to be selected before
    // the first call.
    const int previous = m_Play.GetSelectedColor();
    const Vector oldPosition = m_HolderPositions[size_t(previous)], newPosition = m_HolderPositions[size_t(value)];
    const Vector oldScale = m_HolderScales[size_t(previous)], newScale = m_HolderScales[size_t(value)];
    // The lists are exchanged at once, not at the end of the animation, so the next choice already
    // works with the places where the holders will rest. Choosing slot 2 while 0 is selected gives
    // slot 2 the place and scale of slot 0, and slot 0 those of slot 2.
    std::swap(m_HolderPositions[size_t(previous)], m_HolderPositions[size_t(value)]);
    std::swap(m_HolderScales[size_t(previous)], m_HolderScales[size_t(value)]);
    CBaseWidget* oldHolder = m_ColorHolders[size_t(previous)];
    CBaseWidget* newHolder = m_ColorHolders[size_t(value)];
    if (oldHolder && newHolder)
    {
        CActionQueue* queue = CActionQueue::Create();
        const float t = 0.25f;
        const Vector aside(100.0f, 0.0f, 0.0f), none;
        // First both holders are queued to go aside and scale to none, then each to take the
        // other's place and scale. The targets are the copies made before the swap.
        queue->AddAction(new helpers::CMoveByAction(t, oldHolder, aside, helpers::EasingType_SineOut, 0.0f));
        queue->AddAction(new helpers::CScaleToAction(t, oldHolder, none, helpers::EasingType_ElasticInOut, 0.05f));
        queue->AddAction(new helpers::CMoveByAction(t, newHolder, aside, helpers::EasingType_SineOut, 0.0f));
        queue->AddAction(new helpers::CScaleToAction(t, newHolder, none, helpers::EasingType_ElasticInOut, 0.1f));
        queue->AddAction(new helpers::CMoveToAction(t, newHolder, oldPosition, helpers::EasingType_SineOut, 0.0f));
        queue->AddAction(new helpers::CScaleToAction(t, newHolder, oldScale, helpers::EasingType_ElasticInOut, 0.0f));
        queue->AddAction(new helpers::CMoveToAction(t, oldHolder, newPosition, helpers::EasingType_SineOut, 0.0f));
        queue->AddAction(new helpers::CScaleToAction(t, oldHolder, newScale, helpers::EasingType_ElasticInOut, 0.0f));
        AddChild(queue);
    }
    if (CButtonWidget* button = m_ColorButtons[size_t(value)])
    {
        // The chosen button stops catching touches; it gets them back below when another colour
        // takes its place.
        button->SetCatchTouch(false);
        button->SetDisabled(false);
    }
    if (CButtonWidget* button = m_ColorButtons[size_t(previous)])
        button->SetCatchTouch(true);
    m_Play.SetSelectedColor(value);
}

void CNonogramsField::ShowCrossHair(SCell* hovered)
{
    if (!hovered)
        return;
    // The hovered cell is left out of both loops: it gets the cursor here, while OnMouseMove shows
    // its band.
    const int colorId = m_Play.SelectedColorId();
    for (int x = 0; x < GetWidth(); ++x)
    {
        SCell& cell = *GetCell(x, hovered->y);
        if (&cell != hovered)
            ShowBand(cell.lineMarker, true);
    }
    for (int y = 0; y < GetHeight(); ++y)
    {
        SCell& cell = *GetCell(hovered->x, y);
        if (&cell != hovered)
            ShowBand(cell.lineMarker, true);
    }
    // The id indexes the palette, so it is tested first; without a matching entry the cursor keeps
    // the tint it had.
    if (colorId >= 0 && colorId < static_cast<int>(m_Palette.size()))
        hovered->cursor->SetColor(m_Palette[size_t(colorId)], true);
    ShowAtOnce(hovered->cursor, true);
    if (m_Numbers)
        m_Numbers->HighlightLines(hovered->x, hovered->y);
}

void CNonogramsField::HideCountLabels()
{
    for (auto& column : GetColumns())
        for (SCell& cell : column)
            ShowAtOnce(cell.countLabel, false);
}

void CNonogramsField::ShowLineCount(const DragLine& line)
{
    // A line of a single cell shows no count.
    if (line.x1 == line.x2 && line.y1 == line.y2)
        return;
    // The counts have to come in the order of the loops below, column by column and downwards in
    // each, with no entry for a cell that GetCell does not find. The loops only run upwards, so a
    // line with x1 > x2 or y1 > y2 would show nothing.
    const std::vector<int> counts = LineCounts(line);
    size_t i = 0;
    for (int x = line.x1; x <= line.x2; ++x)
        for (int y = line.y1; y <= line.y2; ++y)
        {
            SCell* cell = GetCell(x, y);
            if (!cell)
                continue;
            cell->countLabel->SetText(std::to_wstring(counts[i++]));
            ShowAtOnce(cell->countLabel, true);
            ShowAtOnce(cell->cursor, true);
        }
}

SCell* CNonogramsField::CellAt(const Vector& pointer)
{
    if (!m_Container || GetWidth() <= 0 || GetHeight() <= 0)
        return nullptr;
    // The hit test works in the container's own coordinates, so the pointer is converted first.
    int column = 0, row = 0;
    if (!HitCell(m_Geometry, GetWidth(), GetHeight(), m_Container->WorldToLocal(pointer), column, row))
        return nullptr;
    return GetCell(column, row);
}

ReturnCodes CNonogramsField::OnMouseMove(const Vector& pointer)
{
    CBaseWidget::OnMouseMove(pointer);
    if (IsFinished())
        return QEL::veltrum::ui::ReturnCodes_None;
    SCell* cell = CellAt(pointer);
    if (!cell)
    {
        // Leaving the grid ends the hover but not the drag: m_DragStart stays, and a drag that
        // comes back goes on from its first cell.
        if (m_HoveredCell)
            HideHighlights();
        m_HoveredCell = nullptr;
        return QEL::veltrum::ui::ReturnCodes_None;
    }
    // The former highlights go before the new ones are drawn; clearing later could take the new
    // ones away with them.
    if (m_HoveredCell)
        HideHighlights();
    // On the first move back into the grid m_HoveredCell is still null, so the counts return only
    // with the move after it.
    if (m_Dragging && m_HoveredCell && m_DragStart)
        ShowLineCount(LineOfDrag(m_DragStart->x, m_DragStart->y, cell->x, cell->y));
    ShowBand(cell->lineMarker, true);
    m_HoveredCell = cell;
    ShowCrossHair(cell);
    return QEL::veltrum::ui::ReturnCodes_None;
}

ReturnCodes CNonogramsField::OnMouseDown(const Vector& pointer, int button)
{
    CBaseWidget::OnMouseDown(pointer, button);
    // A press takes the cell found by the last move and does not look at its own pointer. Any
    // button starts a drag; which one it was is noted on release.
    if (!IsFinished() && m_HoveredCell)
    {
        m_Dragging = true;
        m_DragStart = m_HoveredCell;
    }
    return QEL::veltrum::ui::ReturnCodes_None;
}

ReturnCodes CNonogramsField::OnMouseUp(const Vector& pointer, int button)
{
    CBaseWidget::OnMouseUp(pointer, button);
    // Once the field is finished a release opens no cell: it asks the host for the win window, and
    // the field stops catching touches.
    if (IsFinished())
    {
        if (m_Host.showWinWindow)
            m_Host.showWinWindow();
        SetCatchTouch(false);
        return QEL::veltrum::ui::ReturnCodes_None;
    }
    // Stored before any cell is opened, so the code that runs from there finds the button of this
    // release.
    m_LastReleasedButton = button;
    ReturnCodes result = QEL::veltrum::ui::ReturnCodes_None;
    if (m_HoveredCell)
    {
        // A press off the grid starts no line: the release opens the cell under it alone.
        if (m_DragStart && m_DragStart != m_HoveredCell)
            OpenLine(LineOfDrag(m_DragStart->x, m_DragStart->y, m_HoveredCell->x, m_HoveredCell->y));
        else
        {
            // Reached when press and release share a cell; a press at (2, 3) released at (2, 6)
            // takes the branch above.
            OpenCell(m_HoveredCell, false, 0.0f);
            CheckGameOver();
        }
        result = QEL::veltrum::ui::ReturnCodes_Handled;
    }
    // The drag ends wherever the release fell, even off the grid where nothing was opened, so
    // neither counts nor start cell carry over into the next press.
    if (m_Dragging)
    {
        m_Dragging = false;
        HideCountLabels();
        m_DragStart = nullptr;
    }
    return result;
}
