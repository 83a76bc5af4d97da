/*
 * Owns the root of the widget tree and drives it through each frame: Update, Draw, then EndFrame.
 * InitRoot must run before SetScene, which refuses a scene without a root; the scene and the
 * statistics overlay are both children of that root. Draw and Update add up the times and counts
 * that TakeStatistics turns into the shown figures. Work that would pull the scene apart during
 * input, such as a reload, is only noted by the key handler and carried out in EndFrame.
 */
#include "CScenesManager.h"

#include "CBaseWidget.h"
#include "CCursorWidget.h"
#include "CGameApplication.h"
#include "CRenderState.h"
#include "CStatisticsOverlay.h"
#include "ConsoleOutput.h"
#include "EngineMutex.h"
#include "EngineUtils.h"
#include "WidgetDrawing.h"

#include <chrono>
#include <fstream>
#include <unistd.h>

QEL::veltrum::managers::CScenesManager* g_ScenesManager = nullptr;

namespace QEL::veltrum::managers
{
using ui::CBaseWidget;

namespace
{
constexpr int kKeyC = 67;
constexpr int kKeyF = 70;
constexpr int kKeyK = 75;
constexpr int kKeyL = 76;
constexpr int kKeyR = 82;
constexpr int kKeyV = 86;

// Counts from the first call, not from the clock's own epoch, which keeps the numbers small enough
// for a float to hold fractions of a millisecond for longer.
float SteadyMilliseconds()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return duration<float, std::milli>(steady_clock::now() - start).count();
}

// The resident set of the process, the working set's counterpart here.
unsigned long long ResidentBytes()
{
    // The first two fields of statm are the total and the resident size, both in pages, hence the
    // multiplication by the page size. If the file cannot be read the result is 0.
    std::ifstream statm("/proc/self/statm");
    unsigned long long totalPages = 0;
    unsigned long long residentPages = 0;
    if (!(statm >> totalPages >> residentPages))
        return 0;
    return residentPages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
}

void ReleaseUnusedResources()
{
    if (g_GameApplication)
        g_GameApplication->GetResourceManager().ReleaseUnused();
}
} // namespace

CScenesManager& CScenesManager::GetInstance()
{
    if (!g_ScenesManager)
        g_ScenesManager = new CScenesManager();
    return *g_ScenesManager;
}

CScenesManager::CScenesManager() : m_Replay(std::make_unique<helpers::CReplayHelper>())
{
    // A manager constructed directly also becomes the global one, unless another already holds
    // that place.
    if (!g_ScenesManager)
        g_ScenesManager = this;
    m_Cursor = ui::CCursorWidget::Create();
    m_Cursor->SetSystemWidget(true);
    m_Cursor->SetHotSpot(ui::HS_UL, Vector());
    // Replayed events end up in the same OnMouse handlers as live ones, so the input gate applies
    // to them as well.
    m_Replay->SetMouseUpCallback([this](const Vector& position, int button) { OnReplayMouseUp(position, button); });
    m_Replay->SetMouseDownCallback(
        [this](const Vector& position, int button) { OnReplayMouseDown(position, button); });
    m_Replay->SetMouseMoveCallback([this](const Vector& position) { OnReplayMouseMove(position); });
}

CScenesManager::~CScenesManager()
{
    // A second manager must not clear the pointer to the one still in use.
    if (g_ScenesManager == this)
        g_ScenesManager = nullptr;
}

float CScenesManager::Now() const { return m_Clock ? m_Clock() : SteadyMilliseconds(); }

void CScenesManager::InitRoot()
{
    m_Root = CBaseWidget::Create();
    m_Root->SetSystemWidget(true);
    if (g_GameApplication)
        m_Root->SetSize(g_GameApplication->GetSystemInfo().GetScreenSize());
    m_Root->SetUpdatable(true);
    m_Root->SetCatchTouch(true);
    m_Root->SetCatchKeyboard(true);

    m_Overlay = ui::CStatisticsOverlay::Create(ui::GetFirstFontName());
    m_Overlay->SetVisible(false);
    m_Overlay->SetAnchor(ui::HS_UL);
    m_Overlay->SetHotSpot(ui::HS_UL, Vector());
    m_Overlay->SetScaleOne(0.75f);
    m_Root->AddChild(m_Overlay);
}

void CScenesManager::RegisterSceneCreator(const std::string& name, SceneCreator creator)
{
    m_SceneCreators[name] = std::move(creator);
}

