// One placing click on the level editor's grid holding the last pack's 144-tile, five-floor level, on the recording
// device over the built Resources folder: the tile placed where the cursor shows, the marks of every tile
// refreshed and the counters written. Each tile is taken off again outside the timing.

#include "mahjong/editor/CEditorGrid.h"
#include "mahjong/editor/CSceneMahjongEditor.h"
#include "shell/GameHooks.h"
#include "shell/StartUp.h"

#include "CGameApplication.h"
#include "CInputManager.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CScenesManager.h"
#include "CWidgetPool.h"

#include "gfx/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
class EditorBench
{
  public:
    EditorBench()
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        g_GameApplication = &m_Application;
        PrepareApplication(m_Application);
        auto system = std::make_unique<platform::gfx::RecordingGraphicsSystem>();
        m_System = system.get();
        m_Application.GetRender().CreateDirect3D(std::move(system), nullptr);
        m_Application.LoadEngine();
        CSceneMahjongEditor::Open(6, 20);
        for (int frame = 0; frame < 30; ++frame)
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
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
        m_System->LastDevice()->ClearRecords();
    }

    // The pointer over the grid's cell, in design units; the cursor follows it.
    void PointAt(int column, int row)
    {
        CEditorGrid& grid = Grid();
        const QEL::Vector corner(grid.GetPosition().x - CEditorGrid::kWidth / 2.0f, -CEditorGrid::kHeight / 2.0f, 0.0f);
        const QEL::Vector at(corner.x + kEditorCellWidth * float(column + 1), corner.y + kEditorCellHeight * float(row + 1),
                             0.0f);
        m_Application.GetInputManager().SetPointerPositionUnmapped(at);
        OnGameMouseMove();
    }

    CEditorGrid& Grid() { return *g_SceneMahjongEditor->GetGrid(); }

  private:
    QEL::CGameApplication m_Application;
    platform::gfx::RecordingGraphicsSystem* m_System = nullptr;
    QEL::CRenderState m_State;
};

void BM_EditorPlacingClick(benchmark::State& state)
{
    static EditorBench& bench = *new EditorBench();
    CEditorGrid& grid = bench.Grid();
    if (grid.GetTileCount() != 144 || grid.GetFloorCount() != 5)
    {
        state.SkipWithError("the level did not load");
        return;
    }
    // A cell in the layout's middle, where the tile rests on the tiles below it.
    bench.PointAt(15, 9);
    const TileCell target = grid.GetCursor()->GetCell();
    if (target.floor < 0 || grid.GetCursor()->IsRefused())
    {
        state.SkipWithError("no tile may go under the pointer");
        return;
    }
    for (auto _ : state)
    {
        OnGameMouseDown(CEditorGrid::kLeftButton);
        state.PauseTiming();
        OnGameMouseUp(CEditorGrid::kLeftButton);
        if (!grid.GetTileAt(target.column, target.row, target.floor))
        {
            state.ResumeTiming();
            state.SkipWithError("the click placed nothing");
            break;
        }
        grid.RemoveTile(target.column, target.row, target.floor);
        bench.Frame();
        bench.PointAt(15, 9);
        state.ResumeTiming();
    }
    state.counters["tiles"] = grid.GetTileCount();
    state.counters["floor"] = target.floor;
}
BENCHMARK(BM_EditorPlacingClick)->Unit(benchmark::kMicrosecond);
} // namespace
