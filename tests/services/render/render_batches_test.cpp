// What the renderer sends to the device: batches, states and the mapping, checked on the recording device.
#include "services/render/RenderTestApplication.h"
#include "support/ConsoleCapture.h"

#include "CRender.h"
#include "CTexture.h"
#include "CTextureManager.h"

#include <gtest/gtest.h>

namespace
{
using namespace platform::gfx;
using qeltest::MakeQuad;
using qeltest::RenderTestApplication;
using Backend = RenderTestApplication::Backend;

// The states are kept with each recorded draw, so after the frame a test can still ask what was in
// force for an earlier batch.
uint32_t StateOf(const RecordedDraw& draw, RenderState state)
{
    return draw.states.render[static_cast<size_t>(state)];
}

// Reads sampler 0 only.
uint32_t SamplerOf(const RecordedDraw& draw, SamplerState state)
{
    return draw.states.sampler[0][static_cast<size_t>(state)];
}

// The 10,001 meshes use two textures one after the other, so they need two draws. The atlas quads
// make 4 x 10,000 = 40,000 vertices, which still fit one batch of 16-bit indices.
TEST(RenderBatches, ABackgroundAndTenThousandQuadsOfOneAtlasTakeTwoDrawCalls)
{
    RenderTestApplication test(Backend::Recording);
    QEL::CTexture background = qeltest::MakeTexture(test.Render(), 4, 4, std::vector<uint32_t>(16, 0xFF808080));
    QEL::CTexture atlas = qeltest::MakeTexture(test.Render(), 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    QEL::CMesh full = MakeQuad(0, 0, 64, 64, 0xFFFFFFFF);
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    test.Render().BeginScene();
    test.Render().DrawMesh(&background, &full);
    for (int i = 0; i < 10000; ++i)
        test.Render().DrawMesh(&atlas, &quad);
    // The atlas quads are still waiting when the loop ends; no texture change follows them, so the
    // end of the frame has to send them.
    test.Render().Present();

    const auto& draws = test.Recorder().Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, background.texture);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    EXPECT_EQ(draws[1].texture, atlas.texture);
    EXPECT_EQ(draws[1].primitiveCount, 20000u);
    // The count is of buffer vertices, four to a quad. The recorded vertices are listed by index
    // instead, six to a quad, which is why the last quad starts at 6 * 9999 below.
    EXPECT_EQ(draws[1].vertexCount, 40000u);
    EXPECT_EQ(test.Render().GetFrameBatchCount(), 2);
    EXPECT_EQ(test.Render().GetFrameTriangleCount(), 20002);
    // Every mesh's indices were offset by the vertices before it in its batch.
    EXPECT_EQ(draws[1].vertices[6 * 9999].x, 0.0f);
    EXPECT_EQ(draws[1].vertices[6 * 9999 + 1].x, 8.0f);
}

TEST(RenderBatches, QuadsOfOneTextureSplitOnlyWhereTheirVerticesLeaveSixteenBitIndices)
{
    // One quad short of the buffer's size, as a batch is not filled to its very last vertex. For a
    // buffer of 65,536 vertices this gives 16,383 quads, or 32,766 triangles; one quad more goes
    // into a second batch of 2 triangles.
    constexpr int kQuadsABatch = QEL::CRender::kMaxBatchVertices / 4 - 1;
    const struct
    {
        int quads;
        std::vector<uint32_t> triangles;
    } cases[] = {
        {kQuadsABatch, {uint32_t(kQuadsABatch) * 2}},
        {kQuadsABatch + 1, {uint32_t(kQuadsABatch) * 2, 2}},
    };
    for (const auto& c : cases)
    {
        // A new application for each case, so the recorder holds the draws of that case alone.
        RenderTestApplication test(Backend::Recording);
        QEL::CTexture texture = qeltest::MakeTexture(test.Render(), 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
        QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
        test.Render().BeginScene();
        for (int i = 0; i < c.quads; ++i)
            test.Render().DrawMesh(&texture, &quad);
        test.Render().Present();

        std::vector<uint32_t> triangles;
        for (const RecordedDraw& draw : test.Recorder().Draws())
        {
            triangles.push_back(draw.primitiveCount);
            // The batch's highest vertex is still within a 16-bit index.
            EXPECT_LE(draw.vertexCount, 65536u) << c.quads;
        }
        EXPECT_EQ(triangles, c.triangles) << c.quads;
    }
}

// Batches keep the order of the calls, because later meshes are blended over earlier ones. Quads
// of the same texture are therefore not gathered across a quad of the other, and six quads take
// six draws.
TEST(RenderBatches, AlternatingTexturesTakeOneDrawCallPerQuad)
{
    RenderTestApplication test(Backend::Recording);
    QEL::CTexture first = qeltest::MakeTexture(test.Render(), 2, 2, std::vector<uint32_t>(4, 0xFFFF0000));
    QEL::CTexture second = qeltest::MakeTexture(test.Render(), 2, 2, std::vector<uint32_t>(4, 0xFF00FF00));
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    test.Render().BeginScene();
    for (int i = 0; i < 6; ++i)
        test.Render().DrawMesh(i % 2 == 0 ? &first : &second, &quad);
    test.Render().Present();

    const auto& draws = test.Recorder().Draws();
    ASSERT_EQ(draws.size(), 6u);
    for (size_t i = 0; i < draws.size(); ++i)
    {
        EXPECT_EQ(draws[i].primitiveCount, 2u);
        EXPECT_EQ(draws[i].texture, i % 2 == 0 ? first.texture : second.texture) << i;
    }
}

// Having no texture counts as a texture of its own. The first two quads share a batch of 4
// triangles, and the last one must not inherit the texture bound for the third.
TEST(RenderBatches, UntexturedMeshesAfterATextureStartANewBatchWithoutTexture)
{
    RenderTestApplication test(Backend::Recording);
    QEL::CTexture texture = qeltest::MakeTexture(test.Render(), 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFF));
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFF102030);
    test.Render().BeginScene();
    test.Render().DrawMesh(nullptr, &quad);
    test.Render().DrawMesh(nullptr, &quad);
    test.Render().DrawMesh(&texture, &quad);
    test.Render().DrawMesh(nullptr, &quad);
    test.Render().Present();

