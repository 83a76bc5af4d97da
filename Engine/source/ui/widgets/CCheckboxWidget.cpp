/*
 * Runs a two-state box out of five stacked child images of which one shows at a time. No flag
 * holds the checked state: it is read from m_CurrentImage, so swapping the image is what changes
 * it. Pointer events move between plain and hover images, and a release over a hover image flips
 * the box and reports to the callback. The disabled image hides the state, so
 * m_CheckedUnderDisabled carries it until the box is enabled again.
 */
#include "CCheckboxWidget.h"

#include "CImageWidget.h"
#include "CWidgetPool.h"
#include "ControlHelpers.h"

#include <pugixml.hpp>

namespace QEL::veltrum::ui
{
CCheckboxWidget* CCheckboxWidget::Create()
{
    auto* box = new CCheckboxWidget();
    box->Init();
    CWidgetPool::GetInstance().Add(box);
    return box;
}

CCheckboxWidget::~CCheckboxWidget() = default;

void CCheckboxWidget::Init()
{
    SetCatchTouch(true);
    m_UseAlpha = false;
    SetEventCallback(
        [this](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData) { return OnEvent(type); });
    m_Callback = nullptr;
    m_NormalImage = CImageWidget::Create();
    m_OverImage = CImageWidget::Create();
    m_ClickedImage = CImageWidget::Create();
    m_ClickedOverImage = CImageWidget::Create();
    m_DisabledImage = CImageWidget::Create();
    for (CImageWidget* image : {m_NormalImage, m_OverImage, m_ClickedImage, m_ClickedOverImage, m_DisabledImage})
    {
        AddChild(image);
        // Matches m_CurrentImage below; ShowImage hides only the image it believes is current.
        image->SetVisible(image == m_NormalImage);
    }
    m_CurrentImage = m_NormalImage;
    m_Sound = "checkbox_click";
}

void CCheckboxWidget::SetTextures(const std::string& folder)
{
    const std::string path = AsFolder(folder);
    m_NormalImage->SetTexture(path + "normal.png");
    m_OverImage->SetTexture(path + "over.png");
    m_ClickedImage->SetTexture(path + "clicked.png");
    m_ClickedOverImage->SetTexture(path + "clicked_over.png");
    const std::string disabled = path + "disabled.png";
    // A folder without disabled.png falls back to the normal picture.
    m_DisabledImage->SetTexture(IsImageAvailable(disabled, false) ? disabled : path + "normal.png");
    // A nine-slice box keeps its size and hands it to the new pictures; a plain one takes the size
    // of its normal picture.
    if (m_Scale9)
        OnSizeChanged();
    else
        SetSize(m_NormalImage->GetSize());
    // New textures put the box back to its unchecked look without calling the callback.
    for (CImageWidget* image : {m_OverImage, m_ClickedImage, m_ClickedOverImage, m_DisabledImage})
        image->SetVisible(false);
    m_CurrentImage = m_NormalImage;
    m_NormalImage->SetVisible(true);
}

void CCheckboxWidget::OnSizeChanged()
{
    // SetSize below can lead back here, so m_Resizing cuts the recursion. The null test covers a
    // size change before Init has made the images.
    if (m_Resizing || !m_NormalImage)
        return;
    m_Resizing = true;
    const Vector size = GetSize();
    for (CImageWidget* image : {m_NormalImage, m_OverImage, m_ClickedImage, m_ClickedOverImage, m_DisabledImage})
        image->SetSize(size);
    SetSize(m_NormalImage->GetSize());
    m_Resizing = false;
}

void CCheckboxWidget::SetScale9(bool scale9)
{
    CBaseWidget::SetScale9(scale9);
    m_Scale9 = scale9;
    for (CImageWidget* image : {m_NormalImage, m_OverImage, m_ClickedImage, m_ClickedOverImage, m_DisabledImage})
        if (image)
            image->SetScale9(scale9);
}

void CCheckboxWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    if (m_Scale9)
        SetSize(GetSize());
    if (const pugi::xml_attribute sound = element.attribute("sound"))
        m_Sound = sound.as_string();
    SetTextures(element.attribute("texture").as_string());
    m_UseAlpha = element.attribute("use_alpha").as_bool(false);
}

