/*
 * Builds a text button from four child texts that share one string and font: normal, over, clicked
 * and disabled. One of them is visible at a time, and m_CurrentText, which points to it, doubles
 * as the button's state. Init routes the base widget's events to OnEvent, which switches looks
 * through Show and reports a click by callback and then by event. DrawSelf underlines the text in
 * looks other than the normal one. Buttons come from Create, because the other methods use the
 * texts that Init makes.
 */
#include "CTextButtonWidget.h"

#include "CEvent.h"
#include "CGameApplication.h"
#include "CMatrix.h"
#include "CRender.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "EngineUtils.h"

#include <pugixml.hpp>

namespace QEL::veltrum::ui
{
namespace
{
void PlayClickSound(const std::string& sound)
{
    if (g_GameApplication)
        g_GameApplication->GetSoundManager().Play(sound);
}

// An absent colour keeps the one the look has (from a template, or white).
Color ColorAttribute(const pugi::xml_node& element, const char* name, const CTextWidget* look)
{
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? Color(std::string(attribute.as_string())) : look->GetOwnColor();
}
} // namespace

CTextButtonWidget* CTextButtonWidget::Create()
{
    auto* button = new CTextButtonWidget();
    button->Init();
    CWidgetPool::GetInstance().Add(button);
    return button;
}

CTextButtonWidget::~CTextButtonWidget() = default;

void CTextButtonWidget::Init()
{
    SetCatchTouch(true);
    SetEventCallback([this](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData) { return OnEvent(type); });
    m_Callback = nullptr;
    m_NormalText = CTextWidget::Create();
    m_OverText = CTextWidget::Create();
    m_ClickedText = CTextWidget::Create();
    m_DisabledText = CTextWidget::Create();
    for (CTextWidget* text : {m_NormalText, m_OverText, m_ClickedText, m_DisabledText})
        AddChild(text);
    // Show hides just the current look, so exactly one may be visible from the start.
    m_OverText->SetVisible(false);
    m_ClickedText->SetVisible(false);
    m_DisabledText->SetVisible(false);
    m_CurrentText = m_NormalText;
    m_Sound = "button_click";
    m_Underline = true;
    m_LineY = 8.0f;
}

void CTextButtonWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    if (const pugi::xml_attribute sound = element.attribute("sound"))
        m_Sound = sound.as_string();
    if (const pugi::xml_attribute lineY = element.attribute("line_y"))
        m_LineY = lineY.as_float();
    // The defaults come from each look's own colour, so all four are read before the loop below
    // recolours the looks.
    const Color normal = ColorAttribute(element, "color_normal", m_NormalText);
    const Color over = ColorAttribute(element, "color_over", m_OverText);
    const Color clicked = ColorAttribute(element, "color_clicked", m_ClickedText);
    const Color disabled = ColorAttribute(element, "color_disabled", m_DisabledText);
    // An element that names no text or font keeps the ones its template gave.
    std::wstring text = m_NormalText->GetOriginalText();
    if (const pugi::xml_attribute key = element.attribute("text"); key && g_GameApplication)
        text = g_GameApplication->GetLocalization().GetText(key.as_string());
    CFont* font = m_NormalText->GetFont();
    if (const pugi::xml_attribute name = element.attribute("font"))
    {
        // An unknown font ends as null, which leaves the looks without glyphs instead of keeping
        // the template's font.
        font = g_GameApplication ? g_GameApplication->GetFontManager().GetFont(name.as_string()) : nullptr;
        if (!font && g_GameApplication)
            g_GameApplication->GetLog().Error(std::string("No such font - ") + name.as_string());
    }
    const struct
    {
        CTextWidget* text;
        Color color;
    } looks[] = {{m_NormalText, normal}, {m_OverText, over}, {m_ClickedText, clicked}, {m_DisabledText, disabled}};
    for (const auto& look : looks)
    {
        look.text->SetFontAndText(font, text);
        look.text->SetColor(look.color, true);
    }
    // Set directly and not through Show, so the result does not depend on which look was current
    // before.
    m_OverText->SetVisible(false);
    m_ClickedText->SetVisible(false);
    m_DisabledText->SetVisible(false);
    m_NormalText->SetVisible(true);
    m_CurrentText = m_NormalText;
}

void CTextButtonWidget::Show(CTextWidget* text)
{
    if (m_CurrentText == text)
        return;
    m_CurrentText->SetVisible(false);
    text->SetVisible(true);
    m_CurrentText = text;
}

void CTextButtonWidget::OnDisabledChanged() { Show(IsDisabled() ? m_DisabledText : m_NormalText); }

ReturnCodes CTextButtonWidget::OnEvent(CBaseWidget_EventType type)
{
    // The shown look decides, not IsDisabled().
    const bool disabledShown = m_CurrentText == m_DisabledText;
    switch (type)
    {
    case CBaseWidget_EventType_MouseDown:
        if (!disabledShown)
            Show(m_ClickedText);
        // A disabled button keeps its look but still reports the press as handled.
        return ReturnCodes_Handled;
    case CBaseWidget_EventType_MouseUpInside:
        // A click needs a press that began on this button. If the button is disabled between press
        // and release, the disabled look has replaced the clicked one and the release does
        // nothing.
        if (m_CurrentText != m_ClickedText || !IsPressed())
            return ReturnCodes_None;
        // The look changes before the callback runs, so a callback that disables the button leaves
        // the disabled look in place.
        Show(m_OverText);
        if (m_Callback)
        {
            PlayClickSound(m_Sound);
            // A copy: the callback may replace the button's callback while it runs.
            const Callback callback = m_Callback;
            callback(this, CTextButtonWidget_EventType_Click);
        }
        {
            // Sent with or without a callback. The button is still used here, so a callback must
            // not delete it outright.
            CEvent click(CTextButtonWidget_EventType_Click);
            click.sender = this;
            DispatchEvent(click);
        }
        return ReturnCodes_Handled;
    case CBaseWidget_EventType_MouseUpOutside:
        if (!disabledShown)
            Show(m_NormalText);
        return ReturnCodes_None;
    case CBaseWidget_EventType_MouseEnter:
        // Entering again during a press keeps the clicked look, so a release inside still counts
        // as a click.
        if (m_CurrentText == m_NormalText)
            Show(m_OverText);
        return ReturnCodes_Handled;
    case CBaseWidget_EventType_MouseLeave:
        if (!disabledShown && !IsPressed())
            Show(m_NormalText);
        return ReturnCodes_None;
    default:
        return ReturnCodes_None;
    }
}

ReturnCodes CTextButtonWidget::DrawSelf(CRenderState& /*state*/)
{
    if (!m_Underline || m_CurrentText == m_NormalText || !g_GameApplication)
        return ReturnCodes_None;
    const CTransform world = m_NormalText->GetLayoutTransform().GetWorldTransform();
    CMatrix matrix;
    matrix.BuildFromTransform(world, true);
    const Vector size = m_NormalText->GetSize();
    // With a text 20 high, a scale of 1 and the default m_LineY of 8, the line lies at 28 in the
    // text's own coordinates.
    const float y = m_LineY * world.scale.y + size.y;
    const Vector from = matrix.TransformPoint(0.0f, y);
    const Vector to = matrix.TransformPoint(size.x, y);
    g_GameApplication->GetRender().DrawLine(2.0f * world.scale.x, from.x, from.y, to.x, to.y,
                                            m_CurrentText->GetColor());
    return ReturnCodes_None;
}
} // namespace QEL::veltrum::ui
