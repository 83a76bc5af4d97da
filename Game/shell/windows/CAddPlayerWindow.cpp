/*
 * Takes a player name from the keyboard, either for a new profile or to rename the current one.
 * The input field checks characters and width while the player types; AcceptName, reached by the
 * ok button or Enter, then tidies the name, checks it against the existing ones, changes the
 * player list and tells the opener. The edit flag chooses between adding and renaming, so the
 * window is meant to be entered through OpenForAdd or OpenForEdit, which set it.
 */
#include "CAddPlayerWindow.h"

#include "CConfirmWindow.h"
#include "PlayerNames.h"
#include "ShellWindows.h"

#include "CBasePlayer.h"
#include "CFont.h"
#include "CFontManager.h"
#include "CGameApplication.h"
#include "CInputTextWidget.h"
#include "CLocalization.h"
#include "CPlayersManager.h"
#include "CSoundManager.h"
#include "CTextWidget.h"
#include "ConsoleOutput.h"

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CInputTextWidget;
using QEL::veltrum::ui::CInputTextWidget_EventType;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
constexpr const char* kScreenFile = "xml/screens/title/window_add_player.xml";
CWindowWidget* g_AddPlayerWindow = nullptr;
constexpr const char* kRefusedSound = "error";

QEL::CFont* NamedFont(const char* name)
{
    return g_GameApplication ? g_GameApplication->GetFontManager().GetFont(name) : nullptr;
}

std::wstring Text(const std::string& key)
{
    return g_GameApplication ? g_GameApplication->GetLocalization().GetText(key) : std::wstring();
}
} // namespace

CAddPlayerWindow* CAddPlayerWindow::GetInstance() { return GetShellWindow<CAddPlayerWindow>(g_AddPlayerWindow); }

CAddPlayerWindow* CAddPlayerWindow::Create() { return MakeShellWindow<CAddPlayerWindow>(); }

CAddPlayerWindow::~CAddPlayerWindow() { m_DoneCallback = nullptr; }

