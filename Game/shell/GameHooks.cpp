/*
 * Carries the application's frames, input and display changes to the scene manager, and sets that
 * manager up and takes it down. OnGameInit publishes the manager in g_MainScenesManager, registers
 * the scenes, has the root built and switches to the start scene. The event hooks test that
 * pointer before they pass anything on, so outside the span from OnGameInit to EndGameScenes their
 * events are dropped.
 */
#include "GameHooks.h"

#include "scenes/CSceneSplash.h"

#include "CBaseWidget.h"
#include "CCursorWidget.h"
#include "CGameApplication.h"
#include "CScenesManager.h"
#include "CScriptManager.h"
#include "CStatisticsOverlay.h"
#include "CWidgetPool.h"
#include "CWidgetTypeRegistry.h"
#include "shell/scenes/CScenePreloader.h"
#include "mahjong/CSceneMahjong.h"
#include "mahjong/editor/CSceneMahjongEditor.h"
#include "nonograms/CSceneNonograms.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/scenes/GameSceneStarters.h"
#include "shell/windows/DamagedFilesNotice.h"
#include "shell/windows/SaveFailureNotice.h"
#include "shell/windows/StartNotices.h"

#include <string>

QEL::veltrum::managers::CScenesManager* g_MainScenesManager = nullptr;

using QEL::veltrum::managers::CScenesManager;

namespace
{
// The custom-cursor choice belongs to the current profile; without one the cursor stays the system's.
bool IsCurrentPlayersCursorOn()
{
    const QEL::CBasePlayer* player = g_GameApplication ? g_GameApplication->GetPlayersManager().GetCurrentPlayer() : nullptr;
    return player && player->IsCustomCursor();
}

void SetCurrentPlayersCursor(bool on)
{
    QEL::CBasePlayer* player = g_GameApplication ? g_GameApplication->GetPlayersManager().GetCurrentPlayer() : nullptr;
    if (player)
        player->SetCustomCursor(on);
}

// Uses g_GameApplication without a test, so each caller checks it first.
QEL::Vector Pointer() { return g_GameApplication->GetInputManager().GetPointerPosition(); }
} // namespace

void RegisterGameScenes(CScenesManager& manager, const std::string& gameType)
{
    manager.RegisterSceneCreator("splash", [] { return CSceneSplash::Create(); });
    manager.RegisterSceneCreator("preloader", CScenePreloader::Create);
    // The game type is captured by copy because the creator is kept and called later, when the
    // caller's string may be gone.
    manager.RegisterSceneCreator("title", [gameType] { return CSceneTitle::Create(gameType); });
    manager.RegisterSceneCreator("mahjong", CSceneMahjong::Create);
    manager.RegisterSceneCreator("mahjong_editor", CSceneMahjongEditor::Create);
    // Unlike the creator registered under the same name, the starter returns a scene that has its
    // level loaded already. The trace comes after LoadLevel because it counts the level's tiles.
    SetGameSceneStarter("mahjong", [](int pack, int level, bool relaxed) {
        auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
        scene->LoadLevel(pack, level, relaxed);
        scene->TraceLevel(": " + std::to_string(scene->GetTiles().size()) + " tiles");
        return static_cast<QEL::veltrum::ui::CBaseWidget*>(scene);
    });
    manager.RegisterSceneCreator("nonograms", CSceneNonograms::Create);
    // The third argument, the relaxed choice that mahjong passes to its level, is ignored here.
    SetGameSceneStarter("nonograms", [](int pack, int level, bool) {
        auto* scene = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
        scene->LoadLevel(pack, level);
        return static_cast<QEL::veltrum::ui::CBaseWidget*>(scene);
    });
}