// An unknown name, an empty creator or a creator that returns null leaves the current scene in
// place.
void CScenesManager::SwitchScene(const std::string& name)
{
    auto found = m_SceneCreators.find(name);
    if (found == m_SceneCreators.end() || !found->second)
    {
        ConsoleError("No scene is registered as \"" + name + "\" - the current scene stays");
        return;
    }
    if (g_GameApplication)
        g_GameApplication->Trace("Scene " + name);
    if (CBaseWidget* scene = found->second())
        SetScene(scene);
}

// Replaces the current scene; null leaves the root without one. Setting the scene that is already
// current does nothing, so it is not destroyed and then added again.
void CScenesManager::SetScene(CBaseWidget* scene)
{
    if (!m_Root)
    {
        ConsoleError("No root widget for the scene yet");
        return;
    }
    if (scene == m_CurrentScene && scene)
        return;
    if (CBaseWidget* previous = m_CurrentScene)
    {
        m_Root->RemoveChild(previous);
        previous->Destroy();
        previous->SetDestroyCallback(&ReleaseUnusedResources);
    }
    m_CurrentScene = scene;
    if (scene)
    {
        scene->SetUpdatable(true);
        scene->SetCatchTouch(true);
        scene->SetCatchKeyboard(true);
        m_Root->AddChild(scene);
    }
    // The script host listens here to keep its g_Scene global on the current scene; it is also
    // told about null.
    if (m_SceneChangeListener)
        m_SceneChangeListener(scene);
    // The scene was added after the overlay, which would otherwise end up beneath it.
    if (m_Overlay)
        m_Overlay->BringToFront();
}

// Only queues the request, so another thread may call it; EndFrame does the release. A null entry
// stands for the collection.
void CScenesManager::RequestResourceCollect()
{
    std::lock_guard<std::mutex> lock(g_EngineMutex);
    m_Requests.push_back(nullptr);
}

void CScenesManager::Update(float dt)
{
    // Replayed input goes in before the tree updates, and before the clock is read, so it does not
    // count towards the update time.
    m_Replay->Update(dt);
    const float start = Now();
    if (m_Root)
        m_Root->Update(dt);
    // Checked after the tree update, because that update may have ended the animation that held
    // the input.
    ReleaseHeldInput();
    m_Elapsed += dt;
    m_UpdateCount += 1.0f;
    if (m_Elapsed >= 1.0f)
        TakeStatistics();
    m_UpdateTimeSum += Now() - start;
}

// Turns the sums gathered since the last call into averages and starts them anew. The frame rate
// is the number of Draw calls in that span, which lasts at least one second. A count of zero gives
// an average of 0 instead of a division by zero.
void CScenesManager::TakeStatistics()
{
    m_ShownFps = static_cast<float>(m_FramesThisSecond);
    m_AverageUpdateTime = m_UpdateCount > 0.0f ? m_UpdateTimeSum / m_UpdateCount : 0.0f;
    m_AverageDrawTime = m_DrawCount > 0.0f ? m_DrawTimeSum / m_DrawCount : 0.0f;
    m_Elapsed = 0.0f;
    m_FramesThisSecond = 0;
    m_UpdateCount = 0.0f;
    m_UpdateTimeSum = 0.0f;
    m_DrawTimeSum = 0.0f;
    m_DrawCount = 0.0f;
    if (m_Overlay && m_Overlay->IsVisible())
    {
        // Shifting by 20 divides by 1048576: 157286400 bytes show as 150.
        const auto megabytes = static_cast<unsigned>(ResidentBytes() >> 20);
        // Filled from the original text, not the shown one, whose placeholders the previous
        // figures have already replaced.
        m_Overlay->SetText(ui::CStatisticsOverlay::FormatFigures(
            m_Overlay->GetOriginalText(), ui::GetFrameDrawCalls(), ui::GetFramePolyCount(), m_ShownFps, megabytes,
            m_AverageUpdateTime, m_AverageDrawTime));
    }
}

void CScenesManager::Draw(CRenderState& state)
{
    m_FramesThisSecond += 1;
    m_DrawStart = Now();
    if (m_Root)
        m_Root->Draw(state);
    // Drawn after the tree so that the cursor lies over everything, with the state reset so that
    // nothing the widgets set carries over.
    if (IsCustomCursorOn() && m_Cursor)
    {
        state.Reset();
        if (g_GameApplication)
            m_Cursor->SetPosition(g_GameApplication->GetInputManager().GetPointerPosition());
        m_Cursor->Draw(state);
    }
    m_DrawCount += 1.0f;
    m_DrawTimeSum += Now() - m_DrawStart;
}

