// What a pointer move costs the whole process (every thread, the software rasteriser's included), from the move to
// the frame it owes, on the GL device of a shown offscreen window of 1366 x 768: over a bare corner of the mahjong
// board where nothing reacts, over the tiles of the mahjong board (pack 1 level 1) and over a 15 x 15 nonograms
// field. Each iteration moves the pointer a few units along its path, hands the move to the root as the mouse-move
// hook does and runs one frame (update, draw, present, end of frame), as the loop does for the frame a message
// owes; and the frames of a board at rest while its hint's glow blinks (pack 1 level 2). The counters are the shares of those
// frames that the device neither drew nor showed ("repeated") and that it drew again only where they changed
// ("in_part").
// Runs under offscreen SDL video and OpenAL Soft's null output unless the environment says otherwise.

#include "mahjong/CNormalGoalsWindow.h"
#include "mahjong/CSceneMahjong.h"
#include "nonograms/CNonogramsField.h"
#include "nonograms/CSceneNonograms.h"
#include "shell/GameHooks.h"
#include "shell/StartUp.h"

#include "CGameApplication.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CScenesManager.h"
#include "CTimeManager.h"
#include "CWidgetPool.h"
#include "MathUtils.h"

#include "gfx/OffscreenWindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
using QEL::Vector;
using QEL::veltrum::managers::CScenesManager;

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kFieldSide = 15;

class PointerBench
{
  public:
    PointerBench()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        g_GameApplication = &m_Application;
        m_Application.GetSystemInfo().SetScreenSizeQuery([] { return Vector(float(kWidth), float(kHeight), 0.0f); });
        PrepareApplication(m_Application);
        m_Application.GetTimeManager().Init();
        QEL::FillSinTable();
        const Vector size(float(kWidth), float(kHeight), 0.0f);
        m_Application.SetDesignSize(size);
        m_Application.GetSystemInfo().UpdateViewport(size, size, m_Application.GetLogicalSize());
        m_Window = std::make_unique<platform::gfx::OffscreenWindow>(kWidth, kHeight, true);
        if (!m_Window->Window())
            return;
        m_Application.GetRender().CreateDirect3D(m_Window->Window());
        m_Application.LoadEngine();
        m_Ready = m_Application.GetRender().HasDevice();
    }

    bool IsReady() const { return m_Ready; }

    void ShowMahjongBoard()
    {
        OpenBoardWithGoalsClosed(1);
        Frames(120);
    }

    // Pack 1 level 2 (the first level's tutorial holds the hint back), at rest with its hint's glow blinking.
    void ShowGlowingMahjongBoard()
    {
        CSceneMahjong* scene = OpenBoardWithGoalsClosed(2);
        scene->SetHintDelay(0.1f);
        scene->SelectTile(nullptr);
        Frames(120);
    }

    // The tiles fly in, then the goals window opens over them and is closed.
    CSceneMahjong* OpenBoardWithGoalsClosed(int level)
    {
        auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
        scene->LoadLevel(1, level, false);
        CScenesManager::GetInstance().SetScene(scene);
        Frames(180);
        CNormalGoalsWindow::GetInstance()->Hide();
        return scene;
    }

    void ShowNonogramsField()
    {
        NonogramsLevel level;
        level.width = level.height = kFieldSide;
        level.colors = {4, 5};
        for (int x = 0; x < kFieldSide; ++x)
            for (int y = 0; y < kFieldSide; ++y)
                if ((x * 3 + y * 5) % 7 < 4)
                    level.cells.push_back({x, y, (x + y) % 2});
        auto* scene = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
        scene->GetField()->BuildLevel(level, {3, -1}, 2, 1, scene->GetFieldContainer());
        CScenesManager::GetInstance().SetScene(scene);
        Frames(120);
    }

    // The pointer at a design point, handed to the root as the mouse-move hook hands it.
    void MovePointer(const Vector& at)
    {
        m_Application.GetInputManager().SetPointerPositionUnmapped(at);
        m_Application.OnMouseMove();
    }

    void Frame()
    {
        CScenesManager& manager = CScenesManager::GetInstance();
        QEL::CRender& render = m_Application.GetRender();
        manager.Update(0.016f);
        render.BeginScene();
        render.BeginVisibleArea(m_Application.GetSystemInfo().GetScreenSize());
        m_State.Reset();
        manager.Draw(m_State);
        render.EndVisibleArea();
        render.Present();
        manager.EndFrame();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    platform::gfx::IDevice& Device() { return *m_Application.GetRender().GetDevice(); }

  private:
    QEL::CGameApplication m_Application;
    std::unique_ptr<platform::gfx::OffscreenWindow> m_Window;
    QEL::CRenderState m_State;
    bool m_Ready = false;
};

