// One update walk, one draw walk and one pointer walk over a tree of 2,000 widgets: 20 panels of 99 quads under a
// root, every quad drawn through the renderer onto the recording device. Before each drawn frame one quad moves
// by a unit, there and back, so no frame repeats the one before.
#include "FrameNudge.h"

#include "CBaseWidget.h"
#include "CGameApplication.h"
#include "CMesh.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CWidgetPool.h"
#include "MathUtils.h"

#include "gfx/RecordingDevice.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::Vector;

constexpr int kPanels = 20;
constexpr int kQuadsPerPanel = 99;
// Off: the quads build their meshes but hand nothing to the renderer, which leaves the walk's own cost.
bool g_SendMeshes = true;

// A coloured quad of its own size, built under the matrix its parent handed down.
class QuadWidget : public CBaseWidget
{
  public:
    // The pointer is also registered with the widget pool, which ~BenchTree flushes after
    // destroying the root. Init has made the mesh by then, so the quad is ready to draw.
    static QuadWidget* Create()
    {
        auto* quad = new QuadWidget();
        quad->Init();
        CWidgetPool::GetInstance().Add(quad);
        return quad;
    }

    void Init() override { m_Mesh.CreateQuad(); }

    // The quad's own layout transform is built first and then combined with the matrix on top of
    // the state, which is the parent's. The mesh is rebuilt on each call, even for a quad that has
    // not moved, so this cost is in every draw benchmark, with or without the renderer.
    ReturnCodes DrawSelf(QEL::CRenderState& state) override
    {
        QEL::CMatrix matrix;
        matrix.BuildFromTransform(GetLayoutTransform(), true);
        matrix.Multiply(state.GetTop());
        const Vector size = GetSize();
        m_Mesh.BuildQuad(0, 0, 1, 1, matrix, size.x, size.y, GetColor().GetPackedColor(), Vector(), false, 0, 0);
        if (g_SendMeshes)
            g_GameApplication->GetRender().DrawMesh(nullptr, &m_Mesh);
        return ReturnCodes_None;
    }

    // Gives each quad an override of its own to call and a small write, on top of the base class's
    // update.
    ReturnCodes Update(float dt) override
    {
        m_Elapsed += dt;
        return CBaseWidget::Update(dt);
    }

  private:
    QEL::CMesh m_Mesh;
    float m_Elapsed = 0.0f;
};

class BenchTree
{
  public:
    BenchTree()
    {
        QEL::FillSinTable();
        // DrawSelf reaches the renderer through this global, so it has to be set before anything
        // is drawn and stay set while the tree lives.
        g_GameApplication = &m_Application;
        const Vector design(1366.0f, 768.0f, 0.0f);
        m_Application.GetSystemInfo().UpdateViewport(design, design, m_Application.GetLogicalSize());
        auto system = std::make_unique<platform::gfx::RecordingGraphicsSystem>();
        // Taken before the move, which leaves the local pointer empty. The renderer holds the
        // system from then on; this pointer only serves Recorder().
        m_System = system.get();
        m_Application.GetRender().CreateDirect3D(std::move(system), nullptr);

        m_Root = CBaseWidget::Create();
        m_Root->SetCatchTouch(true);
        for (int panelIndex = 0; panelIndex < kPanels; ++panelIndex)
        {
            CBaseWidget* panel = CBaseWidget::Create();
            panel->SetSizeF(300, 300, 0);
            // Five columns by four rows around the origin, the row coming from integer division:
            // panel 7 is in column 2, row 1, at (0, -90).
            panel->SetPositionF(float(panelIndex % 5) * 250 - 500, float(panelIndex / 5) * 180 - 270, 0);
            // Panels turn from 0 to 57 in steps of 3, so the quads of all but the first are drawn
            // under a rotated parent.
            panel->SetRotation(float(panelIndex) * 3);
            panel->SetCatchTouch(true);
            m_Root->AddChild(panel);
            for (int quadIndex = 0; quadIndex < kQuadsPerPanel; ++quadIndex)
            {
                QuadWidget* quad = QuadWidget::Create();
                quad->SetSizeF(24, 24, 0);
                // Eleven columns by nine rows, 26 apart for quads of 24, which leaves a gap of 2.
                // The last one, 98, is in column 10, row 8, at (120, 88).
                quad->SetPositionF(float(quadIndex % 11) * 26 - 140, float(quadIndex / 11) * 26 - 120, 0);
                // Neighbours take layers 0, 1 and 2 in turn, so each panel has 33 quads in each
                // layer.
                quad->SetLayer(quadIndex % 3);
                quad->SetCatchTouch(true);
                quad->SetEventCallback([](CBaseWidget*, CBaseWidget_EventType, CBaseWidget_EventData) {
                    return ReturnCodes_None;
                });
                panel->AddChild(quad);
            }
        }
    }

