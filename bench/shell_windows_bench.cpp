// The trophies window as it refills itself for a showing (every place's texts, marks and progress, the pages
// and the summary), and one draw walk of the filled window onto the recording device. The program's own
// start-up preparation runs over the mahjong game folder beside the benchmark, with the profile in use. The
// window's top-most part moves by a unit every other frame, so no frame repeats the one before.

#include "FrameNudge.h"

#include "CGameApplication.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CScenesManager.h"
#include "CSoundManager.h"
#include "CWidgetPool.h"
#include "shell/GameHooks.h"
#include "shell/RunningGame.h"
#include "shell/StartUp.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CTrophiesWindow.h"
#include "shell/windows/ShellWindows.h"

#include "gfx/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
class TrophiesBench
{
  public:
    TrophiesBench()
    {
        // The profile files are read from a folder of the benchmark's own, never the user's.
        m_Home = std::filesystem::temp_directory_path() / "qel_shell_windows_bench";
        std::filesystem::create_directories(m_Home);
        setenv("HOME", m_Home.c_str(), 1);
        setenv("XDG_DATA_HOME", m_Home.c_str(), 1);
        g_GameApplication = &m_Application;
        PrepareApplication(m_Application);
        const QEL::Vector size(1366.0f, 768.0f, 0.0f);
        m_Application.GetSystemInfo().UpdateViewport(size, size, m_Application.GetLogicalSize());
        auto system = std::make_unique<platform::gfx::RecordingGraphicsSystem>();
        m_System = system.get();
        m_Application.GetRender().CreateDirect3D(std::move(system), nullptr);
        m_Application.LoadEngine();
        if (CMahjongPlayer* player = GetCurrentGamePlayer(m_Application))
        {
            player->AddTrophyProgress("trophy_1", 30);
            player->AddTrophyProgress("trophy_10", 40);
        }
        m_Window = CTrophiesWindow::GetInstance();
        m_Window->SetGameType(ReadGameType(m_Application.GetConfig()));
    }
    ~TrophiesBench()
    {
        DestroyShellWindows();
        // The scene manager outlives no application: a second run of the benchmark builds its own.
        EndGameScenes();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
        m_Application.GetResourceManager().ReleaseUnused();
        m_Application.GetSoundManager().Shutdown();
        m_Application.GetRender().ReleaseDevice();
        g_GameApplication = nullptr;
        std::error_code error;
        std::filesystem::remove_all(m_Home, error);
    }
    TrophiesBench(const TrophiesBench&) = delete;
    TrophiesBench& operator=(const TrophiesBench&) = delete;

    CTrophiesWindow& Window() { return *m_Window; }
    QEL::CRender& Render() { return m_Application.GetRender(); }
    platform::gfx::RecordingDevice& Recorder() { return *m_System->LastDevice(); }

  private:
    std::filesystem::path m_Home;
    QEL::CGameApplication m_Application;
    platform::gfx::RecordingGraphicsSystem* m_System = nullptr;
    CTrophiesWindow* m_Window = nullptr;
};

void BM_TrophiesFillAndDraw(benchmark::State& state)
{
    TrophiesBench bench;
    CTrophiesWindow& window = bench.Window();
    window.SetOpacity(255.0f);
    QEL::CRenderState renderState;
    CFrameNudge nudge(*window.GetChildren().back());
    for (auto _ : state)
    {
        nudge.Next();
        window.FillMahjong();
        bench.Render().BeginScene();
        renderState.Reset();
        window.Draw(renderState);
        bench.Render().Present();
        state.PauseTiming();
        bench.Recorder().ClearRecords();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(window.GetPlaces().size()));
}
BENCHMARK(BM_TrophiesFillAndDraw);
} // namespace
