/*
 * Draws widgets through a recording render backend and checks what reaches it: the debug outline
 * of a widget, and the batch and triangle figures that the statistics overlay shows. A test makes
 * boxes, calls IsPointInside so that there is a hit polygon to trace, draws, then reads the
 * recorded draws or the renderer's counts. The order matters, as the outline follows the polygon
 * of the last hit test.
 */
#include "services/render/RenderTestApplication.h"

#include "CBaseWidget.h"
#include "CRenderState.h"
#include "CScenesManager.h"
#include "CStatisticsOverlay.h"
#include "CWidgetPool.h"
#include "EngineUtils.h"
#include "MathUtils.h"

#include <algorithm>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::Vector;

class DrawTest : public testing::Test
{
  protected:
    DrawTest() { QEL::FillSinTable(); }
    ~DrawTest() override
    {
        // This runs before the members go, so the widgets are destroyed and flushed while the
        // application still exists.
        for (CBaseWidget* widget : made)
            widget->Destroy();
        CWidgetPool::GetInstance().Flush();
    }

    CBaseWidget* MakeBox(float x, float y, float width, float height)
    {
        CBaseWidget* box = CBaseWidget::Create();
        box->SetHotSpot(HS_UL, Vector());
        box->SetSizeF(width, height, 0);
        box->SetPositionF(x, y, 0);
        made.push_back(box);
        return box;
    }

    qeltest::RenderTestApplication app{qeltest::RenderTestApplication::Backend::Recording};
    QEL::CRenderState state;
    std::vector<CBaseWidget*> made;
};

TEST_F(DrawTest, TheDebugOutlineTracesTheLastHitPolygonInThreeUnitLines)
{
    CBaseWidget* box = MakeBox(-50, -20, 100, 40);
    box->SetDebug(true);
    box->IsPointInside(Vector());
    app.Recorder().ClearRecords();
    app.Render().BeginScene();
    box->Draw(state);
    app.Render().Present();

    const auto& draws = app.Recorder().Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Four edges of two triangles each.
    EXPECT_EQ(draws[0].primitiveCount, 8u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& vertex : draws[0].vertices)
    {
        EXPECT_EQ(vertex.diffuse, 0xB4FFFFFFu);
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxY = std::max(maxY, vertex.y);
    }
    // The lines reach 3 units beyond the box on each side: -50 - 3 = -53 across and 20 + 3 = 23
    // down.
    EXPECT_FLOAT_EQ(minX, -53);
    EXPECT_FLOAT_EQ(maxX, 53);
    EXPECT_FLOAT_EQ(minY, -23);
    EXPECT_FLOAT_EQ(maxY, 23);
}

TEST_F(DrawTest, HiddenDebugWidgetsDrawNoOutline)
{
    CBaseWidget* box = MakeBox(0, 0, 10, 10);
    box->SetDebug(true);
    box->IsPointInside(Vector());
    // The widget's own draw, asked directly, as a parent that does not look at its children's visibility would.
    const auto drawsOfItsOwnDraw = [&] {
        app.Recorder().ClearRecords();
        app.Render().BeginScene();
        box->Draw(state);
        app.Render().Present();
        return app.Recorder().Draws().size();
    };
    // The shown case is the control: without it, zero draws when hidden could also mean that there
    // was no polygon to trace.
    ASSERT_EQ(drawsOfItsOwnDraw(), 1u) << "shown, it draws its outline";
    box->SetVisible(false);
    EXPECT_EQ(drawsOfItsOwnDraw(), 0u);
}

TEST_F(DrawTest, TheOverlayShowsTheRenderersFiguresOfTheLastFrame)
{
    delete g_ScenesManager;
    auto& manager = QEL::veltrum::managers::CScenesManager::GetInstance();
    manager.InitRoot();
    made.push_back(manager.GetRoot());
    manager.GetOverlay()->SetVisible(true);
    CBaseWidget* scene = MakeBox(0, 0, 100, 100);
    manager.SetScene(scene);
    // The scene, last in the list, is taken out because it now hangs under the manager; the root
    // pushed before it stays for the destructor.
    made.pop_back();
    for (int i = 0; i < 3; ++i)
    {
        CBaseWidget* box = MakeBox(float(i) * 10, 0, 5, 5);
        made.pop_back();
        box->SetDebug(true);
        box->IsPointInside(Vector());
        scene->AddChild(box);
    }
    app.DrawFrame([&](QEL::CRender&) { manager.Draw(state); });
    const int batches = app.Render().GetFrameBatchCount();
    const int triangles = app.Render().GetFrameTriangleCount();
    // Three outlines of 8 triangles make 24; the overlay's own drawing may add to that.
    EXPECT_GE(triangles, 24);
    // One frame drawn and one second passed give the FPS of 1 expected below.
    manager.Update(1.0f);
    const std::wstring text = manager.GetOverlay()->GetText();
    const std::wstring expectedStart =
        L"Draw Calls: " + std::to_wstring(batches) + L"\nPoly Count: " + std::to_wstring(triangles) + L"\nFPS: 1\n";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart) << QEL::WideToUtf8(text);
    manager.SetScene(nullptr);
    delete g_ScenesManager;
}
} // namespace
