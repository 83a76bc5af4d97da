/*
 * Builds a tile from three child images and keeps their textures in step with the tile set, type
 * and suit. Init creates the images and then calls SetTileSet, which loads the shadow and goes
 * through SetType and SetSuit for the bone and the face. SetShadowed runs the shadow's fade as a
 * child action queue, with m_ShadowQueue pointing at the current one while it lives.
 */
#include "CBaseTile.h"

#include "MahjongBoard.h"

#include "CActionQueue.h"
#include "CCallbackAction.h"
#include "CGameApplication.h"
#include "CHideAction.h"
#include "CImageWidget.h"
#include "CShowAction.h"
#include "ConsoleOutput.h"

using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CImageWidget;

std::string TileImagePath(int tileSet, const std::string& file)
{
    return "images/game/tiles/" + std::to_string(tileSet) + "/" + file;
}

std::string TileFaceFile(int suit)
{
    if (suit <= 0 || suit > kHighestSuit)
        return {};
    // Mark files are numbered from 1, so the first mark suit gives "mark_1.png".
    if (IsMarkSuit(suit))
        return "mark_" + std::to_string(suit - (kFirstMarkSuit - 1)) + ".png";
    return std::to_string(suit) + ".png";
}

std::string TileBoneFile(int type, bool plainGold, int suit)
{
    // Tested before the type, so a gold tile with a mark suit still gets the plain bone.
    if (IsMarkSuit(suit))
        return "bone_normal.png";
    return type == CBaseTile::kGoldType && !plainGold ? "bone_gold.png" : "bone_silver.png";
}

CBaseTile::~CBaseTile()
{
    // The running fade goes with the tile's children, after the tile itself.
    if (m_ShadowQueue)
        m_ShadowQueue->SetDestroyCallback({});
}

void CBaseTile::Init(int tileSet)
{
    m_SuitOffset = QEL::Vector();
    if (g_GameApplication)
    {
        g_GameApplication->GetConfig().GetFloat("mahjong_suit_offset_x", &m_SuitOffset.x);
        g_GameApplication->GetConfig().GetFloat("mahjong_suit_offset_y", &m_SuitOffset.y);
    }
    // Differs from any real set, so the SetTileSet call below doesn't return early and the
    // textures get loaded.
    m_TileSet = -1;
    SetAnchor(QEL::veltrum::ui::HS_UL);
    ApplyAnchorLayout();
    m_BoneImage = CImageWidget::Create();
    AddChild(m_BoneImage);
    m_SuitImage = CImageWidget::Create();
    m_SuitImage->SetPosition(m_SuitOffset);
    m_SuitImage->SetVisible(false);
    AddChild(m_SuitImage);
    m_ShadowImage = CImageWidget::Create();
    m_ShadowImage->SetVisible(false);
    m_ShadowImage->SetOpacity(0.0f);
    AddChild(m_ShadowImage);
    m_Type = 1;
    m_Suit = 0;
    m_Blocked = m_Shadowed = false;
    // Needs the three images, m_Type and m_Suit in place, since it sets textures on all of them
    // from those values.
    SetTileSet(tileSet);
    // The tile takes the size of its bone, known only once SetTileSet has given the image a
    // texture; the pivot and layout that follow depend on it.
    SetSize(m_BoneImage->GetSize());
    RecomputePivot();
    OnSizeChanged();
    ApplyAnchorLayout();
    m_ShadowQueue = nullptr;
}

void CBaseTile::SetSuit(int suit)
{
    if (suit < 0 || suit > kHighestSuit)
    {
        QEL::ConsoleError("WRONG SUIT !");
        return;
    }
    m_Suit = suit;
    if (suit == 0)
    {
        m_SuitImage->SetVisible(false);
        return;
    }
    m_SuitImage->SetTexture(TileImagePath(m_TileSet, TileFaceFile(suit)));
    m_SuitImage->SetVisible(true);
}

void CBaseTile::SetType(int type, bool plainGold)
{
    m_Type = type;
    m_BoneImage->SetTexture(TileImagePath(m_TileSet, TileBoneFile(type, plainGold, m_Suit)));
}

void CBaseTile::SetShadowed(bool on)
{
    // A repeated request leaves a running fade alone instead of starting it over.
    if (on == m_Shadowed)
        return;
    m_Shadowed = on;
    m_ShadowImage->SetVisible(true);
    // The fade it replaces may be deleted after the tile: it must not call back into it then.
    if (m_ShadowQueue)
    {
        m_ShadowQueue->SetDestroyCallback({});
        m_ShadowQueue->Stop();
    }
    CActionQueue* queue = CActionQueue::Create();
    if (on)
        queue->AddAction(new QEL::veltrum::helpers::CShowAction(kShadowFade, m_ShadowImage, 0, -1.0f));
    else
        queue->AddAction(new QEL::veltrum::helpers::CHideAction(kShadowFade, m_ShadowImage, 0, -1.0f));
    // The queue goes through the pool when it ends; the pointer must not outlive it.
    queue->AddAction(new QEL::veltrum::helpers::CCallbackAction([this, queue] {
        // The queue clears the pointer only if it is still the current one; a queue already
        // replaced must not wipe out its successor.
        if (m_ShadowQueue == queue)
            m_ShadowQueue = nullptr;
    }));
    queue->SetDestroyCallback([this, queue] {
        if (m_ShadowQueue == queue)
            m_ShadowQueue = nullptr;
    });
    m_ShadowQueue = queue;
    AddChild(queue);
}

void CBaseTile::SetTileSet(int tileSet)
{
    if (tileSet == -1 || tileSet == m_TileSet)
        return;
    m_ShadowImage->SetTexture(TileImagePath(tileSet, "shadow.png"));
    // Set before SetType and SetSuit, which build their file paths from m_TileSet.
    m_TileSet = tileSet;
    SetType(m_Type, false);
    SetSuit(m_Suit);
}
