/*
 * Adds play to the base tile: clicks and pointer moves are turned into calls on the hooks the
 * scene supplied. A click on a free tile asks the scene to take it, a click on a blocked one asks
 * for a shake. The hovered tile is kept by the scene, and the tiles use it to pass the highlight
 * from one to the next.
 */
#include "CGameTile.h"

#include "CImageWidget.h"
#include "CWidgetPool.h"

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CImageWidget;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
constexpr int kAdditiveBlend = 0;
constexpr float kHoverAlpha = 50.0f;
constexpr float kTileScale = 0.75f;
} // namespace

CGameTile* CGameTile::Create(int tileSet)
{
    auto* tile = new CGameTile();
    // Initialised before the pool gets it, so the pool is handed a tile with its images already in
    // place.
    tile->Init(tileSet);
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(tile);
    return tile;
}

void CGameTile::Init(int tileSet)
{
    CBaseTile::Init(tileSet);
    m_HomePosition = QEL::Vector();
    SetEventCallback([this](CBaseWidget* sender, QEL::veltrum::ui::CBaseWidget_EventType type,
                            QEL::veltrum::ui::CBaseWidget_EventData data) { return OnClick(sender, type, data); });
    SetAnchor(QEL::veltrum::ui::HS_UL);
    ApplyAnchorLayout();
    m_ActiveLightImage = CImageWidget::Create();
    m_ActiveLightImage->SetTexture(TileImagePath(tileSet, "active_light.png"));
    m_ActiveLightImage->SetVisible(false);
    AddChild(m_ActiveLightImage);
    m_HoverImage = CImageWidget::Create();
    m_HoverImage->SetTexture(TileImagePath(tileSet, "bone_normal.png"));
    m_HoverImage->SetBlendMode(kAdditiveBlend);
    m_HoverImage->SetOpacity(kHoverAlpha);
    m_HoverImage->SetVisible(false);
    AddChild(m_HoverImage);
    // Back to the state of a tile in play that no scene has placed yet: index -1 and a default
    // cell.
    m_DealtAtRandom = m_Taken = m_Removed = m_Shaking = false;
    m_Index = -1;
    m_Cell = TileCell();
    SetCatchTouch(true);
    SetScaleF(kTileScale, kTileScale, 1.0f);
}

ReturnCodes CGameTile::OnClick(CBaseWidget*, QEL::veltrum::ui::CBaseWidget_EventType type,
                               QEL::veltrum::ui::CBaseWidget_EventData)
{
    if (type != QEL::veltrum::ui::CBaseWidget_EventType_MouseUpInside)
        return QEL::veltrum::ui::ReturnCodes_None;
    if (!IsBlocked())
    {
        if (m_Hooks)
            m_Hooks->take(this);
    }
    else if (!m_Shaking)
    {
        // Raised before the hook runs, so further clicks ask for no second shake until
        // SetShaking(false) is called.
        m_Shaking = true;
        if (m_Hooks)
            m_Hooks->shake(this);
    }
    // A release inside the tile counts as handled even when it led to no action, such as a click
    // during a shake.
    return QEL::veltrum::ui::ReturnCodes_Handled;
}

ReturnCodes CGameTile::OnMouseMove(const QEL::Vector& pointer)
{
    // The base class goes first; if it reports the move as handled, or the tile is blocked, the
    // highlight is left as it was.
    const ReturnCodes walked = CBaseWidget::OnMouseMove(pointer);
    if (walked >= QEL::veltrum::ui::ReturnCodes_Handled || IsBlocked())
        return walked;
    if (IsPointInside(pointer))
    {
        CGameTile* hovered = m_Hooks ? m_Hooks->hovered() : nullptr;
        // Switches off the previous tile's light here, as that tile may not see this move itself.
        if (hovered && hovered != this)
            hovered->GetHoverImage()->SetVisible(false);
        if (m_Hooks)
            m_Hooks->setHovered(this);
        m_HoverImage->SetVisible(true);
        return QEL::veltrum::ui::ReturnCodes_Handled;
    }
    if (m_HoverImage->IsVisible())
        m_HoverImage->SetVisible(false);
    // Clears the record only if it names this tile; otherwise a tile the pointer has left could
    // erase the one it has just entered.
    if (m_Hooks && m_Hooks->hovered() == this)
        m_Hooks->setHovered(nullptr);
    return walked;
}
