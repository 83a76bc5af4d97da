// The recording device notes what is drawn, in which batches and with which states, for tests of the renderer.
#include "GfxTestHelpers.h"

namespace gfxtest
{
namespace
{
// Only the size is set; the other fields keep the defaults of PresentParameters. The height of 32
// differs from the width, so a mix-up of the two would show.
PresentParameters SmallBackBuffer()
{
    PresentParameters parameters;
    parameters.backBufferWidth = 64;
    parameters.backBufferHeight = 32;
    return parameters;
}

TEST(RecordingDevice, RecordsEachDrawWithItsCountsTextureStatesAndVertices)
{
    RecordingDevice device(SmallBackBuffer());
    Set2DStates(device);
    QuadBatch batch(device);
    const TexturePtr texture = MakeTexture(device, 2, 2, {1, 2, 3, 4});
    device.Clear(ClearTarget | ClearStencil, 0xFF000000, 0.0f, 0);
    ASSERT_EQ(device.BeginScene(), Result::Ok);
    // Both quads go in before one Draw, so they must come out as a single recorded draw: 2 * 4 = 8
    // vertices, 2 * 6 = 12 indices and 4 triangles.
    batch.Add(0, 0, 10, 10, 0x80FF0000, 0, 0, 1, 1);
    batch.Add(20, 0, 30, 10, 0x80FF0000);
    ASSERT_EQ(batch.Draw(texture), Result::Ok);
    // The state changes between the draws to show that each record keeps the states of its own
    // moment: the first must still say BlendInvSrcAlpha after this.
    device.SetRenderState(RenderState::DestBlend, BlendOne);
    batch.Add(0, 0, 5, 5, 0xFFFFFFFF);
    ASSERT_EQ(batch.Draw(nullptr), Result::Ok);
    device.EndScene();
    device.Present();

    ASSERT_EQ(device.Draws().size(), 2u);
    const RecordedDraw& first = device.Draws()[0];
    EXPECT_EQ(first.type, PrimitiveType::TriangleList);
    EXPECT_EQ(first.vertexCount, 8u);
    EXPECT_EQ(first.indexCount, 12u);
    EXPECT_EQ(first.primitiveCount, 4u);
    EXPECT_EQ(first.texture, texture);
    EXPECT_EQ(first.states.render[size_t(RenderState::DestBlend)], uint32_t(BlendInvSrcAlpha));
    // The recorded vertices are looked up through the indices, one for each index, so there are 12
    // of them although the buffer held 8.
    ASSERT_EQ(first.vertices.size(), 12u);
    EXPECT_EQ(first.vertices[1].x, 10.0f); // index order: 0, 1, 2, 3, 2, 1
    // Place 3 holds vertex 3, the corner opposite vertex 0, where both texture coordinates reach
    // 1.
    EXPECT_EQ(first.vertices[3].u, 1.0f);
    EXPECT_EQ(first.vertices[3].v, 1.0f);
    // Place 6 is the first index of the second quad, whose left edge is at 20.
    EXPECT_EQ(first.vertices[6].x, 20.0f);
    EXPECT_EQ(first.vertices[0].diffuse, 0x80FF0000u);

    const RecordedDraw& second = device.Draws()[1];
    EXPECT_EQ(second.texture, nullptr);
    EXPECT_EQ(second.states.render[size_t(RenderState::DestBlend)], uint32_t(BlendOne));

    ASSERT_EQ(device.Clears().size(), 1u);
    EXPECT_EQ(device.Clears()[0].flags, uint32_t(ClearTarget | ClearStencil));
    EXPECT_EQ(device.PresentCount(), 1);
    const std::vector<RecordedEvent> expected = {RecordedEvent::Clear, RecordedEvent::BeginScene, RecordedEvent::Draw,
                                                 RecordedEvent::Draw, RecordedEvent::EndScene, RecordedEvent::Present};
    // The order matters as well as the count: the clear came before the scene began, and the
    // present after it ended.
    EXPECT_EQ(device.Events(), expected);
    // Present starts a new frame count, while Draws() still holds both draws of the frame that
    // ended.
    EXPECT_EQ(device.DrawsInFrame(), 0u);
}

TEST(RecordingDevice, RefusesDrawsOutsideASceneOrFromLockedBuffers)
{
    RecordingDevice device(SmallBackBuffer());
    QuadBatch batch(device);
    batch.Add(0, 0, 1, 1, 0xFFFFFFFF);
    // No scene has begun yet, so the draw is refused.
    EXPECT_EQ(batch.Draw(), Result::InvalidCall);
    ASSERT_EQ(device.BeginScene(), Result::Ok);
    // Scenes do not nest. The refused call leaves the first scene open, as the draw that succeeds
    // further down shows.
    EXPECT_EQ(device.BeginScene(), Result::InvalidCall);
    void* data = nullptr;
    ASSERT_EQ(batch.Indices()->Lock(0, 0, &data, LockDiscard), Result::Ok);
    // This goes straight to the device rather than through the batch, which would need its buffers
    // for itself. It uses the buffers the batch left set on the device: 4 vertices, 6 indices, 2
    // triangles.
    EXPECT_EQ(device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), Result::InvalidCall);
    EXPECT_EQ(batch.Indices()->Lock(0, 0, &data, 0), Result::InvalidCall); // already locked
    batch.Indices()->Unlock();
    // The same call passes once the index buffer is unlocked, so the lock alone was the cause of
    // the refusal.
    EXPECT_EQ(device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), Result::Ok);
    // Refused draws leave no record; only the last of the three attempts counts.
    EXPECT_EQ(device.Draws().size(), 1u);
}

