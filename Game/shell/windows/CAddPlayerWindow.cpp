#include "CAddPlayerWindow.h"

#include "CConfirmWindow.h"
#include "ShellWindows.h"

#include "CBasePlayer.h"
#include "CGameApplication.h"
#include "CInputTextWidget.h"
#include "CLocalization.h"
#include "CPlayersManager.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"

#include <string_view>

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CInputTextWidget;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
constexpr const char* kScreenFile = "xml/screens/title/window_add_player.xml";
// "^" opens and closes hidden spans, "<" opens colour tags.
constexpr const wchar_t* kMarkupCharacters = L"^<";

CWindowWidget* g_AddPlayerWindow = nullptr;

std::wstring WithoutAny(const std::wstring& text, const wchar_t* characters)
{
    std::wstring kept;
    for (wchar_t c : text)
        if (std::wstring_view(characters).find(c) == std::wstring_view::npos)
            kept += c;
    return kept;
}
} // namespace

std::wstring PlainPlayerName(const std::wstring& name) { return WithoutAny(name, kMarkupCharacters); }

std::wstring WithoutMarkupCharacters(const std::wstring& characters)
{
    return WithoutAny(characters, kMarkupCharacters);
}

CAddPlayerWindow* CAddPlayerWindow::GetInstance()
{
    if (!g_AddPlayerWindow)
    {
        g_AddPlayerWindow = Create();
        RememberShellWindow(&g_AddPlayerWindow);
    }
    return static_cast<CAddPlayerWindow*>(g_AddPlayerWindow);
}

CAddPlayerWindow* CAddPlayerWindow::Create()
{
    auto* window = new CAddPlayerWindow();
    window->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(window);
    return window;
}

CAddPlayerWindow::~CAddPlayerWindow() { m_DoneCallback = nullptr; }

void CAddPlayerWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromXML(kScreenFile);
    m_EditMode = false;
    m_DoneCallback = nullptr;
    m_Title = dynamic_cast<CTextWidget*>(GetChildByTag(kTitleText, true));
    if (!m_Title)
        QEL::ConsoleError("Warning! Window add player title text cant find");
    m_Input = dynamic_cast<CInputTextWidget*>(GetChildByTag(kInputText, true));
    if (m_Input)
        m_Input->SetAllowedChars(WithoutMarkupCharacters(m_Input->GetAllowedChars()));
    else
        QEL::ConsoleError("Warning! Window add player input text cant find");
    const auto wire = [this](int tag, const char* missing) {
        auto* button = dynamic_cast<CButtonWidget*>(GetChildByTag(tag, true));
        if (!button)
        {
            QEL::ConsoleError(missing);
            return;
        }
        button->SetCallback([this](CBaseWidget* sender, CButtonWidget_EventType event) { OnButton(sender, event); });
    };
    wire(kOkButton, "Warning! Window add Player ok btn cant find");
    wire(kCancelButton, "Warning! Window add Player cancel btn cant find");
}

void CAddPlayerWindow::Open() { Show(); }

void CAddPlayerWindow::Close() { Hide(); }

void CAddPlayerWindow::SetTitle(const std::string& key)
{
    if (!m_Title)
    {
        QEL::ConsoleError("Warning! Window AddPlayer title label cant find");
        return;
    }
    if (g_GameApplication)
        m_Title->SetText(g_GameApplication->GetLocalization().GetText(key));
}

void CAddPlayerWindow::OpenForAdd()
{
    m_EditMode = false;
    if (m_Input)
        m_Input->SetText(L"");
    SetTitle("add_player_title");
    Open();
}

void CAddPlayerWindow::OpenForEdit()
{
    // Showing empties the field, so the name comes after.
    Open();
    const QEL::CBasePlayer* current =
        g_GameApplication ? g_GameApplication->GetPlayersManager().GetCurrentPlayer() : nullptr;
    if (m_Input && current)
    {
        m_Input->SetText(PlainPlayerName(current->GetName()));
        m_Input->SetCaretIndex(int(m_Input->GetText().size()));
        m_Input->UpdateCaret();
    }
    m_EditMode = true;
    SetTitle("edit_player_title");
}

void CAddPlayerWindow::FocusInput()
{
    if (!m_Input)
        return;
    m_Input->SetHovered(true);
    m_Input->SetFocused(true);
    m_Input->UpdateCaret();
}

void CAddPlayerWindow::OnShow()
{
    if (!m_Input)
        return;
    m_Input->SetText(L"");
    m_Input->UpdateCaret();
    FocusInput();
}

void CAddPlayerWindow::OnShown() { FocusInput(); }

void CAddPlayerWindow::OnHidden() { DetachFromParent(this); }

void CAddPlayerWindow::OnButton(CBaseWidget* sender, CButtonWidget_EventType event)
{
    if (event != QEL::veltrum::ui::CButtonWidget_EventType_Click || !sender)
        return;
    if (sender->GetTag() == kOkButton)
        AcceptName();
    else if (sender->GetTag() == kCancelButton)
        Close();
}

void CAddPlayerWindow::AcceptName()
{
    if (!m_Input || !g_GameApplication)
        return;
    const std::wstring name = m_Input->GetText();
    if (name.empty())
    {
        ShowEmptyNameDialog();
        return;
    }
    QEL::CPlayersManager& players = g_GameApplication->GetPlayersManager();
    if (players.IsNameExists(m_EditMode, name))
    {
        ShowDuplicateNameDialog();
        return;
    }
    if (m_EditMode)
    {
        // Written at once, like every other change of the list: a rename must not wait for an exit that may
        // never come.
        players.GetCurrentPlayer()->SetName(name);
        players.SaveCurrent();
    }
    else
        players.AddPlayer(name);
    if (m_DoneCallback)
    {
        // A copy: the callback may hand the window a new one.
        const std::function<void()> done = m_DoneCallback;
        done();
    }
    Close();
}

void CAddPlayerWindow::ShowNameDialog(const std::string& titleKey, const std::string& textKey)
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    dialog->Setup(0, {}, {});
    dialog->SetTextKeys(titleKey, textKey);
    DetachFromParent(dialog);
    AddChild(dialog);
    dialog->Show();
}

void CAddPlayerWindow::ShowEmptyNameDialog() { ShowNameDialog("dialog_empty_name_title", "dialog_empty_name_text"); }

void CAddPlayerWindow::ShowDuplicateNameDialog()
{
    ShowNameDialog("dialog_duplicate_name_title", "dialog_duplicate_name_text");
}
