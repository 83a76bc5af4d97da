/*
 * Puts save trouble into the message box in two forms: a notice with a retry after a failed save,
 * and a question when the window is closed with progress unsaved. ShowSaveFailureWhenDue polls the
 * players manager and calls ShowSaveFailure, whose retry calls it again if saving still fails. The
 * one dialog is shared with other notices, so the polled notice and the exit question first check
 * that it is free.
 */
#include "SaveFailureNotice.h"

#include "CConfirmWindow.h"

#include "CBaseWidget.h"
#include "CGameApplication.h"
#include "CLocalization.h"
#include "CPlayersManager.h"
#include "CScenesManager.h"
#include "shell/GameHooks.h"
#include "shell/scenes/LoaderThread.h"

namespace
{
std::wstring Text(const std::string& key) { return g_GameApplication->GetLocalization().GetText(key); }

bool IsDialogFree()
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    return !dialog->IsShown() && !dialog->GetParent();
}

void TryAgain()
{
    // The application is checked again because the answer comes long after the notice was built.
    if (g_GameApplication && !g_GameApplication->GetPlayersManager().SaveAll())
        ShowSaveFailure();
}
} // namespace

std::wstring SaveFailureReasonText(QEL::SaveFailureReason reason)
{
    switch (reason)
    {
    case QEL::SaveFailureReason::NoSpace: return Text("save_failed_no_space");
    case QEL::SaveFailureReason::NotWritable: return Text("save_failed_not_writable");
    case QEL::SaveFailureReason::InTheWay: return Text("save_failed_in_the_way");
    case QEL::SaveFailureReason::Other: break;
    }
    // Reached by Other and by any value without a case above, so there is a text for every reason.
    return Text("save_failed_other");
}

std::wstring UnsavedExitText()
{
    // Needs a live application; MayCloseNow has checked for one before it asks for this text.
    const QEL::SaveFailureReason reason = g_GameApplication->GetPlayersManager().GetSaveFailureReason();
    return QEL::veltrum::ui::ReplaceAll(Text("dialog_exit_unsaved_text"), L"%r", SaveFailureReasonText(reason), false);
}

bool MayCloseNow()
{
    // With nothing to lose, or no root to show the question on, the close goes ahead.
    if (!g_GameApplication || !g_GameApplication->GetPlayersManager().HasUnsavedChanges() || !g_MainScenesManager ||
        !g_MainScenesManager->GetRoot())
        return true;
    // A close while the question (or another, the save failure's among them, which says what quitting loses) is
    // up is the player's answer.
    if (!IsDialogFree())
        return true;
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    dialog->Setup(
        1,
        [] {
            if (g_GameApplication)
                g_GameApplication->Exit();
        },
        {});
    dialog->SetTexts(Text("dialog_exit_title"), UnsavedExitText());
    g_MainScenesManager->GetRoot()->AddChild(dialog);
    dialog->BringToFront();
    dialog->Show();
    // The close is held here; only the dialog's first answer ends the game, through Exit.
    return false;
}

void ShowSaveFailureWhenDue()
{
    // The loader thread makes the shell's windows; the dialog is touched only once it has finished.
    if (!g_GameApplication || !g_MainScenesManager || !g_MainScenesManager->GetRoot() || LoaderThread::IsRunning())
        return;
    if (!g_GameApplication->GetPlayersManager().HasUnsavedChanges() || !IsDialogFree())
        return;
    // Asked last, so that a failure is not marked as seen while the dialog is busy or a loader
    // runs.
    if (g_GameApplication->GetPlayersManager().TakeUnseenSaveFailure())
        ShowSaveFailure();
}

void ShowSaveFailure()
{
    if (!g_GameApplication || !g_MainScenesManager || !g_MainScenesManager->GetRoot())
        return;
    QEL::CPlayersManager& players = g_GameApplication->GetPlayersManager();
    using QEL::veltrum::ui::ReplaceAll;
    std::wstring text = ReplaceAll(Text("dialog_save_failed_text"), L"%s", players.GetSaveFolder(), false);
    text = ReplaceAll(text, L"%r", SaveFailureReasonText(players.GetSaveFailureReason()), false);
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    // Only the first answer has an action, the retry; the second carries none.
    dialog->Setup(1, TryAgain, {});
    dialog->SetTexts(Text("dialog_save_failed_title"), text);
    dialog->SetButtonTexts(Text("dialog_button_try_again"), Text("dialog_button_continue"));
    g_MainScenesManager->GetRoot()->AddChild(dialog);
    dialog->BringToFront();
    dialog->Show();
}