TEST(RecordingDevice, ResetRestoresDefaultStatesAndTakesTheNewSize)
{
    RecordingDevice device(SmallBackBuffer());
    Set2DStates(device);
    // Stencil is switched on so that the zero read after the reset can only come from the reset.
    device.SetRenderState(RenderState::StencilEnable, 1);
    PresentParameters parameters = SmallBackBuffer();
    parameters.backBufferWidth = 100;
    ASSERT_EQ(device.Reset(parameters), Result::Ok);
    EXPECT_EQ(device.ResetCount(), 1);
    EXPECT_EQ(device.GetRenderState(RenderState::StencilEnable), 0u);
    EXPECT_EQ(device.GetRenderState(RenderState::AlphaBlendEnable), 0u);
    // Defaults are not all zero: depth testing comes back on, and texture addressing comes back to
    // wrap.
    EXPECT_EQ(device.GetRenderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(device.GetSamplerState(0, SamplerState::AddressU), uint32_t(AddressWrap));
    EXPECT_EQ(device.GetViewport().width, 100u);
    EXPECT_EQ(device.GetPresentParameters().backBufferWidth, 100u);
    // The viewport must fit the back buffer, and 101 is one pixel more than the new width of 100.
    EXPECT_EQ(device.SetViewport({0, 0, 101, 10, 0, 1}), Result::InvalidCall);
}

TEST(RecordingDevice, DrawsRecordTheShaderProgramInForce)
{
    RecordingDevice device(SmallBackBuffer());
    QuadBatch batch(device);
    ShaderProgramPtr program;
    ASSERT_EQ(device.CreateShaderProgram("uniform mat4 worldViewProj; void main() {}",
                                         "uniform sampler2D testTexture; void main() {}", &program),
              Result::Ok);
    // The name must be one the fragment source declares; its only sampler gets stage 0.
    EXPECT_EQ(program->SamplerStage("testTexture"), 0);
    EXPECT_TRUE(program->SetMatrix("worldViewProj", Matrix{}));
    ASSERT_EQ(device.BeginScene(), Result::Ok);
    // The program stays in force for the draws that follow until another one, or null, is set.
    device.SetShaderProgram(program);
    batch.Add(0, 0, 1, 1, 0xFFFFFFFF);
    ASSERT_EQ(batch.Draw(), Result::Ok);
    device.SetShaderProgram(nullptr);
    batch.Add(0, 0, 1, 1, 0xFFFFFFFF);
    ASSERT_EQ(batch.Draw(), Result::Ok);
    ASSERT_EQ(device.Draws().size(), 2u);
    // The first draw still names its program although none is in force by now, so the record holds
    // the program of its own time.
    EXPECT_EQ(device.Draws()[0].states.program, program);
    EXPECT_EQ(device.Draws()[1].states.program, nullptr);
}

TEST(RecordingGraphicsSystem, RefusesTheFirstAttemptsItIsToldToThenMakesADevice)
{
    RecordingGraphicsSystem system;
    // The count covers the next two CreateDevice calls, whichever kind of vertex processing they
    // ask for, so a caller that falls back from one kind to the next can be tested.
    system.RefuseCreateAttempts(2);
    std::unique_ptr<IDevice> device;
    EXPECT_EQ(system.CreateDevice(0, DeviceType::Hal, CreateHardwareVertexProcessing, SmallBackBuffer(), &device),
              Result::NotAvailable);
    EXPECT_EQ(system.CreateDevice(0, DeviceType::Hal, CreateSoftwareVertexProcessing, SmallBackBuffer(), &device),
              Result::NotAvailable);
    // A refused attempt leaves the caller's pointer empty.
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(system.CreateDevice(0, DeviceType::Hal, CreateMixedVertexProcessing, SmallBackBuffer(), &device),
              Result::Ok);
    ASSERT_NE(device, nullptr);
    // The system keeps only a plain pointer for looking at the device; the caller's unique_ptr
    // owns it.
    EXPECT_EQ(system.LastDevice(), device.get());
    // Refused attempts count too: two refusals and one success.
    EXPECT_EQ(system.CreateAttempts(), 3);
    DisplayMode mode;
    ASSERT_EQ(system.GetAdapterDisplayMode(0, &mode), Result::Ok);
    // The display mode belongs to the adapter, so it does not follow the 64 pixel back buffer.
    EXPECT_EQ(mode.width, 1366u);
}
} // namespace
} // namespace gfxtest
