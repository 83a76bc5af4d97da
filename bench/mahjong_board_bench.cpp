// One update and one draw of the mahjong scene with the last pack's 144-tile, five-floor level on the recording
// device: the program's own start-up preparation over the built Resources folder, the level loaded as the level
// selection loads it; one tile moves by a unit every other frame, so no frame repeats the one before. The
// counters give the frame's batches and the tiles drawn. The second benchmark times the same board's frames
// while ten pairs fly off with their particle trails (the most the emitter pool allows).
#include "FrameNudge.h"


#include "mahjong/CNormalGoalsWindow.h"
#include "mahjong/CSceneMahjong.h"
#include "mahjong/CTilesAnimator.h"
#include "shell/GameHooks.h"
#include "shell/StartUp.h"

#include "CGameApplication.h"
#include "CRender.h"
#include "CEmmiterWidget.h"
#include "CRenderState.h"
#include "CScenesManager.h"

#include "gfx/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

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

// One program for every run of the benchmarks, as the scene manager is one for the program.
BoardBench& SharedBench()
{
    static BoardBench& bench = *new BoardBench();
    return bench;
}

void BM_MahjongBoardFrame(benchmark::State& state)
{
    BoardBench& bench = SharedBench();
    if (bench.Scene().GetTiles().size() != 144)
    {
        state.SkipWithError("the level did not load");
        return;
    }
    {
        CFrameNudge nudge(*bench.Scene().GetTiles().front());
        for (auto _ : state)
        {
            nudge.Next();
            bench.Frame();
        }
    }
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

// The emitters that a flight could take now (free and without live particles).
int ReadyEmitters()
{
    CTilesAnimator& animator = CTilesAnimator::GetInstance();
    std::vector<QEL::veltrum::particles::CEmmiterWidget*> taken;
    while (auto* emitter = animator.TakeEmitter())
        taken.push_back(emitter);
    for (auto* emitter : taken)
        animator.ReleaseEmitter(emitter);
    return static_cast<int>(taken.size());
}

// The first twenty tiles back in place, then ten pairs of them in flight with trails; false when the pool
// could not give every pair its two emitters.
bool LaunchTenPairs(BoardBench& bench)
{
    const std::vector<CGameTile*>& tiles = bench.Scene().GetTiles();
    // The goals window, modal, would hold the board (and its emitters) still beneath it.
    CNormalGoalsWindow::GetInstance()->Hide();
    for (int frame = 0; frame < 600 && ReadyEmitters() < CTilesAnimator::kEmitterCount; ++frame)
        bench.Frame();
    for (size_t i = 0; i < 20; ++i)
    {
        tiles[i]->SetTaken(false);
        tiles[i]->SetVisible(true);
        tiles[i]->SetPosition(tiles[i]->GetHomePosition());
    }
    for (size_t pair = 0; pair < 10; ++pair)
        CTilesAnimator::GetInstance().FlyOutPair(tiles[2 * pair], tiles[2 * pair + 1]);
    return CTilesAnimator::GetInstance().CountFreeEmitters() == 0;
}

void BM_MahjongBoardFrameTenTrails(benchmark::State& state)
{
    BoardBench& bench = SharedBench();
    if (bench.Scene().GetTiles().size() != 144)
    {
        state.SkipWithError("the level did not load");
        return;
    }
    // Only frames in mid-flight are timed: a flight lasts 0.5 s, 31 frames of 16 ms; the trails are at their
    // fullest from the tenth frame on.
    constexpr int kWarmFrames = 10, kTimedFrames = 18;
    int frame = kWarmFrames + kTimedFrames;
    for (auto _ : state)
    {
        if (frame == kWarmFrames + kTimedFrames)
        {
            state.PauseTiming();
            if (!LaunchTenPairs(bench))
            {
                state.SkipWithError("ten pairs did not get their trails");
                break;
            }
            for (frame = 0; frame < kWarmFrames; ++frame)
                bench.Frame();
            state.ResumeTiming();
        }
        bench.Frame();
        ++frame;
    }
    state.counters["batches"] = bench.Render().GetFrameBatchCount();
    int particles = 0;
    for (QEL::veltrum::ui::CBaseWidget* child : bench.Scene().GetTilesContainer()->GetChildren())
        if (auto* emitter = dynamic_cast<QEL::veltrum::particles::CEmmiterWidget*>(child))
            particles += emitter->GetLiveCount();
    state.counters["particles"] = particles;
    // Past the timed loop: the flights land and the board is whole again for whatever runs next.
    for (int i = 0; i < 60; ++i)
        bench.Frame();
    for (CGameTile* tile : bench.Scene().GetTiles())
        if (tile->IsTaken())
        {
            tile->SetTaken(false);
            tile->SetVisible(true);
            tile->SetPosition(tile->GetHomePosition());
        }
}
BENCHMARK(BM_MahjongBoardFrameTenTrails)->Unit(benchmark::kMicrosecond);
} // namespace
