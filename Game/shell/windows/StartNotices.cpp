/*
 * Runs the start's notices as a chain in the one message box. ShowStartNotices collects them,
 * saves the profiles that were reset, picks what follows the last notice and hands the list to
 * ShowFrom, which shows one and lets its answer bring up the next. What follows is closing the
 * game when a screen is damaged, else opening the player list when the list of players was
 * damaged, else nothing. The told flag lets the notices of files found damaged later begin.
 */
#include "StartNotices.h"

#include "CConfirmWindow.h"
#include "CPlayersWindow.h"
#include "DamagedFilesNotice.h"
#include "PlayerNames.h"

#include "CBasePlayer.h"
#include "CBaseWidget.h"
#include "CGameApplication.h"
#include "CLocalization.h"
#include "CPlayersManager.h"
#include "CScenesManager.h"
#include "EngineUtils.h"
#include "shell/GameHooks.h"

#include <memory>
#include <string>
#include <vector>

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::ReplaceAll;

namespace
{
bool s_StartNoticesTold = false;

struct Notice
{
    std::wstring title;
    std::wstring text;
};

std::wstring Text(const std::string& key) { return g_GameApplication->GetLocalization().GetText(key); }

Notice MakeNotice(const std::string& titleKey, const std::string& textKey, const std::wstring& subject)
{
    return {Text(titleKey), ReplaceAll(Text(textKey), L"%s", subject, false)};
}

// Said in English, since the texts of every language are what could not be read.
Notice TextsNotice(const std::string& path)
{
    return {L"Texts Not Readable",
            L"The game's texts in " + QEL::Utf8ToWide(path) +
                L" could not be read, so their names show in their place. Reinstalling the game brings them back."};
}

// The damaged profiles (their flags cleared, since they are told now) and the unreadable files, in slot order.
std::vector<Notice> CollectNotices(QEL::CPlayersManager& players, bool& reset, DamagedGameFiles& damaged)
{
    // The order in which notices are added is the order in which the player reads them, so the
    // game's own files come first.
    std::vector<Notice> notices;
    damaged = TakeDamagedGameFiles();
    if (!damaged.IsEmpty())
        notices.push_back({DamagedFilesTitle(), DamagedFilesText(damaged)});
    QEL::CLocalization& texts = g_GameApplication->GetLocalization();
    if (texts.TakeUntoldFailure())
        notices.push_back(TextsNotice(texts.GetPath()));
    for (int32_t slot = 0; slot < players.GetSlotCount(); ++slot)
    {
        QEL::CBasePlayer* player = players.GetPlayer(slot);
        if (player && player->IsCreated() && player->IsCorrupted())
        {
            // Once this flag is cleared, `reset` alone tells the caller that a save is due.
            player->SetCorrupted(false);
            reset = true;
            // With the name lost, the profile's file path stands in the text in its place.
            if (players.IsNameLost(slot))
                notices.push_back(MakeNotice("dialog_profile_corrupted_title", "dialog_profile_corrupted_file_text",
                                             players.GetPlayerFilePath(slot)));
            else
                notices.push_back(MakeNotice("dialog_profile_corrupted_title", "dialog_profile_corrupted_text",
                                             PlainPlayerName(player->GetName())));
        }
    }
    for (int32_t slot : players.TakeUntoldUnreadableSlots())
        notices.push_back(MakeNotice("dialog_profile_unreadable_title", "dialog_profile_unreadable_text",
                                     players.GetPlayerFilePath(slot)));
    for (int32_t slot : players.TakeUntoldMissingSlots())
        notices.push_back(MakeNotice("dialog_profile_unreadable_title", "dialog_profile_missing_text",
                                     players.GetPlayerFilePath(slot)));
    if (players.IsPlayersListDamaged() && players.GetCreatedCount() > 0)
        notices.push_back(MakeNotice("dialog_players_list_damaged_title", "dialog_players_list_damaged_text",
                                     players.GetPlayersListPath()));
    return notices;
}

// Shows the notice at `index`; either answer calls this again with the next index. With two
// notices it runs for 0 and 1, and the call with 2 finds the end and runs `then`, if there is one.
// The shared pointer keeps the list alive between answers, but the holder is a plain pointer and
// must outlive the chain.
void ShowFrom(CBaseWidget* holder, std::shared_ptr<std::vector<Notice>> notices, size_t index,
              std::function<void()> then)
{
    if (index >= notices->size())
    {
        if (then)
            then();
        return;
    }
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    const auto next = [holder, notices, index, then] { ShowFrom(holder, notices, index + 1, then); };
    dialog->Setup(0, next, next);
    dialog->SetTexts((*notices)[index].title, (*notices)[index].text);
    holder->AddChild(dialog);
    dialog->BringToFront();
    dialog->Show();
}
} // namespace

bool ShowStartNotices(CBaseWidget* holder, const std::function<void(CBaseWidget*)>& openWindow)
{
    if (!g_GameApplication || !holder)
        return false;
    // Set even when there turns out to be nothing to tell, since ShowDamagedFilesWhenDue stays
    // silent until it is.
    s_StartNoticesTold = true;
    // Made first, so that a damaged message box screen is among the files told.
    CConfirmWindow::GetInstance();
    QEL::CPlayersManager& players = g_GameApplication->GetPlayersManager();
    bool reset = false;
    DamagedGameFiles damaged;
    auto notices = std::make_shared<std::vector<Notice>>(CollectNotices(players, reset, damaged));
    // The reset profiles replace their damaged files now, so that the next start finds them whole.
    if (reset)
        players.SaveAll();
    // The notices collected so far are dropped here, since they could only be shown in the damaged
    // dialog.
    if (IsDialogScreenDamaged(damaged))
    {
        TellWithoutTheDialog(damaged);
        return true;
    }
    if (notices->empty())
        return false;
    std::function<void()> then;
    // A damaged screen outranks the question of who plays, as the game closes after the notices;
    // the list's damaged flag is then left set.
    if (!damaged.screens.empty())
    {
        then = CloseForDamagedScreen;
        // A scene without its own widgets would find its tags in the notice's.
        if (g_MainScenesManager && g_MainScenesManager->GetRoot())
            holder = g_MainScenesManager->GetRoot();
    }
    else if (players.IsPlayersListDamaged())
    {
        players.ClearPlayersListDamaged();
        // The function is captured by value because it runs after the last answer, when this call
        // has long returned.
        then = [openWindow] { openWindow(CPlayersWindow::GetInstance()); };
    }
    ShowFrom(holder, notices, 0, then);
    return true;
}

bool AreStartNoticesTold() { return s_StartNoticesTold; }

// Until ShowStartNotices runs again, this also holds back the notices of files found damaged
// later.
void ForgetStartNotices() { s_StartNoticesTold = false; }
