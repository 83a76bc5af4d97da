// Building a nonograms level in the field (CNonogramsField's second file): the level files read, the cells created
// in the scene's field container with the picture's colours, the clue numbers, the grid scaled and placed, and the
// scene's colour buttons, life icons and hint meter connected.
#include "CNonogramsField.h"

#include "CNonogramsNumbers.h"
#include "NonogramsColourContrast.h"
#include "NonogramsLevelValidation.h"

#include "CButtonWidget.h"
#include "CEmmiterWidget.h"
#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CLocalization.h"
#include "CTextWidget.h"
#include "ConsoleOutput.h"

#include <algorithm>
#include <optional>

using QEL::Color;
using QEL::Vector;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CImageWidget;
using QEL::veltrum::ui::CTextWidget;

namespace
{
constexpr const char* kTilePath = "images/nonograms/game/tiles/";
constexpr int kLineMarkerLayer = 11;
constexpr int kMarkLayer = 10;
constexpr int kCountLabelLayer = 12;
constexpr int kNormalBlend = 3;

// The image comes back without a parent; the caller has to put it into the tree, as CreateCells
// does with its whole batch.
CImageWidget* MakeImage(const std::string& name, int layer)
{
    CImageWidget* image = CImageWidget::Create();
    image->SetTexture(std::string(kTilePath) + name);
    image->SetLayer(layer);
    return image;
}
} // namespace

CBaseWidget* CNonogramsField::SceneWidget(int tag, const char* what)
{
    // A host without a screen ends in the same null and console line as a missing tag, so callers
    // test the result before they use it.
    CBaseWidget* found = m_Host.screen ? m_Host.screen->GetChildByTag(tag, true) : nullptr;
    if (!found)
        QEL::ConsoleError("Nonograms field: no " + std::string(what) + " (tag " + std::to_string(tag) +
                          ") in the scene: skipped");
    return found;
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
    // The build runs even when nothing was read, so the scene's buttons, icons and meter are
    // connected in that case too. The two results stay apart because success needs both a file
    // that was read and a picture that is left.
    const bool hasPicture = BuildLevel(file, balance, pack, level, container);
    return read && hasPicture;
}

bool CNonogramsField::BuildLevel(const NonogramsLevel& file, const NonogramsBalance& balance, int pack, int level,
                                 CImageWidget* container)
{
    // Kept for RecordStars, which works out the level's place in the profile from them at the win.
    m_Pack = pack;
    m_Level = level;
    m_BackgroundColorId = balance.backColorId;
    // Start comes before the other steps because it gives the play its size: the loops over
    // GetWidth and GetHeight below depend on it.
    m_Play.Start(file.width, file.height, file.colors, balance.lives);
    PrepareContainer(container);
    CreateCells();
    if (m_Container)
        m_Container->ApplyAnchorLayout();
    // The palette is read here and not filled, so it must be loaded before a level is built. The
    // background colour has to be set by now as well.
    PaintPicture(ResolveNonogramsPicture(file, m_Palette, m_BackgroundColorId, NonogramsLevelPath(pack, level)));
    SizeContainerToBlocks();
    // The numbers are made after the painting, when the cells hold their colours, and before the
    // placing, which measures their labels.
    CreateNumbers();
    PlaceOnScreen(pack, level);
    ConnectColorSlots();
    ConnectLives();
    ConnectHint();
    AddChild(m_FlyEmitter);
    m_Play.SetHasPicture(CanBePlayed(ValidateNonogramsLevel(file, m_Palette)));
    // Run once before the first move, so that lines already complete at the start show their empty
    // marks without waiting for a click.
    AutoMarkCompletedLines();
    if (m_Play.HasPicture())
        return true;
    // Nothing to find: no click opens a cell and no win is recorded; the scene tells the player.
    SetCatchTouch(false);
    // A level without a grid has no picture that could have been lost, so the report is kept for a
    // grid that has a size.
    if (GetWidth() > 0 && GetHeight() > 0)
        ReportNoPictureLeft(NonogramsLevelPath(pack, level));
    return false;
}

void CNonogramsField::PrepareContainer(CImageWidget* container)
{
    // Without a container the build goes on: the later steps test this pointer and either use the
    // field itself as parent or do nothing.
    m_Container = container;
    if (!m_Container)
    {
        QEL::ConsoleError("Nonograms field: no field container: the cells stand on the field");
        return;
    }
    // With wrapping on, the texture repeats instead of stretching when SizeContainerToBlocks
    // enlarges the container.
    m_Container->SetTexelUV(true);
    m_Container->SetWrap(true);
    m_Container->SetGeometryDirty(true);
    // A child with the right tag that is not an image counts as missing, because the cast then
    // gives null.
    m_RowCluePanel = dynamic_cast<CImageWidget*>(m_Container->GetChildByTag(kRowCluePanelTag, false));
    m_ColumnCluePanel = dynamic_cast<CImageWidget*>(m_Container->GetChildByTag(kColumnCluePanelTag, false));
    if (!m_RowCluePanel || !m_ColumnCluePanel)
        QEL::ConsoleError("Nonograms field: the field container lacks a clue panel (tags 0 and 1)");
}

