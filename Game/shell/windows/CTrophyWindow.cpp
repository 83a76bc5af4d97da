#include "CTrophyWindow.h"

#include "ShellWindows.h"

#include "CConfig.h"
#include "CGameApplication.h"
#include "CLocalization.h"
#include "CPlayersManager.h"
#include "CScenesManager.h"
#include "CTextWidget.h"
#include "shell/GameHooks.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/profiles/TrophyDefinitions.h"

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
constexpr const char* kScreenFile = "xml/screens/common/trophy.xml";
constexpr const char* kOpenSound = "trophy";

CWindowWidget* g_TrophyWindow = nullptr;
} // namespace

CTrophyWindow* CTrophyWindow::GetInstance() { return GetShellWindow<CTrophyWindow>(g_TrophyWindow); }

CTrophyWindow* CTrophyWindow::Create() { return MakeShellWindow<CTrophyWindow>(); }

bool CTrophyWindow::IsNoticeBusy() { return g_TrophyWindow && static_cast<CTrophyWindow*>(g_TrophyWindow)->m_Busy; }

void CTrophyWindow::ShowNotice(const std::string& trophyId)
{
    CTrophyWindow* window = GetInstance();
    // During a fade or a window's animation the notice waits for the gate, busy, so the ones after it queue.
    window->m_Busy = true;
    if (g_MainScenesManager)
        g_MainScenesManager->RunWhenInputReleased([trophyId] { OpenNotice(trophyId); });
    else
        OpenNotice(trophyId);
}

void CTrophyWindow::OpenNotice(const std::string& trophyId)
{
    CTrophyWindow* window = GetInstance();
    window->SetTrophy(trophyId);
    if (g_MainScenesManager && g_MainScenesManager->GetRoot())
        g_MainScenesManager->GetRoot()->AddChild(window);
    window->BringToFront();
    window->SetLayer(kNoticeLayer);
    window->m_Busy = true;
    window->Show();
}

void CTrophyWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromXML(kScreenFile);
    m_Busy = false;
    m_Title = dynamic_cast<CTextWidget*>(GetChildByTag(kTitleText, true));
    m_Description = dynamic_cast<CTextWidget*>(GetChildByTag(kDescriptionText, true));
    if (auto* button = dynamic_cast<CButtonWidget*>(GetChildByTag(kCloseButton, true)))
        button->SetCallback([this](CBaseWidget* sender, CButtonWidget_EventType event) { OnButton(sender, event); });
    SetOpenSound(kOpenSound);
}

void CTrophyWindow::SetTrophy(const std::string& trophyId)
{
    if (!g_GameApplication)
        return;
    QEL::CLocalization& texts = g_GameApplication->GetLocalization();
    const QEL::CConfig& config = g_GameApplication->GetConfig();
    if (m_Title)
        m_Title->SetText(texts.GetText(TrophyTextKey(config, trophyId, "_title")));
    if (m_Description)
        m_Description->SetText(texts.GetText(TrophyTextKey(config, trophyId, "_description")));
}

void CTrophyWindow::OnButton(CBaseWidget* /*sender*/, CButtonWidget_EventType event)
{
    if (event == QEL::veltrum::ui::CButtonWidget_EventType_Click)
        Hide();
}

void CTrophyWindow::OnHidden()
{
    // Free and detached before the next notice: that one attaches and shows this same window again, which
    // nothing here may undo afterwards.
    m_Busy = false;
    DetachFromParent(this);
    if (!g_GameApplication)
        return;
    if (CMahjongPlayer* player = GetCurrentGamePlayer(*g_GameApplication))
        player->ShowNextTrophyNotice();
    if (m_Busy)
        return;
    // Notices queued under a profile that stopped being current while this one showed follow too: a trophy is
    // announced when it is earned, not kept back until its profile is chosen again.
    QEL::CPlayersManager& players = g_GameApplication->GetPlayersManager();
    for (int32_t slot = 0; slot < players.GetSlotCount(); ++slot)
    {
        auto* profile = dynamic_cast<CMahjongPlayer*>(players.GetPlayer(slot));
        if (profile && profile->IsCreated() && profile->GetWaitingNoticeCount() > 0)
        {
            profile->ShowNextTrophyNotice();
            return;
        }
    }
}