    const auto& draws = test.Recorder().Draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].texture, nullptr);
    EXPECT_EQ(draws[0].primitiveCount, 4u);
    EXPECT_EQ(draws[1].texture, texture.texture);
    EXPECT_EQ(draws[2].texture, nullptr);
    EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFF102030u);
}

// The frame starts in mode 3, so setting 3 after the first quad changes nothing and quads one and
// two stay together. Mode 0 sends them off, and setting 0 again leaves quads three and four
// together: two draws of 4 triangles.
TEST(RenderBatches, UnchangedBlendModeNeitherFlushesNorChangesState)
{
    RenderTestApplication test(Backend::Recording);
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    QEL::CRender& render = test.Render();
    render.BeginScene();
    render.DrawMesh(nullptr, &quad);
    render.SetBlendMode(3);
    render.DrawMesh(nullptr, &quad);
    render.SetBlendMode(0);
    render.DrawMesh(nullptr, &quad);
    render.SetBlendMode(0);
    render.DrawMesh(nullptr, &quad);
    render.Present();

    const auto& draws = test.Recorder().Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitiveCount, 4u);
    EXPECT_EQ(StateOf(draws[0], RenderState::SrcBlend), BlendSrcAlpha);
    EXPECT_EQ(StateOf(draws[0], RenderState::DestBlend), BlendInvSrcAlpha);
    EXPECT_EQ(draws[1].primitiveCount, 4u);
    EXPECT_EQ(StateOf(draws[1], RenderState::SrcBlend), BlendSrcAlpha);
    EXPECT_EQ(StateOf(draws[1], RenderState::DestBlend), BlendOne);
}

TEST(RenderBatches, BlendModesSetTheirFactors)
{
    const struct
    {
        int mode;
        uint32_t source;
        uint32_t destination;
    } cases[] = {
        {0, BlendSrcAlpha, BlendOne},
        {1, BlendInvDestColor, BlendOne},
        {2, BlendDestColor, BlendOne},
        {3, BlendSrcAlpha, BlendInvSrcAlpha},
    };
    RenderTestApplication test(Backend::Recording);
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    QEL::CRender& render = test.Render();
    render.BeginScene();
    for (const auto& blend : cases)
    {
        render.SetBlendMode(blend.mode);
        render.DrawMesh(nullptr, &quad);
        // Sends each quad off while its own mode is in force, giving one draw for each row of the
        // table.
        render.Flush(true);
    }
    render.SetBlendMode(7); // not a mode: refused
    // The table ends with mode 3, so 3 is what must remain after 7 is refused.
    EXPECT_EQ(render.GetBlendMode(), 3);
    render.Present();
    const auto& draws = test.Recorder().Draws();
    ASSERT_EQ(draws.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(StateOf(draws[i], RenderState::SrcBlend), cases[i].source) << cases[i].mode;
        EXPECT_EQ(StateOf(draws[i], RenderState::DestBlend), cases[i].destination) << cases[i].mode;
    }
}

// With cheats on, an index of 0 or more is the number of batches shown: 2 shows two of the four, 9
// shows all four. A negative index shows everything, and without cheats the index has no effect.
TEST(RenderBatches, DeveloperDebugIndexShowsOnlyTheFirstBatchesOfAFrame)
{
    const struct
    {
        bool cheats;
        int debugIndex;
        size_t drawn;
    } cases[] = {
        {true, 0, 0}, {true, 2, 2}, {true, 1, 1}, {true, -1, 4}, {true, 9, 4}, {false, 0, 4}, {false, 2, 4},
    };
    for (const auto& c : cases)
    {
        qeltest::RenderSetup setup;
        setup.config = std::string("<element id=\"cheats\" type=\"bool\" value=\"") + (c.cheats ? "true" : "false") + "\"/>";
        RenderTestApplication test(Backend::Recording, setup);
        test.Application().SetDebugIndex(c.debugIndex);
        QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
        // The second frame shows that the count starts again. If it ran on, index 2 would already
        // be used up and the second frame would show nothing.
        for (int frame = 0; frame < 2; ++frame)
        {
            test.Recorder().ClearRecords();
            test.Render().BeginScene();
            for (int batch = 0; batch < 4; ++batch)
            {
                // The modes run 0, 1, 0, 1, so every quad meets a change of mode and makes a batch
                // of its own. The change before the first quad finds nothing to send and adds no
                // batch.
                test.Render().SetBlendMode(batch % 2);
                test.Render().DrawMesh(nullptr, &quad);
            }
            test.Render().Present();
            EXPECT_EQ(test.Recorder().Draws().size(), c.drawn)
                << "cheats " << c.cheats << ", index " << c.debugIndex << ", frame " << frame;
            // Batches that are not shown still count.
            EXPECT_EQ(test.Render().GetFrameBatchCount(), 4);
        }
    }
}

