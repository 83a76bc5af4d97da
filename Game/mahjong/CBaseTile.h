#pragma once
// A mahjong tile as three stacked images: the bone, the face on it and a shadow that fades in while the tile is
// blocked. Shared by the playable tile and the editor's tile.

#include "CBaseWidget.h"

#include <string>

namespace QEL::veltrum::ui
{
class CActionQueue;
class CImageWidget;
} // namespace QEL::veltrum::ui

// The tile-set folder's image of that name: "images/game/tiles/<set>/<file>".
std::string TileImagePath(int tileSet, const std::string& file);
// The face file of a suit ("12.png", "mark_2.png"); empty for a blank or a suit off the range.
std::string TileFaceFile(int suit);
// The bone file of a type on a suit: gold for gold tiles unless plainGold, the plain bone on mark tiles.
std::string TileBoneFile(int type, bool plainGold, int suit);

class CBaseTile : public QEL::veltrum::ui::CBaseWidget
{
  public:
    static constexpr int kGoldType = 3;
    static constexpr float kShadowFade = 0.35f;

    ~CBaseTile() override;

    using CBaseWidget::Init;
    void Init(int tileSet);
    // A suit off 0-49 is refused with a console line and changes nothing; 0 hides the face.
    void SetSuit(int suit);
    // The bone follows the suit already set, so callers set the suit first.
    void SetType(int type, bool plainGold);
    // Fades the shadow in or out over kShadowFade seconds.
    void SetShadowed(bool on);
    // The new folder's shadow, bone and face (gold bones shown gold again).
    void SetTileSet(int tileSet);

    int GetSuit() const { return m_Suit; }
    int GetType() const { return m_Type; }
    int GetTileSet() const { return m_TileSet; }
    bool IsBlocked() const { return m_Blocked; }
    void SetBlocked(bool blocked) { m_Blocked = blocked; }
    bool IsShadowed() const { return m_Shadowed; }
    QEL::veltrum::ui::CImageWidget* GetBoneImage() const { return m_BoneImage; }
    QEL::veltrum::ui::CImageWidget* GetSuitImage() const { return m_SuitImage; }
    QEL::veltrum::ui::CImageWidget* GetShadowImage() const { return m_ShadowImage; }

  protected:
    CBaseTile() = default;

  private:
    QEL::Vector m_SuitOffset;
    QEL::veltrum::ui::CImageWidget* m_BoneImage = nullptr;
    QEL::veltrum::ui::CImageWidget* m_SuitImage = nullptr;
    QEL::veltrum::ui::CImageWidget* m_ShadowImage = nullptr;
    int m_Type = 1;
    int m_Suit = 0;
    int m_TileSet = -1;
    bool m_Blocked = false;
    bool m_Shadowed = false;
    QEL::veltrum::ui::CActionQueue* m_ShadowQueue = nullptr;
};
