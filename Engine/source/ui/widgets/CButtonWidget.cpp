/*
 * Builds a push button from four image children, one for each look, and shows one at a time;
 * m_CurrentImage is both the visible look and the button's state. Init routes the events of the
 * base class's input walks to OnEvent, which changes the look through ShowImage, plays the sound,
 * runs m_Callback and posts a CEvent. Being disabled is kept as a look and not as the base flag,
 * because a flagged child gets no input and could not report clicks. Init must run before textures
 * are set, as it creates the images.
 */
#include "CButtonWidget.h"

#include "CEvent.h"
#include "CImageWidget.h"
#include "CWidgetPool.h"
#include "ControlHelpers.h"

#include <pugixml.hpp>

namespace QEL::veltrum::ui
{
CButtonWidget* CButtonWidget::Create()
{
    auto* button = new CButtonWidget();
    button->Init();
    CWidgetPool::GetInstance().Add(button);
    return button;
}

CButtonWidget::~CButtonWidget() = default;

void CButtonWidget::Init()
{
    SetCatchTouch(true);
    m_UseAlpha = false;
    // This takes the widget's one event callback; replacing it would cut OnEvent off, so users of
    // the button are served through m_Callback.
    SetEventCallback([this](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData data) {
        return OnEvent(type, data);
    });
    m_Callback = nullptr;
    m_NormalImage = CImageWidget::Create();
    m_OverImage = CImageWidget::Create();
    m_ClickedImage = CImageWidget::Create();
    m_DisabledImage = CImageWidget::Create();
    for (CImageWidget* image : {m_NormalImage, m_OverImage, m_ClickedImage, m_DisabledImage})
        AddChild(image);
    // Until textures are set only the normal look may show, so a state change always has a current image.
    m_OverImage->SetVisible(false);
    m_ClickedImage->SetVisible(false);
    m_DisabledImage->SetVisible(false);
    m_CurrentImage = m_NormalImage;
    m_Sound = "button_click";
}

void CButtonWidget::SetTextures(const std::string& folder)
{
    const std::string path = AsFolder(folder);
    m_NormalImage->SetTexture(path + "normal.png");
    if (!m_Scale9)
    {
        SetSize(m_NormalImage->GetSize());
        m_NormalImage->SetTexture(path + "normal.png");
    }
    m_OverImage->SetTexture(path + "over.png");
    m_ClickedImage->SetTexture(path + "clicked.png");
    const std::string disabled = path + "disabled.png";
    // With the normal picture as fallback the button looks unchanged, yet still counts as
    // disabled, since the state is which image is current.
    m_DisabledImage->SetTexture(IsImageAvailable(disabled, true) ? disabled : path + "normal.png");
    if (m_Scale9)
        OnSizeChanged();
    m_OverImage->SetVisible(false);
    m_ClickedImage->SetVisible(false);
    m_DisabledImage->SetVisible(false);
    // This also drops a disabled look, so a button has to be disabled after its textures are set.
    m_CurrentImage = m_NormalImage;
    m_NormalImage->SetVisible(true);
}

void CButtonWidget::OnSizeChanged()
{
    // The flag stops the SetSize call below from coming back in here, and the null test covers a
    // size change before Init has made the images.
    if (m_Resizing || !m_NormalImage)
        return;
    m_Resizing = true;
    const Vector size = GetSize();
    for (CImageWidget* image : {m_NormalImage, m_OverImage, m_ClickedImage, m_DisabledImage})
        image->SetSize(size);
    SetSize(m_NormalImage->GetSize());
    m_Resizing = false;
}

void CButtonWidget::SetScale9(bool scale9)
{
    CBaseWidget::SetScale9(scale9);
    m_Scale9 = scale9;
    for (CImageWidget* image : {m_NormalImage, m_OverImage, m_ClickedImage, m_DisabledImage})
        if (image)
            image->SetScale9(scale9);
}

void CButtonWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    if (m_Scale9)
        SetSize(GetSize());
    SetTextures(element.attribute("texture").as_string());
    m_UseAlpha = element.attribute("use_alpha").as_bool(false);
    // Without the attribute the sound chosen in Init stays.
    if (const pugi::xml_attribute sound = element.attribute("sound"))
        m_Sound = sound.as_string();
}

void CButtonWidget::OnDisabledChanged()
{
    if (m_ClearingDisabled)
        return;
    ShowImage(CBaseWidget::IsDisabled() ? m_DisabledImage : m_NormalImage);
    // Clearing the flag would otherwise re-enter this method and switch straight back to the
    // normal look.
    m_ClearingDisabled = true;
    SetDisabled(false);
    m_ClearingDisabled = false;
}

bool CButtonWidget::IsPointInside(const Vector& point)
{
    // The test uses the image now shown, so the clickable area can change with the look.
    if (m_UseAlpha)
        return IsPointOnOpaquePixel(m_CurrentImage, point);
    return CBaseWidget::IsPointInside(point);
}

void CButtonWidget::ShowImage(CImageWidget* image)
{
    if (image == m_CurrentImage)
        return;
    if (m_CurrentImage)
        m_CurrentImage->SetVisible(false);
    m_CurrentImage = image;
    image->SetVisible(true);
}

void CButtonWidget::PostClick(int kind, const Vector& pointer)
{
    CEvent click(kind);
    click.sender = this;
    click.position = pointer;
    DispatchEvent(click);
}

ReturnCodes CButtonWidget::OnEvent(CBaseWidget_EventType type, const CBaseWidget_EventData& data)
{
    const bool disabledShown = m_CurrentImage == m_DisabledImage;
    switch (type)
    {
    case CBaseWidget_EventType_MouseDown:
        if (!disabledShown)
            ShowImage(m_ClickedImage);
        return ReturnCodes_Handled;
    case CBaseWidget_EventType_MouseUpInside:
        if (disabledShown)
        {
            if (m_Callback)
                m_Callback(this, CButtonWidget_EventType_ClickDisabled);
            PostClick(CButtonWidget_EventType_ClickDisabled, data.position);
            return ReturnCodes_Handled;
        }
        // A click needs a press that began here. Pressing, dragging out and back, then releasing
        // still counts, because a leave while pressed keeps the clicked look; pressing elsewhere
        // and releasing here does not.
        if (m_CurrentImage != m_ClickedImage || !IsPressed())
            return ReturnCodes_None;
        // Leaving the clicked look before the callback runs keeps a nested release from clicking
        // twice.
        ShowImage(m_OverImage);
        PlayControlSound(m_Sound);
        if (m_Callback)
        {
            // A copy: the callback may replace the button's callback while it runs.
            const Callback callback = m_Callback;
            callback(this, CButtonWidget_EventType_Click);
        }
        // Read afresh and not from disabledShown, because the callback may have disabled the
        // button, and that look must stay.
        if (m_CurrentImage != m_DisabledImage)
            ShowImage(m_NormalImage);
        PostClick(CButtonWidget_EventType_Click, data.position);
        return ReturnCodes_Handled;
    case CBaseWidget_EventType_MouseUpOutside:
        if (!disabledShown)
            ShowImage(m_NormalImage);
        return ReturnCodes_None;
    case CBaseWidget_EventType_MouseEnter:
        if (m_CurrentImage == m_NormalImage)
            ShowImage(m_OverImage);
        return ReturnCodes_Handled;
    case CBaseWidget_EventType_MouseLeave:
        if (!disabledShown && !IsPressed())
            ShowImage(m_NormalImage);
        return ReturnCodes_None;
    default:
        return ReturnCodes_None;
    }
}
} // namespace QEL::veltrum::ui
