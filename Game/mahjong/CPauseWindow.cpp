/*
 * Loads the pause screen and wires its buttons to handlers that mostly end in Hide(), with
 * m_Choice telling OnHidden which link of m_Level to run. Restart and title set the choice in the
 * dialog's yes callback, so a refusal leaves it at continue. The level list is opened straight
 * from its callback, and the window then hides with the choice at continue. The links must be
 * handed in before the window is shown, as OnShow and OnHidden both read m_Level.
 */
#include "CPauseWindow.h"

#include "MahjongWindows.h"

#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/COptionsWindow.h"
#include "shell/windows/ShellWindows.h"

using QEL::veltrum::ui::CWindowWidget;

namespace
{
CWindowWidget* g_PauseWindow = nullptr;
constexpr int kYesNo = 1;
} // namespace

CPauseWindow* CPauseWindow::GetInstance() { return GetShellWindow<CPauseWindow>(g_PauseWindow); }

CPauseWindow* CPauseWindow::Find() { return static_cast<CPauseWindow*>(g_PauseWindow); }

CPauseWindow* CPauseWindow::Create() { return MakeShellWindow<CPauseWindow>(); }

void CPauseWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromXML(kScreenFile);
    m_Choice = kContinue;
    OnClickOf(GetChildByTag(kLeaveLevelButton, true), [this] { ConfirmLeaveLevel(); });
    OnClickOf(GetChildByTag(kLeaveToTitleButton, true), [this] { ConfirmLeaveToMenu(); });
    OnClickOf(GetChildByTag(kRestartButton, true), [this] { ConfirmRestart(); });
    OnClickOf(GetChildByTag(kContinueButton, true), [this] {
        m_Choice = kContinue;
        Hide();
    });
    OnClickOf(GetChildByTag(kOptionsButton, true), [this] { ShowOptions(); });
}

void CPauseWindow::Confirm(const char* titleKey, const char* textKey, std::function<void()> yes)
{
    // The dialog is a shared instance, so its answer, its texts and its parent are set anew before
    // it is shown.
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    dialog->Setup(kYesNo, std::move(yes), nullptr);
    dialog->SetTextKeys(titleKey, textKey);
    MoveUnder(dialog, this);
    dialog->BringToFront();
    dialog->Show();
}

void CPauseWindow::ConfirmLeaveLevel()
{
    Confirm("dialog_leave_level_title", "dialog_leave_level_text", [this] { ShowLevelList(); });
}

void CPauseWindow::ConfirmRestart()
{
    Confirm("dialog_restart_level_title", "dialog_restart_level_text", [this] {
        // Must be set before Hide: OnHidden reads it, and with the old value it would take this
        // for a plain continue.
        m_Choice = kRestart;
        Hide();
    });
}

void CPauseWindow::ConfirmLeaveToMenu()
{
    Confirm("dialog_leave_menu_title", "dialog_leave_menu_text", [this] {
        m_Choice = kLeaveToTitle;
        Hide();
    });
}

void CPauseWindow::ShowLevelList()
{
    ShowLevelListOf(m_Level);
    m_Choice = kContinue;
    Hide();
}

void CPauseWindow::ShowOptions()
{
    COptionsWindow* options = COptionsWindow::GetInstance();
    MoveUnder(options, this);
    options->BringToFront();
    options->Show();
}

void CPauseWindow::OnShow()
{
    m_Choice = kContinue;
    BringSelectionWindowsTo(m_Level);
}

void CPauseWindow::OnHidden()
{
    // Copied and put back before a link runs, because the link may lead out of the level and a
    // choice left standing would act again at the next hiding.
    const int choice = m_Choice;
    m_Choice = kContinue;
    if (choice == kRestart)
        MahjongLevelLinks::Run(m_Level.restartLevel);
    else if (choice == kLeaveToTitle)
        MahjongLevelLinks::Run(m_Level.goToTitle);
    else
        MahjongLevelLinks::Run(m_Level.applyTileSet);
}