void CNonogramsField::CreateCells()
{
    std::vector<CBaseWidget*> widgets;
    // Seven widgets stand in each cell, so a grid of 10 by 10 reserves 700 places. The factor
    // follows the list in the loop below and changes with it.
    widgets.reserve(size_t(GetWidth()) * size_t(GetHeight()) * 7);
    for (int x = 0; x < GetWidth(); ++x)
        for (int y = 0; y < GetHeight(); ++y)
        {
            SCell& cell = *GetCell(x, y);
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
            // Set after the template is loaded, so that this layer holds whatever the template
            // brings along.
            cell.countLabel->SetLayer(kCountLabelLayer);
            const Vector anchor = m_Geometry.CellAnchor(x, y);
            // The casts give the braced list one element type; image and text pointers mixed would
            // not compile.
            for (CBaseWidget* widget : {static_cast<CBaseWidget*>(cell.picture), static_cast<CBaseWidget*>(cell.lineMarker),
                                        static_cast<CBaseWidget*>(cell.cursor), static_cast<CBaseWidget*>(cell.wrongMark),
                                        static_cast<CBaseWidget*>(cell.countLabel),
                                        static_cast<CBaseWidget*>(cell.emptyMark),
                                        static_cast<CBaseWidget*>(cell.tutorialMark)})
            {
                widget->SetPosition(anchor);
                widget->SetAnchor(QEL::veltrum::ui::HS_UL);
                // Hidden in both ways, by opacity and by visibility, which is the state ShowAtOnce
                // leaves when it hides a widget.
                widget->SetOpacity(0.0f);
                widget->SetVisible(false);
                // The label keeps the scale of its template; the images get the cell scale, to
                // which the win's wave later returns the pictures.
                if (widget != cell.countLabel)
                    widget->SetScale(m_CellBaseScale);
                widgets.push_back(widget);
            }
        }
    // The widgets go in as one batch after the loops rather than one by one.
    if (m_Container)
        m_Container->AppendChildren(widgets);
    else
        AppendChildren(widgets);
}

void CNonogramsField::PaintPicture(const NonogramsPicture& picture)
{
    for (int x = 0; x < GetWidth(); ++x)
        for (int y = 0; y < GetHeight(); ++y)
        {
            SCell& cell = *GetCell(x, y);
            // A colorId of -1 means an empty cell. It still gets an image colour below, because
            // ShowWin fades its picture in as the background of the finished image.
            cell.colorId = picture.ColorAt(x, y);
            const Color colour = picture.ImageColorAt(x, y);
            cell.picture->SetColor(colour, true);
            // The background of the finished picture fills the grid: only the picture's own cells need an edge.
            const std::optional<Color> rim = cell.colorId == -1 ? std::nullopt : CellRim(colour);
            if (!rim)
                continue;
            // As a child of the picture the rim grows with it when the cell opens. It is coloured
            // after it is attached, so it ends with its own colour and not the picture's.
            cell.rim = CImageWidget::Create();
            cell.rim->SetTexture(std::string(kTilePath) + "rim.png");
            cell.picture->AddChild(cell.rim);
            cell.rim->SetColor(*rim, true);
        }
}

void CNonogramsField::SizeContainerToBlocks()
{
    if (!m_Container)
        return;
    // The size read here must still be that of one block, since it is multiplied in place. With
    // three blocks across, a width of 150 becomes 450; a second run would make it 1350.
    const Vector block = m_Container->GetSize();
    m_Container->SetSizeF(BlocksOf(GetWidth()) * block.x, BlocksOf(GetHeight()) * block.y, 0.0f);
    m_Container->OnSizeChanged();
}

void CNonogramsField::CreateNumbers()
{
    // The numbers get a pointer to the play and a callback that holds this field, so both must
    // outlive them. A click on a number passes a palette index, hence the true, while the colour
    // buttons pass a slot.
    m_Numbers = CNonogramsNumbers::Create({&m_Play, m_Geometry, m_Palette, m_RowCluePanel, m_ColumnCluePanel,
                                           [this](int colorId) { SelectColor(colorId, true); }});
    if (m_Container)
        m_Container->AddChild(m_Numbers);
    else
        AddChild(m_Numbers);
    // The hovered cell is a pointer into the play's cells, so none is carried over into the new
    // grid.
    m_HoveredCell = nullptr;
}

FieldExtent CNonogramsField::ClueExtent() const
{
    FieldExtent extent;
    // The container must exist, which PlaceOnScreen tests before it calls, and must already have
    // its full size from SizeContainerToBlocks.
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
    // Labels further out have a smaller y, so subtracting it adds distance. A label at y -30, 20
    // high at scale 1, reaches 4 + 30 + 20 = 54 units above the grid.
    for (const auto& line : m_Numbers->GetColumnClues())
        for (const SClue& clue : line)
            extent.cluesAbove = std::max(extent.cluesAbove, kPanelGap - clue.label->GetPosition().y +
                                                                clue.label->GetSize().y * clue.label->GetScale().y);
    // The same measure across: x and width take the place of y and height.
    for (const auto& line : m_Numbers->GetRowClues())
        for (const SClue& clue : line)
            extent.cluesLeft = std::max(extent.cluesLeft, kPanelGap - clue.label->GetPosition().x +
                                                              clue.label->GetSize().x * clue.label->GetScale().x);
    return extent;
}

