/*
 * Shows one picture in a modal window and turns a mouse release into a choice. The constructor
 * only stores the picture's path and corner; Init builds the image widget from them, and OnMouseUp
 * hands the release to the derived class's Choose, then hides the window.
 */
#include "CEditorPickerWindow.h"

#include "CImageWidget.h"

using QEL::Vector;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
constexpr float kOpaque = 255.0f;
} // namespace

CEditorPickerWindow::CEditorPickerWindow(std::string picture, const Vector& corner)
    : m_PicturePath(std::move(picture)), m_Corner(corner)
{
}

void CEditorPickerWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetSizeF(kWidth, kHeight, 0.0f);
    SetModal(true);
    m_Picture = QEL::veltrum::ui::CImageWidget::Create();
    m_Picture->SetTexture(m_PicturePath);
    // Hot spot and anchor are both upper left, so m_Corner is the offset between the two top-left
    // corners.
    m_Picture->SetHotSpot(QEL::veltrum::ui::HS_UL, Vector());
    m_Picture->SetAnchor(QEL::veltrum::ui::HS_UL);
    m_Picture->SetPosition(m_Corner);
    AddChild(m_Picture);
}

ReturnCodes CEditorPickerWindow::OnMouseUp(const Vector& pointer, int button)
{
    CWindowWidget::OnMouseUp(pointer, button);
    const bool onPicture = m_Picture && m_Picture->IsPointInside(pointer);
    const Vector local = m_Picture ? m_Picture->WorldToLocal(pointer) : Vector();
    // Choose also runs for a release off the picture, so it must check onPicture before using the
    // coordinates.
    Choose(onPicture, local.x, local.y);
    Hide();
    return QEL::veltrum::ui::ReturnCodes_Handled;
}

void CEditorPickerWindow::PlayShowAnimation()
{
    SetOpacity(kOpaque);
    SetScaleOne(1.0f);
    OnScaleChanged();
}

void CEditorPickerWindow::PlayHideAnimation()
{
    SetOpacity(0.0f);
    SetScaleOne(0.0f);
    OnScaleChanged();
}
