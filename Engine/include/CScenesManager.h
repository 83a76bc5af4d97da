#pragma once
// Owns the root of the widget tree, the current scene, the cursor widget and the statistics overlay; switches
// scenes by name and carries the frame to the tree: update, draw with the cursor on top, and the end of a
// drawn frame. Under the developer switch `cheats` it answers the developer keys.

#include "CReplayHelper.h"
#include "CWidgetHandle.h"
#include "FocusChangeType.h"
#include "Vector.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace QEL
{
class CRenderState;
}

namespace QEL::veltrum::ui
{
class CBaseWidget;
class CStatisticsOverlay;
} // namespace QEL::veltrum::ui

namespace QEL::veltrum::managers
{
class CScenesManager
{
  public:
    using SceneCreator = std::function<ui::CBaseWidget*()>;
    // Milliseconds of a steady clock.
    using Clock = std::function<float()>;

    static constexpr int kKeyShift = 16;
    static constexpr int kKeyGraveAccent = 192;

    // The singleton in g_ScenesManager, made on first use.
    static CScenesManager& GetInstance();

    CScenesManager();
    virtual ~CScenesManager();
    CScenesManager(const CScenesManager&) = delete;
    CScenesManager& operator=(const CScenesManager&) = delete;

    virtual ui::CBaseWidget* GetCursor() { return m_Cursor; }
    virtual void SetCursor(ui::CBaseWidget* cursor) { m_Cursor = cursor; }

    // The root container sized to the screen, with the hidden statistics overlay on top.
    void InitRoot();
    ui::CBaseWidget* GetRoot() const { return m_Root; }
    ui::CStatisticsOverlay* GetOverlay() const { return m_Overlay; }
    ui::CBaseWidget* GetCurrentScene() const { return m_CurrentScene; }

    void RegisterSceneCreator(const std::string& name, SceneCreator creator);
    // An unknown name is reported; a creator that makes no scene leaves the current one.
    void SwitchScene(const std::string& name);
    // The previous scene is detached and destroyed; its resources are released when the pool deletes it.
    void SetScene(ui::CBaseWidget* scene);

    // The current scene's cover: the black it fades out as it opens and in before it is left. It covers while it
    // lies under the current scene and catches touch.
    void SetSceneCover(ui::CBaseWidget* cover) { m_SceneCover = ui::CWidgetHandle<ui::CBaseWidget>(cover); }
    bool IsSceneCovered() const;

    // The input gate, the one answer to "may the player act now": input is held while the cover covers (a fade,
    // a scene switch) or a window plays its show or hide animation where the frame still updates it. Held keys,
    // clicks and moves are dropped, so nothing acts on a scene about to go or opens a window under the black.
    bool IsInputHeld() const;
    // Input not held and no modal window shown: a window may open over the play now.
    bool MayOpenWindow() const;
    // The input hooks come here; each event reaches the tree only while input is not held.
    void OnKeyDown(int key);
    void OnMouseMove(const Vector& pointer);
    void OnMouseDown(const Vector& pointer, int button);
    void OnMouseUp(const Vector& pointer, int button);
    // A focus change while input is held reaches the tree once it is released: a pause that a focus loss opens
    // then opens over a live scene, never under a fade nor into a window's animation.
    void OnFocusChange(FocusChangeType change);
    // Runs the function once input is not held: at once, or at the end of the update that releases it.
    void RunWhenInputReleased(std::function<void()> action);

    // Asks, under the engine lock, for the resources nothing uses to be released at the end of the frame.
    void RequestResourceCollect();
    size_t GetPendingRequestCount() const { return m_Requests.size(); }

    void Update(float dt);
    void Draw(CRenderState& state);
    void EndFrame();
    void OnKeyUp(int key);

    void OnReplayMouseMove(const Vector& position);
    void OnReplayMouseDown(const Vector& position, int button);
    void OnReplayMouseUp(const Vector& position, int button);
    helpers::CReplayHelper& GetReplayHelper() { return *m_Replay; }

    bool IsReloadRequested() const { return m_ReloadRequested; }
    float GetShownFps() const { return m_ShownFps; }
    float GetAverageUpdateTime() const { return m_AverageUpdateTime; }
    float GetAverageDrawTime() const { return m_AverageDrawTime; }

    // The current profile's custom-cursor flag; until a profile source is given the manager keeps its own.
    void SetCustomCursorSource(std::function<bool()> get, std::function<void(bool)> set);
    bool IsCustomCursorOn() const;
    // Told of every scene switch (the script interface keeps its scene global with it).
    void SetSceneChangeListener(std::function<void(ui::CBaseWidget*)> listener)
    {
        m_SceneChangeListener = std::move(listener);
    }
    void SetClock(Clock clock) { m_Clock = std::move(clock); }

  private:
    void TakeStatistics();
    // The configuration and the texts read again and the scene rebuilt; false, with everything as it was,
    // when the configuration cannot be read.
    bool RunReload();
    void HandleDeveloperKey(int key);
    float Now() const;
    // After the root's update: when held input was released, the remembered focus change reaches the tree and
    // the hover is worked out again where the pointer stands.
    void ReleaseHeldInput();
    // Notes that an event was held back, so that its release is seen.
    bool HoldsBack();

    ui::CBaseWidget* m_Root = nullptr;
    ui::CStatisticsOverlay* m_Overlay = nullptr;
    ui::CBaseWidget* m_CurrentScene = nullptr;
    // A null entry asks for the release of unused resources.
    std::deque<void*> m_Requests;
    float m_ShownFps = 0.0f;
    float m_Elapsed = 0.0f;
    float m_UpdateTimeSum = 0.0f;
    float m_UpdateCount = 0.0f;
    float m_DrawTimeSum = 0.0f;
    float m_DrawCount = 0.0f;
    float m_AverageUpdateTime = 0.0f;
    float m_AverageDrawTime = 0.0f;
    int m_FramesThisSecond = 0;
    float m_DrawStart = 0.0f;
    bool m_ReloadRequested = false;
    ui::CBaseWidget* m_Cursor = nullptr;
    std::unique_ptr<helpers::CReplayHelper> m_Replay;
    std::map<std::string, SceneCreator> m_SceneCreators;
    bool m_OwnCustomCursorFlag = false;
    std::function<bool()> m_GetCustomCursor;
    std::function<void(bool)> m_SetCustomCursor;
    std::function<void(ui::CBaseWidget*)> m_SceneChangeListener;
    Clock m_Clock;
    ui::CWidgetHandle<ui::CBaseWidget> m_SceneCover;
    bool m_InputWasHeld = false;
    // The focus changes that came while input was held, in their order, repeats folded.
    std::vector<FocusChangeType> m_OwedFocusChanges;
    std::vector<std::function<void()>> m_ReleaseActions;
};
} // namespace QEL::veltrum::managers

extern QEL::veltrum::managers::CScenesManager* g_ScenesManager;