void CNonogramsField::PlaceOnScreen(int pack, int level)
{
    // Without a container the win widgets and the level name are not looked up and stay null,
    // which ShowWin allows for.
    if (!m_Container)
        return;
    const FieldPlace place = PlaceField(ClueExtent());
    const float scale = place.scale;
    // Kept for ShowWin, which moves the container to this height.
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
    // The text key is made of both numbers: pack 1, level 3 asks for level_name_1_3.
    if (m_LevelNameText && g_GameApplication)
        m_LevelNameText->SetText(g_GameApplication->GetLocalization().GetText(
            "level_name_" + std::to_string(pack) + "_" + std::to_string(level)));
    // The picture and the name scale against the grid: a grid at 0.5 gives them 1.25, one at 0.9
    // gives 0.85. At 0.75 the formula would give exactly 1, and the scale set in the scene is left
    // alone.
    if (scale != 0.75f)
    {
        if (m_WinPicture)
            m_WinPicture->SetScaleOne(1.75f - scale);
        if (m_LevelNameText)
            m_LevelNameText->SetScaleOne(1.75f - scale);
    }
}

bool CNonogramsField::IsColorOffered(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(GetLevelColors().size()))
        return false;
    // With level colours 2 and 9 and a palette of eight, slot 0 is offered; slot 1 is not, as 9
    // lies outside the palette, nor is slot 2, which has no level colour.
    const int colorId = GetLevelColors()[size_t(slot)];
    return colorId >= 0 && colorId < static_cast<int>(m_Palette.size());
}

void CNonogramsField::ConnectColorSlots()
{
    // These four lists run in parallel, with the slot as index. Each slot adds one entry to each
    // of them, null or a default where the scene lacks the widget, so that the indices stay in
    // step.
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
                // Both indices are in range here because IsColorOffered has tested the slot and
                // its palette index.
                button->SetColor(m_Palette[size_t(GetLevelColors()[size_t(i)])], true);
                button->SetCallback([this](CBaseWidget* widget, QEL::veltrum::ui::CButtonWidget_EventType type) {
                    // The slot comes from the tag: the button tagged 111 selects slot 1.
                    if (type == QEL::veltrum::ui::CButtonWidget_EventType_Click)
                        SelectColor(widget->GetTag() - kFirstColorButtonTag, false);
                });
            }
            button->SetSound("");
            // The selected slot's button takes no input, as its colour is already chosen.
            if (i == GetSelectedColor())
                button->SetCatchTouch(false);
        }
        if (holder && !offered)
            holder->SetVisible(false);
        m_ColorButtons.push_back(button);
        m_HolderPositions.push_back(holder ? holder->GetPosition() : Vector());
        m_HolderScales.push_back(holder ? holder->GetScale() : Vector(1.0f, 1.0f, 1.0f));
        m_ColorHolders.push_back(holder);
    }
}

void CNonogramsField::ConnectLives()
{
    m_LifeIcons.clear();
    for (int i = 0; i < kLifeIcons; ++i)
    {
        CBaseWidget* icon = SceneWidget(kFirstLifeIconTag + i, "life icon");
        // With three lives the icons 3 to 5 are hidden. Missing icons are stored as null, because
        // ShowLifeLost uses the error's index as the index into this list.
        if (icon && i >= GetLives())
            icon->SetVisible(false);
        m_LifeIcons.push_back(icon);
    }
}

void CNonogramsField::ConnectHint()
{
    m_HintMeterBack = SceneWidget(kHintMeterBackTag, "hint meter");
    m_HintMeterFill = dynamic_cast<CImageWidget*>(SceneWidget(kHintMeterFillTag, "hint meter fill"));
    m_HintButton = SceneWidget(kHintButtonTag, "hint button");
    // The level opens with the look ShowHintMeter gives a full meter: button shown, meter hidden.
    if (m_HintMeterBack)
        m_HintMeterBack->SetVisible(false);
    if (m_HintMeterFill)
        m_HintMeterFill->SetVisible(false);
    if (m_HintButton)
        m_HintButton->SetVisible(true);
    // A hint widget that is not a button is still shown and hidden, but gets no click.
    if (auto* hint = dynamic_cast<CButtonWidget*>(m_HintButton))
        hint->SetCallback([this](CBaseWidget*, QEL::veltrum::ui::CButtonWidget_EventType type) {
            if (type != QEL::veltrum::ui::CButtonWidget_EventType_Click)
                return;
            // The charge is spent before the hint runs, because UseHint advances the meter itself,
            // and that step has to count towards the next hint.
            m_Play.SpendHint();
            UseHint();
        });
}