// A mesh that alone reaches the vertex or the index limit could not fit even an empty batch, so it
// is left out with an error. The last row is just below both limits and is drawn without a
// message.
TEST(RenderBatches, MeshesThatNeverFitABatchAreReportedAndSkipped)
{
    const struct
    {
        int vertices;
        int indices;
        bool drawn;
    } cases[] = {
        {QEL::CRender::kMaxBatchVertices, 6, false},
        {4, QEL::CRender::kMaxBatchIndices, false},
        {70000, 100000, false},
        {QEL::CRender::kMaxBatchVertices - 4, QEL::CRender::kMaxBatchIndices - 3, true},
    };
    for (const auto& c : cases)
    {
        RenderTestApplication test(Backend::Recording);
        QEL::CMesh big;
        // The indices are left at 0, so the triangles cover no area, but the recorder counts them
        // all the same.
        big.Create(c.vertices, c.indices);
        QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
        // Created after the application, because creating the device prints lines of its own that
        // would spoil the comparison.
        qeltest::ConsoleCapture console;
        test.Render().BeginScene();
        test.Render().DrawMesh(nullptr, &big);
        // A quad after the big mesh shows that a refused mesh does not stop the ones that follow.
        test.Render().DrawMesh(nullptr, &quad);
        test.Render().Present();

        const auto& draws = test.Recorder().Draws();
        uint32_t triangles = 0;
        // Summed over the draws, since the quad may need a second batch when the big mesh has
        // nearly filled the first.
        for (const RecordedDraw& draw : draws)
            triangles += draw.primitiveCount;
        EXPECT_EQ(triangles, (c.drawn ? uint32_t(c.indices / 3) : 0u) + 2u) << c.vertices << " " << c.indices;
        if (c.drawn)
            EXPECT_TRUE(console.Lines().empty());
        else
            EXPECT_EQ(console.Lines(), (std::vector<std::string>{"ERROR: A mesh of " + std::to_string(c.vertices) +
                                                                 " vertices and " + std::to_string(c.indices) +
                                                                 " indices never fits a batch; not drawn"}));
    }
}

TEST(RenderBatches, MeshesWithoutTrianglesNeverFillTheBuffersPastTheirEnd)
{
    // Vertices without indices (or fewer than three indices) make no triangle, so no draw empties their batch;
    // three such meshes of 30,000 vertices would otherwise be written past the 65,536-vertex buffer.
    RenderTestApplication test(Backend::Recording);
    QEL::CMesh pointsOnly;
    pointsOnly.Create(30000, 0);
    QEL::CMesh twoIndices;
    twoIndices.Create(4, 2);
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    test.Render().BeginScene();
    for (int i = 0; i < 3; ++i)
        test.Render().DrawMesh(nullptr, &pointsOnly);
    // These meshes add 4 x 30,000 = 120,000 vertices, again more than a buffer holds, but this
    // time in many small steps and with two indices each.
    for (int i = 0; i < 30000; ++i)
        test.Render().DrawMesh(nullptr, &twoIndices);
    test.Render().DrawMesh(nullptr, &quad);
    test.Render().Present();

    const auto& draws = test.Recorder().Draws();
    // Meshes without a whole triangle send no draw of their own, not even when the buffer has to
    // be started afresh. Only the quad arrives.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    // Six entries are the quad's own indices, so none of the pairs of indices before it came
    // along.
    ASSERT_EQ(draws[0].vertices.size(), 6u);
    EXPECT_EQ(draws[0].vertices[1].x, 8.0f);
}

// Triangles are read from the index list in threes. If the ragged mesh's fourth index stayed in
// the list, the quad's six would begin at position 4 and each of its triangles would take a wrong
// corner. Dropping it gives 3 + 6 indices, or 3 triangles.
TEST(RenderBatches, IndicesLeftOverFromWholeTrianglesDoNotShiftLaterMeshes)
{
    RenderTestApplication test(Backend::Recording);
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    QEL::CMesh ragged;
    ragged.Create(4, 4); // one triangle of indices 0, 0, 0 and one index left over
    test.Render().BeginScene();
    test.Render().DrawMesh(nullptr, &ragged);
    test.Render().DrawMesh(nullptr, &quad);
    test.Render().Present();

    const auto& draws = test.Recorder().Draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].primitiveCount, 3u);
    // The quad's two triangles follow the ragged mesh's one whole triangle.
    const QEL::Vertex* expected = quad.GetVertices();
    const uint16_t* order = quad.GetIndices();
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(draws[0].vertices[3 + i].x, expected[order[i]].x) << i;
        EXPECT_EQ(draws[0].vertices[3 + i].y, expected[order[i]].y) << i;
    }
}

// Tries the calls before the first frame and after its end. The empty frame in between would send
// out the first quad if DrawMesh had kept it, so no draws at all shows that it was dropped.
TEST(RenderBatches, MeshesOutsideAFrameAreNotWrittenAnywhere)
{
    RenderTestApplication test(Backend::Recording);
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    test.Render().DrawMesh(nullptr, &quad);
    test.Render().DrawMesh(nullptr, nullptr);
    test.Render().Flush(true);
    test.Render().BeginScene();
    test.Render().Present();
    test.Render().DrawMesh(nullptr, &quad);
    test.Render().Present();
    EXPECT_TRUE(test.Recorder().Draws().empty());
}

