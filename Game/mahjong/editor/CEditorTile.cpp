/*
 * Keeps a board tile's colour in step with its ghost and refused flags: each setter stores its
 * flag and recolours the bone image through ApplyColor.
 */
#include "CEditorTile.h"

#include "CImageWidget.h"
#include "CWidgetPool.h"

const QEL::Color CEditorTile::kNormalColor(0xFFFFFFFFu);
const QEL::Color CEditorTile::kGhostColor(0xC843BAF8u);
const QEL::Color CEditorTile::kRefusalColor(0x96ED0A0Au);

CEditorTile* CEditorTile::Create(int tileSet)
{
    auto* tile = new CEditorTile();
    tile->Init(tileSet);
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(tile);
    return tile;
}

void CEditorTile::Init(int tileSet)
{
    CBaseTile::Init(tileSet);
    m_Cell = TileCell();
    m_Ghost = m_Refused = false;
    if (tileSet != 1)
        SetScaleOne(kGridScale);
    ApplyColor();
}

void CEditorTile::SetGhost(bool ghost)
{
    m_Ghost = ghost;
    ApplyColor();
}

void CEditorTile::SetRefused(bool refused)
{
    m_Refused = refused;
    ApplyColor();
}

QEL::Color CEditorTile::GetShownColor() const
{
    // Refusal hides the ghost colour without clearing m_Ghost, so a refused ghost turns back to
    // kGhostColor once SetRefused(false) is called.
    if (m_Refused)
        return kRefusalColor;
    return m_Ghost ? kGhostColor : kNormalColor;
}

void CEditorTile::ApplyColor()
{
    if (GetBoneImage())
        GetBoneImage()->SetColor(GetShownColor(), false);
}
