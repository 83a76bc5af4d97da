#pragma once
// The editor's tile: a tile with its cell on the editor's grid, drawn plain, as a light-blue ghost (the cursor and
// the tiles a line fill offers) or in red where no tile may go. Its blocked flag says that a tile covers it.

#include "mahjong/CBaseTile.h"
#include "mahjong/MahjongBoard.h"

#include "Color.h"

class CEditorTile : public CBaseTile
{
  public:
    static const QEL::Color kNormalColor;
    static const QEL::Color kGhostColor;
    static const QEL::Color kRefusalColor;
    // Every set but the preview's set 1 is drawn at this scale.
    static constexpr float kGridScale = 0.75f;

    static CEditorTile* Create(int tileSet);

    void Init(int tileSet);

    bool IsGhost() const { return m_Ghost; }
    // A ghost takes the ghost colour, a real tile the normal one (unless refused).
    void SetGhost(bool ghost);
    bool IsRefused() const { return m_Refused; }
    // The refusal colour while refused, else the colour of a ghost or a real tile.
    void SetRefused(bool refused);
    TileCell GetCell() const { return m_Cell; }
    void SetCell(const TileCell& cell) { m_Cell = cell; }
    QEL::Color GetShownColor() const;

  protected:
    CEditorTile() = default;

  private:
    void ApplyColor();

    bool m_Ghost = false;
    bool m_Refused = false;
    TileCell m_Cell;
};
