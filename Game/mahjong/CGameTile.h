#pragma once
// The playable tile: its board cell and index, the selection light, the hover highlight of a free tile, and the
// click that hands the tile to the mahjong scene (a free one to select, a blocked one to shake).

#include "CBaseTile.h"
#include "MahjongBoard.h"

#include <functional>
#include <memory>

class CGameTile;

// What a tile's pointer asks of the scene that laid it, handed in by that scene: a free tile's click takes it, a
// blocked one's shakes it, and the scene keeps which tile shows the hover light.
struct GameTileHooks
{
    std::function<void(CGameTile*)> take;
    std::function<void(CGameTile*)> shake;
    std::function<CGameTile*()> hovered;
    std::function<void(CGameTile*)> setHovered;
};

class CGameTile : public CBaseTile
{
  public:
    static CGameTile* Create(int tileSet);

    void Init(int tileSet);
    // Shared by the tiles of one scene; without hooks a click or a hover asks no scene.
    void SetHooks(std::shared_ptr<const GameTileHooks> hooks) { m_Hooks = std::move(hooks); }
    QEL::veltrum::ui::ReturnCodes OnMouseMove(const QEL::Vector& pointer) override;
    QEL::veltrum::ui::ReturnCodes OnClick(QEL::veltrum::ui::CBaseWidget* sender,
                                           QEL::veltrum::ui::CBaseWidget_EventType type,
                                           QEL::veltrum::ui::CBaseWidget_EventData data);

    TileCell GetCell() const { return m_Cell; }
    void SetCell(const TileCell& cell) { m_Cell = cell; }
    int GetIndex() const { return m_Index; }
    void SetIndex(int index) { m_Index = index; }
    QEL::Vector GetHomePosition() const { return m_HomePosition; }
    void SetHomePosition(const QEL::Vector& position) { m_HomePosition = position; }
    // Taken or removed tiles are out of the free rule, the pair finder and the win test.
    bool IsInPlay() const { return !m_Taken && !m_Removed; }
    bool IsTaken() const { return m_Taken; }
    void SetTaken(bool taken) { m_Taken = taken; }
    bool IsRemoved() const { return m_Removed; }
    void SetRemoved(bool removed) { m_Removed = removed; }
    bool IsSelected() const { return m_Selected; }
    void SetSelected(bool selected) { m_Selected = selected; }
    bool IsShaking() const { return m_Shaking; }
    void SetShaking(bool shaking) { m_Shaking = shaking; }
    bool IsDealtAtRandom() const { return m_DealtAtRandom; }
    void SetDealtAtRandom(bool dealt) { m_DealtAtRandom = dealt; }
    QEL::veltrum::ui::CImageWidget* GetHoverImage() const { return m_HoverImage; }
    QEL::veltrum::ui::CImageWidget* GetActiveLightImage() const { return m_ActiveLightImage; }

  protected:
    CGameTile() = default;

  private:
    std::shared_ptr<const GameTileHooks> m_Hooks;
    QEL::veltrum::ui::CImageWidget* m_HoverImage = nullptr;
    QEL::veltrum::ui::CImageWidget* m_ActiveLightImage = nullptr;
    bool m_DealtAtRandom = false;
    bool m_Taken = false;
    bool m_Removed = false;
    bool m_Selected = false;
    bool m_Shaking = false;
    int m_Index = -1;
    TileCell m_Cell;
    QEL::Vector m_HomePosition;
};