TEST(RenderDevice, WithoutADeviceEveryOperationReturnsAtOnce)
{
    // Held by pointer so that the capture can be ended in the middle of the test, once its lines
    // are copied.
    auto console = std::make_unique<qeltest::ConsoleCapture>();
    auto failing = std::make_unique<RecordingGraphicsSystem>();
    // Five is the number of device kinds the renderer tries, so not one of them succeeds.
    failing->RefuseCreateAttempts(5);
    // Ownership moves to the renderer below, so this plain pointer is what lets the test read the
    // attempts afterwards.
    RecordingGraphicsSystem* system = failing.get();
    QEL::CGameApplication application;
    QEL::CGameApplication* previous = g_GameApplication;
    // The test builds its own application instead of using RenderTestApplication, so it also has
    // to set the global one and put the previous one back at the end.
    g_GameApplication = &application;
    QEL::CRender& render = application.GetRender();
    std::vector<int> changes;
    render.SetRenderChangeCallback([&changes](int type) { changes.push_back(type); });
    render.CreateDirect3D(std::move(failing), nullptr);
    EXPECT_EQ(system->CreateAttempts(), 5);
    EXPECT_FALSE(render.HasDevice());
    // The callback hears 0 before the creation and would hear 1 after it; a failed creation leaves
    // the 0 alone.
    EXPECT_EQ(changes, std::vector<int>{0});

    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    QEL::CTexture holder;
    // Twelve bytes are exactly the 2 x 2 pixels of 3 bytes that both video calls below are told to
    // expect.
    const uint8_t frame[12] = {};
    // From here on the test goes through the calls of a frame, stencil, lines and video included.
    // The checks are that each returns, prints nothing and leaves no texture or batch behind.
    render.CheckDevice();
    render.BeginScene();
    render.SetRenderMode(1);
    render.SetBlendMode(0);
    render.SetTextureWrap(true);
    render.BeginStencilMask();
    quad.DrawRect(QEL::CTransform(), QEL::Vector(10, 10, 0));
    render.BeginStencilClip();
    render.DrawMesh(nullptr, &quad);
    render.DrawLine(2, 0, 0, 10, 10, QEL::Color());
    render.UpdateVideoTexture(frame, 3, 2, 2, holder);
    render.UpdateVideoTextureWithAlpha(frame, 2, 2, holder);
    render.EndStencilClip();
    render.Flush(true);
    render.Present();
    // The fallback texture needs a device, which gives the one message that follows the failed
    // creation.
    application.GetTextureManager().Init();
    const std::vector<std::string> lines = console->Lines();
    console.reset();
    EXPECT_EQ(holder.texture, nullptr);
    EXPECT_EQ(render.GetFrameBatchCount(), 0);

    const std::vector<std::string> expected = {
        "Trying to create HARDWARE HAL d3d9", "Trying to create SOFTWARE HAL d3d9", "Trying to create MIXED HAL d3d9",
        "Trying to create MIXED REF d3d9",    "Trying to create SOFTWARE REF d3d9", "ERROR: Cannot create any type of device!",
        "ERROR: No device for the fallback texture",
    };
    EXPECT_EQ(lines, expected);
    g_GameApplication = previous;
}

// With no graphics system there is nothing to try kinds on, so the later CreateDevice adds no line
// to the first message.
TEST(RenderDevice, NoGraphicsSystemIsReportedAndLeavesNoDevice)
{
    qeltest::ConsoleCapture console;
    QEL::CGameApplication application;
    application.GetRender().CreateDirect3D(nullptr, nullptr);
    application.GetRender().CreateDevice();
    application.GetRender().BeginScene();
    application.GetRender().Present();
    EXPECT_EQ(application.GetRender().GetDevice(), nullptr);
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"Could not create Direct3D Object"});
}

// The first two kinds are refused and the third is taken, so three attempts and three lines are
// expected and no error line.
TEST(RenderDevice, CreationFallsBackThroughTheDeviceKindsAndTellsTheApplication)
{
    auto console = std::make_unique<qeltest::ConsoleCapture>();
    auto partly = std::make_unique<RecordingGraphicsSystem>();
    partly->RefuseCreateAttempts(2);
    RecordingGraphicsSystem* system = partly.get();
    QEL::CGameApplication application;
    QEL::CGameApplication* previous = g_GameApplication;
    g_GameApplication = &application;
    // The back buffer takes its size from the window size kept here, so this comes before the
    // device is created.
    application.GetSystemInfo().UpdateViewport(QEL::Vector(1024, 768, 0), QEL::Vector(1024, 768, 0),
                                                application.GetLogicalSize());
    std::vector<int> changes;
    application.GetRender().SetRenderChangeCallback([&changes](int type) { changes.push_back(type); });
    application.GetRender().CreateDirect3D(std::move(partly), nullptr);
    // The lines are copied before the capture ends, and the second creation below is outside it.
    const std::vector<std::string> lines = console->Lines();
    console.reset();
    EXPECT_EQ(system->CreateAttempts(), 3);
    EXPECT_TRUE(application.GetRender().HasDevice());
    EXPECT_EQ(changes, (std::vector<int>{0, 1}));
    EXPECT_EQ(lines, (std::vector<std::string>{"Trying to create HARDWARE HAL d3d9",
                                                         "Trying to create SOFTWARE HAL d3d9",
                                                         "Trying to create MIXED HAL d3d9"}));

    // A second creation resets the same device and keeps drawing.
    application.GetRender().CreateDevice();
    // The number of attempts stays at 3 because the existing device is reset, not replaced. The
    // application still hears 0 and then 1, as it does for a new device.
    EXPECT_EQ(system->CreateAttempts(), 3);
    EXPECT_EQ(system->LastDevice()->ResetCount(), 1);
    EXPECT_EQ(changes, (std::vector<int>{0, 1, 0, 1}));
    // Drawing after the reset shows that the renderer's buffers can be used again.
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    application.GetRender().BeginScene();
    application.GetRender().DrawMesh(nullptr, &quad);
    application.GetRender().Present();
    EXPECT_EQ(system->LastDevice()->Draws().size(), 1u);
    // The device is released while this application is still the global one, before the previous
    // one is put back.
    application.GetRender().ReleaseDevice();
    g_GameApplication = previous;
}