void OnGameInit(const std::string& gameType)
{
    ForgetStartNotices();
    QEL::veltrum::managers::CScriptManager::GetInstance().Init();
    CScenesManager& manager = CScenesManager::GetInstance();
    g_MainScenesManager = &manager;
    // Scenes must be registered before SwitchScene below asks for one by name.
    RegisterGameScenes(manager, gameType);
    manager.InitRoot();
    manager.SetCustomCursorSource(IsCurrentPlayersCursorOn, SetCurrentPlayersCursor);
    // The cast gives null when there is no cursor or it is a widget of another type, and the
    // cursor's settings are then skipped.
    if (auto* cursor = dynamic_cast<QEL::veltrum::ui::CCursorWidget*>(manager.GetCursor()))
    {
        cursor->SetTexture("images/cursor.png");
        cursor->SetScaleOne(kCursorScale);
        // The pointer then moves without a frame drawn.
        cursor->SetShownBySystem(true);
    }
    if (manager.GetOverlay())
        manager.GetOverlay()->SetFont(kOverlayFont);
    // The returned registry is not used: the access itself is the point, and it comes before the
    // start scene is switched to.
    QEL::veltrum::ui::CWidgetTypeRegistry::GetInstance();
    std::string startScene;
    if (g_GameApplication)
        g_GameApplication->GetConfig().GetString("start_scene", &startScene);
    manager.SwitchScene(startScene);
}

void EndGameScenes()
{
    // The scene goes first, while its root still stands; the root is then asked for again, in case
    // ending the scene has changed it.
    if (g_ScenesManager && g_ScenesManager->GetRoot())
    {
        g_ScenesManager->SetScene(nullptr);
        if (g_ScenesManager->GetRoot())
            g_ScenesManager->GetRoot()->Destroy();
    }
    delete g_ScenesManager;
    // The hooks test this pointer, so clearing it keeps later frames and input away from the
    // deleted manager.
    g_MainScenesManager = nullptr;
}

void OnGameUpdate()
{
    if (!g_MainScenesManager || !g_GameApplication)
        return;
    g_MainScenesManager->Update(static_cast<float>(g_GameApplication->GetFrameTime()));
    // Both notices are asked for on each update, after the scenes have had theirs; the early
    // return above skips them too.
    ShowSaveFailureWhenDue();
    ShowDamagedFilesWhenDue();
}

void OnGameRender(QEL::CRenderState& state)
{
    if (g_MainScenesManager)
        g_MainScenesManager->Draw(state);
}

void OnGamePostRender()
{
    if (g_MainScenesManager)
        g_MainScenesManager->EndFrame();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
}

// Every input goes through the scene manager's gate, which holds it back while the screen is not ready for it.
void OnGameMouseMove()
{
    // The application is tested as well because Pointer() reads its input manager; the key hooks
    // need no pointer position and test the manager alone.
    if (g_MainScenesManager && g_GameApplication)
        g_MainScenesManager->OnMouseMove(Pointer());
}

void OnGameMouseDown(int button)
{
    if (g_MainScenesManager && g_GameApplication)
        g_MainScenesManager->OnMouseDown(Pointer(), button);
}

void OnGameMouseUp(int button)
{
    if (g_MainScenesManager && g_GameApplication)
        g_MainScenesManager->OnMouseUp(Pointer(), button);
}

void OnGameKeyDown(int key)
{
    if (g_MainScenesManager)
        g_MainScenesManager->OnKeyDown(key);
}

void OnGameKeyUp(int key)
{
    if (g_MainScenesManager)
        g_MainScenesManager->OnKeyUp(key);
}

void OnGameRenderChange(RenderChangeType change)
{
    // The manager is published before InitRoot runs, so it can exist while there is no root yet.
    if (!g_MainScenesManager || !g_MainScenesManager->GetRoot())
        return;
    QEL::veltrum::ui::CBaseWidget* root = g_MainScenesManager->GetRoot();
    // The root takes the new screen size before it hears of the change, so widgets that respond to
    // an AfterReset find the size already up to date.
    if (change == RenderChangeType_AfterReset && g_GameApplication)
        root->SetSize(g_GameApplication->GetSystemInfo().GetScreenSize());
    root->OnRenderChange(change);
}

void OnGameFocusChange(FocusChangeType change)
{
    if (g_MainScenesManager)
        g_MainScenesManager->OnFocusChange(change);
}
