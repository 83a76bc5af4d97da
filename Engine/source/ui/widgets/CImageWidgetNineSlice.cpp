// The image widget's nine-slice mode: the texture cut into a frame of nine pieces (corners kept, edges and
// centre stretched), each piece a child image in one container under the widget.
#include "CImageWidget.h"

#include "CTexture.h"
#include "CTextureResource.h"

#include <algorithm>

namespace QEL::veltrum::ui
{
namespace
{
// Anchor and hot spot of the nine pieces, in row order.
constexpr int kPieceKinds[9] = {HS_UL, HS_UL, HS_UR, HS_UL, HS_UL, HS_UR, HS_DL, HS_DL, HS_DR};

enum Piece
{
    TopLeft,
    Top,
    TopRight,
    Left,
    Centre,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
};
} // namespace

// Turning the mode off only hides the container. The pieces stay in it and are used again when the
// mode comes back.
void CImageWidget::SetScale9(bool scale9)
{
    CBaseWidget::SetScale9(scale9);
    m_Scale9Mode = scale9;
    if (scale9)
        RebuildNineSlice();
    else if (m_NineSliceContainer)
        m_NineSliceContainer->SetVisible(false);
    m_GeometryDirty = true;
}

// The tags written here are how FindNineSlicePieces gets the pieces back, so both must count from
// kFirstNineSliceTag in the same order.
void CImageWidget::MakeNineSlicePieces()
{
    for (int piece = 0; piece < 9; ++piece)
    {
        CImageWidget* image = CImageWidget::Create();
        image->SetTag(kFirstNineSliceTag + piece);
        // Hot spot and anchor are the same kind, so a corner piece can stay at offset 0,0 whatever
        // size the container has.
        image->SetHotSpot(kPieceKinds[piece], Vector());
        image->SetAnchor(kPieceKinds[piece]);
        m_NineSliceContainer->AddChild(image);
    }
}

void CImageWidget::PrepareNineSliceContainer()
{
    if (!m_NineSliceContainer)
    {
        m_NineSliceContainer = CBaseWidget::Create();
        m_NineSliceContainer->SetLayer(kNineSliceLayer);
    }
    // Images made in code never pass through the screen reader, so the container joins here, on first use.
    if (m_NineSliceContainer->GetParent() != this)
        AddChild(m_NineSliceContainer);
    m_NineSliceContainer->SetVisible(true);
    // Pending children count as well. Without that test, a second rebuild before they join the
    // child list would make another nine pieces with the same tags.
    if (m_NineSliceContainer->GetChildren().empty() && m_NineSliceContainer->GetPendingChildren().empty())
        MakeNineSlicePieces();
    m_NineSliceContainer->SetSize(GetSize());
}

bool CImageWidget::FindNineSlicePieces(CImageWidget* pieces[9])
{
    for (int piece = 0; piece < 9; ++piece)
    {
        CBaseWidget* found = m_NineSliceContainer->GetChildByTag(kFirstNineSliceTag + piece, false);
        // A missing tag and a child of another type both end up as null here, and both stop the
        // layout.
        pieces[piece] = dynamic_cast<CImageWidget*>(found);
        // Someone took pieces out of the container; the ones left cannot make a frame.
        if (!pieces[piece])
            return false;
        pieces[piece]->SetTextureResource(m_TextureResource);
    }
    return true;
}

// Gives the frame's size and the four u and four v lines that bound its columns and rows. It needs
// a texture resource, which RebuildNineSlice checks beforehand.
CImageWidget::NineSliceFrame CImageWidget::MeasureNineSliceFrame() const
{
    const CTexture* texture = m_TextureResource->GetTexture();
    const float textureWidth = texture && texture->width > 0.0f ? texture->width : float(m_TextureResource->GetWidth());
    const float textureHeight =
        texture && texture->height > 0.0f ? texture->height : float(m_TextureResource->GetHeight());
    // Half a texel is cut off each side so that sampling stays within the edge texels. For a width
    // of 64, u1 is 0.0078125 and u2 is 0.9921875.
    float u1 = 0.5f / textureWidth;
    float v1 = 0.5f / textureHeight;
    float u2 = 1.0f - u1;
    float v2 = 1.0f - v1;
    NineSliceFrame frame;
    frame.width = textureWidth;
    frame.height = textureHeight;
    if (m_Atlas)
    {
        u1 = m_AtlasImage.uL;
        v1 = m_AtlasImage.vT;
        u2 = m_AtlasImage.uR;
        v2 = m_AtlasImage.vB;
        frame.width = m_AtlasImage.width;
        frame.height = m_AtlasImage.height;
    }
    // The texel step comes from the whole texture even for an atlas image, because u and v run
    // across the whole texture.
    const float texelU = 1.0f / textureWidth;
    const float texelV = 1.0f / textureHeight;
    const float uc = (u1 + u2) * 0.5f;
    const float vc = (v1 + v2) * 0.5f;
    // The middle column is the single texel left of the centre line, and it is the part that gets
    // stretched. At width 64 without an atlas the inner lines are 0.484375 and 0.5.
    const float columnU[4] = {u1, uc - texelU, uc, u2};
    const float rowV[4] = {v1, vc - texelV, vc, v2};
    std::copy(columnU, columnU + 4, frame.columnU);
    std::copy(rowV, rowV + 4, frame.rowV);
    return frame;
}

void CImageWidget::LayOutNineSlicePieces(CImageWidget* const pieces[9], const NineSliceFrame& frame)
{
    const float frameWidth = frame.width;
    const float frameHeight = frame.height;
    const float width = GetSize().x;
    const float height = GetSize().y;
    const bool stretchX = width > frameWidth;
    const bool stretchY = height > frameHeight;
    const float rightWidth = frameWidth / 2.0f;
    const float bottomHeight = frameHeight / 2.0f;
    // When stretching, the left column gives one unit to the middle. With a frame of 64 and a
    // widget of 200, the columns are 31, 137 and 32, which add up to 200.
    const float leftWidth = stretchX ? frameWidth / 2.0f - 1.0f : frameWidth / 2.0f;
    const float topHeight = stretchY ? frameHeight / 2.0f - 1.0f : frameHeight / 2.0f;
    // A side no longer than the frame is set to the frame's size, so 40 becomes 64. That is why
    // the size is read again below.
    if (!stretchX)
        SetWidth(frameWidth);
    if (!stretchY)
        SetHeight(frameHeight);
    const float shownWidth = GetSize().x;
    const float shownHeight = GetSize().y;
    const float middleWidth = shownWidth - frameWidth + 1.0f;
    const float middleHeight = shownHeight - frameHeight + 1.0f;
    const float middleX = frameWidth / 2.0f - 1.0f;
    const float middleY = frameHeight / 2.0f - 1.0f;

    struct Layout
    {
        int column;
        int row;
        float x;
        float y;
        float width;
        float height;
        bool visible;
    };
    // Corners are shown in every case, edges only along a stretched axis, and the centre if either
    // axis stretches. If only the height stretches, the centre is a strip two units wide over the
    // seam: with a frame of 64 it starts at x 31.
    const Layout layouts[9] = {
        {0, 0, 0.0f, 0.0f, leftWidth, topHeight, true},
        {1, 0, middleX, 0.0f, middleWidth, frameHeight / 2.0f - 1.0f, stretchX},
        {2, 0, 0.0f, 0.0f, rightWidth, topHeight, true},
        {0, 1, 0.0f, middleY, leftWidth, middleHeight, stretchY},
        {1, 1, stretchX ? leftWidth : leftWidth - 1.0f, stretchY ? topHeight : topHeight - 1.0f,
         stretchX ? middleWidth : shownWidth - frameWidth + 2.0f, middleHeight, stretchX || stretchY},
        {2, 1, 0.0f, middleY, rightWidth, middleHeight, stretchY},
        {0, 2, 0.0f, 0.0f, leftWidth, bottomHeight, true},
        {1, 2, middleX, 0.0f, middleWidth, frameHeight / 2.0f, stretchX},
        {2, 2, 0.0f, 0.0f, rightWidth, bottomHeight, true},
    };
    for (int piece = 0; piece < 9; ++piece)
    {
        const Layout& layout = layouts[piece];
        CImageWidget* image = pieces[piece];
        image->SetTextureRect(frame.columnU[layout.column], frame.rowV[layout.row], frame.columnU[layout.column + 1],
                              frame.rowV[layout.row + 1]);
        image->SetSizeF(layout.width, layout.height, 0.0f);
        image->SetPositionF(layout.x, layout.y, 0.0f);
        image->SetVisible(layout.visible);
    }
}

void CImageWidget::RebuildNineSlice()
{
    if (!IsScale9Mode() || !m_TextureResource || m_NineSliceBusy)
        return;
    // The layout can resize this widget. The flag makes a rebuild asked for during that time
    // return at once, so it must be cleared on every way out below.
    m_NineSliceBusy = true;
    PrepareNineSliceContainer();
    CImageWidget* pieces[9] = {};
    if (FindNineSlicePieces(pieces))
    {
        LayOutNineSlicePieces(pieces, MeasureNineSliceFrame());
        // The layout may have enlarged the widget, and the pieces anchored right and bottom hang
        // on the container's size.
        m_NineSliceContainer->SetSize(GetSize());
    }
    m_NineSliceBusy = false;
}
} // namespace QEL::veltrum::ui
