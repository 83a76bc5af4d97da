#include "CNonogramsField.h"

#include "CNonogramsNumbers.h"
#include "CSceneNonograms.h"
#include "NonogramsColourContrast.h"
#include "NonogramsLevelValidation.h"

#include "shell/profiles/CMahjongPlayer.h"

#include "CActionQueue.h"
#include "CAlphaToAction.h"
#include "CButtonWidget.h"
#include "CCallbackAction.h"
#include "CEmmiterWidget.h"
#include "CGameApplication.h"
#include "CHideAction.h"
#include "CImageWidget.h"
#include "CLocalization.h"
#include "CMoveByAction.h"
#include "CMoveToAction.h"
#include "CMoveToBezierParticleAction.h"
#include "CPlayersManager.h"
#include "CPlaySoundAction.h"
#include "CScaleByAction.h"
#include "CScaleToAction.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "CSoundManager.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "Easing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

using QEL::Color;
using QEL::Vector;
using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CImageWidget;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::ReturnCodes;
namespace helpers = QEL::veltrum::helpers;

namespace
{
constexpr const char* kTilePath = "images/nonograms/game/tiles/";
constexpr int kLineMarkerLayer = 11;
constexpr int kMarkLayer = 10;
constexpr int kCountLabelLayer = 12;
constexpr int kNormalBlend = 3;
constexpr float kOpenSeconds = 0.3f;
constexpr float kWinSeconds = 0.35f;
constexpr float kLineStep = 0.03f;
constexpr int kDefaultLevelsInPack = 20;

CMahjongPlayer* CurrentProfile()
{
    QEL::CBasePlayer* player = g_GameApplication ? g_GameApplication->GetPlayersManager().GetCurrentPlayer() : nullptr;
    return dynamic_cast<CMahjongPlayer*>(player);
}

void PlaySound(const std::string& name)
{
    if (g_GameApplication)
        g_GameApplication->GetSoundManager().Play(name);
}

CImageWidget* MakeImage(const std::string& name, int layer)
{
    CImageWidget* image = CImageWidget::Create();
    image->SetTexture(std::string(kTilePath) + name);
    image->SetLayer(layer);
    return image;
}

void ShowAtOnce(CBaseWidget* widget, bool visible, float opacity = 255.0f)
{
    if (!widget)
        return;
    widget->SetOpacity(visible ? opacity : 0.0f);
    widget->SetVisible(visible);
}

// The hover band tints the cells of its row and column; a cell's colour still shows through it.
void ShowBand(CImageWidget* marker, bool visible) { ShowAtOnce(marker, visible, kHoverBandOpacity); }
} // namespace

CNonogramsField* CNonogramsField::Create()
{
    auto* field = new CNonogramsField();
    field->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(field);
    return field;
}

