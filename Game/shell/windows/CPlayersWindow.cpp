/*
 * Keeps the profile list in step with the players manager. Init loads the screen and binds the
 * handlers before the first showing; after that a row click, a confirmed deletion or the
 * add-player window's done callback ends in Refresh, which redraws rows and buttons from the
 * manager and decides whether the list may close. The add-player and confirm windows are reached
 * through their own GetInstance and moved under this window's parent before they open. The cursor
 * choice follows at once, while volumes and screen mode wait for OnHide.
 */
#include "CPlayersWindow.h"

#include "CAddPlayerWindow.h"
#include "CConfirmWindow.h"
#include "PlayerNames.h"
#include "ShellWindows.h"

#include "CBasePlayer.h"
#include "CGameApplication.h"
#include "CPlayersManager.h"
#include "CScenesManager.h"
#include "CSoundManager.h"
#include "CTextWidget.h"
#include "EngineUtils.h"

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CBaseWidget_EventData;
using QEL::veltrum::ui::CBaseWidget_EventType;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::CWindowWidget;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
constexpr const char* kScreenFile = "xml/screens/title/players.xml";

CWindowWidget* g_PlayersWindow = nullptr;

// Null while there is no application, so callers test the result before they touch a profile.
QEL::CPlayersManager* Players() { return g_GameApplication ? &g_GameApplication->GetPlayersManager() : nullptr; }

bool IsClick(CButtonWidget_EventType event) { return event == QEL::veltrum::ui::CButtonWidget_EventType_Click; }
} // namespace

CPlayersWindow* CPlayersWindow::GetInstance() { return GetShellWindow<CPlayersWindow>(g_PlayersWindow); }

CPlayersWindow* CPlayersWindow::Create() { return MakeShellWindow<CPlayersWindow>(); }

CPlayersWindow::~CPlayersWindow() { m_PlayerNameListener = nullptr; }

// Made on the loader thread: the list is filled, and the cursor touched, only when it is shown.
void CPlayersWindow::Init()
{
    // A second Init starts from an empty tree; otherwise a search by tag could still meet the
    // widgets of the earlier load.
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromXML(kScreenFile);
    // Binds a member function to the button with the given tag. A tag that is missing from the
    // screen, or that belongs to something other than a button, is passed over. Events other than
    // a click do not reach the handler.
    const auto wire = [this](int tag, void (CPlayersWindow::*handler)()) {
        if (auto* button = dynamic_cast<CButtonWidget*>(GetChildByTag(tag, true)))
            button->SetCallback([this, handler](CBaseWidget*, CButtonWidget_EventType event) {
                if (IsClick(event))
                    (this->*handler)();
            });
    };
    wire(kCloseButton, &CPlayersWindow::Hide);
    wire(kAddButton, &CPlayersWindow::OnAddButton);
    wire(kRenameButton, &CPlayersWindow::OnEditButton);
    wire(kDeleteButton, &CPlayersWindow::OnDeleteButton);
    // The fixed slot count serves here, so binding needs neither an application nor a profile
    // list.
    for (int slot = 0; slot < QEL::CPlayersManager::kSlotCount; ++slot)
    {
        CBaseWidget* row = GetRow(slot);
        if (!row)
            continue;
        row->SetCatchTouch(true);
        // One callback serves all rows: OnRowEvent works out the slot from the sender's tag.
        row->SetEventCallback([this](CBaseWidget* sender, CBaseWidget_EventType type, CBaseWidget_EventData) {
            return OnRowEvent(sender, type);
        });
    }
}

// Slot 3 is the widget with tag 403; null when the screen has no such row.
CBaseWidget* CPlayersWindow::GetRow(int slot) { return GetChildByTag(kFirstRow + slot, true); }

void CPlayersWindow::OnShow() { Refresh(); }

// The current index alone is not enough, as it may point to a profile that is missing or not
// created. Renaming and deleting both rest on this test.
int CPlayersWindow::CurrentCreatedSlot() const
{
    QEL::CPlayersManager* players = Players();
    if (!players)
        return -1;
    const int current = players->GetCurrentIndex();
    const QEL::CBasePlayer* profile = players->GetPlayer(current);
    return profile && profile->IsCreated() ? current : -1;
}

void CPlayersWindow::EnableButton(int tag, bool enabled)
{
    if (CBaseWidget* button = GetChildByTag(tag, true))
        button->SetDisabled(!enabled);
}