TEST(RenderDevice, BackBufferAndMatricesFollowTheWindowAndTheViewScale)
{
    qeltest::RenderSetup setup;
    setup.windowWidth = 1600;
    setup.windowHeight = 900;
    RenderTestApplication test(Backend::Recording, setup);
    const PresentParameters& parameters = test.Recorder().GetPresentParameters();
    EXPECT_EQ(parameters.backBufferWidth, 1600u);
    EXPECT_EQ(parameters.backBufferHeight, 900u);
    EXPECT_TRUE(parameters.windowed);
    EXPECT_TRUE(parameters.presentIntervalImmediate);
    EXPECT_EQ(parameters.autoDepthStencilFormat, Format::D24S8);

    // Design point (x, y) lands on (w/2 + x s, h/2 + y s), y downwards, half a pixel before that pixel's centre
    // (centres at whole coordinates): the design area's edges lie on pixel edges.
    const float scale = 900.0f / 768.0f;
    const Matrix& wvp = test.Render().GetWorldViewProjection();
    const struct
    {
        float x, y;
    } points[] = {{0, 0}, {100, 50}, {-683, 384}};
    for (const auto& p : points)
    {
        const Vector4 clip = TransformPoint(wvp, p.x, p.y, 0);
        // Clip coordinates run from -1 to 1, so adding 1 and halving gives the share of the
        // window's width. Clip y points upwards and window y downwards, so the next check
        // subtracts from 1 instead.
        EXPECT_NEAR((clip.x + 1) * 0.5f * 1600, 800 + p.x * scale - 0.5f, 1e-3) << p.x;
        EXPECT_NEAR((1 - clip.y) * 0.5f * 900, 450 + p.y * scale - 0.5f, 1e-3) << p.y;
    }
}

