// The automatic level tester's one run on the last pack's 144-tile, five-floor level, the largest shipped: a new
// deal with the file's distance, then the play by the first free pair with the game's shuffles until the goal or
// a dead end. Over the built Resources folder on the recording device: the tester's tiles are hidden widgets.

#include "mahjong/editor/CSceneMahjongLevelTester.h"
#include "shell/GameHooks.h"
#include "shell/StartUp.h"
#include "shell/windows/ShellWindows.h"

#include "CGameApplication.h"
#include "CRender.h"
#include "CResourceManager.h"
#include "CSoundManager.h"
#include "CWidgetPool.h"

#include "gfx/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
void BM_TesterPlayOnceLargestLevel(benchmark::State& state)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    QEL::CGameApplication application;
    g_GameApplication = &application;
    PrepareApplication(application);
    application.GetRender().CreateDirect3D(std::make_unique<platform::gfx::RecordingGraphicsSystem>(), nullptr);
    application.LoadEngine();
    CSceneMahjongLevelTester* tester = CSceneMahjongLevelTester::GetInstance();
    tester->SetLevel(6, 20);
    tester->SetOptions(false, false);
    tester->LoadLevel();
    if (tester->GetTiles().size() != 144 || tester->GetHighestFloor() != 4)
        state.SkipWithError("the level did not load");
    std::srand(1);
    int wins = 0, games = 0;
    for (auto _ : state)
    {
        const TestRunResult result = tester->PlayOnce();
        wins += result.won ? 1 : 0;
        ++games;
        benchmark::DoNotOptimize(result.steps);
    }
    state.counters["tiles"] = static_cast<double>(tester->GetTiles().size());
    state.counters["wins"] = wins;
    state.counters["games_per_second"] = benchmark::Counter(games, benchmark::Counter::kIsRate);
    tester->ReleaseTiles();
    DestroyShellWindows();
    EndGameScenes();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    application.GetResourceManager().ReleaseUnused();
    application.GetSoundManager().Shutdown();
    application.GetRender().ReleaseDevice();
    g_GameApplication = nullptr;
}
BENCHMARK(BM_TesterPlayOnceLargestLevel)->Unit(benchmark::kMillisecond);
} // namespace
