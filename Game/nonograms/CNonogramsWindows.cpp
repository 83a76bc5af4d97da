// The pause and win windows of the nonograms scene.

#include "CNonogramsPauseWindow.h"
#include "CNonogramsWinWindow.h"
#include "CSceneNonograms.h"

#include "shell/LevelNumber.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/COptionsWindow.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CSelectPackWindow.h"
#include "shell/windows/ShellWindows.h"

#include "CButtonWidget.h"
#include "CImageWidget.h"
#include "CTextWidget.h"

#include <functional>

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
// Find casts these pointers down without a check, so each may hold nothing but its own window
// class.
CWindowWidget* g_NonogramsPauseWindow = nullptr;
CWindowWidget* g_NonogramsWinWindow = nullptr;

// Looks for the button through the whole tree below parent. A tag that is missing, or that belongs
// to another kind of widget, is passed over silently, and events other than a click are ignored.
void OnClick(CBaseWidget* parent, int tag, std::function<void()> action)
{
    if (auto* button = dynamic_cast<CButtonWidget*>(parent->GetChildByTag(tag, true)))
        button->SetCallback([action = std::move(action)](CBaseWidget*, CButtonWidget_EventType event) {
            if (event == QEL::veltrum::ui::CButtonWidget_EventType_Click)
                action();
        });
}

void LoadWindow(CWindowWidget& window, const char* screenFile)
{
    // Old children go first, so that a repeated Init does not stack a second copy of the screen.
    window.RemoveAllChildren();
    // The qualified name calls the base version directly. A virtual call would land in the derived
    // Init, which calls this function again without end.
    window.CWindowWidget::Init();
    window.SetPersistent(true);
    window.LoadFromXML(screenFile);
}

// The selection windows join the running scene's windows layer, so the level list and its way back to the pack
// list work inside the game.
void HoldSelectionWindows()
{
    if (g_SceneNonograms)
        g_SceneNonograms->HoldSelectionWindows();
}

// The level list of the level played, inside the game.
void ShowLevelList()
{
    if (g_SceneNonograms)
        g_SceneNonograms->ShowLevelList(g_SceneNonograms->GetPack());
}
} // namespace

CNonogramsPauseWindow* CNonogramsPauseWindow::GetInstance()
{
    return GetShellWindow<CNonogramsPauseWindow>(g_NonogramsPauseWindow);
}

CNonogramsPauseWindow* CNonogramsPauseWindow::Find() { return static_cast<CNonogramsPauseWindow*>(g_NonogramsPauseWindow); }

CNonogramsPauseWindow* CNonogramsPauseWindow::Create() { return MakeShellWindow<CNonogramsPauseWindow>(); }

void CNonogramsPauseWindow::Init()
{
    // Loading comes before the OnClick calls, which search for buttons that exist once the screen
    // file has been read.
    LoadWindow(*this, kScreenFile);
    m_Choice = kNoAction;
    OnClick(this, kLeaveLevelButton, [this] { ConfirmLeaveLevel(); });
    OnClick(this, kToTitleButton, [this] { ConfirmLeaveToMenu(); });
    OnClick(this, kRestartButton, [this] { ConfirmRestart(); });
    OnClick(this, kContinueButton, [this] {
        m_Choice = kNoAction;
        Hide();
    });
    OnClick(this, kOptionsButton, [this] {
        COptionsWindow* options = COptionsWindow::GetInstance();
        // The options window becomes a child of this one, and the pause window stays open beneath
        // it.
        MoveUnder(options, this);
        options->Show();
    });
}

void CNonogramsPauseWindow::Confirm(const std::string& titleKey, const std::string& textKey, std::function<void()> yes)
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    // The handler for declining is null, so a "no" runs nothing of this window's and the pause
    // remains as it was.
    dialog->Setup(1, std::move(yes), nullptr);
    dialog->SetTextKeys(titleKey, textKey);
    MoveUnder(dialog, this);
    dialog->Show();
}

void CNonogramsPauseWindow::ConfirmLeaveLevel()
{
    Confirm("dialog_leave_level_title", "dialog_leave_level_text", [this] { OpenLevelSelection(); });
}

