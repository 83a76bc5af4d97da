/*
 * Puts one question at a time through a single shared dialog. Init loads the screen, wires the
 * three buttons and keeps their labels. Setup then chooses the visible buttons and stores the two
 * functions; it has to come before SetButtonTexts, which goes by the mode Setup left. A click or
 * Enter only notes the answer in m_PressedButton and starts hiding. OnHidden turns that note into
 * the function to call, resets and detaches the dialog, and makes the call last.
 */
#include "CConfirmWindow.h"

#include "ShellWindows.h"

#include "CGameApplication.h"
#include "CLocalization.h"
#include "CTextWidget.h"

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
constexpr const char* kScreenFile = "xml/screens/common/dialog.xml";
constexpr int kButtons[] = {CConfirmWindow::kOkButton, CConfirmWindow::kYesButton, CConfirmWindow::kNoButton};
// The decoration that goes with each button.
constexpr int kDecorationOffset = 200;

// Null for a missing button, for one without such a child and for a child that is no text widget,
// so callers need a single check.
CTextWidget* LabelOf(CBaseWidget* button)
{
    return button ? dynamic_cast<CTextWidget*>(button->GetChildByName("label", false)) : nullptr;
}

CWindowWidget* g_ConfirmWindow = nullptr;
} // namespace

CConfirmWindow* CConfirmWindow::GetInstance() { return GetShellWindow<CConfirmWindow>(g_ConfirmWindow); }

CConfirmWindow* CConfirmWindow::Create() { return MakeShellWindow<CConfirmWindow>(); }

CConfirmWindow::~CConfirmWindow()
{
    m_Accept = nullptr;
    m_Decline = nullptr;
}

void CConfirmWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromXML(kScreenFile);
    m_PressedButton = kNoButtonPressed;
    m_Accept = nullptr;
    // Filled here only, straight from the screen just loaded. A text put in by SetButtonTexts must
    // not get into the map, or RestoreButtonLabels would bring that one back.
    m_ButtonLabels.clear();
    for (int tag : kButtons)
        if (auto* button = dynamic_cast<CButtonWidget*>(GetChildByTag(tag, true)))
        {
            button->SetCallback([this](CBaseWidget* sender, CButtonWidget_EventType event) { OnButton(sender, event); });
            if (CTextWidget* label = LabelOf(button))
                m_ButtonLabels[tag] = label->GetText();
        }
}

void CConfirmWindow::Setup(int mode, std::function<void()> accept, std::function<void()> decline)
{
    m_PressedButton = kNoButtonPressed;
    m_Mode = mode;
    // Goes over every stored label, not just those of the new mode, so a text from an earlier
    // question cannot turn up when its button is next shown.
    RestoreButtonLabels();
    for (int tag : kButtons)
        ShowPart(tag, false);
    if (mode == 0)
        ShowPart(kOkButton, true);
    else if (mode == 1)
    {
        ShowPart(kYesButton, true);
        ShowPart(kNoButton, true);
    }
    m_Accept = std::move(accept);
    m_Decline = std::move(decline);
}

void CConfirmWindow::ShowPart(int tag, bool shown)
{
    if (CBaseWidget* button = GetChildByTag(tag, true))
    {
        button->SetVisible(shown);
        button->SetDisabled(!shown);
    }
    // The OK button has tag 100, so its decoration is looked up at 300; the no button, 102, has
    // 302.
    if (CBaseWidget* decoration = GetChildByTag(tag + kDecorationOffset, true))
        decoration->SetVisible(shown);
}

void CConfirmWindow::SetTextKeys(const std::string& titleKey, const std::string& textKey)
{
    if (!g_GameApplication)
        return;
    QEL::CLocalization& texts = g_GameApplication->GetLocalization();
    SetTexts(texts.GetText(titleKey), texts.GetText(textKey));
}

void CConfirmWindow::SetTexts(const std::wstring& title, const std::wstring& text)
{
    SetText(kTitleText, title);
    SetText(kBodyText, text);
}

void CConfirmWindow::SetButtonTexts(const std::wstring& accept, const std::wstring& decline)
{
    // Any mode but 1 relabels OK. An empty decline text leaves the no button with the label Setup
    // restored.
    SetButtonLabel(m_Mode == 1 ? kYesButton : kOkButton, accept);
    if (m_Mode == 1 && !decline.empty())
        SetButtonLabel(kNoButton, decline);
}

void CConfirmWindow::SetButtonLabel(int tag, const std::wstring& text)
{
    if (CTextWidget* label = LabelOf(GetChildByTag(tag, true)))
        label->SetText(text);
}

void CConfirmWindow::RestoreButtonLabels()
{
    for (const auto& [tag, text] : m_ButtonLabels)
        SetButtonLabel(tag, text);
}

void CConfirmWindow::SetText(int tag, const std::wstring& text)
{
    if (auto* widget = dynamic_cast<CTextWidget*>(GetChildByTag(tag, true)))
        widget->SetText(text);
}

void CConfirmWindow::OnButton(CBaseWidget* sender, CButtonWidget_EventType event)
{
    if (event != QEL::veltrum::ui::CButtonWidget_EventType_Click || !sender)
        return;
    m_PressedButton = sender->GetTag();
    Hide();
}

bool CConfirmWindow::OnEnterKey()
{
    const int defaultButton = m_Mode == 0 ? kOkButton : m_Mode == 1 ? kYesButton : kNoButtonPressed;
    if (defaultButton == kNoButtonPressed)
        return false;
    m_PressedButton = defaultButton;
    Hide();
    return true;
}

void CConfirmWindow::OnHidden()
{
    // Hiding without a click or Enter leaves kNoButtonPressed here, which counts as declined, in
    // mode 0 too.
    const bool accepted = m_PressedButton == kOkButton || m_PressedButton == kYesButton;
    // Taken first: the function may well set the dialog up again for its next question, which the reset and
    // detaching below must not undo.
    const std::function<void()> reply = accepted ? m_Accept : m_Decline;
    m_PressedButton = kNoButtonPressed;
    m_Accept = nullptr;
    DetachFromParent(this);
    if (reply)
        reply();
}
