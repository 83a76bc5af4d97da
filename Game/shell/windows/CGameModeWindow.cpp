/*
 * Turns a click on one of two buttons into the profile's play mode. Choose only remembers the mode
 * and starts hiding; the profile is written in OnHidden, before the caller's function runs, so
 * that function already finds the new mode in place. The window is made once and used again, and
 * m_ChosenMode lives on between showings.
 */
#include "CGameModeWindow.h"

#include "ShellWindows.h"

#include "CButtonWidget.h"
#include "CGameApplication.h"
#include "CPlayersManager.h"
#include "CWidgetPool.h"
#include "shell/profiles/CMahjongPlayer.h"

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
constexpr const char* kScreenFile = "xml/screens/title/game_mode.xml";

CWindowWidget* g_GameModeWindow = nullptr;
} // namespace

CGameModeWindow* CGameModeWindow::GetInstance()
{
    if (!g_GameModeWindow)
    {
        g_GameModeWindow = Create();
        RememberShellWindow(&g_GameModeWindow);
    }
    return static_cast<CGameModeWindow*>(g_GameModeWindow);
}

CGameModeWindow* CGameModeWindow::Create()
{
    auto* window = new CGameModeWindow();
    window->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(window);
    return window;
}

CGameModeWindow::~CGameModeWindow() { m_CloseCallback = nullptr; }

void CGameModeWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromXML(kScreenFile);
    // Whatever the screen file says: a game needs a mode.
    SetEscClose(false);
    // The inner function copies the mode, since it runs long after this call's parameters are
    // gone. A button the screen lacks is passed over.
    const auto wire = [this](int tag, GameMode mode) {
        if (auto* button = dynamic_cast<CButtonWidget*>(GetChildByTag(tag, true)))
            button->SetCallback([this, mode](CBaseWidget*, CButtonWidget_EventType event) {
                if (event == QEL::veltrum::ui::CButtonWidget_EventType_Click)
                    Choose(mode);
            });
    };
    wire(kNormalButton, GameMode_Normal);
    wire(kRelaxedButton, GameMode_Relaxed);
    m_CloseCallback = nullptr;
}

void CGameModeWindow::Choose(GameMode mode)
{
    m_ChosenMode = mode;
    Hide();
}

void CGameModeWindow::OnHidden()
{
    if (g_GameApplication)
    {
        // The mode has to be set before SaveCurrent, or the saved profile would still hold the old
        // one. With no such player the mode is dropped, but the save and the callback still
        // happen.
        if (CMahjongPlayer* player = GetCurrentGamePlayer(*g_GameApplication))
            player->SetCurrentMode(m_ChosenMode);
        g_GameApplication->GetPlayersManager().SaveCurrent();
    }
    // Taken first, so that it runs once and a callback it sets for the next showing stays.
    const std::function<void()> callback = std::move(m_CloseCallback);
    m_CloseCallback = nullptr;
    DetachFromParent(this);
    if (callback)
        callback();
}