PointerBench& SharedBench()
{
    static PointerBench& bench = *new PointerBench();
    return bench;
}

// Moves along a line from `from` to `to` and back, 40 moves a round, one frame after each.
void TimeMoves(benchmark::State& state, PointerBench& bench, Vector from, Vector to)
{
    const uint64_t repeatedBefore = bench.Device().GetRepeatedFrameCount();
    const uint64_t partBefore = bench.Device().GetPartFrameCount();
    int64_t moves = 0;
    for (auto _ : state)
    {
        const int step = int(moves % 40);
        const float t = float(step < 20 ? step : 40 - step) / 20.0f;
        bench.MovePointer(Vector(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0.0f));
        bench.Frame();
        ++moves;
    }
    if (moves == 0)
        return;
    state.counters["repeated"] = double(bench.Device().GetRepeatedFrameCount() - repeatedBefore) / double(moves);
    state.counters["in_part"] = double(bench.Device().GetPartFrameCount() - partBefore) / double(moves);
}

void BM_PointerOverNothing(benchmark::State& state)
{
    PointerBench& bench = SharedBench();
    if (!bench.IsReady())
        return state.SkipWithError("no GL device");
    bench.ShowMahjongBoard();
    TimeMoves(state, bench, Vector(-660, 360, 0), Vector(-560, 300, 0));
}
BENCHMARK(BM_PointerOverNothing)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PointerOverMahjongBoard(benchmark::State& state)
{
    PointerBench& bench = SharedBench();
    if (!bench.IsReady())
        return state.SkipWithError("no GL device");
    bench.ShowMahjongBoard();
    TimeMoves(state, bench, Vector(-300, -150, 0), Vector(300, 150, 0));
}
BENCHMARK(BM_PointerOverMahjongBoard)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// No pointer: a frame of the still board while the hint's glow blinks, one a 60th of a second. The glow steps every
// other frame; the frames between repeat and cost only their building.
void BM_GlowingBoardFrame(benchmark::State& state)
{
    PointerBench& bench = SharedBench();
    if (!bench.IsReady())
        return state.SkipWithError("no GL device");
    bench.ShowGlowingMahjongBoard();
    const uint64_t repeatedBefore = bench.Device().GetRepeatedFrameCount();
    const uint64_t partBefore = bench.Device().GetPartFrameCount();
    int64_t frames = 0;
    for (auto _ : state)
    {
        bench.Frame();
        ++frames;
    }
    if (frames == 0)
        return;
    state.counters["repeated"] = double(bench.Device().GetRepeatedFrameCount() - repeatedBefore) / double(frames);
    state.counters["in_part"] = double(bench.Device().GetPartFrameCount() - partBefore) / double(frames);
}
BENCHMARK(BM_GlowingBoardFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_PointerOverNonogramsField(benchmark::State& state)
{
    PointerBench& bench = SharedBench();
    if (!bench.IsReady())
        return state.SkipWithError("no GL device");
    bench.ShowNonogramsField();
    TimeMoves(state, bench, Vector(-200, -150, 0), Vector(200, 200, 0));
}
BENCHMARK(BM_PointerOverNonogramsField)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
} // namespace