    ~BenchTree()
    {
        // The widgets go first, while the device and the global application are still there; the
        // global is cleared last, before the application itself is destroyed as a member.
        m_Root->Destroy();
        CWidgetPool::GetInstance().Flush();
        m_Application.GetRender().ReleaseDevice();
        g_GameApplication = nullptr;
    }

    CBaseWidget& Root() { return *m_Root; }
    // front() needs lists that are not empty, which holds because the constructor fills both
    // levels.
    CBaseWidget& FirstQuad() { return *m_Root->GetChildren().front()->GetChildren().front(); }
    QEL::CRender& Render() { return m_Application.GetRender(); }
    platform::gfx::RecordingDevice& Recorder() { return *m_System->LastDevice(); }

  private:
    QEL::CGameApplication m_Application;
    platform::gfx::RecordingGraphicsSystem* m_System = nullptr;
    CBaseWidget* m_Root = nullptr;
};

void BM_UpdateWalk(benchmark::State& state)
{
    BenchTree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.Root().Update(0.016f));
    // Items are widgets: the root and 20 panels with their 99 quads, 1 + 20 * 100 = 2001 a walk.
    state.SetItemsProcessed(state.iterations() * (1 + kPanels * (1 + kQuadsPerPanel)));
}
BENCHMARK(BM_UpdateWalk);

void BM_DrawWalk(benchmark::State& state)
{
    BenchTree tree;
    QEL::CRenderState renderState;
    CFrameNudge nudge(tree.FirstQuad());
    for (auto _ : state)
    {
        nudge.Next();
        tree.Render().BeginScene();
        // The state is reused from frame to frame, so it is reset before the root draws and
        // nothing of the last walk carries over.
        renderState.Reset();
        tree.Root().Draw(renderState);
        tree.Render().Present();
        // The recorder's records are cleared after each frame so they do not pile up over the run,
        // and the clearing is kept out of the measured time.
        state.PauseTiming();
        tree.Recorder().ClearRecords();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (1 + kPanels * (1 + kQuadsPerPanel)));
}
BENCHMARK(BM_DrawWalk);

void BM_DrawWalkWithoutRenderer(benchmark::State& state)
{
    BenchTree tree;
    QEL::CRenderState renderState;
    CFrameNudge nudge(tree.FirstQuad());
    // The flag is shared by all the benchmarks of the process, so it is set back after the loop;
    // otherwise the ones run later would draw nothing. With no mesh sent, the loop needs no scene,
    // no present and no clearing of records.
    g_SendMeshes = false;
    for (auto _ : state)
    {
        nudge.Next();
        renderState.Reset();
        tree.Root().Draw(renderState);
    }
    g_SendMeshes = true;
    state.SetItemsProcessed(state.iterations() * (1 + kPanels * (1 + kQuadsPerPanel)));
}
BENCHMARK(BM_DrawWalkWithoutRenderer);

void BM_UpdateAndDrawFrame(benchmark::State& state)
{
    BenchTree tree;
    QEL::CRenderState renderState;
    CFrameNudge nudge(tree.FirstQuad());
    for (auto _ : state)
    {
        nudge.Next();
        tree.Root().Update(0.016f);
        tree.Render().BeginScene();
        renderState.Reset();
        tree.Root().Draw(renderState);
        tree.Render().Present();
        // Comes after the draw walk has ended and is timed as part of the frame.
        tree.Root().CleanupChildren();
        state.PauseTiming();
        tree.Recorder().ClearRecords();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdateAndDrawFrame);

// Every widget has a callback, so every one is hit-tested.
void BM_PointerMoveWalk(benchmark::State& state)
{
    BenchTree tree;
    float x = 0.0f;
    for (auto _ : state)
    {
        // The pointer sweeps to the right by 7 a call, so no two calls in a row test the same
        // point. From 0 it climbs to 602, the first value above 600, then jumps to -600 and goes
        // on from there.
        x = x > 600.0f ? -600.0f : x + 7.0f;
        benchmark::DoNotOptimize(tree.Root().OnMouseMove(Vector(x, 13.0f, 0.0f)));
    }
}
BENCHMARK(BM_PointerMoveWalk);
} // namespace