// Reads everything again instead of being told what changed, so it can follow any action and can
// be repeated without harm.
void CPlayersWindow::Refresh()
{
    QEL::CPlayersManager* players = Players();
    if (!players)
        return;
    const int current = players->GetCurrentIndex();
    for (int slot = 0; slot < players->GetSlotCount(); ++slot)
    {
        CBaseWidget* row = GetRow(slot);
        QEL::CBasePlayer* profile = players->GetPlayer(slot);
        if (!row || !profile)
            continue;
        // A slot without a created profile keeps its row but hides it, and OnRowEvent ignores
        // hidden rows.
        row->SetVisible(profile->IsCreated());
        // Own and shown alpha both, so the window's fade brings the row back to its own alpha.
        row->SetOpacity(float(slot == current ? kCurrentRowAlpha : kOtherRowAlpha));
        // Sought among the row's direct children, so a deeper widget with the same tag is not
        // taken for the name.
        if (auto* name = dynamic_cast<CTextWidget*>(row->GetChildByTag(kRowNameText, false)))
            name->SetText(PlainPlayerName(profile->GetName()));
    }
    const int created = players->GetCreatedCount();
    EnableButton(kAddButton, created < players->GetSlotCount());
    // Renaming or deleting needs a created profile to act on.
    const bool currentCreated = CurrentCreatedSlot() >= 0;
    EnableButton(kRenameButton, currentCreated);
    EnableButton(kDeleteButton, currentCreated);
    // Called on each full refresh, even when the name is the same as before, so a listener must
    // bear repeated calls.
    if (m_PlayerNameListener)
        m_PlayerNameListener();
    ApplyCursorChoice();

    // Without a created profile both the close button and Esc are turned off, and they come back
    // with the first profile.
    const bool mayClose = created > 0;
    EnableButton(kCloseButton, mayClose);
    SetEscClose(mayClose);
    // The IsShown test keeps a further Refresh from opening the add-player window again while it
    // is already up.
    if (!mayClose && !CAddPlayerWindow::GetInstance()->IsShown())
        OpenAddPlayerWindow(false);
}

// The system cursor and the game's own are switched as opposites, so that the two are not shown
// together.
void CPlayersWindow::ApplyCursorChoice()
{
    QEL::CPlayersManager* players = Players();
    if (!players)
        return;
    const bool custom = players->GetCurrentPlayer()->IsCustomCursor();
    if (custom)
        QEL::HideSystemCursor();
    else
        QEL::ShowSystemCursor();
    if (g_ScenesManager)
        if (CBaseWidget* cursor = g_ScenesManager->GetCursor())
            cursor->SetVisible(custom);
}

CBaseWidget* CPlayersWindow::HostScene() const { return GetParent(); }

void CPlayersWindow::OpenAddPlayerWindow(bool rename)
{
    CAddPlayerWindow* window = CAddPlayerWindow::GetInstance();
    if (CBaseWidget* scene = HostScene())
    {
        // A window already on this scene keeps its place; one left on another scene has to leave
        // it before it can be added here.
        if (window->GetParent() != scene)
        {
            DetachFromParent(window);
            scene->AddChild(window);
        }
    }
    // Set before the window opens, so that finishing there leads back to a fresh list.
    window->SetDoneCallback([this] { Refresh(); });
    if (rename)
        window->OpenForEdit();
    else
        window->OpenForAdd();
}

void CPlayersWindow::OnAddButton()
{
    QEL::CPlayersManager* players = Players();
    // The button's look says so too, but a disabled look still hears clicks.
    if (!players || players->GetCreatedCount() >= players->GetSlotCount())
        return;
    OpenAddPlayerWindow(false);
}

void CPlayersWindow::OnEditButton()
{
    if (CurrentCreatedSlot() >= 0)
        OpenAddPlayerWindow(true);
}

void CPlayersWindow::OnDeleteButton()
{
    if (CurrentCreatedSlot() < 0)
        return;
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    // Nothing is deleted here: the deletion is handed over as a callback and waits for the dialog
    // to call it.
    dialog->Setup(1, [this] { OnDeleteConfirmed(); }, {});
    dialog->SetTextKeys("dialog_delete_player_title", "dialog_delete_player_text");
    if (CBaseWidget* scene = HostScene())
    {
        DetachFromParent(dialog);
        scene->AddChild(dialog);
    }
    dialog->Show();
}

void CPlayersWindow::OnDeleteConfirmed()
{
    // The default profile has no slot to delete; the question may also outlive the profile it was about.
    const int slot = CurrentCreatedSlot();
    // A slot of 0 or more also proves that the manager exists, since CurrentCreatedSlot gives -1
    // without one.
    if (slot >= 0)
        Players()->DeletePlayer(slot);
    // When the last profile has just gone, this call locks the list and brings up the add-player
    // window.
    Refresh();
}

ReturnCodes CPlayersWindow::OnRowEvent(CBaseWidget* row, CBaseWidget_EventType type)
{
    QEL::CPlayersManager* players = Players();
    if (type != QEL::veltrum::ui::CBaseWidget_EventType_MouseUpInside || !row || !row->IsVisible() || !players)
        return QEL::veltrum::ui::ReturnCodes_None;
    // A row with tag 402 selects index 2. The list is saved when SetCurrentIndex reports success,
    // but the refresh below runs either way.
    if (players->SetCurrentIndex(row->GetTag() - kFirstRow))
        players->SavePlayersList();
    Refresh();
    return QEL::veltrum::ui::ReturnCodes_None;
}

void CPlayersWindow::OnHide()
{
    if (!g_GameApplication)
        return;
    const QEL::CBasePlayer* current = g_GameApplication->GetPlayersManager().GetCurrentPlayer();
    QEL::CSoundManager& sound = g_GameApplication->GetSoundManager();
    // Volumes are kept as percentages and the sound groups take fractions: 75 becomes 0.75.
    sound.SetGroupVolume(current->GetMusicVolume() / 100.0f, "music");
    sound.SetGroupVolume(current->GetSoundVolume() / 100.0f, "sounds");
    // The mode is compared first, so that closing the list does not switch the display needlessly.
    if (current->IsFullscreen() != g_GameApplication->IsFullscreen())
        g_GameApplication->SetFullscreen(current->IsFullscreen());
}

// HostScene is the parent, so from here until the window is attached again it has no scene to open
// other windows on.
void CPlayersWindow::OnHidden() { DetachFromParent(this); }
