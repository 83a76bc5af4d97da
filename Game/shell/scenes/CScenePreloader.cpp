#include "CScenePreloader.h"

#include "shell/windows/CAddPlayerWindow.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CCreditsWindow.h"
#include "shell/windows/CGameModeWindow.h"
#include "shell/windows/COptionsWindow.h"
#include "shell/windows/CPlayersWindow.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CSelectPackWindow.h"
#include "shell/windows/CTrophiesWindow.h"
#include "shell/windows/CTrophyWindow.h"

#include "CActionQueue.h"
#include "CBasePlayer.h"
#include "CCallbackAction.h"
#include "CGameApplication.h"
#include "CPlayersManager.h"
#include "CScenesManager.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "CSliderWidget.h"
#include "CSoundManager.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "FramePasses.h"

#include <string>

using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
constexpr const char* kScreenFile = "xml/screens/preloader/preloader.xml";
constexpr const char* kSoundBank = "xml/sounds.xml";
constexpr int kStepPause = 33;

// The current profile's volumes, or the default profile's while none is current.
void ApplyProfileVolumes()
{
    if (!g_GameApplication)
        return;
    QEL::CPlayersManager& players = g_GameApplication->GetPlayersManager();
    const QEL::CBasePlayer* player = players.GetCurrentPlayer();
    if (!player)
        player = players.GetDefaultPlayer();
    if (!player)
        return;
    QEL::CSoundManager& sounds = g_GameApplication->GetSoundManager();
    sounds.SetGroupVolume(static_cast<float>(player->GetMusicVolume()) / 100.0f, "music");
    sounds.SetGroupVolume(static_cast<float>(player->GetSoundVolume()) / 100.0f, "sounds");
}

void LoadSoundBank()
{
    if (g_GameApplication)
        g_GameApplication->GetSoundManager().LoadFromXML(kSoundBank);
}

LoaderStep Step(int pause, float progress, std::function<void()> work = {})
{
    return LoaderStep{pause, progress, true, std::move(work)};
}
} // namespace

CBaseWidget* CScenePreloader::Create()
{
    auto* scene = new CScenePreloader();
    scene->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(scene);
    return scene;
}

CScenePreloader::~CScenePreloader() = default;

std::vector<LoaderStep> CScenePreloader::LoaderSteps()
{
    const float none = LoaderStep::kNoProgress;
    return {
        Step(500, 0.2f, [] { CAddPlayerWindow::GetInstance(); }),
        Step(kStepPause, 0.22f, LoadSoundBank),
        LoaderStep{kStepPause, none, false, ApplyProfileVolumes},
        Step(0, 0.25f, [] { CGameModeWindow::GetInstance(); }),
        Step(kStepPause, 0.3f, [] { CSelectLevelWindow::GetInstance(); }),
        Step(kStepPause, 0.5f, [] { CPlayersWindow::GetInstance(); }),
        Step(kStepPause, 0.55f, [] { CTrophiesWindow::GetInstance(); }),
        Step(kStepPause, 0.65f, [] { CConfirmWindow::GetInstance(); }),
        Step(kStepPause, 0.75f, [] { CCreditsWindow::GetInstance(); }),
        Step(kStepPause, 0.85f, [] { COptionsWindow::GetInstance(); }),
        Step(kStepPause, none, [] { CTrophyWindow::GetInstance(); }),
        Step(kStepPause, 0.9f, [] { CSelectPackWindow::GetInstance(); }),
        Step(kStepPause, 0.96f),
        Step(kStepPause, 0.98f),
        Step(kStepPause, 0.99f),
        LoaderStep{kStepPause, 1.0f, false, {}},
    };
}

void CScenePreloader::Init()
{
    RemoveAllChildren();
    LoadFromXML(kScreenFile);
    m_Bar = dynamic_cast<QEL::veltrum::ui::CSliderWidget*>(GetChildByTag(kBarTag, true));
    m_Percent = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(GetChildByTag(kPercentTag, true));
    m_ShownProgress = 0.0f;
    // A fresh value for each start: a thread of an earlier Init keeps writing only its own.
    m_TargetProgress = std::make_shared<std::atomic<float>>(0.0f);
    LoaderThread::Start(LoaderSteps(), m_TargetProgress);
}

ReturnCodes CScenePreloader::Update(float dt)
{
    CBaseWidget::Update(dt);
    // The loader thread's progress is followed as it comes.
    if (m_ShownProgress < 1.0f)
        QEL::RequestEveryPass();
    const float target = m_TargetProgress->load();
    if (m_ShownProgress < target)
    {
        m_ShownProgress += dt;
        if (m_ShownProgress >= target)
            m_ShownProgress = target;
    }
    if (m_ShownProgress <= 1.0f)
        ShowProgress();
    if (m_ShownProgress == 1.0f)
        BeginCompletion();
    return QEL::veltrum::ui::ReturnCodes_None;
}

void CScenePreloader::ShowProgress()
{
    if (m_Bar)
        m_Bar->SetPercent(false, m_ShownProgress);
    if (m_Percent)
        m_Percent->SetText(std::to_wstring(static_cast<int>(m_ShownProgress * 100.0f)) + L"%");
}

void CScenePreloader::BeginCompletion()
{
    m_ShownProgress = kCompleted;
    CActionQueue* queue = CActionQueue::Create();
    queue->AddAction(new QEL::veltrum::helpers::CSleepAction(0.5f));
    // Without a cover there is nothing to fade in; the switch still follows.
    for (CBaseWidget* child : GetChildren())
        if (child->GetTag() == kCoverTag)
        {
            queue->AddAction(new QEL::veltrum::helpers::CShowAction(0.3f, child, 0, -1.0f));
            break;
        }
    queue->AddAction(new QEL::veltrum::helpers::CSleepAction(0.1f));
    queue->AddAction(new QEL::veltrum::helpers::CCallbackAction([] { SwitchToNextScene(); }));
    AddChild(queue);
}

void CScenePreloader::SwitchToNextScene()
{
    std::string next;
    if (g_GameApplication)
        g_GameApplication->GetConfig().GetString("after_preloader_scene", &next);
    QEL::veltrum::managers::CScenesManager::GetInstance().SwitchScene(next);
}
