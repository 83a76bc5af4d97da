// One update and one draw of the mahjong scene with the last pack's 144-tile, five-floor level on the recording
// device: the program's own start-up preparation over the built Resources folder, the level loaded as the level
// selection loads it. The counters give the frame's batches and the tiles drawn.

#include "mahjong/CSceneMahjong.h"
#include "shell/GameHooks.h"
#include "shell/StartUp.h"

#include "CGameApplication.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CScenesManager.h"

#include "gfx/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
class BoardBench
{
  public:
    BoardBench()
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        g_GameApplication = &m_Application;
        PrepareApplication(m_Application);
        auto system = std::make_unique<platform::gfx::RecordingGraphicsSystem>();
        m_System = system.get();
        m_Application.GetRender().CreateDirect3D(std::move(system), nullptr);
        m_Application.LoadEngine();
        m_Scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
        m_Scene->LoadLevel(6, 20, false);
        QEL::veltrum::managers::CScenesManager::GetInstance().SetScene(m_Scene);
        // The overlay's fade and the shadows' fades run out first.
        for (int frame = 0; frame < 60; ++frame)
            Frame();
    }

    void Frame()
    {
        QEL::veltrum::managers::CScenesManager& manager = QEL::veltrum::managers::CScenesManager::GetInstance();
        manager.Update(0.016f);
        QEL::CRender& render = m_Application.GetRender();
        render.BeginScene();
        m_State.Reset();
        manager.Draw(m_State);
        render.Present();
        manager.EndFrame();
        m_System->LastDevice()->ClearRecords();
    }

    CSceneMahjong& Scene() { return *m_Scene; }
    QEL::CRender& Render() { return m_Application.GetRender(); }

  private:
    QEL::CGameApplication m_Application;
    platform::gfx::RecordingGraphicsSystem* m_System = nullptr;
    CSceneMahjong* m_Scene = nullptr;
    QEL::CRenderState m_State;
};

void BM_MahjongBoardFrame(benchmark::State& state)
{
    // One program for every run of the benchmark, as the scene manager is one for the program.
    static BoardBench& bench = *new BoardBench();
    if (bench.Scene().GetTiles().size() != 144)
    {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state)
        bench.Frame();
    const int batches = bench.Render().GetFrameBatchCount();
    // The board's share of the frame: the batches that go when the tiles container is hidden.
    bench.Scene().GetTilesContainer()->SetVisible(false);
    bench.Frame();
    state.counters["tile_batches"] = batches - bench.Render().GetFrameBatchCount();
    bench.Scene().GetTilesContainer()->SetVisible(true);
    bench.Frame();
    state.counters["batches"] = batches;
    state.counters["tiles"] = double(bench.Scene().GetTiles().size());
    state.counters["floors"] = bench.Scene().GetHighestFloor() + 1;
}
BENCHMARK(BM_MahjongBoardFrame)->Unit(benchmark::kMicrosecond);
} // namespace