void CNonogramsPauseWindow::ConfirmRestart()
{
    Confirm("dialog_restart_level_title", "dialog_restart_level_text", [this] {
        // The choice is stored before Hide because OnHidden reads it; the restart itself starts
        // there, after the window has gone.
        m_Choice = kRestart;
        Hide();
    });
}

void CNonogramsPauseWindow::ConfirmLeaveToMenu()
{
    Confirm("dialog_leave_menu_title", "dialog_leave_menu_text", [this] {
        m_Choice = kToTitle;
        Hide();
    });
}

void CNonogramsPauseWindow::OpenLevelSelection()
{
    ShowLevelList();
    // With no choice set, OnHidden leaves the scene alone, so the level list opened just before is
    // not followed by a restart or a leave.
    m_Choice = kNoAction;
    Hide();
}

void CNonogramsPauseWindow::OnShow()
{
    // Clears what the last showing chose; OnHidden does not do it, and a later plain hide would
    // carry the old choice out again.
    m_Choice = kNoAction;
    HoldSelectionWindows();
}

void CNonogramsPauseWindow::OnHidden()
{
    // The window can outlive the scene it served, so there may be no scene left to act on.
    if (!g_SceneNonograms)
        return;
    if (m_Choice == kRestart)
        g_SceneNonograms->RestartLevel();
    else if (m_Choice == kToTitle)
        g_SceneNonograms->LeaveToTitle();
}

CNonogramsWinWindow* CNonogramsWinWindow::GetInstance() { return GetShellWindow<CNonogramsWinWindow>(g_NonogramsWinWindow); }

CNonogramsWinWindow* CNonogramsWinWindow::Find() { return static_cast<CNonogramsWinWindow*>(g_NonogramsWinWindow); }

CNonogramsWinWindow* CNonogramsWinWindow::Create() { return MakeShellWindow<CNonogramsWinWindow>(); }

void CNonogramsWinWindow::Init()
{
    LoadWindow(*this, kScreenFile);
    m_Choice = kNoAction;
    OnClick(this, kNextButton, [this] {
        m_Choice = kNextLevel;
        Hide();
    });
    OnClick(this, kReplayButton, [this] {
        m_Choice = kReplay;
        Hide();
    });
    OnClick(this, kLevelListButton, [this] { OpenLevelSelection(); });
    SetEscClose(false);
}

void CNonogramsWinWindow::OpenLevelSelection() { ShowLevelList(); }

std::string CNonogramsWinWindow::StarsTexture(int stars)
{
    // The file without a number is the picture for three stars. Other values, such as 0 or 4, give
    // an empty path.
    switch (stars)
    {
    case 3:
        return "images/hud/stars_win_relaxed.png";
    case 2:
        return "images/hud/stars_win_relaxed_2.png";
    case 1:
        return "images/hud/stars_win_relaxed_1.png";
    default:
        return {};
    }
}

void CNonogramsWinWindow::OnShow()
{
    m_Choice = kNoAction;
    HoldSelectionWindows();
    if (!g_SceneNonograms)
        return;
    if (auto* caption = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(GetChildByTag(kCaptionTag, true)))
        caption->SetText(
            FillLevelCaption(caption->GetOriginalText(), g_SceneNonograms->GetPack(), g_SceneNonograms->GetLevel()));
    const std::string stars = StarsTexture(g_SceneNonograms->GetStars());
    // With an empty path the widget keeps the picture it already has.
    if (auto* picture = dynamic_cast<QEL::veltrum::ui::CImageWidget*>(GetChildByTag(kStarsTag, true));
        picture && !stars.empty())
        picture->SetTexture(stars);
}

void CNonogramsWinWindow::OnHidden()
{
    // The choice is copied and cleared before the scene is called. NextLevel and RestartLevel hide
    // the win window if it is still shown, and a hide ends in this hook again; with the choice
    // left in place, kNextLevel could move on twice, from level 5 to 7.
    const int choice = m_Choice;
    m_Choice = kNoAction;
    if (!g_SceneNonograms)
        return;
    if (choice == kNextLevel)
        g_SceneNonograms->NextLevel();
    else if (choice == kReplay)
        g_SceneNonograms->RestartLevel();
}
