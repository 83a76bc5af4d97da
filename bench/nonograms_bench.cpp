// The nonograms field's costs: the clue runs of a 30 x 30 three-colour picture, ten thousand pointer hit tests, and
// the build of a 30 x 30 level (7 widgets a cell) in a fresh scene on the recording device, over the program's own
// start-up preparation and the built Resources folder.

#include "nonograms/CNonogramsField.h"
#include "nonograms/CSceneNonograms.h"
#include "nonograms/NonogramsRules.h"
#include "shell/StartUp.h"

#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CRender.h"
#include "CWidgetPool.h"

#include "gfx/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr int kSide = 30;

// Three colours in bands and diagonals, with empty cells between, so that lines hold many short runs.
int PictureColor(int x, int y)
{
    // The sum modulo 5 gives 0 to 4: 0, 1 and 2 become colours 4, 5 and 6, while 3 and 4 leave the
    // cell empty. At (1, 1) the sum is 11, so v is 1 and the colour 5; at (2, 1) it is 19, so v is
    // 4 and the cell is -1.
    const int v = (x * 7 + y * 3 + (x * y) % 5) % 5;
    return v < 3 ? v + 4 : -1;
}

void BM_ClueRuns30x30(benchmark::State& state)
{
    // All 60 lines are gathered before timing starts, so the loop measures only LineRuns.
    std::vector<std::vector<int>> lines;
    for (int x = 0; x < kSide; ++x)
    {
        std::vector<int> column, row;
        for (int y = 0; y < kSide; ++y)
        {
            column.push_back(PictureColor(x, y));
            row.push_back(PictureColor(y, x));
        }
        lines.push_back(column);
        lines.push_back(row);
    }
    size_t runs = 0;
    for (auto _ : state)
    {
        // Starting over in each iteration makes the counter report one pass, not a sum that grows
        // with the iteration count.
        runs = 0;
        for (const std::vector<int>& line : lines)
            runs += LineRuns(line).size();
        benchmark::DoNotOptimize(runs);
    }
    state.counters["runs"] = double(runs);
}
BENCHMARK(BM_ClueRuns30x30)->Unit(benchmark::kMicrosecond);

void BM_HitTests10000(benchmark::State& state)
{
    NonogramsGeometry geometry;
    geometry.cellWidth = geometry.cellHeight = 33.3f;
    const float extent = float(kSide) * 33.3f + 6.0f * 4.0f;
    std::vector<QEL::Vector> points;
    // Both multipliers share no factor with 10000, so each axis takes every one of 10000 even
    // steps once, in scattered order. With an extent of 1023, point 1 lands near (810.1, 483.8).
    // The products still fit an int here, but not beyond about 20500 points.
    for (int i = 0; i < 10000; ++i)
        points.emplace_back(float((i * 7919) % 10000) / 10000.0f * extent, float((i * 104729) % 10000) / 10000.0f * extent,
                            0.0f);
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        int column = 0, row = 0;
        for (const QEL::Vector& point : points)
            hits += HitCell(geometry, kSide, kSide, point, column, row);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_HitTests10000)->Unit(benchmark::kMicrosecond);

class FieldBench
{
  public:
    FieldBench()
    {
        // The final 0 keeps a driver already chosen in the environment.
        setenv("ALSOFT_DRIVERS", "null", 0);
        g_GameApplication = &m_Application;
        PrepareApplication(m_Application);
        m_Application.GetRender().CreateDirect3D(std::make_unique<platform::gfx::RecordingGraphicsSystem>(), nullptr);
        m_Application.LoadEngine();
        m_Level.width = m_Level.height = kSide;
        m_Level.colors = {4, 5, 6};
        // A cell holds an index into colors, not the colour: colour 5 is stored as 1. Empty cells
        // are left out.
        for (int x = 0; x < kSide; ++x)
            for (int y = 0; y < kSide; ++y)
                if (PictureColor(x, y) != -1)
                    m_Level.cells.push_back({x, y, PictureColor(x, y) - 4});
    }

    const NonogramsLevel& Level() const { return m_Level; }

  private:
    QEL::CGameApplication m_Application;
    NonogramsLevel m_Level;
};

void BM_LoadLevel30x30(benchmark::State& state)
{
    // Built once and never deleted, so repeated runs share one start-up and g_GameApplication
    // stays valid until exit.
    static FieldBench& bench = *new FieldBench();
    size_t widgets = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* scene = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
        state.ResumeTiming();
        scene->GetField()->BuildLevel(bench.Level(), {3, -1}, 2, 1, scene->GetFieldContainer());
        state.PauseTiming();
        // The children must be counted before Destroy, and with the timer paused, so that only
        // BuildLevel is measured.
        widgets = scene->GetFieldContainer() ? scene->GetFieldContainer()->GetChildren().size() : 0;
        scene->Destroy();
        QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
        state.ResumeTiming();
    }
    // 7 * 30 * 30 is 6300; a missing container counts as 0 and fails too.
    if (widgets < size_t(7 * kSide * kSide))
        state.SkipWithError("the level did not build its cells");
    state.counters["container_children"] = double(widgets);
}
BENCHMARK(BM_LoadLevel30x30)->Unit(benchmark::kMillisecond);
} // namespace