// Reads the states back from an ordinary draw, so they are the ones in force when it was sent. The
// alpha test passes values above 0, which drops fully transparent pixels.
TEST(RenderStates, TwoDimensionalModeStates)
{
    RenderTestApplication test(Backend::Recording);
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    test.Render().BeginScene();
    test.Render().DrawMesh(nullptr, &quad);
    test.Render().Present();
    ASSERT_EQ(test.Recorder().Draws().size(), 1u);
    const RecordedDraw& draw = test.Recorder().Draws()[0];
    EXPECT_EQ(StateOf(draw, RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(StateOf(draw, RenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(StateOf(draw, RenderState::AlphaFunc), CmpGreater);
    EXPECT_EQ(StateOf(draw, RenderState::AlphaRef), 0u);
    EXPECT_EQ(StateOf(draw, RenderState::BlendOp), BlendOpAdd);
    EXPECT_EQ(StateOf(draw, RenderState::Lighting), 0u);
    EXPECT_EQ(StateOf(draw, RenderState::ColorWriteEnable), ColorWriteAll);
    EXPECT_EQ(SamplerOf(draw, SamplerState::AddressU), AddressClamp);
    EXPECT_EQ(SamplerOf(draw, SamplerState::AddressV), AddressClamp);
    EXPECT_EQ(SamplerOf(draw, SamplerState::MinFilter), FilterLinear);
    EXPECT_EQ(SamplerOf(draw, SamplerState::MagFilter), FilterLinear);
    EXPECT_EQ(draw.states.fvf, FvfXyz | FvfDiffuse | FvfTex1);
    // 12 bytes of position, 4 of colour and 8 of texture coordinates make 24.
    EXPECT_EQ(draw.states.streamStride, 24u);
    EXPECT_EQ(draw.states.stage0[size_t(TextureStageState::ColorOp)], TopModulate);
    EXPECT_EQ(draw.states.stage0[size_t(TextureStageState::AlphaOp)], TopModulate);
    const auto& clears = test.Recorder().Clears();
    ASSERT_FALSE(clears.empty());
    // The first clear of a frame covers colour, depth and stencil together and leaves opaque
    // black.
    EXPECT_EQ(clears[0].flags, uint32_t(ClearTarget | ClearZBuffer | ClearStencil));
    EXPECT_EQ(clears[0].color, 0xFF000000u);
}

// The mask's test never passes, so the box puts no colour on the screen, but failing replaces the
// stencil with 2 inside it. The clip then passes where 1 is less than the stencil. That holds for
// the 2 inside and not for the 0 outside, where failing writes 1, which still does not pass.
TEST(RenderStates, StencilMaskWritesTheAreaAndTheClipDrawsOnlyInsideIt)
{
    RenderTestApplication test(Backend::Recording);
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    QEL::CMesh box;
    // DrawRect sets the corner positions itself, so the box needs no coordinates here.
    box.CreateQuad();
    test.DrawFrame([&](QEL::CRender& render) {
        render.BeginStencilMask();
        box.DrawRect(QEL::CTransform(), QEL::Vector(100.0f, 60.0f, 0.0f));
        render.BeginStencilClip();
        render.DrawMesh(nullptr, &quad);
        render.EndStencilClip();
    });
    const auto& draws = test.Recorder().Draws();
    // Going from mask to clip changes the stencil states, so the box has to be sent before the
    // quad is added.
    ASSERT_EQ(draws.size(), 2u);
    const RecordedDraw& mask = draws[0];
    EXPECT_EQ(StateOf(mask, RenderState::StencilEnable), 1u);
    EXPECT_EQ(StateOf(mask, RenderState::StencilFunc), CmpNever);
    EXPECT_EQ(StateOf(mask, RenderState::StencilRef), 2u);
    EXPECT_EQ(StateOf(mask, RenderState::StencilFail), StencilOpReplace);
    EXPECT_EQ(StateOf(mask, RenderState::StencilPass), StencilOpKeep);
    // The mask is the box centred on the origin, drawn with the fallback texture.
    EXPECT_EQ(mask.vertices[0].x, -50.0f);
    // The size is given in full, so 100 x 60 reaches 50 and 30 to either side of the origin.
    EXPECT_EQ(mask.vertices[0].y, -30.0f);
    EXPECT_EQ(mask.vertices[1].x, 50.0f);
    EXPECT_EQ(mask.texture, test.Application().GetTextureManager().GetFallbackTexture()->texture);
    const RecordedDraw& clipped = draws[1];
    EXPECT_EQ(StateOf(clipped, RenderState::StencilEnable), 1u);
    EXPECT_EQ(StateOf(clipped, RenderState::StencilFunc), CmpLess);
    EXPECT_EQ(StateOf(clipped, RenderState::StencilRef), 1u);
    EXPECT_EQ(StateOf(clipped, RenderState::StencilFail), StencilOpReplace);
    // The mask's clear touches only the stencil.
    ASSERT_EQ(test.Recorder().Clears().size(), 2u);
    // The frame's own clear comes first. This second one sets the stencil back to 0, so marks from
    // an earlier mask in the frame do not count for the new one.
    EXPECT_EQ(test.Recorder().Clears()[1].flags, uint32_t(ClearStencil));
    EXPECT_EQ(test.Recorder().Clears()[1].stencil, 0u);
}

// A window size and the pixels a view of the 1366 x 768 design may draw to in it. Right and bottom
// are one past the last pixel.
struct VisibleAreaCase
{
    const char* name;
    float windowWidth;
    float windowHeight;
    bool clipped;
    Rect area; // pixels, when clipped
};

class VisibleAreaTest : public testing::TestWithParam<VisibleAreaCase>
{
};

// A view that fills the window draws with no clip and no mask; a letterboxed one draws inside the scissor
// rectangle of the pixels whose centres lie in the visible area, and the frame leaves the clip off.
TEST_P(VisibleAreaTest, OnlyALetterboxedViewIsClippedAndThenToThePixelsOfTheVisibleArea)
{
    const VisibleAreaCase& c = GetParam();
    qeltest::RenderSetup setup;
    setup.windowWidth = c.windowWidth;
    setup.windowHeight = c.windowHeight;
    RenderTestApplication test(Backend::Recording, setup);
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    // The second frame shows that a clip set in the first neither stays nor adds up.
    for (int frame = 0; frame < 2; ++frame)
        test.DrawFrame([&quad](QEL::CRender& render) { render.DrawMesh(nullptr, &quad); });
    const auto& draws = test.Recorder().Draws();
    ASSERT_EQ(draws.size(), 2u);
    for (const RecordedDraw& draw : draws)
    {
        // The visible area is held by the scissor alone, which leaves the stencil to the lists and
        // masks inside the frame.
        EXPECT_EQ(StateOf(draw, RenderState::StencilEnable), 0u);
        EXPECT_EQ(StateOf(draw, RenderState::ScissorTestEnable), c.clipped ? 1u : 0u);
        if (c.clipped)
        {
            EXPECT_EQ(draw.states.scissor.left, c.area.left);
            EXPECT_EQ(draw.states.scissor.top, c.area.top);
            EXPECT_EQ(draw.states.scissor.right, c.area.right);
            EXPECT_EQ(draw.states.scissor.bottom, c.area.bottom);
        }
    }
    // After the frame the scissor is off on the device itself, so the next frame's clear covers
    // the whole window.
    EXPECT_EQ(test.Render().GetDevice()->GetRenderState(RenderState::ScissorTestEnable), 0u);
}

// In the square window the view is 400 x 768 / 1366 = 224.89 pixels high, from 87.55 to 312.45.
// Pixel 87 has its centre at 87.5, just outside, so the area starts at 88; pixel 311 is the last
// inside, so it ends at 312. For 1000 x 900 the edges are 168.89 and 731.11, which gives 169 and
// 731.
INSTANTIATE_TEST_SUITE_P(Cases, VisibleAreaTest,
                         testing::Values(VisibleAreaCase{"DesignSize", 1366, 768, false, {}},
                                         VisibleAreaCase{"Wider", 1600, 768, false, {}},
                                         VisibleAreaCase{"FiveByFourStretches", 1280, 1024, false, {}},
                                         VisibleAreaCase{"Square", 400, 400, true, {0, 88, 400, 312}},
                                         VisibleAreaCase{"Taller", 1000, 900, true, {0, 169, 1000, 731}}),
                         [](const testing::TestParamInfo<VisibleAreaCase>& info) { return info.param.name; });

TEST(RenderStates, TheAlphaTestStaysOnAfterClipsAndEveryFrameStartsWithIt)
{
    RenderTestApplication test(Backend::Recording);
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    for (int frame = 0; frame < 3; ++frame)
    {
        test.DrawFrame([&quad](QEL::CRender& render) {
            render.SetBlendMode(2);
            render.DrawMesh(nullptr, &quad);
            // A list view ends its own clip within the frame.
            render.EndStencilClip();
            render.DrawMesh(nullptr, &quad);
            render.SetBlendMode(3);
        });
        // Whatever else switched it off, the next frame starts with it on.
        test.Render().GetDevice()->SetRenderState(RenderState::AlphaTestEnable, 0);
    }
    const auto& draws = test.Recorder().Draws();
    // Ending the clip splits the frame's two quads into two draws, so three frames give six.
    ASSERT_EQ(draws.size(), 6u);
    for (size_t i = 0; i < draws.size(); ++i)
        EXPECT_EQ(StateOf(draws[i], RenderState::AlphaTestEnable), 1u) << "draw " << i;
    // The second draw follows the end of the clip: the stencil is off, but blend mode 2 set before
    // it must still hold.
    EXPECT_EQ(StateOf(draws[1], RenderState::StencilEnable), 0u);
    EXPECT_EQ(StateOf(draws[1], RenderState::DestBlend), BlendOne);
}

// Clamping is in force at the start, so setting false changes nothing and the first two quads stay
// together. The first true sends them off, the second does nothing, and the last two quads share
// the wrapped batch.
TEST(RenderStates, TextureAddressingChangesFlushOnceAndOnlyOnChange)
{
    RenderTestApplication test(Backend::Recording);
    QEL::CMesh quad = MakeQuad(0, 0, 8, 8, 0xFFFFFFFF);
    QEL::CRender& render = test.Render();
    render.BeginScene();
    render.DrawMesh(nullptr, &quad);
    render.SetTextureWrap(false);
    render.DrawMesh(nullptr, &quad);
    render.SetTextureWrap(true);
    render.DrawMesh(nullptr, &quad);
    render.SetTextureWrap(true);
    render.DrawMesh(nullptr, &quad);
    render.Present();
    const auto& draws = test.Recorder().Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(SamplerOf(draws[0], SamplerState::AddressU), AddressClamp);
    EXPECT_EQ(SamplerOf(draws[1], SamplerState::AddressU), AddressWrap);
    EXPECT_EQ(SamplerOf(draws[1], SamplerState::AddressV), AddressWrap);
    // Presenting the frame leaves the setting as it was.
    EXPECT_TRUE(render.IsTextureWrap());
}

TEST(RenderLines, LineQuadsStandAcrossTheLineByTheThickness)
{
    RenderTestApplication test(Backend::Recording);
    QEL::CRender& render = test.Render();
    render.BeginScene();
    render.SetBlendMode(0);
    render.DrawLine(2, 10, 20, 10, 20, QEL::Color(0x80112233u)); // no length: a side vector of its own
    render.DrawLine(3, 0, 0, 3, 4, QEL::Color(0xFF000000u));
    render.Present();
    const auto& draws = test.Recorder().Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Mode 0 was set before the lines, so this shows that drawing a line switches to ordinary
    // alpha blending itself. Both lines then fit one batch.
    EXPECT_EQ(StateOf(draws[0], RenderState::DestBlend), BlendInvSrcAlpha);
    EXPECT_EQ(draws[0].texture, nullptr);
    const auto& v = draws[0].vertices;
    // Two lines make two quads of six recorded vertices each, so the second line starts at vertex
    // 6.
    ASSERT_EQ(v.size(), 12u);
    // dx = 0, dy = 0 gives n = (-1, 0): the four corners (x1 + 2, y1), (x1 - 2, y1), ...
    EXPECT_FLOAT_EQ(v[0].x, 12);
    // The thickness goes to each side of the line, so a thickness of 2 is 4 units across, from 8
    // to 12.
    EXPECT_FLOAT_EQ(v[1].x, 8);
    EXPECT_EQ(v[0].diffuse, 0x80112233u);
    // dy > 0: n = (1, -dx/dy) normalised = (0.8, -0.6), times 3.
    EXPECT_FLOAT_EQ(v[6].x, -2.4f);
    EXPECT_FLOAT_EQ(v[6].y, 1.8f);
    // For the line from (0, 0) to (3, 4), n is (1, -0.75) with length 1.25, which gives (0.8,
    // -0.6). Three times that is (2.4, -1.8), added here and taken away for the corner before.
    EXPECT_FLOAT_EQ(v[7].x, 2.4f);
    EXPECT_FLOAT_EQ(v[7].y, -1.8f);
    EXPECT_FLOAT_EQ(v[8].x, 3 - 2.4f);
    EXPECT_FLOAT_EQ(v[8].y, 4 + 1.8f);
    EXPECT_FLOAT_EQ(v[7].u, 1.0f);
    EXPECT_FLOAT_EQ(v[8].v, 1.0f);
}

// Copies the texture's pixels row by row and leaves out the padding at the end of a row, so tests
// can compare them with plain lists. A missing texture or a failed lock gives an empty list.
std::vector<uint8_t> TextureBytes(const QEL::CTexture& holder)
{
    std::vector<uint8_t> bytes;
    LockedRect locked;
    if (!holder.texture || holder.texture->LockRect(0, &locked, LockReadOnly) != Result::Ok)
        return bytes;
    for (uint32_t y = 0; y < holder.texture->Height(); ++y)
    {
        // Rows are found by the pitch, which may be larger than width x 4.
        const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
        bytes.insert(bytes.end(), row, row + holder.texture->Width() * 4);
    }
    holder.texture->UnlockRect(0);
    return bytes;
}

TEST(RenderVideo, VideoFramesBecomeBlueGreenRedAlphaRowsAtTheLockedPitch)
{
    RenderTestApplication test(Backend::Recording);
    QEL::CTexture holder;
    const uint8_t onePixel[3] = {10, 20, 30};
    test.Render().UpdateVideoTexture(onePixel, 3, 1, 1, holder);
    // Red, green and blue are stored in the opposite order, and a pixel of 3 bytes gets an alpha
    // of 255.
    EXPECT_EQ(TextureBytes(holder), (std::vector<uint8_t>{30, 20, 10, 255}));

    // Three pixels a row: rows are padded to 16 bytes, so the second row starts past the first's padding.
    const uint8_t rgba[3 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    QEL::CTexture wide;
    test.Render().UpdateVideoTexture(rgba, 4, 3, 2, wide);
    ASSERT_NE(wide.texture, nullptr);
    // A row holds 3 x 4 = 12 bytes of pixels. The check makes sure that there is padding at all,
    // since without it a wrong row start would go unnoticed.
    EXPECT_GT(wide.texture->Pitch(), 12);
    // With 4 bytes a pixel the frame's own alpha is kept: 1, 2, 3, 4 becomes 3, 2, 1, 4.
    EXPECT_EQ(TextureBytes(wide), (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16, 19, 18,
                                                        17, 20, 23, 22, 21, 24}));

    // The same holder keeps its texture for frames of its size and takes a new one for another size.
    const auto first = wide.texture;
    test.Render().UpdateVideoTexture(rgba, 4, 3, 2, wide);
    // Comparing the pointers shows that the second frame was written into the same texture, not
    // into a new one of equal size.
    EXPECT_EQ(wide.texture, first);
    test.Render().UpdateVideoTexture(onePixel, 3, 1, 1, wide);
    EXPECT_EQ(TextureBytes(wide), (std::vector<uint8_t>{30, 20, 10, 255}));

    // Pixel sizes other than 3 and 4 copy nothing.
    QEL::CTexture untouched;
    test.Render().UpdateVideoTexture(rgba, 2, 1, 1, untouched);
    // The pixel size is refused before a texture is made, so the holder stays empty.
    EXPECT_EQ(untouched.texture, nullptr);
}

TEST(RenderVideo, AlphaFromTheRightHalfOfTheFrame)
{
    RenderTestApplication test(Backend::Recording);
    // Two rows of a 4-pixel-wide frame: colour on the left two pixels, alpha in the red bytes of the right two.
    const uint8_t frame[4 * 2 * 3] = {
        10, 20, 30, 40, 50, 60, /* alpha */ 200, 0, 0, 100, 0, 0,
        70, 80, 90, 11, 12, 13, /* alpha */ 0, 9, 9, 255, 9, 9,
    };
    QEL::CTexture holder;
    test.Render().UpdateVideoTextureWithAlpha(frame, 4, 2, holder);
    ASSERT_NE(holder.texture, nullptr);
    // Half of the frame's width is colour, so 4 pixels across give a texture of 2.
    EXPECT_EQ(holder.texture->Width(), 2u);
    // The first pixel takes its colour 10, 20, 30 from the left half and its alpha 200 from the
    // pixel two to the right. The 9s in the other bytes of the alpha half must not appear
    // anywhere.
    EXPECT_EQ(TextureBytes(holder),
              (std::vector<uint8_t>{30, 20, 10, 200, 60, 50, 40, 100, 90, 80, 70, 0, 13, 12, 11, 255}));
}
} // namespace

namespace
{
TEST(RenderRect, DrawRectIsAnAxisAlignedQuadAtTheWorldPositionWithTheFallbackTexture)
{
    RenderTestApplication test(Backend::Recording);
    // The rectangle is drawn with this texture, so it has to exist before the frame.
    test.Application().LoadFallbackTexture();
    QEL::CTransform parent;
    parent.position = QEL::Vector(100, 50, 0);
    parent.scale = QEL::Vector(2, 2, 1);
    // The parent's scale applies to the child's position as well as to its size: 100 + 2 x 5 = 110
    // and 50 - 2 x 5 = 40. The scales multiply to 2 and 1, so a size of 10 x 8 becomes 20 x 8.
    QEL::CTransform child;
    child.parent = &parent;
    child.position = QEL::Vector(5, -5, 0);
    child.scale = QEL::Vector(1, 0.5f, 1);
    child.rotation = 0.7f; // ignored
    QEL::CMesh rect;
    rect.CreateQuad();
    test.Render().BeginScene();
    rect.DrawRect(child, QEL::Vector(10, 8, 0));
    test.Render().Present();

    ASSERT_EQ(test.Recorder().Draws().size(), 1u);
    const RecordedDraw& draw = test.Recorder().Draws()[0];
    EXPECT_EQ(draw.texture, test.Application().GetTextureManager().GetFallbackTexture()->texture);
    // Without this check the comparison above would also hold if both textures were null.
    ASSERT_NE(draw.texture, nullptr);
    // World position (110, 40), world scale (2, 1): half sizes 10 and 4.
    const float expected[4][2] = {{100, 36}, {120, 36}, {100, 44}, {120, 44}};
    // The indices 0, 1, 2, 3, ... make the first four recorded vertices the four corners in order.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(draw.vertices[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(draw.vertices[i].y, expected[i][1]) << i;
        // The view mask's colour stays as the mesh was made.
        EXPECT_EQ(draw.vertices[i].diffuse, 0xFF000000u);
    }
}
} // namespace