void CAddPlayerWindow::Init()
{
    // Init runs again on a reload of the screen files, so the old widgets go first and each
    // pointer into them is looked up anew below.
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromXML(kScreenFile);
    m_EditMode = false;
    // An opener that wants to be told has to set its callback after Init.
    m_DoneCallback = nullptr;
    m_Title = dynamic_cast<CTextWidget*>(GetChildByTag(kTitleText, true));
    if (!m_Title)
        QEL::ConsoleError("Warning! Window add player title text cant find");
    m_Hint = dynamic_cast<CTextWidget*>(GetChildByTag(kHintText, true));
    m_Input = dynamic_cast<CInputTextWidget*>(GetChildByTag(kInputText, true));
    if (m_Input)
        PrepareNameField();
    else
        QEL::ConsoleError("Warning! Window add player input text cant find");
    // Both buttons share one handler, which tells them apart by tag. A missing button is reported
    // and the rest of the window still works.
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

void CAddPlayerWindow::PrepareNameField()
{
    QEL::CFont* boxFont = NamedFont(kPlayerNameFont);
    CTextWidget* fieldText = m_Input->GetInnerText();
    // Both fonts have a say in the characters, since the name is typed in one and shown on the
    // title in the other. If the field has no font, its allowed characters stay as they were.
    if (fieldText && fieldText->GetFont())
        m_Input->SetAllowedChars(NameCharacters(*fieldText->GetFont(), boxFont));
    // A hidden text in the title's name font measures each name as the title would show it.
    m_NameMeasure = CTextWidget::Create();
    m_NameMeasure->SetFontAndText(boxFont, L"");
    m_NameMeasure->SetVisible(false);
    AddChild(m_NameMeasure);
    m_Input->SetFitCheck([this](const std::wstring& name) { return FitsTheNameBox(name); });
    // Any event from the field wipes the hint. Refusals arrive through the separate callback
    // below, so a refusal's hint stays until the next event.
    m_Input->SetEventCallback([this](CInputTextWidget_EventType, void*) { ShowHint(L""); });
    m_Input->SetRefusalCallback([this](CInputTextWidget_EventType why, wchar_t refused) { OnRefused(why, refused); });
}

bool CAddPlayerWindow::FitsTheNameBox(const std::wstring& name) const
{
    // With nothing to measure by, the width does not limit the name.
    if (!m_NameMeasure || !m_NameMeasure->GetFont())
        return true;
    // As typed, blanks and all: blanks are tidied only when the name is taken, so they too must fit.
    m_NameMeasure->SetText(name);
    return PlayerNameFits(m_NameMeasure->GetLineWidth(0, int(name.size())));
}

void CAddPlayerWindow::OnRefused(CInputTextWidget_EventType why, wchar_t refused)
{
    // Any reason other than a refused character is shown as a full name box.
    if (why == QEL::veltrum::ui::CInputTextWidget_EventType_CharRefused)
        ShowHint(RefusedCharacterHint(refused));
    else
        ShowHint(Text("add_player_hint_full"));
    if (g_GameApplication && g_GameApplication->GetSoundManager().FindSound(kRefusedSound))
        g_GameApplication->GetSoundManager().Play(kRefusedSound);
}

std::wstring CAddPlayerWindow::RefusedCharacterHint(wchar_t refused) const
{
    // A markup character or one the hint's font cannot draw is not shown: the hint says what a name holds.
    const QEL::CFont* font = m_Hint ? m_Hint->GetFont() : nullptr;
    if (IsMarkupCharacter(refused) || !font || !font->FindGlyph(uint32_t(refused)))
        return Text("add_player_hint_letters");
    // The refused character takes the place of the mark in the localized text: for a refused é,
    // the hint names é itself.
    return QEL::veltrum::ui::ReplaceAll(Text("add_player_hint_character"), L"%s", std::wstring(1, refused), false);
}

void CAddPlayerWindow::ShowHint(const std::wstring& hint)
{
    // An unchanged hint is not set again, as this is called for each event of the field.
    if (m_Hint && m_Hint->GetText() != hint)
        m_Hint->SetText(hint);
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
    // Set here as well as in Init, because an earlier OpenForEdit leaves the shared window in edit
    // mode.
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
        // Puts the caret behind the last character, so typing continues the name: for "Anna" the
        // index is 4.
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

// Each showing starts with an empty field. The focus is set here and again in OnShown, once the
// window is fully open.
void CAddPlayerWindow::OnShow()
{
    if (!m_Input)
        return;
    m_Input->SetText(L"");
    m_Input->UpdateCaret();
    FocusInput();
}

void CAddPlayerWindow::OnShown() { FocusInput(); }

// Leaves its parent once hidden, so that the persistent window is not tied to the scene that
// opened it.
void CAddPlayerWindow::OnHidden() { DetachFromParent(this); }

bool CAddPlayerWindow::OnEnterKey()
{
    AcceptName();
    // The key counts as handled even if the name was turned down and a dialog is open instead.
    return true;
}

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
    // The tidied name is the one that is checked and stored, not the raw text of the field. A name
    // that tidying leaves empty is refused.
    const std::wstring name = TidyPlayerName(m_Input->GetText());
    if (name.empty())
    {
        ShowEmptyNameDialog();
        return;
    }
    QEL::CPlayersManager& players = g_GameApplication->GetPlayersManager();
    // Both refusals return before the list is touched, and the window stays open with the typed
    // text for another try.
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
    // Called after the list has changed and before the window closes, so the opener can already
    // read the new name.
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
    // The dialog is shared, so the callbacks of its last use, such as leaving the program, are
    // cleared before it shows a plain notice.
    dialog->Setup(0, {}, {});
    dialog->SetTextKeys(titleKey, textKey);
    // It may still hang under another parent, for instance the title after the exit question, so
    // it is taken out before it joins this window.
    DetachFromParent(dialog);
    AddChild(dialog);
    dialog->Show();
}

void CAddPlayerWindow::ShowEmptyNameDialog() { ShowNameDialog("dialog_empty_name_title", "dialog_empty_name_text"); }

void CAddPlayerWindow::ShowDuplicateNameDialog()
{
    ShowNameDialog("dialog_duplicate_name_title", "dialog_duplicate_name_text");
}