void CNonogramsField::Init()
{
    SetCatchTouch(true);
    m_Dragging = false;
    m_Finished = false;
    m_DragStart = nullptr;
    if (g_GameApplication)
    {
        const QEL::CConfig& config = g_GameApplication->GetConfig();
        // A cell or section of no size would make the grid and its hit test meaningless: those keep the default.
        const auto positiveFloat = [&](const char* key, float& value) {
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
    m_SectionWidth = m_Geometry.SectionWidth();
    m_SectionHeight = m_Geometry.SectionHeight();
    if (g_GameApplication)
        m_Palette = ReadNonogramsPalette(g_GameApplication->GetResourceManager());
}

CBaseWidget* CNonogramsField::SceneWidget(int tag, const char* what)
{
    CBaseWidget* found = g_SceneNonograms ? g_SceneNonograms->GetChildByTag(tag, true) : nullptr;
    if (!found)
        QEL::ConsoleError("Nonograms field: no " + std::string(what) + " (tag " + std::to_string(tag) +
                          ") in the scene: skipped");
    return found;
}

SCell* CNonogramsField::GetCell(int x, int y)
{
    if (x < 0 || x >= m_Width || y < 0 || y >= m_Height)
        return nullptr;
    return &m_Columns[size_t(x)][size_t(y)];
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

int CNonogramsField::SelectedColorId() const
{
    if (m_SelectedColor < 0 || m_SelectedColor >= static_cast<int>(m_LevelColors.size()))
        return -1;
    return m_LevelColors[size_t(m_SelectedColor)];
}

void CNonogramsField::CreateCells()
{
    m_Columns.assign(size_t(m_Width), std::vector<SCell>(size_t(m_Height)));
    std::vector<CBaseWidget*> widgets;
    widgets.reserve(size_t(m_Width) * size_t(m_Height) * 7);
    for (int x = 0; x < m_Width; ++x)
        for (int y = 0; y < m_Height; ++y)
        {
            SCell& cell = m_Columns[size_t(x)][size_t(y)];
            cell.x = x;
            cell.y = y;
            cell.picture = MakeImage("right.png", 0);
            cell.lineMarker = MakeImage("line_marker.png", kLineMarkerLayer);
            cell.lineMarker->SetBlendMode(kNormalBlend);
            cell.lineMarker->SetColor(HoverBandTint(), true);
            cell.cursor = MakeImage("cursor.png", kMarkLayer);
            cell.emptyMark = MakeImage("empty.png", kMarkLayer);
            cell.tutorialMark = MakeImage("tutorial_cell.png", kMarkLayer);
            cell.wrongMark = MakeImage("wrong.png", 0);
            cell.countLabel = CTextWidget::Create();
            cell.countLabel->LoadFromXML(kCountLabelTemplate);
            cell.countLabel->SetLayer(kCountLabelLayer);
            const Vector anchor = m_Geometry.CellAnchor(x, y);
            for (CBaseWidget* widget : {static_cast<CBaseWidget*>(cell.picture), static_cast<CBaseWidget*>(cell.lineMarker),
                                        static_cast<CBaseWidget*>(cell.cursor), static_cast<CBaseWidget*>(cell.wrongMark),
                                        static_cast<CBaseWidget*>(cell.countLabel),
                                        static_cast<CBaseWidget*>(cell.emptyMark),
                                        static_cast<CBaseWidget*>(cell.tutorialMark)})
            {
                widget->SetPosition(anchor);
                widget->SetAnchor(QEL::veltrum::ui::HS_UL);
                widget->SetOpacity(0.0f);
                widget->SetVisible(false);
                if (widget != cell.countLabel)
                    widget->SetScale(m_CellBaseScale);
                widgets.push_back(widget);
            }
        }
    if (m_Container)
        m_Container->AppendChildren(widgets);
    else
        AppendChildren(widgets);
}

void CNonogramsField::PaintPicture(const NonogramsPicture& picture)
{
    for (int x = 0; x < m_Width; ++x)
        for (int y = 0; y < m_Height; ++y)
        {
            SCell& cell = m_Columns[size_t(x)][size_t(y)];
            cell.colorId = picture.ColorAt(x, y);
            const Color colour = picture.ImageColorAt(x, y);
            cell.picture->SetColor(colour, true);
            // The background of the finished picture fills the grid: only the picture's own cells need an edge.
            const std::optional<Color> rim = cell.colorId == -1 ? std::nullopt : CellRim(colour);
            if (!rim)
                continue;
            cell.rim = CImageWidget::Create();
            cell.rim->SetTexture(std::string(kTilePath) + "rim.png");
            cell.picture->AddChild(cell.rim);
            cell.rim->SetColor(*rim, true);
        }
}

bool CNonogramsField::IsColorOffered(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(m_LevelColors.size()))
        return false;
    const int colorId = m_LevelColors[size_t(slot)];
    return colorId >= 0 && colorId < static_cast<int>(m_Palette.size());
}

bool CNonogramsField::LoadLevel(int pack, int level, CImageWidget* container)
{
    NonogramsBalance balance;
    NonogramsLevel file;
    bool read = false;
    if (g_GameApplication)
    {
        QEL::CResourceManager& resources = g_GameApplication->GetResourceManager();
        balance = ReadNonogramsBalance(resources, pack, level);
        read = ReadNonogramsLevel(resources, pack, level, file);
    }
    const bool hasPicture = BuildLevel(file, balance, pack, level, container);
    return read && hasPicture;
}

FieldExtent CNonogramsField::ClueExtent() const
{
    FieldExtent extent;
    const Vector size = m_Container->GetSize();
    extent.width = size.x;
    extent.height = size.y;
    extent.x = m_Container->GetPosition().x;
    extent.rowPanelWidth = m_RowCluePanel ? m_RowCluePanel->GetSize().x : 0.0f;
    extent.columnPanelHeight = m_ColumnCluePanel ? m_ColumnCluePanel->GetSize().y : 0.0f;
    if (!m_Numbers)
        return extent;
    // The numbers stand out of their panels, which sit 4 units off the grid: the farthest label's outer edge.
    constexpr float kPanelGap = 4.0f;
    for (const auto& line : m_Numbers->GetColumnClues())
        for (const SClue& clue : line)
            extent.cluesAbove = std::max(extent.cluesAbove, kPanelGap - clue.label->GetPosition().y +
                                                                clue.label->GetSize().y * clue.label->GetScale().y);
    for (const auto& line : m_Numbers->GetRowClues())
        for (const SClue& clue : line)
            extent.cluesLeft = std::max(extent.cluesLeft, kPanelGap - clue.label->GetPosition().x +
                                                              clue.label->GetSize().x * clue.label->GetScale().x);
    return extent;
}

bool CNonogramsField::BuildLevel(const NonogramsLevel& file, const NonogramsBalance& balance, int pack, int level,
                                 CImageWidget* container)
{
    m_Container = container;
    m_TutorialMode = false;
    if (!m_Container)
        QEL::ConsoleError("Nonograms field: no field container: the cells stand on the field");
    else
    {
        m_Container->SetTexelUV(true);
        m_Container->SetWrap(true);
        m_Container->SetGeometryDirty(true);
    }
    m_Lives = balance.lives;
    m_BackgroundColorId = balance.backColorId;
    m_Width = file.width;
    m_Height = file.height;
    if (m_Container)
    {
        m_RowCluePanel = dynamic_cast<CImageWidget*>(m_Container->GetChildByTag(kRowCluePanelTag, false));
        m_ColumnCluePanel = dynamic_cast<CImageWidget*>(m_Container->GetChildByTag(kColumnCluePanelTag, false));
        if (!m_RowCluePanel || !m_ColumnCluePanel)
            QEL::ConsoleError("Nonograms field: the field container lacks a clue panel (tags 0 and 1)");
    }
    CreateCells();
    if (m_Container)
        m_Container->ApplyAnchorLayout();

    m_LevelColors = file.colors;
    const NonogramsPicture picture =
        ResolveNonogramsPicture(file, m_Palette, m_BackgroundColorId, NonogramsLevelPath(pack, level));
    PaintPicture(picture);
    if (m_Container)
    {
        const Vector block = m_Container->GetSize();
        m_Container->SetSizeF(BlocksOf(m_Width) * block.x, BlocksOf(m_Height) * block.y, 0.0f);
        m_Container->OnSizeChanged();
    }

    m_Numbers = CNonogramsNumbers::Create(this);
    if (m_Container)
        m_Container->AddChild(m_Numbers);
    else
        AddChild(m_Numbers);
    m_HoveredCell = nullptr;

    if (m_Container)
    {
        const FieldPlace place = PlaceField(ClueExtent());
        const float scale = place.scale;
        m_WinY = place.winY;
        m_Container->SetScaleF(scale, scale, scale);
        float y = place.y;
        // The tree of this level stands taller than its grid shows: it sits lower, also after a re-layout.
        if (pack == 1 && level == 3)
            y -= 60.0f;
        m_Container->SetPositionY(y);
        m_Container->ApplyAnchorLayout();
        m_WinPicture = SceneWidget(kWinPictureTag, "win picture");
        m_WinBanner = SceneWidget(kWinBannerTag, "win banner");
        m_LevelNameText = dynamic_cast<CTextWidget*>(SceneWidget(kLevelNameTag, "level name"));
        if (m_LevelNameText && g_GameApplication)
            m_LevelNameText->SetText(g_GameApplication->GetLocalization().GetText(
                "level_name_" + std::to_string(pack) + "_" + std::to_string(level)));
        if (scale != 0.75f)
        {
            if (m_WinPicture)
                m_WinPicture->SetScaleOne(1.75f - scale);
            if (m_LevelNameText)
                m_LevelNameText->SetScaleOne(1.75f - scale);
        }
    }

    m_SelectedColor = 0;
    m_ColorHolders.clear();
    m_ColorButtons.clear();
    m_HolderPositions.clear();
    m_HolderScales.clear();
    for (int i = 0; i < kColorSlots; ++i)
    {
        CBaseWidget* holder = SceneWidget(kFirstColorHolderTag + i, "colour holder");
        auto* button = dynamic_cast<CButtonWidget*>(SceneWidget(kFirstColorButtonTag + i, "colour button"));
        // A level colour the palette lacks has no colour to show: no swatch is offered for it.
        const bool offered = IsColorOffered(i);
        if (button)
        {
            if (offered)
            {
                button->SetCascadeColorChange(true);
                button->SetColor(m_Palette[size_t(m_LevelColors[size_t(i)])], true);
                button->SetCallback([this](CBaseWidget* widget, QEL::veltrum::ui::CButtonWidget_EventType type) {
                    if (type == QEL::veltrum::ui::CButtonWidget_EventType_Click)
                        SelectColor(widget->GetTag() - kFirstColorButtonTag, false);
                });
            }
            button->SetSound("");
            if (i == m_SelectedColor)
                button->SetCatchTouch(false);
        }
        if (holder && !offered)
            holder->SetVisible(false);
        m_ColorButtons.push_back(button);
        m_HolderPositions.push_back(holder ? holder->GetPosition() : Vector());
        m_HolderScales.push_back(holder ? holder->GetScale() : Vector(1.0f, 1.0f, 1.0f));
        m_ColorHolders.push_back(holder);
    }

    m_Errors = 0;
    m_GameOverReported = false;
    m_LifeIcons.clear();
    for (int i = 0; i < kLifeIcons; ++i)
    {
        CBaseWidget* icon = SceneWidget(kFirstLifeIconTag + i, "life icon");
        if (icon && i >= m_Lives)
            icon->SetVisible(false);
        m_LifeIcons.push_back(icon);
    }

    m_HintMeterBack = SceneWidget(kHintMeterBackTag, "hint meter");
    m_HintMeterFill = dynamic_cast<CImageWidget*>(SceneWidget(kHintMeterFillTag, "hint meter fill"));
    m_HintButton = SceneWidget(kHintButtonTag, "hint button");
    if (m_HintMeterBack)
        m_HintMeterBack->SetVisible(false);
    if (m_HintMeterFill)
        m_HintMeterFill->SetVisible(false);
    if (m_HintButton)
        m_HintButton->SetVisible(true);
    if (auto* hint = dynamic_cast<CButtonWidget*>(m_HintButton))
        hint->SetCallback([this](CBaseWidget*, QEL::veltrum::ui::CButtonWidget_EventType type) {
            if (type != QEL::veltrum::ui::CButtonWidget_EventType_Click)
                return;
            m_HintCharge = -1;
            UseHint();
        });
    m_HintCharge = m_HintChargeMaximum = kHintMaximum;
    AddChild(m_FlyEmitter);
    m_HasPicture = CanBePlayed(ValidateNonogramsLevel(file, m_Palette));
    AutoMarkCompletedLines();
    if (m_HasPicture)
        return true;
    // Nothing to find: no click opens a cell and no win is recorded; the scene tells the player.
    SetCatchTouch(false);
    if (m_Width > 0 && m_Height > 0)
        ReportNoPictureLeft(NonogramsLevelPath(pack, level));
    return false;
}

void CNonogramsField::SelectColor(int value, bool byColorId)
{
    if (byColorId)
    {
        const auto found = std::find(m_LevelColors.begin(), m_LevelColors.end(), value);
        value = found == m_LevelColors.end() ? -1 : static_cast<int>(found - m_LevelColors.begin());
    }
    const int slots = std::min(static_cast<int>(m_ColorButtons.size()), static_cast<int>(m_LevelColors.size()));
    if (value < 0 || value >= slots)
    {
        QEL::ConsoleError("Nonograms field: colour " + std::to_string(value) + " has no colour slot: ignored");
        return;
    }
    if (value == m_SelectedColor)
        return;
    PlaySound("tile_fly");
    const int previous = m_SelectedColor;
    const Vector oldPosition = m_HolderPositions[size_t(previous)], newPosition = m_HolderPositions[size_t(value)];
    const Vector oldScale = m_HolderScales[size_t(previous)], newScale = m_HolderScales[size_t(value)];
    std::swap(m_HolderPositions[size_t(previous)], m_HolderPositions[size_t(value)]);
    std::swap(m_HolderScales[size_t(previous)], m_HolderScales[size_t(value)]);
    CBaseWidget* oldHolder = m_ColorHolders[size_t(previous)];
    CBaseWidget* newHolder = m_ColorHolders[size_t(value)];
    if (oldHolder && newHolder)
    {
        CActionQueue* queue = CActionQueue::Create();
        const float t = 0.25f;
        const Vector aside(100.0f, 0.0f, 0.0f), none;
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
        button->SetCatchTouch(false);
        button->SetDisabled(false);
    }
    if (CButtonWidget* button = m_ColorButtons[size_t(previous)])
        button->SetCatchTouch(true);
    m_SelectedColor = value;
}

void CNonogramsField::ShowCrossHair(SCell* hovered)
{
    if (!hovered)
        return;
    const int colorId = SelectedColorId();
    for (int x = 0; x < m_Width; ++x)
    {
        SCell& cell = m_Columns[size_t(x)][size_t(hovered->y)];
        if (&cell != hovered)
            ShowBand(cell.lineMarker, true);
    }
    for (int y = 0; y < m_Height; ++y)
    {
        SCell& cell = m_Columns[size_t(hovered->x)][size_t(y)];
        if (&cell != hovered)
            ShowBand(cell.lineMarker, true);
    }
    if (colorId >= 0 && colorId < static_cast<int>(m_Palette.size()))
        hovered->cursor->SetColor(m_Palette[size_t(colorId)], true);
    ShowAtOnce(hovered->cursor, true);
    if (m_Numbers)
        m_Numbers->HighlightLines(hovered->x, hovered->y);
}

void CNonogramsField::HideHighlights()
{
    for (auto& column : m_Columns)
        for (SCell& cell : column)
        {
            ShowAtOnce(cell.lineMarker, false);
            ShowAtOnce(cell.cursor, false);
            ShowAtOnce(cell.countLabel, false);
        }
    if (m_Numbers)
        m_Numbers->ResetHighlights();
}

void CNonogramsField::HideCountLabels()
{
    for (auto& column : m_Columns)
        for (SCell& cell : column)
            ShowAtOnce(cell.countLabel, false);
}

void CNonogramsField::ShowLineCount(const DragLine& line)
{
    if (line.x1 == line.x2 && line.y1 == line.y2)
        return;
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
    if (!m_Container || m_Width <= 0 || m_Height <= 0)
        return nullptr;
    int column = 0, row = 0;
    if (!HitCell(m_Geometry, m_Width, m_Height, m_Container->WorldToLocal(pointer), column, row))
        return nullptr;
    return GetCell(column, row);
}

ReturnCodes CNonogramsField::OnMouseMove(const Vector& pointer)
{
    CBaseWidget::OnMouseMove(pointer);
    if (m_Finished)
        return QEL::veltrum::ui::ReturnCodes_None;
    SCell* cell = CellAt(pointer);
    if (!cell)
    {
        if (m_HoveredCell)
            HideHighlights();
        m_HoveredCell = nullptr;
        return QEL::veltrum::ui::ReturnCodes_None;
    }
    if (m_HoveredCell)
        HideHighlights();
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
    if (!m_Finished && m_HoveredCell)
    {
        m_Dragging = true;
        m_DragStart = m_HoveredCell;
    }
    return QEL::veltrum::ui::ReturnCodes_None;
}

ReturnCodes CNonogramsField::OnMouseUp(const Vector& pointer, int button)
{
    CBaseWidget::OnMouseUp(pointer, button);
    if (m_Finished)
    {
        if (g_SceneNonograms)
            g_SceneNonograms->ShowWinWindow();
        SetCatchTouch(false);
        return QEL::veltrum::ui::ReturnCodes_None;
    }
    m_LastReleasedButton = button;
    ReturnCodes result = QEL::veltrum::ui::ReturnCodes_None;
    if (m_HoveredCell)
    {
        // A press off the grid starts no line: the release opens the cell under it alone.
        if (m_DragStart && m_DragStart != m_HoveredCell)
            OpenLine(LineOfDrag(m_DragStart->x, m_DragStart->y, m_HoveredCell->x, m_HoveredCell->y));
        else
        {
            OpenCell(m_HoveredCell, false, 0.0f);
            CheckGameOver();
        }
        result = QEL::veltrum::ui::ReturnCodes_Handled;
    }
    if (m_Dragging)
    {
        m_Dragging = false;
        HideCountLabels();
        m_DragStart = nullptr;
    }
    return result;
}

void CNonogramsField::OpenCell(SCell* cell, bool automatic, float delay)
{
    // A won or lost field opens nothing more: not the rest of a line, nor a hint that lands late.
    if (!cell || cell->opened || m_Finished || IsLost())
        return;
    if (m_TutorialMode)
    {
        if (!cell->tutorialMark || !cell->tutorialMark->IsVisible())
            return;
        const bool accepted = cell->colorId == -1
                                  ? !m_TutorialExpectsColor && m_LastReleasedButton == kRightButton
                                  : cell->colorId == SelectedColorId() && m_TutorialExpectsColor &&
                                        m_LastReleasedButton == kLeftButton;
        if (!accepted)
            return;
        ++m_TutorialOpenCount;
        // The last wanted cell moves the lessons on before its own opening shows.
        if (g_SceneNonograms)
            g_SceneNonograms->GetTutorial().OnProgress();
    }
    cell->opened = true;
    if (m_Numbers)
        m_Numbers->OnCellOpened(cell->x, cell->y);
    CActionQueue* queue = CActionQueue::Create();
    if (delay > 0.0f)
        queue->AddAction(new helpers::CSleepAction(delay));
    const CellOpening opening = ClassifyOpening(cell->colorId, automatic, m_LastReleasedButton, SelectedColorId());
    const auto popIn = [&](CImageWidget* image) {
        const float s = image->GetScale().x;
        image->SetScaleF(0.0f, 0.0f, 0.0f);
        queue->AddAction(new helpers::CScaleToAction(kOpenSeconds, image, Vector(s, s, 0.0f),
                                                     helpers::EasingType_Linear, 0.0f));
    };
    switch (opening)
    {
    case CellOpening::Nothing:
        AddChild(queue);
        break;
    case CellOpening::WrongMark:
    case CellOpening::EmptyMark:
    {
        const bool wrong = opening == CellOpening::WrongMark;
        CImageWidget* mark = wrong ? cell->wrongMark : cell->emptyMark;
        popIn(mark);
        queue->AddAction(new helpers::CPlaySoundAction(wrong ? "error_nonograms" : "tile_select"));
        queue->AddAction(new helpers::CShowAction(kOpenSeconds, mark, helpers::EasingType_Linear, -1.0f));
        AddChild(queue);
        if (wrong)
            AddError();
        break;
    }
    default:
        popIn(cell->picture);
        queue->AddAction(new helpers::CShowAction(kOpenSeconds, cell->picture, helpers::EasingType_Linear, 0.0f));
        AddChild(queue);
        if (opening == CellOpening::PictureError)
        {
            AddError();
            queue->AddAction(new helpers::CPlaySoundAction("error_nonograms"));
        }
        else
        {
            queue->AddAction(new helpers::CPlaySoundAction("tile_select"));
            if (opening == CellOpening::PictureRight)
            {
                AdvanceHintMeter();
                if (CMahjongPlayer* profile = CurrentProfile())
                    for (const char* trophy : {"trophy_10", "trophy_11", "trophy_12"})
                        profile->AddTrophyProgress(trophy, 1);
            }
        }
        break;
    }
    AutoMarkCompletedLines();
    CheckWin();
}

void CNonogramsField::OpenLine(const DragLine& line)
{
    const std::vector<float> delays = LineDelays(line);
    // A line dragged in a tutorial step ends with the step: the rest of it is not the next step's business.
    const bool tutorial = m_TutorialMode;
    const int stepsEnded = m_TutorialStepsEnded;
    size_t i = 0;
    for (int x = line.x1; x <= line.x2; ++x)
        for (int y = line.y1; y <= line.y2; ++y)
        {
            if (tutorial && stepsEnded != m_TutorialStepsEnded)
                break;
            OpenCell(GetCell(x, y), false, delays[std::min(i++, delays.size() - 1)]);
        }
    CActionQueue* queue = CActionQueue::Create();
    queue->AddAction(new helpers::CSleepAction(float(line.Count()) * kLineStep + 0.25f));
    queue->AddAction(new helpers::CCallbackAction([this] { CheckGameOver(); }));
    AddChild(queue);
}

void CNonogramsField::AddError()
{
    if (m_Errors >= m_Lives)
    {
        ++m_Errors;
        return;
    }
    // Past the sixth life no icon is left to redden.
    CBaseWidget* icon = m_Errors < static_cast<int>(m_LifeIcons.size()) ? m_LifeIcons[size_t(m_Errors)] : nullptr;
    if (icon)
    {
        Color red;
        red.SetColor(255, 255, 0, 0);
        icon->SetColor(red, true);
        CActionQueue* queue = CActionQueue::Create();
        queue->AddAction(new helpers::CScaleByAction(0.25f, icon, Vector(0.1f, 0.1f, 0.0f),
                                                     helpers::EasingType_SineOut, -1.0f));
        queue->AddAction(new helpers::CScaleByAction(0.25f, icon, Vector(-0.1f, -0.1f, 0.0f),
                                                     helpers::EasingType_SineIn, -1.0f));
        AddChild(queue);
    }
    ++m_Errors;
}

void CNonogramsField::CheckGameOver()
{
    if (m_Finished || m_GameOverReported || !IsLost() || !IsCatchTouch())
        return;
    m_GameOverReported = true;
    if (g_SceneNonograms)
        g_SceneNonograms->GameOver();
    SetCatchTouch(false);
}

void CNonogramsField::AutoMarkCompletedLines()
{
    const auto markEmpty = [](SCell& cell) {
        if (cell.colorId != -1)
            return;
        ShowAtOnce(cell.wrongMark, false);
        ShowAtOnce(cell.emptyMark, true);
        cell.opened = true;
    };
    for (int x = 0; x < m_Width; ++x)
    {
        auto& column = m_Columns[size_t(x)];
        if (std::none_of(column.begin(), column.end(), [](const SCell& c) { return c.colorId != -1 && !c.opened; }))
            for (SCell& cell : column)
                markEmpty(cell);
    }
    for (int y = 0; y < m_Height; ++y)
    {
        bool closed = false;
        for (int x = 0; x < m_Width && !closed; ++x)
            closed = m_Columns[size_t(x)][size_t(y)].colorId != -1 && !m_Columns[size_t(x)][size_t(y)].opened;
        if (!closed)
            for (int x = 0; x < m_Width; ++x)
                markEmpty(m_Columns[size_t(x)][size_t(y)]);
    }
}

void CNonogramsField::AdvanceHintMeter()
{
    ++m_HintCharge;
    if (m_HintCharge == m_HintChargeMaximum)
        PlaySound("shuffle_ready");
    if (m_HintMeterFill)
        m_HintMeterFill->SetCrop(1.0f, HintMeterFill(m_HintCharge, m_HintChargeMaximum), true);
    const bool charging = m_HintCharge < m_HintChargeMaximum;
    if (m_HintMeterBack)
        m_HintMeterBack->SetVisible(charging);
    if (m_HintMeterFill)
        m_HintMeterFill->SetVisible(charging);
    if (m_HintButton)
    {
        m_HintButton->SetVisible(!charging);
        m_HintButton->SetCatchTouch(HintTakesInput());
    }
}

void CNonogramsField::HoldHint(bool held)
{
    m_HintHeld = held;
    if (m_HintButton)
        m_HintButton->SetCatchTouch(HintTakesInput());
}

bool CNonogramsField::HintTakesInput() const { return !m_HintHeld && m_HintCharge >= m_HintChargeMaximum; }

void CNonogramsField::EndTutorialCells()
{
    for (auto& column : m_Columns)
        for (SCell& cell : column)
        {
            if (!cell.tutorialMark)
                continue;
            Color hidden = cell.tutorialMark->GetOwnColor();
            hidden.SetA(0);
            cell.tutorialMark->SetColor(hidden, true);
            cell.tutorialMark->SetVisible(false);
        }
    m_TutorialMode = false;
    ++m_TutorialStepsEnded;
    HideHighlights();
}

void CNonogramsField::PlaceFlyEmitter()
{
    if (!m_FlyEmitter || !m_HintButton)
        return;
    const QEL::CTransform world = m_HintButton->GetLayoutTransform().GetWorldTransform();
    const Vector hotSpot = m_HintButton->GetHotSpotPoint(m_HintButton->GetHotSpot());
    const Vector start(world.position.x - 0.5f * hotSpot.x * world.scale.x,
                       world.position.y - 0.5f * hotSpot.z * world.scale.z, 0.0f);
    const Vector scale = m_FlyEmitter->GetScale();
    m_FlyEmitter->SetPosition(Vector(scale.x != 0.0f ? start.x / scale.x : start.x,
                                     scale.y != 0.0f ? start.y / scale.y : start.y, 0.0f));
}

void CNonogramsField::UseHint()
{
    if (m_Finished || IsLost())
        return;
    std::vector<SCell*> candidates;
    for (auto& column : m_Columns)
        for (SCell& cell : column)
            if (cell.colorId != -1 && !cell.opened)
                candidates.push_back(&cell);
    if (candidates.empty())
    {
        AdvanceHintMeter();
        return;
    }
    PlaySound("hint_use");
    if (m_FlyEmitter)
        m_FlyEmitter->Play(0.0f);
    PlaceFlyEmitter();
    SCell* cell = candidates[size_t(std::rand()) % candidates.size()];
    const QEL::CTransform world = cell->picture->GetLayoutTransform().GetWorldTransform();
    const Vector end(world.position.x, world.position.y, 0.0f);
    const int across = std::rand(), down = std::rand(), flipAcross = std::rand(), flipDown = std::rand();
    const Vector control = HintControlPoint(end, across, down, flipAcross, flipDown);
    CActionQueue* queue = CActionQueue::Create();
    if (m_FlyEmitter)
        queue->AddAction(new helpers::CMoveToBezierParticleAction(0.5f, m_FlyEmitter, end, control,
                                                                  helpers::EasingType_Linear, -1.0f));
    queue->AddAction(new helpers::CCallbackAction([this, cell] {
        if (m_FlyEmitter)
        {
            m_FlyEmitter->Stop();
            m_FlyEmitter->Shoot(m_FlyEmitter->GetPoolSize() / 2);
        }
        OpenCell(cell, true, 0.0f);
    }));
    AddChild(queue);
    AdvanceHintMeter();
    if (CMahjongPlayer* profile = CurrentProfile())
        for (const char* trophy : {"trophy_13", "trophy_14", "trophy_15"})
            profile->AddTrophyProgress(trophy, 1);
}

void CNonogramsField::CheckWin()
{
    if (m_Finished || IsLost() || !m_HasPicture)
        return;
    for (auto& column : m_Columns)
        for (SCell& cell : column)
            if (cell.colorId != -1 && !cell.opened)
                return;
    m_Finished = true;
    CActionQueue* first = CActionQueue::Create();
    CActionQueue* second = CActionQueue::Create();
    for (CBaseWidget* panel : {static_cast<CBaseWidget*>(m_RowCluePanel), static_cast<CBaseWidget*>(m_ColumnCluePanel)})
        if (panel)
            first->AddAction(new helpers::CHideAction(kWinSeconds, panel, helpers::EasingType_SineIn, 0.0f));
    for (auto& column : m_Columns)
        for (SCell& cell : column)
        {
            if (cell.colorId != -1)
                continue;
            first->AddAction(new helpers::CShowAction(kWinSeconds, cell.picture, helpers::EasingType_SineIn, 0.0f));
            for (CBaseWidget* mark : {static_cast<CBaseWidget*>(cell.emptyMark), static_cast<CBaseWidget*>(cell.wrongMark),
                                      static_cast<CBaseWidget*>(cell.lineMarker), static_cast<CBaseWidget*>(cell.cursor)})
                if (mark->IsVisible())
                    first->AddAction(new helpers::CHideAction(kWinSeconds, mark, helpers::EasingType_Linear, 0.0f));
        }
    for (CBaseWidget* widget : {m_WinPicture, m_WinBanner})
        if (widget)
        {
            widget->SetOpacity(0.0f);
            widget->SetVisible(true);
            first->AddAction(new helpers::CAlphaToAction(kWinSeconds, widget, 255.0f, helpers::EasingType_SineIn, 0.0f));
        }
    if (m_Container)
        first->AddAction(new helpers::CMoveToAction(kWinSeconds, m_Container, Vector(0.0f, m_WinY, 0.0f), helpers::EasingType_SineIn, 0.45f));
    second->AddAction(new helpers::CSleepAction(0.7f));
    for (int x = 0; x < m_Width; ++x)
    {
        const float s = WinWaveScale(x, m_Width, m_CellBaseScale.x);
        for (SCell& cell : m_Columns[size_t(x)])
        {
            first->AddAction(new helpers::CScaleToAction(0.25f, cell.picture, Vector(s, s, m_CellBaseScale.z),
                                                         helpers::EasingType_SineIn, 0.0f));
            second->AddAction(
                new helpers::CScaleToAction(0.25f, cell.picture, m_CellBaseScale, helpers::EasingType_SineIn, 0.0f));
        }
        first->AddAction(new helpers::CSleepAction(0.05f));
        second->AddAction(new helpers::CSleepAction(0.05f));
    }
    AddChild(first);
    AddChild(second);
    HideHighlights();
    const int stars = StarsForErrors(m_Errors, m_Lives);
    if (!g_SceneNonograms)
        return;
    g_SceneNonograms->SetStars(stars);
    int levelsInPack = kDefaultLevelsInPack;
    if (g_GameApplication)
        g_GameApplication->GetConfig().GetInt("levels_in_pack", &levelsInPack);
    if (CMahjongPlayer* profile = CurrentProfile())
        profile->SetLevelStars((g_SceneNonograms->GetPack() - 1) * levelsInPack + g_SceneNonograms->GetLevel(), stars);
}

void CNonogramsField::OpenAllCells()
{
    for (auto& column : m_Columns)
        for (SCell& cell : column)
            if (cell.colorId != -1 && !cell.opened)
                OpenCell(&cell, true, 0.0f);
    CheckWin();
}