void CScenesManager::EndFrame()
{
    if (m_Root)
        m_Root->CleanupChildren();
    // A reload removes the scene's children, so it waits until the frame's input, update and
    // drawing are over.
    if (m_ReloadRequested)
    {
        RunReload();
        m_ReloadRequested = false;
    }
    // The lock protects the queue against RequestResourceCollect and stays held while the
    // resources are released, so a request made meanwhile waits.
    std::lock_guard<std::mutex> lock(g_EngineMutex);
    while (!m_Requests.empty())
    {
        const void* request = m_Requests.front();
        m_Requests.pop_front();
        if (!request)
            ReleaseUnusedResources();
    }
}

// Reloads the configuration and texts, then rebuilds the current scene in place. Returns false
// only when the configuration could not be read, in which case the scene is left as it was. The
// scene object itself survives; its children do not.
bool CScenesManager::RunReload()
{
    ReleaseUnusedResources();
    if (g_GameApplication)
    {
        // Read aside first: a file broken while the game runs must not leave it without any configuration.
        CConfig reloaded;
        if (!reloaded.Load(g_GameApplication->GetConfigPath()))
        {
            g_GameApplication->GetLog().Error("Configuration not reloaded, the running one is kept - " +
                                              g_GameApplication->GetConfigPath());
            return false;
        }
        g_GameApplication->GetConfig() = std::move(reloaded);
        g_GameApplication->GetLocalization().Load(g_GameApplication->GetLocalizationPath());
    }
    if (!m_CurrentScene)
        return true;
    // The children go before the second release, so that resources held only by them can be
    // dropped before Init asks for its own.
    m_CurrentScene->RemoveAllChildren();
    ReleaseUnusedResources();
    m_CurrentScene->Init();
    m_CurrentScene->Restart();
    m_CurrentScene->SetUpdatable(true);
    m_CurrentScene->SetCatchTouch(true);
    m_CurrentScene->SetCatchKeyboard(true);
    return true;
}

void CScenesManager::OnKeyUp(int key)
{
    // HoldsBack is true when there is no root, so the pointer is valid here. The developer keys
    // below are handled even while the gate holds input back from the widgets.
    if (!HoldsBack())
        m_Root->OnKeyUp(key);
    if (!g_GameApplication)
        return;
    // Starts as false, so a configuration that does not set it leaves the developer keys off.
    bool cheats = false;
    g_GameApplication->GetConfig().GetBool("cheats", &cheats);
    if (!cheats)
        return;
    if (key == kKeyGraveAccent)
    {
        if (m_Overlay)
            m_Overlay->SetVisible(!m_Overlay->IsVisible());
        return;
    }
    if (g_GameApplication->GetInputManager().IsKeyDown(kKeyShift))
        HandleDeveloperKey(key);
}

// Uses g_GameApplication without a check; OnKeyUp has made sure of it before calling.
void CScenesManager::HandleDeveloperKey(int key)
{
    switch (key)
    {
    case kKeyR:
        if (m_CurrentScene)
            m_ReloadRequested = true;
        break;
    case kKeyL:
        g_GameApplication->GetResourceManager().DumpToLog();
        break;
    case kKeyF:
        g_GameApplication->GetResourceManager().ForgetIndex();
        break;
    case kKeyC:
        // The terminal that started the game is its console already.
        break;
    case kKeyV: {
        Vector windowed = g_GameApplication->GetWindowedSize();
        windowed.y = 768.0f;
        // Switches between two widths at a height of 768: 1024 becomes 1366, and every other width
        // becomes 1024.
        windowed.x = windowed.x == 1024.0f ? 1366.0f : 1024.0f;
        g_GameApplication->SetWindowedSize(windowed);
        g_GameApplication->SetFullscreen(false);
        break;
    }
    case kKeyK: {
        const bool on = !IsCustomCursorOn();
        // With a source installed the setting lives there, and the manager's own flag is used only
        // without one.
        if (m_SetCustomCursor)
            m_SetCustomCursor(on);
        else
            m_OwnCustomCursorFlag = on;
        if (on)
            HideSystemCursor();
        else
            ShowSystemCursor();
        if (m_Cursor)
        {
            m_Cursor->SetVisible(on);
            m_Cursor->SetPosition(g_GameApplication->GetInputManager().GetPointerPosition());
        }
        break;
    }
    default:
        break;
    }
}

// Give both functions or neither. With a setter alone, the K key would write to the source while
// IsCustomCursorOn kept reading the manager's own flag, so the switch would never turn back.
void CScenesManager::SetCustomCursorSource(std::function<bool()> get, std::function<void(bool)> set)
{
    m_GetCustomCursor = std::move(get);
    m_SetCustomCursor = std::move(set);
}

bool CScenesManager::IsCustomCursorOn() const
{
    return m_GetCustomCursor ? m_GetCustomCursor() : m_OwnCustomCursorFlag;
}
} // namespace QEL::veltrum::managers
