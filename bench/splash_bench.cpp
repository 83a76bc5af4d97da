// From the application's start to the first drawn frame of the splash, headless: the start-up's preparation over
// the assembled mahjong folder beside the benchmark (configuration, texts, hooks, profile slots), the GL device of
// a hidden window, the engine load that ends in the switch to the splash with its two slides, then one frame.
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

#include "gfx/OffscreenWindow.h"
#include "window/Desktop.h"

#include <benchmark/benchmark.h>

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

void StartToFirstSplashFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The start makes the save folder: a folder of the run's own, never the user's.
    char pattern[] = "/var/tmp/qel-splash-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path root = made;
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    platform::window::SetFakeDesktop(kWidth, kHeight, 96.0f);
    for (auto _ : state)
    {
        bool drawn = false;
        {
            QEL::CGameApplication application;
            std::unique_ptr<platform::gfx::OffscreenWindow> window;
            drawn = StartAndDrawTheFirstSplashFrame(application, window);
            state.PauseTiming();
            EndScenes();
            application.GetResourceManager().ReleaseUnused();
            application.GetSoundManager().Shutdown();
            application.GetRender().ReleaseDevice();
            g_GameApplication = nullptr;
        }
        state.ResumeTiming();
        if (!drawn)
        {
            state.SkipWithError("no splash frame: no GL device, or no slides in the Resources folder beside the benchmark");
            break;
        }
    }
    platform::window::ClearFakeDesktop();
    std::error_code error;
    std::filesystem::remove_all(root, error);
}
BENCHMARK(StartToFirstSplashFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