bool CCheckboxWidget::IsChecked() const
{
    if (m_CurrentImage == m_DisabledImage)
        return m_CheckedUnderDisabled;
    return m_CurrentImage == m_ClickedImage || m_CurrentImage == m_ClickedOverImage;
}

void CCheckboxWidget::OnDisabledChanged()
{
    if (IsDisabled())
    {
        // Saved before ShowImage replaces the image that holds the answer.
        if (m_CurrentImage != m_DisabledImage)
            m_CheckedUnderDisabled = IsChecked();
        ShowImage(m_DisabledImage);
        return;
    }
    if (m_CurrentImage == m_DisabledImage)
        ShowImage(m_CheckedUnderDisabled ? m_ClickedImage : m_NormalImage);
}

// Sets the state without calling Report, so neither callback nor sound follows. On a disabled box
// the value waits until OnDisabledChanged restores it.
void CCheckboxWidget::SetCheckedLook(bool checked)
{
    if (m_CurrentImage == m_DisabledImage)
    {
        m_CheckedUnderDisabled = checked;
        return;
    }
    ShowImage(checked ? m_ClickedImage : m_NormalImage);
}

bool CCheckboxWidget::IsPointInside(const Vector& point)
{
    // The hit area follows the image now showing, so it can change with the state.
    if (m_UseAlpha)
        return IsPointOnOpaquePixel(m_CurrentImage, point);
    return CBaseWidget::IsPointInside(point);
}

void CCheckboxWidget::ShowImage(CImageWidget* image)
{
    if (image == m_CurrentImage)
        return;
    if (m_CurrentImage)
        m_CurrentImage->SetVisible(false);
    m_CurrentImage = image;
    image->SetVisible(true);
}

void CCheckboxWidget::ShowRestingLook()
{
    // The disabled image would read as unchecked here, so OnEvent tests disabledShown before
    // calling.
    const bool checked = m_CurrentImage == m_ClickedImage || m_CurrentImage == m_ClickedOverImage;
    ShowImage(checked ? m_ClickedImage : m_NormalImage);
}

void CCheckboxWidget::Report(CCheckboxWidget_EventType state)
{
    if (!m_Callback)
        return;
    // The local copy stays alive even if the callback replaces m_Callback. m_Sound is read
    // afterwards, so the box must still exist when the callback returns.
    const Callback callback = m_Callback;
    callback(this, state);
    PlayControlSound(m_Sound);
}

ReturnCodes CCheckboxWidget::OnEvent(CBaseWidget_EventType type)
{
    const bool disabledShown = m_CurrentImage == m_DisabledImage;
    switch (type)
    {
    case CBaseWidget_EventType_MouseDown:
        return ReturnCodes_Handled;
    case CBaseWidget_EventType_MouseUpInside:
        if (disabledShown)
            return ReturnCodes_Handled;
        if (m_CurrentImage == m_ClickedOverImage && IsPressed())
        {
            // The image changes before the report, so a callback that asks IsChecked gets the new
            // state.
            ShowImage(m_OverImage);
            Report(CCheckboxWidget_EventType_Unchecked);
            return ReturnCodes_Handled;
        }
        if (m_CurrentImage == m_OverImage && IsPressed())
        {
            ShowImage(m_ClickedOverImage);
            Report(CCheckboxWidget_EventType_Checked);
            return ReturnCodes_Handled;
        }
        return ReturnCodes_None;
    case CBaseWidget_EventType_MouseUpOutside:
        if (!disabledShown)
            ShowRestingLook();
        return ReturnCodes_None;
    case CBaseWidget_EventType_MouseEnter:
        // The disabled image matches neither branch and stays.
        if (m_CurrentImage == m_NormalImage)
            ShowImage(m_OverImage);
        else if (m_CurrentImage == m_ClickedImage)
            ShowImage(m_ClickedOverImage);
        return ReturnCodes_Handled;
    case CBaseWidget_EventType_MouseLeave:
        // While pressed, the hover image is kept, so coming back and releasing inside still
        // toggles. A release outside restores the resting look through MouseUpOutside.
        if (!disabledShown && !IsPressed())
            ShowRestingLook();
        return ReturnCodes_None;
    default:
        return ReturnCodes_None;
    }
}
} // namespace QEL::veltrum::ui
