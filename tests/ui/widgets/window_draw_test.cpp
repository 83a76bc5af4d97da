/*
 * Draws a shown window through a test application and checks the dark veil behind it, once from
 * the recorded draw calls and once from the pixels GL produces. Each test first creates the
 * application with its own window size, then lets the fixture build a root and a window and play
 * the opening to its end. The fixture keeps the root and clears the widgets away after each test.
 */
#include "services/render/RenderTestApplication.h"

#include "CBaseWidget.h"
#include "CRenderState.h"
#include "CScenesManager.h"
#include "CWidgetPool.h"
#include "CWindowWidget.h"
#include "MathUtils.h"

#include <algorithm>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::Vector;
using Backend = qeltest::RenderTestApplication::Backend;

class WindowDraw : public testing::Test
{
  protected:
    WindowDraw() { QEL::FillSinTable(); }
    // The root is null if a test stopped before it built a window. Destroy only marks the tree, so
    // the pool has to be flushed for the widgets to be deleted before the next test.
    ~WindowDraw() override
    {
        if (root)
            root->Destroy();
        CWidgetPool::GetInstance().Flush();
    }

    // A shown window under a root, its opening animation played out.
    CWindowWidget* ShownWindow()
    {
        root = CBaseWidget::Create();
        CWindowWidget* window = CWindowWidget::Create();
        window->SetSizeF(300.0f, 200.0f, 0.0f);
        root->AddChild(window);
        window->Show();
        // Six frames of 0.1 make 0.6 seconds, enough for the opening to reach full opacity and for
        // its end hook to run.
        RunFrames(6);
        return window;
    }

    // The order counts: the clean-up takes marked widgets out of their lists before the flush
    // deletes them, so no list is left with a dangling pointer.
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            root->Update(0.1f);
            root->CleanupChildren();
            CWidgetPool::GetInstance().Flush();
        }
    }

    CBaseWidget* root = nullptr;
    QEL::CRenderState state;
};

TEST_F(WindowDraw, VeilIsOneBlackQuadOverTheVisibleAreaAtHalfTheWindowsAlpha)
{
    qeltest::RenderSetup setup;
    setup.windowWidth = 2560.0f;
    setup.windowHeight = 1080.0f;
    qeltest::RenderTestApplication app(Backend::Recording, setup);
    CWindowWidget* window = ShownWindow();
    const Vector visible = app.Application().GetSystemInfo().GetScreenSize();
    // Guards the test itself: if the visible area were no wider than this, a veil of a fixed width
    // could pass the checks below.
    ASSERT_GT(visible.x, 1368.0f);

    app.Recorder().ClearRecords();
    app.Render().BeginScene();
    window->Draw(state);
    app.Render().Present();
    const auto& draws = app.Recorder().Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& vertex : draws[0].vertices)
    {
        // Black with an alpha of 127, which is 255 / 2 rounded down.
        EXPECT_EQ(vertex.diffuse, 0x7F000000u);
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxY = std::max(maxY, vertex.y);
    }
    // The veil is centred on the origin, so it has to reach at least half the visible size to each
    // side.
    EXPECT_LE(minX, -visible.x / 2.0f);
    EXPECT_GE(maxX, visible.x / 2.0f);
    EXPECT_LE(minY, -visible.y / 2.0f);
    EXPECT_GE(maxY, visible.y / 2.0f);

    // Fading out after Hide, the window draws no veil.
    window->Hide();
    RunFrames(1);
    // The window must still be partly visible here, or the empty draw list could come from its
    // transparency and not from the hiding.
    ASSERT_GT(window->GetColor().GetA(), 0u);
    app.Recorder().ClearRecords();
    app.Render().BeginScene();
    window->Draw(state);
    app.Render().Present();
    EXPECT_TRUE(app.Recorder().Draws().empty());
}

TEST_F(WindowDraw, VeilDarkensEveryVisiblePixelOfAWideWindow)
{
    // 400 x 150 pixels show 2048 x 768 design units: wider than the design itself.
    qeltest::RenderSetup setup;
    setup.windowWidth = 400.0f;
    setup.windowHeight = 150.0f;
    qeltest::RenderTestApplication app(Backend::GL, setup);
    CWindowWidget* window = ShownWindow();
    // White and 4000 units wide, so it reaches past the 2048 visible ones and every checked pixel
    // gets its darkness from the veil alone.
    QEL::CMesh background = qeltest::MakeQuad(-2000, -2000, 2000, 2000, 0xFFFFFFFFu);
    app.DrawFrame([&](QEL::CRender& render) {
        render.DrawMesh(nullptr, &background);
        window->Draw(state);
    });
    uint32_t width = 0;
    const std::vector<uint32_t> pixels = app.ReadPixels(&width);
    ASSERT_EQ(width, 400u);
    // The letterbox mask leaves the top row out; the rows below it show the veil edge to edge.
    for (uint32_t y : {1u, 75u, 149u})
        for (uint32_t x : {0u, 200u, 399u})
        {
            // Takes the red byte. White under black with alpha 127 gives 255 * (1 - 127 / 255) =
            // 128, and the tolerance of 2 leaves room for rounding.
            const uint32_t red = (pixels[size_t(y) * width + x] >> 16) & 0xFF;
            EXPECT_NEAR(red, 128u, 2u) << x << ", " << y;
        }
}
} // namespace
