// From the application's start to the first drawn frame of the splash, headless: the start-up's preparation over
// the assembled mahjong folder beside the benchmark (configuration, texts, hooks, profile slots), the GL device of
// a hidden window, the engine load that ends in the switch to the splash with its two slides, then one frame.
// And from the start to the title's first frame, with the splash skipped by a click every frame and the loading
// screen's thread building the windows, as a player who clicks through sees it.
// Runs under offscreen SDL video and OpenAL Soft's null output unless the environment says otherwise.

#include "CBaseWidget.h"
#include "CGameApplication.h"
#include "CRender.h"
#include "CResourceManager.h"
#include "CScenesManager.h"
#include "CSoundManager.h"
#include "CTimeManager.h"
#include "CWidgetPool.h"
#include "MathUtils.h"
#include "shell/GameHooks.h"
#include "shell/StartUp.h"
#include "shell/scenes/CSceneSplash.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/scenes/LoaderThread.h"
#include "shell/windows/ShellWindows.h"

#include "gfx/OffscreenWindow.h"
#include "window/Desktop.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
using QEL::Vector;

constexpr int kWidth = 1366;
constexpr int kHeight = 768;

void EndScenes()
{
    LoaderThread::StopAndWait();
    DestroyShellWindows();
    EndGameScenes();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
}

// True once the splash with its slides has drawn its first frame.
bool StartAndDrawTheFirstSplashFrame(QEL::CGameApplication& application,
                                     std::unique_ptr<platform::gfx::OffscreenWindow>& window)
{
    g_GameApplication = &application;
    application.GetSystemInfo().SetScreenSizeQuery([] { return Vector(float(kWidth), float(kHeight), 0.0f); });
    PrepareApplication(application);
    application.GetTimeManager().Init();
    QEL::FillSinTable();
    const Vector size(float(kWidth), float(kHeight), 0.0f);
    application.SetDesignSize(size);
    application.GetSystemInfo().UpdateViewport(size, size, application.GetLogicalSize());
    window = std::make_unique<platform::gfx::OffscreenWindow>(kWidth, kHeight);
    if (!window->Window())
        return false;
    application.GetRender().CreateDirect3D(window->Window());
    application.GetSoundManager().Init();
    application.SetSoundBankPath("xml/sounds.xml");
    application.LoadEngine();
    auto* splash = g_MainScenesManager ? dynamic_cast<CSceneSplash*>(g_MainScenesManager->GetCurrentScene()) : nullptr;
    if (!splash || splash->GetSlides().empty())
        return false;
    application.Update();
    application.Draw();
    return true;
}

QEL::veltrum::ui::CBaseWidget* CurrentScene()
{
    return g_MainScenesManager ? g_MainScenesManager->GetCurrentScene() : nullptr;
}

// Frames with a click on the splash in each, until the title has drawn its first frame; false after 60 s.
bool ClickThroughToTheTitle(QEL::CGameApplication& application)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp)
    {
        if (auto* splash = dynamic_cast<CSceneSplash*>(CurrentScene()))
            splash->OnMouseUp(Vector(), 0);
        const bool title = dynamic_cast<CSceneTitle*>(CurrentScene()) != nullptr;
        application.Update();
        application.Draw();
        if (title)
            return true;
    }
    return false;
}

// A start that stands on its own: a save folder of the run's own, never the user's, and a fake desktop.
class BenchmarkHome
{
  public:
    BenchmarkHome()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        char pattern[] = "/var/tmp/qel-splash-bench-XXXXXX";
        if (const char* made = mkdtemp(pattern))
            m_Root = made;
        setenv("HOME", m_Root.c_str(), 1);
        setenv("XDG_DATA_HOME", m_Root.c_str(), 1);
        platform::window::SetFakeDesktop(kWidth, kHeight, 96.0f);
    }
    ~BenchmarkHome()
    {
        platform::window::ClearFakeDesktop();
        std::error_code error;
        if (!m_Root.empty())
            std::filesystem::remove_all(m_Root, error);
    }
    bool IsMade() const { return !m_Root.empty(); }

  private:
    std::filesystem::path m_Root;
};

// One start per iteration, timed up to the frame the reach function waits for.
void TimeStarts(benchmark::State& state, bool toTitle)
{
    BenchmarkHome home;
    if (!home.IsMade())
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state)
    {
        bool reached = false;
        {
            QEL::CGameApplication application;
            std::unique_ptr<platform::gfx::OffscreenWindow> window;
            LoaderThread::Reset();
            reached = StartAndDrawTheFirstSplashFrame(application, window) &&
                      (!toTitle || ClickThroughToTheTitle(application));
            state.PauseTiming();
            EndScenes();
            application.GetResourceManager().ReleaseUnused();
            application.GetSoundManager().Shutdown();
            application.GetRender().ReleaseDevice();
            g_GameApplication = nullptr;
        }
        state.ResumeTiming();
        if (!reached)
        {
            state.SkipWithError(toTitle ? "the title never drew a frame"
                                        : "no splash frame: no GL device, or no slides in the Resources folder beside "
                                          "the benchmark");
            break;
        }
    }
}

void StartToFirstSplashFrame(benchmark::State& state) { TimeStarts(state, false); }
BENCHMARK(StartToFirstSplashFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void StartToTitleWithTheSplashClickedThrough(benchmark::State& state) { TimeStarts(state, true); }
BENCHMARK(StartToTitleWithTheSplashClickedThrough)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
