// Emitters drawn on real GL frames (headless), read back pixel by pixel.
#include "ui/effects/EffectsFixture.h"

#include "support/PixelColour.h"

#include <cstdlib>

namespace
{
using QEL::Color;
using QEL::veltrum::particles::CEmmiterWidget;
using Backend = qeltest::RenderTestApplication::Backend;

using qeltest::Channels;
using qeltest::Near;
using qeltest::Rgb;

// Draws an emitter over a known background on a 64 x 64 GL window and compares the centre pixel
// with blend sums worked out by hand. Each test makes its particle first, then changes the blend
// mode or clears the pool, then draws.
class EmitterPixelsTest : public qeltest::EffectsTest
{
  protected:
    EmitterPixelsTest() : EffectsTest(Backend::GL, qeltest::SquareWindow(64)) {}

    // One frame: an opaque background of (100, 50, 200), then the emitter.
    uint32_t CentreAfterDrawing(CEmmiterWidget& emitter)
    {
        // The quad reaches 32 units from the origin on each side, as far as the window does, so
        // the particle at the origin lands on the pixel read below.
        QEL::CMesh background = qeltest::MakeQuad(-32, -32, 32, 32, 0xFF6432C8u);
        Renderer().DrawFrame([&](QEL::CRender& render) {
            render.DrawMesh(nullptr, &background);
            emitter.Draw(Application().GetRenderState());
        });
        uint32_t width = 0;
        const std::vector<uint32_t> pixels = Renderer().ReadPixels(&width);
        EXPECT_EQ(width, 64u);
        // Row 32, column 32. A read-back of the wrong size gives 0, which fails the colour check
        // instead of reading past the end.
        return pixels.size() == 64u * 64u ? pixels[32 * 64 + 32] : 0u;
    }

    // A particle of side 16 at the centre in the colour (100, 100, 40) at half opacity.
    CEmmiterWidget* MakeHalfOpaqueParticle()
    {
        CEmmiterWidget* emitter = MakeEmitter(1);
        const Color colour(0x80646428u);
        // Equal start, middle and end keys keep the pixel independent of the particle's age.
        emitter->SetColors(colour, colour, colour);
        emitter->SetSizeRanges({16.0f, 16.0f}, {16.0f, 16.0f}, {16.0f, 16.0f});
        emitter->Shoot(1);
        return emitter;
    }
};

TEST_F(EmitterPixelsTest, AnAdditiveEmitterAddsItsParticlesToWhatIsBehind)
{
    CEmmiterWidget* emitter = MakeHalfOpaqueParticle();
    emitter->SetBlendMode(0);
    // (100, 50, 200) + (100, 100, 40) x 128 / 255.
    EXPECT_TRUE(Near(CentreAfterDrawing(*emitter), {150, 100, 220}, 2));
}

TEST_F(EmitterPixelsTest, ANormalEmitterBlendsItsParticlesOverWhatIsBehind)
{
    // No blend mode is set here, so this checks the emitter's default.
    CEmmiterWidget* emitter = MakeHalfOpaqueParticle();
    // (100, 100, 40) x a + (100, 50, 200) x (1 - a), a = 128 / 255.
    EXPECT_TRUE(Near(CentreAfterDrawing(*emitter), {100, 75, 120}, 2));
}

TEST_F(EmitterPixelsTest, DeadParticlesAreNotDrawnAndTheBlendModeIsNormalAgainAfterwards)
{
    CEmmiterWidget* emitter = MakeHalfOpaqueParticle();
    emitter->SetBlendMode(0);
    emitter->ClearParticles();
    EXPECT_TRUE(Near(CentreAfterDrawing(*emitter), {100, 50, 200}, 1));
    emitter->Shoot(1);
    // Drawn for its effect on the renderer's state; the emitter itself is still set to mode 0 when
    // the renderer must be back at 3.
    CentreAfterDrawing(*emitter);
    EXPECT_EQ(Renderer().Render().GetBlendMode(), 3);
}
} // namespace
