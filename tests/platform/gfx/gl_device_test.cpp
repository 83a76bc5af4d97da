// Pixels read back from real frames of the OpenGL device, headless.
#include "GfxTestHelpers.h"

#include "support/TestShaders.h"

#include <SDL.h>

#include <cmath>
#include <functional>
#include <thread>

namespace gfxtest
{
namespace
{
using Pixels = std::vector<uint32_t>;

// An ARGB colour keeps blue at shift 0, green at 8, red at 16 and alpha at 24: Channel(0xFF336699,
// 8) is 0x66.
uint32_t Channel(uint32_t color, int shift) { return (color >> shift) & 0xFF; }

// Every channel of `actual` within one step of `expected` (blending rounds differently between drivers).
::testing::AssertionResult NearColor(uint32_t actual, uint32_t expected)
{
    // Channels are compared apart because one step of red is 65536 in the packed number. The casts
    // to int come before the subtraction, which would wrap on unsigned values: 0x7F against 0x80
    // gives -1 and passes.
    for (int shift : {0, 8, 16, 24})
        if (std::abs(int(Channel(actual, shift)) - int(Channel(expected, shift))) > 1)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    return ::testing::AssertionSuccess();
}

TEST_F(GLDeviceFixture, QuadWithHalfPixelEdgesCoversExactlyThePixelsBetweenThem)
{
    BeginFrame(0xFF000000);
    m_Batch->Add(1.5f, 2.5f, 5.5f, 4.5f, 0xFFFF0000); // pixels x 2..5, y 3..4
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    const Pixels pixels = EndFrame();
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            const bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 4;
            EXPECT_EQ(At(pixels, x, y), inside ? 0xFFFF0000u : 0xFF000000u) << x << ", " << y;
        }
}

// The renderer's own mapping: view scales y by -1, the projection is a centred orthographic one, and quads are
// shifted by +0.5; a texture drawn 1:1 then lands texel for texel, even with linear filtering.
TEST_F(GLDeviceFixture, DesignUnitsWithTheHalfUnitShiftLandTexelForTexelOnPixels)
{
    Matrix identity, view, projection;
    MatrixIdentity(&identity);
    MatrixScaling(&view, 1.0f, -1.0f, 1.0f);
    MatrixOrthoLH(&projection, float(kWidth), float(kHeight), 0.0f, 1.0f);
    m_Device->SetTransform(TransformState::World, identity);
    m_Device->SetTransform(TransformState::View, view);
    m_Device->SetTransform(TransformState::Projection, projection);
    // Red rises by 16 from one texel to the next, so a picture shifted by a texel or blended
    // between two does not match: texel 5 is (80, 175, 60), texel 6 is (96, 159, 120).
    std::vector<uint32_t> texels(16);
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = ColorArgb(255, i * 16, 255 - i * 16, (i % 4) * 60);
    const TexturePtr texture = MakeTexture(*m_Device, 4, 4, texels);

    BeginFrame(0xFF000000);
    m_Batch->Add(-2.0f + 0.5f, -2.0f + 0.5f, 2.0f + 0.5f, 2.0f + 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    const Pixels pixels = EndFrame();
    // Design (-2, -2) is pixel (w/2 - 2, h/2 - 2); the +0.5 moves the quad's edge onto the pixel's far edge.
    const uint32_t left = kWidth / 2 - 1;
    // The shifted edge at -1.5 lies at h/2 - 1.5 in pixels, so the first centre inside is h/2 - 1
    // and the four rows end at h/2 + 2.
    const uint32_t top = kHeight / 2 - 1;
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(At(pixels, left + x, top + y), texels[y * 4 + x]) << x << ", " << y;
    EXPECT_EQ(At(pixels, left - 1, top), 0xFF000000u);
    EXPECT_EQ(At(pixels, left + 4, top + 3), 0xFF000000u);
    EXPECT_EQ(At(pixels, left, top + 4), 0xFF000000u);
}

// Linear filtering where texels fall between pixel centres; where they land one for one (the device then reads
// the nearest texel), mirrored or not, each pixel has its texel's colour exactly.
TEST_F(GLDeviceFixture, LinearFilteringBlendsTexelsOnlyWhereTheyMissThePixelCentres)
{
    // Along the stretched quad pixel x reads the texture at (x + 0.5) / 2 texels, while the texel
    // centres lie at 0.5 and 1.5. Pixel 1 reads at 0.75, a quarter of the way to blue: red 191
    // (0xBF), blue 64 (0x40). Pixels 0 and 3 read beyond the two centres and keep the pure edge
    // colours.
    const TexturePtr texture = MakeTexture(*m_Device, 2, 1, {0xFFFF0000, 0xFF0000FF});
    BeginFrame(0xFF000000);
    m_Batch->Add(-0.5f, -0.5f, 3.5f, 0.5f, 0xFFFFFFFF); // stretched twice across
    m_Batch->Add(-0.5f, 0.5f, 1.5f, 1.5f, 0xFFFFFFFF);  // one for one
    // The left edge lies right of the right one, so the texture runs backwards and the winding
    // turns round too; this quad needs culling off.
    m_Batch->Add(1.5f, 1.5f, -0.5f, 2.5f, 0xFFFFFFFF);  // one for one, mirrored
    // Pixel 1 lies at 1.0 in this quad, halfway between the texel centres at 0.5 and 1.5, so it
    // gets half of each colour.
    m_Batch->Add(0.0f, 2.5f, 2.0f, 3.5f, 0xFFFFFFFF);   // half a texel to the right
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    const Pixels pixels = EndFrame();
    EXPECT_EQ(At(pixels, 0, 0), 0xFFFF0000u);
    EXPECT_TRUE(NearColor(At(pixels, 1, 0), 0xFFBF0040));
    EXPECT_TRUE(NearColor(At(pixels, 2, 0), 0xFF4000BF));
    EXPECT_EQ(At(pixels, 3, 0), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 0, 1), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 1, 1), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 0, 2), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 1, 2), 0xFFFF0000u);
    EXPECT_TRUE(NearColor(At(pixels, 1, 3), 0xFF800080)) << "between the two texels";
}

TEST_F(GLDeviceFixture, TextureMemoryIsBlueGreenRedAlphaAndRowZeroIsTheTop)
{
    const std::vector<uint32_t> texels = {0xFFFF0000, 0xFF00FF00, // top: red, green
                                          0xFF0000FF, 0xFFFFFF00}; // bottom: blue, yellow
    TexturePtr texture = MakeTexture(*m_Device, 2, 2, texels);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, LockReadOnly), Result::Ok);
    // On a little-endian machine the packed 0xFFFF0000 is stored lowest byte first, as 00 00 FF
    // FF, the order that code filling textures byte by byte has to keep.
    const auto* bytes = static_cast<const uint8_t*>(locked.bits);
    EXPECT_EQ(bytes[0], 0x00); // blue
    EXPECT_EQ(bytes[1], 0x00); // green
    EXPECT_EQ(bytes[2], 0xFF); // red
    EXPECT_EQ(bytes[3], 0xFF); // alpha
    texture->UnlockRect(0);

    m_Device->SetSamplerState(0, SamplerState::MinFilter, FilterPoint);
    m_Device->SetSamplerState(0, SamplerState::MagFilter, FilterPoint);
    BeginFrame(0xFF000000);
    m_Batch->Add(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF); // 2 x 2 texels over 4 x 4 pixels
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    const Pixels pixels = EndFrame();
    EXPECT_EQ(At(pixels, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 3, 0), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 0, 3), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 3, 3), 0xFFFFFF00u);
}

// Without a texture the vertex colour comes out unchanged, as if multiplied by white. With grey,
// 0xFF x 0x80 / 0xFF leaves 0x80 in red and blue. The exact match at (1, 1) also shows that the
// second Draw did not repeat the first quad, which grey would have darkened.
TEST_F(GLDeviceFixture, VertexColourModulatesTheTextureAndNoTextureIsOpaqueWhite)
{
    const TexturePtr grey = MakeTexture(*m_Device, 1, 1, {0xFF808080});
    BeginFrame(0xFF000000);
    m_Batch->Add(-0.5f, -0.5f, 3.5f, 3.5f, 0xFF336699);
    ASSERT_EQ(m_Batch->Draw(nullptr), Result::Ok);
    m_Batch->Add(3.5f, -0.5f, 7.5f, 3.5f, 0xFFFF00FF);
    ASSERT_EQ(m_Batch->Draw(grey), Result::Ok);
    const Pixels pixels = EndFrame();
    EXPECT_EQ(At(pixels, 1, 1), 0xFF336699u);
    EXPECT_TRUE(NearColor(At(pixels, 5, 1), 0xFF800080));
}

// One row of the blend table: the two factors handed to the render states and the colour they
// should give.
struct BlendCase
{
    const char* name;
    uint32_t source;
    uint32_t destination;
    uint32_t expected; // of 0x80FF8040 over 0xFF4080C0
};

// Expected values: source colour (255, 128, 64) with alpha 128/255 over the background (64, 128, 192).
const BlendCase kBlendCases[] = {
    {"normal", BlendSrcAlpha, BlendInvSrcAlpha, ColorArgb(255, 160, 128, 128)},
    {"additive", BlendSrcAlpha, BlendOne, ColorArgb(255, 192, 192, 224)},
    {"inverse destination colour plus one", BlendInvDestColor, BlendOne, ColorArgb(255, 255, 192, 208)},
    {"destination colour plus one", BlendDestColor, BlendOne, ColorArgb(255, 128, 192, 240)},
    {"opaque replace", BlendOne, BlendZero, ColorArgb(255, 255, 128, 64)},
};

// Normal blending gives red 255 x 128/255 + 64 x 127/255 = 160. With the inverse destination
// colour, green is 128 x 127/255 + 128 = 192. Render states stay set from one turn of the loop to
// the next, so both factors are set anew.
TEST_F(GLDeviceFixture, BlendFactorsCombineSourceWithTheBackground)
{
    for (const BlendCase& blend : kBlendCases)
    {
        SCOPED_TRACE(blend.name);
        m_Device->SetRenderState(RenderState::SrcBlend, blend.source);
        m_Device->SetRenderState(RenderState::DestBlend, blend.destination);
        BeginFrame(0xFF4080C0);
        m_Batch->Add(-0.5f, -0.5f, 3.5f, 3.5f, 0x80FF8040);
        ASSERT_EQ(m_Batch->Draw(), Result::Ok);
        const Pixels pixels = EndFrame();
        EXPECT_TRUE(NearColor(At(pixels, 1, 1), blend.expected));
        EXPECT_EQ(At(pixels, 6, 6), 0xFF4080C0u);
    }
}

TEST_F(GLDeviceFixture, BlendingOffWritesTheSourceAsItIs)
{
    m_Device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    BeginFrame(0xFF4080C0);
    // With blending still on, alpha 0x10 would leave mostly background: red would be 16 + 60 = 76
    // instead of 255.
    m_Batch->Add(-0.5f, -0.5f, 3.5f, 3.5f, 0x10FF8040);
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    EXPECT_EQ(At(EndFrame(), 1, 1), 0xFFFF8040u); // the back buffer has no alpha
}

// The visible-area mask of a frame: a "never" pass writes 2 where the mask covers without touching colour; then a
// "less" test with reference 1 lets later draws through only there.
TEST_F(GLDeviceFixture, StencilMaskLimitsLaterDrawsToTheMaskedArea)
{
    BeginFrame(0xFF000000);
    m_Device->SetRenderState(RenderState::StencilEnable, 1);
    m_Device->Clear(ClearStencil, 0, 0.0f, 0);
    m_Device->SetRenderState(RenderState::StencilRef, 2);
    // No pixel passes a "never" test, so the colour stays untouched and the fail operation is the
    // one that runs: replace writes the reference, 2. With replace as the pass operation instead,
    // the mask would stay empty.
    m_Device->SetRenderState(RenderState::StencilFunc, CmpNever);
    m_Device->SetRenderState(RenderState::StencilPass, StencilOpKeep);
    m_Device->SetRenderState(RenderState::StencilFail, StencilOpReplace);
    m_Batch->Add(3.5f, 3.5f, 9.5f, 7.5f, 0xFFFFFFFF); // mask: pixels 4..9 x 4..7
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    m_Device->SetRenderState(RenderState::StencilRef, 1);
    // The reference stands on the left of the comparison: 1 < 2 holds in the mask and 1 < 0 fails
    // outside it. The fail operation is still replace, so pixels outside take the value 1, and 1 <
    // 1 goes on failing there.
    m_Device->SetRenderState(RenderState::StencilFunc, CmpLess);
    m_Batch->Add(-0.5f, -0.5f, float(kWidth) - 0.5f, float(kHeight) - 0.5f, 0xFF00FF00);
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    m_Device->SetRenderState(RenderState::StencilEnable, 0);
    m_Batch->Add(19.5f, 19.5f, 21.5f, 21.5f, 0xFF0000FF); // with the test off, drawn anywhere
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    const Pixels pixels = EndFrame();
    for (uint32_t y = 0; y < 12; ++y)
        for (uint32_t x = 0; x < 12; ++x)
        {
            const bool inside = x >= 4 && x <= 9 && y >= 4 && y <= 7;
            EXPECT_EQ(At(pixels, x, y), inside ? 0xFF00FF00u : 0xFF000000u) << x << ", " << y;
        }
    EXPECT_EQ(At(pixels, 20, 20), 0xFF0000FFu);
}

// Clears of the whole depth or stencil buffer may be carried out late, but a later test sees the last value
// cleared, and a clear of a part lands on top of the earlier clear of the whole.
TEST_F(GLDeviceFixture, DepthAndStencilTestsSeeTheirLastClearsInOrder)
{
    // The quad at depth 0 tells the two clears apart: 0 < 0.5 passes and shows green, 0 < 0 fails
    // and leaves black. If the frame's own earlier clear to 0 won, the first turn would lose its
    // green quad.
    for (const float depth : {0.5f, 0.0f})
    {
        BeginFrame(0xFF000000); // clears depth to 0 first
        ASSERT_EQ(m_Device->Clear(ClearZBuffer, 0, depth, 0), Result::Ok);
        m_Batch->Add(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFF0000); // no depth test: the clears may wait past it
        ASSERT_EQ(m_Batch->Draw(), Result::Ok);
        m_Device->SetRenderState(RenderState::ZEnable, 1);
        m_Device->SetRenderState(RenderState::ZWriteEnable, 0);
        m_Device->SetRenderState(RenderState::ZFunc, CmpLess);
        m_Batch->Add(3.5f, 3.5f, 7.5f, 7.5f, 0xFF00FF00); // at depth 0: passes only below a depth of 0.5
        ASSERT_EQ(m_Batch->Draw(), Result::Ok);
        m_Device->SetRenderState(RenderState::ZEnable, 0);
        const Pixels pixels = EndFrame();
        EXPECT_EQ(At(pixels, 1, 1), 0xFFFF0000u);
        EXPECT_EQ(At(pixels, 5, 5), depth > 0.0f ? 0xFF00FF00u : 0xFF000000u) << depth;
        ASSERT_EQ(m_Device->Present(), Result::Ok);
    }

    BeginFrame(0xFF000000);
    // The whole buffer goes to 1, then a scissored clear puts 0 into four pixels. In the wrong
    // order the clear of the whole would fill that hole again, and the quad would show without a
    // gap.
    ASSERT_EQ(m_Device->Clear(ClearStencil, 0, 0.0f, 1), Result::Ok);
    ASSERT_EQ(m_Device->SetScissorRect(Rect{2, 2, 4, 4}), Result::Ok);
    m_Device->SetRenderState(RenderState::ScissorTestEnable, 1);
    ASSERT_EQ(m_Device->Clear(ClearStencil, 0, 0.0f, 0), Result::Ok); // pixels 2..3 x 2..3 back to 0
    // The scissor has to be off before the quad, or it would cut the quad down to the very pixels
    // whose stencil is 0 and nothing would show.
    m_Device->SetRenderState(RenderState::ScissorTestEnable, 0);
    m_Device->SetRenderState(RenderState::StencilEnable, 1);
    m_Device->SetRenderState(RenderState::StencilRef, 1);
    m_Device->SetRenderState(RenderState::StencilFunc, CmpEqual);
    m_Batch->Add(-0.5f, -0.5f, 7.5f, 7.5f, 0xFF0000FF);
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    m_Device->SetRenderState(RenderState::StencilEnable, 0);
    const Pixels pixels = EndFrame();
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
        {
            const bool cleared = x >= 2 && x <= 3 && y >= 2 && y <= 3;
            EXPECT_EQ(At(pixels, x, y), cleared ? 0xFF000000u : 0xFF0000FFu) << x << ", " << y;
        }
}

TEST_F(GLDeviceFixture, TheScissorRectangleLimitsDrawsAndClearsWhileTheTestIsOn)
{
    BeginFrame(0xFF000000);
    ASSERT_EQ(m_Device->SetScissorRect(Rect{2, 3, 6, 5}), Result::Ok); // pixels x 2..5, y 3..4
    m_Device->SetRenderState(RenderState::ScissorTestEnable, 1);
    m_Batch->Add(-0.5f, -0.5f, float(kWidth) - 0.5f, float(kHeight) - 0.5f, 0xFF00FF00);
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    // The rectangle moves between a draw and a clear of one frame, and each must keep the one in
    // force when it was issued. A clear that ignored the scissor would wipe the green quad. Right
    // and bottom are exclusive: {10, 10, 12, 11} is two pixels of row 10.
    ASSERT_EQ(m_Device->SetScissorRect(Rect{10, 10, 12, 11}), Result::Ok);
    ASSERT_EQ(m_Device->Clear(ClearTarget, 0xFFFF0000, 0.0f, 0), Result::Ok);
    m_Device->SetRenderState(RenderState::ScissorTestEnable, 0);
    m_Batch->Add(19.5f, 19.5f, 21.5f, 21.5f, 0xFF0000FF); // with the test off, drawn anywhere
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    const Pixels pixels = EndFrame();
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
        {
            const bool drawn = x >= 2 && x <= 5 && y >= 3 && y <= 4;
            const bool cleared = x >= 10 && x <= 11 && y == 10;
            EXPECT_EQ(At(pixels, x, y), drawn ? 0xFF00FF00u : cleared ? 0xFFFF0000u : 0xFF000000u) << x << ", " << y;
        }
    EXPECT_EQ(At(pixels, 20, 20), 0xFF0000FFu);
    EXPECT_EQ(m_Device->SetScissorRect(Rect{0, 0, int32_t(kWidth) + 1, 1}), Result::InvalidCall);
}

// The renderer's states (blending by source alpha, alpha test "greater than 0") draw with the plain texture x
// colour program; a stencil test that changes nothing forces the staged program with its discard. Both must give
// the same pixels, down to alphas that round to 0 or 1 in the target.
TEST_F(GLDeviceFixture, ThePlainProgramDrawsWhatTheStagedProgramWithItsAlphaTestDraws)
{
    struct Blend
    {
        uint32_t source;
        uint32_t destination;
    };
    // The alphas lie at and next to the limit of the test. Alpha 1 under a vertex alpha of 128
    // gives 1 x 128/255, about half a step of an 8-bit target: greater than 0 for the alpha test,
    // yet close to the point where storing it rounds down or up.
    const std::vector<uint32_t> texels = {0x00FFFFFF, 0x01FFFFFF, 0x02FF8040, 0x80FF8040, 0xFF20A0FF, 0x0180FF00};
    // The last two pairs do not weigh the source by its alpha, so the texel 0x00FFFFFF would
    // brighten the background if the alpha test did not drop it; with the inverse destination
    // colour it would turn it white.
    for (const Blend blend : {Blend{BlendSrcAlpha, BlendInvSrcAlpha}, Blend{BlendSrcAlpha, BlendOne},
                              Blend{BlendInvDestColor, BlendOne}, Blend{BlendDestColor, BlendOne}})
    {
        Pixels frames[2];
        for (int staged = 0; staged < 2; ++staged)
        {
            const TexturePtr texture = MakeTexture(*m_Device, 6, 1, texels);
            m_Device->SetSamplerState(0, SamplerState::MinFilter, FilterPoint);
            m_Device->SetSamplerState(0, SamplerState::MagFilter, FilterPoint);
            m_Device->SetRenderState(RenderState::SrcBlend, blend.source);
            m_Device->SetRenderState(RenderState::DestBlend, blend.destination);
            m_Device->SetRenderState(RenderState::AlphaTestEnable, 1);
            m_Device->SetRenderState(RenderState::AlphaFunc, CmpGreater);
            m_Device->SetRenderState(RenderState::AlphaRef, 0);
            m_Device->SetRenderState(RenderState::StencilEnable, uint32_t(staged));
            BeginFrame(0xFF406080);
            // Vertex alphas of 255 and 128 over the six texels, in two rows.
            m_Batch->Add(-0.5f, -0.5f, 5.5f, 0.5f, 0xFFFFFFFF);
            m_Batch->Add(-0.5f, 0.5f, 5.5f, 1.5f, 0x80FFFFFF);
            ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
            frames[staged] = EndFrame();
        }
        for (uint32_t y = 0; y < 2; ++y)
            for (uint32_t x = 0; x < 6; ++x)
                EXPECT_EQ(At(frames[0], x, y), At(frames[1], x, y))
                    << "blend " << blend.source << "/" << blend.destination << " at " << x << ", " << y;
    }
}

TEST_F(GLDeviceFixture, AWindowResizedBehindTheDeviceStillGetsWholeFrames)
{
    // The window grows by 8 x 6 pixels without the device being told. Two backgrounds make the
    // second frame differ from the first, so it cannot pass as a repeat, and the back buffer's
    // last pixel shows that the clear reached the far corner.
    SDL_SetWindowSize(m_Window->Window(), int(kWidth) + 8, int(kHeight) + 6);
    for (uint32_t background : {0xFF102030u, 0xFF405060u})
    {
        BeginFrame(background);
        m_Batch->Add(1.5f, 2.5f, 5.5f, 4.5f, 0xFFFF0000);
        ASSERT_EQ(m_Batch->Draw(), Result::Ok);
        const Pixels pixels = EndFrame();
        EXPECT_EQ(At(pixels, 3, 3), 0xFFFF0000u);
        EXPECT_EQ(At(pixels, kWidth - 1, kHeight - 1), background);
    }
}

// A frame that repeats the one on screen is not drawn again; a frame that differs in any one thing is drawn whole,
// and the picture read back is always the frame asked for, also after many still frames.
TEST_F(GLDeviceFixture, AFrameThatDiffersInOneThingFromTheShownOneIsDrawnWhole)
{
    struct Change
    {
        const char* what;
        std::function<void(IDevice&, TexturePtr&, uint32_t&, uint32_t&)> apply;
        uint32_t expected; // pixel (3, 3) after the change
    };
    const std::vector<Change> changes = {
        {"nothing", [](IDevice&, TexturePtr&, uint32_t&, uint32_t&) {}, 0xFFFF0000u},
        {"texture pixels",
         [](IDevice&, TexturePtr& texture, uint32_t&, uint32_t&) {
             // The texture object stays the same and just its pixel changes, so a comparison of
             // handles would take the next frame for a repeat.
             LockedRect locked;
             texture->LockRect(0, &locked, 0);
             *static_cast<uint32_t*>(locked.bits) = 0xFF00FF00u;
             texture->UnlockRect(0);
         },
         0xFF00FF00u},
        {"vertex colour", [](IDevice&, TexturePtr&, uint32_t& colour, uint32_t&) { colour = 0xFF808080u; },
         0xFF800000u},
        {"blend state",
         [](IDevice& device, TexturePtr&, uint32_t& colour, uint32_t&) {
             // The half alpha makes the switch visible: blended over black the red would be 0x80,
             // and with blending off it is 0xFF.
             colour = 0x80FFFFFFu;
             device.SetRenderState(RenderState::AlphaBlendEnable, 0);
         },
         0xFFFF0000u},
        {"clear colour", [](IDevice&, TexturePtr&, uint32_t&, uint32_t& background) { background = 0xFF203040u; },
         0xFFFF0000u},
    };
    for (const Change& change : changes)
    {
        TexturePtr texture = MakeTexture(*m_Device, 1, 1, {0xFFFF0000u});
        uint32_t colour = 0xFFFFFFFFu;
        uint32_t background = 0xFF000000u;
        // The blend state case turns blending off and states outlast a turn of the loop, so each
        // case starts by turning it on.
        m_Device->SetRenderState(RenderState::AlphaBlendEnable, 1);
        // Captures by reference, so a change to the texture, the colour or the background takes
        // effect at the next call. The picture is read after Present and so covers a repeat left
        // undrawn. The second quad stays the same and shows that the rest of the picture is there.
        const auto frame = [&] {
            BeginFrame(background);
            m_Batch->Add(1.5f, 2.5f, 5.5f, 4.5f, colour);
            EXPECT_EQ(m_Batch->Draw(texture), Result::Ok);
            m_Batch->Add(19.5f, 19.5f, 21.5f, 21.5f, 0xFFFFFFFFu);
            EXPECT_EQ(m_Batch->Draw(), Result::Ok);
            EXPECT_EQ(m_Device->EndScene(), Result::Ok);
            EXPECT_EQ(m_Device->Present(), Result::Ok);
            Pixels pixels;
            uint32_t width = 0;
            uint32_t height = 0;
            EXPECT_TRUE(m_Device->ReadBackBuffer(&pixels, &width, &height));
            return pixels;
        };
        for (int still = 0; still < 40; ++still)
            EXPECT_EQ(At(frame(), 3, 3), 0xFFFF0000u) << change.what << ", still frame " << still;
        change.apply(*m_Device, texture, colour, background);
        const Pixels pixels = frame();
        EXPECT_TRUE(NearColor(At(pixels, 3, 3), change.expected)) << change.what;
        EXPECT_EQ(At(pixels, 10, 10), background) << change.what;
        EXPECT_EQ(At(pixels, 20, 20), 0xFFFFFFFFu) << change.what;
    }
}

// What the device leaves undrawn is every repeat of the frame in the window, however long it repeats, until the
// window loses its picture (the next frame is shown again) or the frame differs.
TEST_F(GLDeviceFixture, RepeatedFramesAreLeftUndrawnUntilTheWindowLosesItsPictureOrTheFrameDiffers)
{
    // Presents a frame in which nothing but the quad's colour varies and returns the count of
    // repeats so far: unchanged when the frame was shown, one higher when it was left undrawn.
    const auto present = [&](uint32_t colour) {
        BeginFrame(0xFF000000);
        m_Batch->Add(1.5f, 2.5f, 5.5f, 4.5f, colour);
        EXPECT_EQ(m_Batch->Draw(), Result::Ok);
        EXPECT_EQ(m_Device->EndScene(), Result::Ok);
        EXPECT_EQ(m_Device->Present(), Result::Ok);
        return m_Device->GetRepeatedFrameCount();
    };
    // The first frame leaves the stream bound, which the second one's clear then sees: it differs from the first.
    present(0xFFFF0000u);
    const uint64_t first = present(0xFFFF0000u);
    for (int still = 1; still <= 100; ++still)
        ASSERT_EQ(present(0xFFFF0000u), first + uint64_t(still));
    // The same frame must now be shown once more because the window has no picture, so the count
    // stays at first + 100 and rises again with the next repeat. The green frame then leaves it at
    // first + 101.
    m_Device->ForgetShownFrame();
    EXPECT_EQ(present(0xFFFF0000u), first + 100) << "the frame after the picture was lost is shown";
    EXPECT_EQ(present(0xFFFF0000u), first + 101);
    EXPECT_EQ(present(0xFF00FF00u), first + 101) << "a frame that differs is shown";
}

// A scene of the kinds the renderer draws: a clear, a textured background, a stencil-masked area filled through
// the mask, blended quads over it; what changes between two frames is one quad of the last batch.
struct PartScene
{
    float movingX = 10.5f;
    uint32_t movingColour = 0xC0FF8000u;
    uint32_t maskedColour = 0xFF00FF00u;
    bool caret = false;
    // The last batch drawn within the top rows only (as the view between letterbox bars), with one more quad
    // below them that the scissor hides.
    bool scissored = false;
    uint32_t hiddenColour = 0xFFFF00FFu;
};

// Draws and presents one frame, from clear to Present. The order is part of the picture: the mask
// has to be in the stencil buffer before the fill, and the last batch blends over both. Stencil
// and scissor tests are off again at the end; a scissor left on would cut the next call's clear.
void DrawPartScene(IDevice& device, QuadBatch& batch, const TexturePtr& texture, const PartScene& scene)
{
    EXPECT_EQ(device.Clear(ClearTarget | ClearZBuffer | ClearStencil, 0xFF102030u, 0.0f, 0), Result::Ok);
    EXPECT_EQ(device.BeginScene(), Result::Ok);
    // The texture coordinates are set in from the edges, so 12.8 texels of a 16 x 16 texture
    // stretch over 32 pixels and filtering blends neighbours. A part drawn again has to arrive at
    // the same blends.
    batch.Add(-0.5f, -0.5f, 31.5f, 23.5f, 0xFFFFFFFFu, 0.1f, 0.1f, 0.9f, 0.9f);
    EXPECT_EQ(batch.Draw(texture), Result::Ok);
    device.SetRenderState(RenderState::StencilEnable, 1);
    device.SetRenderState(RenderState::StencilRef, 2);
    device.SetRenderState(RenderState::StencilFunc, CmpNever);
    device.SetRenderState(RenderState::StencilFail, StencilOpReplace);
    batch.Add(1.5f, 14.5f, 9.5f, 21.5f, 0xFFFFFFFFu);
    EXPECT_EQ(batch.Draw(), Result::Ok);
    device.SetRenderState(RenderState::StencilRef, 1);
    device.SetRenderState(RenderState::StencilFunc, CmpLess);
    // The quad spans the target though just the mask lets it through. Judged by the quad's
    // outline, a change of its colour is a change of the whole target.
    batch.Add(-0.5f, -0.5f, 31.5f, 23.5f, scene.maskedColour);
    EXPECT_EQ(batch.Draw(), Result::Ok);
    device.SetRenderState(RenderState::StencilEnable, 0);
    if (scene.caret)
    {
        // A draw of its own between two others, as a text field's caret.
        batch.Add(14.5f, 14.5f, 15.5f, 20.5f, 0xFFFFFFFFu);
        EXPECT_EQ(batch.Draw(), Result::Ok);
    }
    // These three quads are translucent, so a part drawn again has to start from the clear and the
    // background. Blended onto the kept picture a second time, their colours would build up.
    batch.Add(2.5f, 2.5f, 8.5f, 8.5f, 0x80FFFFFFu);
    batch.Add(scene.movingX, 4.25f, scene.movingX + 3.0f, 7.75f, scene.movingColour);
    batch.Add(20.5f, 12.5f, 28.5f, 20.5f, 0x6000FFFFu);
    if (scene.scissored)
    {
        // Rows 0 to 13 remain. The rectangle holds for the whole batch, also for quads added
        // before it was set: the third one keeps row 13 alone, and the extra one on rows 18 to 22
        // is cut away.
        EXPECT_EQ(device.SetScissorRect(Rect{0, 0, 32, 14}), Result::Ok);
        device.SetRenderState(RenderState::ScissorTestEnable, 1);
        batch.Add(4.5f, 17.5f, 12.5f, 22.5f, scene.hiddenColour);
    }
    EXPECT_EQ(batch.Draw(texture), Result::Ok);
    device.SetRenderState(RenderState::ScissorTestEnable, 0);
    EXPECT_EQ(device.EndScene(), Result::Ok);
    EXPECT_EQ(device.Present(), Result::Ok);
}

// A frame that differs in a small part is drawn again only there, over the kept picture: its pixels are those of
// the same frame drawn whole (after a reset, which keeps nothing), exactly.
TEST_F(GLDeviceFixture, AFrameDrawnInPartHasThePixelsOfTheSameFrameDrawnWhole)
{
    struct Change
    {
        const char* what;
        std::function<void(PartScene&)> apply;
        // Whether the device should count the frame as drawn in part. The masked colour belongs to
        // a quad over the whole target, and the hidden quad changes no pixel inside the scissor
        // rectangle, so in those two cases the count stays.
        bool inPart;
        bool caretBefore = false;
        bool scissored = false;
    };
    const std::vector<Change> changes = {
        {"a quad moved by a fraction of a pixel", [](PartScene& scene) { scene.movingX += 0.4f; }, true},
        {"a quad moved onto the others", [](PartScene& scene) { scene.movingX = 19.0f; }, true},
        {"a quad's colour", [](PartScene& scene) { scene.movingColour = 0x40FF00FFu; }, true},
        {"the colour through the stencil mask, on the whole target", [](PartScene& scene) {
             scene.maskedColour = 0xFF0000FFu; }, false},
        {"a caret shown, one draw more", [](PartScene& scene) { scene.caret = true; }, true},
        {"a caret hidden, one draw less", [](PartScene& scene) { scene.caret = false; }, true, true},
        {"a quad moved within a scissor rectangle", [](PartScene& scene) { scene.movingX = 15.0f; }, true, false,
         true},
        {"the colour of a quad the scissor hides", [](PartScene& scene) { scene.hiddenColour = 0xFF00FFFFu; }, false,
         false, true},
    };
    std::vector<uint32_t> texels(16 * 16);
    // Multiplying the index by a large odd number scatters the colours: texel 0 is 0xFF000000 and
    // texel 1 is 0xFF9E3779. With neighbours so unlike, a texel read from the wrong place shows up
    // in the comparison.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    for (const Change& change : changes)
    {
        const TexturePtr texture = MakeTexture(*m_Device, 16, 16, texels);
        PartScene scene;
        scene.caret = change.caretBefore;
        scene.scissored = change.scissored;
        // Drawn twice because the first frame leaves bindings behind that the second one's clear
        // sees. The shown frame then starts from the same states as the changed one that follows
        // it.
        DrawPartScene(*m_Device, *m_Batch, texture, scene);
        DrawPartScene(*m_Device, *m_Batch, texture, scene);
        change.apply(scene);
        const uint64_t partFrames = m_Device->GetPartFrameCount();
        DrawPartScene(*m_Device, *m_Batch, texture, scene);
        EXPECT_EQ(m_Device->GetPartFrameCount(), partFrames + (change.inPart ? 1 : 0)) << change.what;
        Pixels inPart;
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(m_Device->ReadBackBuffer(&inPart, &width, &height));

        // Resetting to the same parameters forces the next frame to be drawn whole. It also
        // restores the default states, so the projection and the 2D states have to be set again
        // before drawing.
        ASSERT_EQ(m_Device->Reset(m_Device->GetPresentParameters()), Result::Ok);
        SetPixelProjection(*m_Device, kWidth, kHeight);
        Set2DStates(*m_Device);
        DrawPartScene(*m_Device, *m_Batch, texture, scene);
        Pixels whole;
        ASSERT_TRUE(m_Device->ReadBackBuffer(&whole, &width, &height));
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                ASSERT_EQ(At(inPart, x, y), At(whole, x, y)) << change.what << " at " << x << ", " << y;
        // The second reset drops the picture just drawn, so the next case starts with nothing kept
        // from this one.
        ASSERT_EQ(m_Device->Reset(m_Device->GetPresentParameters()), Result::Ok);
        SetPixelProjection(*m_Device, kWidth, kHeight);
        Set2DStates(*m_Device);
    }
}

// A window that lost its picture gets the kept one again without a draw, and then the changes as parts.
TEST_F(GLDeviceFixture, AWindowThatLostItsPictureIsShownTheKeptOneAndTheNextChangeInPart)
{
    // A single white texel gives each quad an even colour, so a pixel covered before and after the
    // move keeps its colour. Patterned texels would move along with the quad.
    const TexturePtr texture = MakeTexture(*m_Device, 1, 1, {0xFFFFFFFFu});
    PartScene scene;
    DrawPartScene(*m_Device, *m_Batch, texture, scene);
    DrawPartScene(*m_Device, *m_Batch, texture, scene);
    const uint64_t repeated = m_Device->GetRepeatedFrameCount();
    const uint64_t partFrames = m_Device->GetPartFrameCount();
    m_Device->ForgetShownFrame();
    DrawPartScene(*m_Device, *m_Batch, texture, scene);
    EXPECT_EQ(m_Device->GetRepeatedFrameCount(), repeated) << "shown again";
    EXPECT_EQ(m_Device->GetPartFrameCount(), partFrames) << "from the kept picture, with nothing drawn";
    Pixels before;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(m_Device->ReadBackBuffer(&before, &width, &height));
    scene.movingX = 12.0f; // pixels 11 to 13 become 12 to 14
    DrawPartScene(*m_Device, *m_Batch, texture, scene);
    EXPECT_EQ(m_Device->GetPartFrameCount(), partFrames + 1);
    Pixels after;
    ASSERT_TRUE(m_Device->ReadBackBuffer(&after, &width, &height));
    // Pixel 11 loses the quad and pixel 14 gains it. Pixel 12 is covered both times and (25, 16)
    // lies in another quad of the same batch, so these two must stay as they were.
    EXPECT_NE(At(after, 11, 6), At(before, 11, 6));
    EXPECT_NE(At(after, 14, 6), At(before, 14, 6));
    EXPECT_EQ(At(after, 12, 6), At(before, 12, 6));
    EXPECT_EQ(At(after, 25, 16), At(before, 25, 16));
}

TEST_F(GLDeviceFixture, AlphaTestDiscardsTexelsThatFailTheReference)
{
    // Blending is off so that a texel that passes replaces the background: 0x41FF0000 reads back
    // as full red, where its alpha of 0x41 would otherwise let most of the blue through.
    m_Device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    m_Device->SetRenderState(RenderState::AlphaTestEnable, 1);
    m_Device->SetRenderState(RenderState::AlphaFunc, CmpGreater);
    m_Device->SetRenderState(RenderState::AlphaRef, 0x40);
    m_Device->SetSamplerState(0, SamplerState::MinFilter, FilterPoint);
    m_Device->SetSamplerState(0, SamplerState::MagFilter, FilterPoint);
    const TexturePtr texture = MakeTexture(*m_Device, 3, 1, {0x00FF0000, 0x40FF0000, 0x41FF0000});
    BeginFrame(0xFF0000FF);
    m_Batch->Add(-0.5f, -0.5f, 2.5f, 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    const Pixels pixels = EndFrame();
    EXPECT_EQ(At(pixels, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 1, 0), 0xFF0000FFu); // equal to the reference is not greater
    EXPECT_EQ(At(pixels, 2, 0), 0xFFFF0000u);
}

TEST_F(GLDeviceFixture, ColourWriteMaskKeepsTheChannelsItLeavesOut)
{
    m_Device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    // The mask is already set when the frame begins, yet the clear's 0x30 and 0x40 are expected in
    // green and blue. The clear has to write them whatever the mask says, although glClear itself
    // obeys the colour mask.
    m_Device->SetRenderState(RenderState::ColorWriteEnable, ColorWriteRed);
    BeginFrame(0xFF203040);
    m_Batch->Add(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    EXPECT_EQ(At(EndFrame(), 0, 0), 0xFFFF3040u);
}

TEST_F(GLDeviceFixture, DefaultCullingDropsCounterClockwiseTrianglesOnly)
{
    m_Device->SetRenderState(RenderState::CullMode, CullCounterClockwise);
    BeginFrame(0xFF000000);
    m_Batch->Add(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF); // clockwise on the y-down screen
    m_Batch->Add(9.5f, -0.5f, 5.5f, 3.5f, 0xFFFFFFFF);  // mirrored: counter-clockwise
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    const Pixels pixels = EndFrame();
    EXPECT_EQ(At(pixels, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(At(pixels, 7, 1), 0xFF000000u);
}

TEST_F(GLDeviceFixture, WrapAddressingRepeatsAndClampStretchesTheEdge)
{
    m_Device->SetSamplerState(0, SamplerState::MinFilter, FilterPoint);
    m_Device->SetSamplerState(0, SamplerState::MagFilter, FilterPoint);
    const TexturePtr texture = MakeTexture(*m_Device, 2, 1, {0xFFFF0000, 0xFF00FF00});
    BeginFrame(0xFF000000);
    m_Device->SetSamplerState(0, SamplerState::AddressU, AddressWrap);
    // Texture coordinates from 0 to 2 over four pixels put the centres at 0.25, 0.75, 1.25 and
    // 1.75. Wrapping keeps the fraction and gives red, green, red, green; clamping stops at the
    // last texel and gives red, green, green, green.
    m_Batch->Add(-0.5f, -0.5f, 3.5f, 0.5f, 0xFFFFFFFF, 0, 0, 2, 1);
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    m_Device->SetSamplerState(0, SamplerState::AddressU, AddressClamp);
    m_Batch->Add(-0.5f, 0.5f, 3.5f, 1.5f, 0xFFFFFFFF, 0, 0, 2, 1);
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    const Pixels pixels = EndFrame();
    EXPECT_EQ(At(pixels, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 2, 0), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 3, 0), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 0, 1), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 2, 1), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 3, 1), 0xFF00FF00u);
}

TEST_F(GLDeviceFixture, LineListDrawsTheRowItRunsAlong)
{
    // At y = 5 the line runs through the centres of row 5. From 2 to 8 it covers pixels 2 to 7:
    // the end point is left out, so joined lines do not draw a shared pixel twice.
    const Vertex line[2] = {{2.0f, 5.0f, 0, 0xFFFFFFFF, 0, 0}, {8.0f, 5.0f, 0, 0xFFFFFFFF, 0, 0}};
    void* data = nullptr;
    ASSERT_EQ(m_Batch->Vertices()->Lock(0, 0, &data, LockDiscard), Result::Ok);
    std::memcpy(data, line, sizeof line);
    m_Batch->Vertices()->Unlock();
    ASSERT_EQ(m_Batch->Indices()->Lock(0, 0, &data, LockDiscard), Result::Ok);
    const uint16_t indices[2] = {0, 1};
    std::memcpy(data, indices, sizeof indices);
    m_Batch->Indices()->Unlock();
    BeginFrame(0xFF000000);
    // The batch's own Draw is not used here, so the vertex format, the stream, the indices and the
    // texture are bound by hand. The stride has to match the Vertex written above.
    m_Device->SetFVF(kVertexFvf);
    m_Device->SetStreamSource(0, m_Batch->Vertices(), 0, sizeof(Vertex));
    m_Device->SetIndices(m_Batch->Indices());
    m_Device->SetTexture(0, nullptr);
    ASSERT_EQ(m_Device->DrawIndexedPrimitive(PrimitiveType::LineList, 0, 0, 2, 0, 1), Result::Ok);
    const Pixels pixels = EndFrame();
    for (uint32_t x = 0; x < 12; ++x)
    {
        EXPECT_EQ(At(pixels, x, 5), x >= 2 && x < 8 ? 0xFFFFFFFFu : 0xFF000000u) << x;
        EXPECT_EQ(At(pixels, x, 4), 0xFF000000u) << x;
        EXPECT_EQ(At(pixels, x, 6), 0xFF000000u) << x;
    }
}

TEST_F(GLDeviceFixture, ClearAndDrawStayInsideTheViewport)
{
    BeginFrame(0xFF000000);
    ASSERT_EQ(m_Device->SetViewport({8, 4, 16, 8, 0.0f, 1.0f}), Result::Ok);
    // The projection is laid out for 16 x 8 so that one unit stays one pixel inside the smaller
    // viewport; with the full target's projection the quad would shrink.
    SetPixelProjection(*m_Device, 16, 8);
    m_Device->Clear(ClearTarget, 0xFF0000FF, 0.0f, 0);
    m_Batch->Add(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFF0000); // the viewport's own top-left pixels
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    const Pixels pixels = EndFrame();
    // The checks lie on both sides of the borders: the viewport holds columns 8 to 23 and rows 4
    // to 11, as 8 + 16 = 24 and 4 + 8 = 12 are the first outside it.
    EXPECT_EQ(At(pixels, 7, 4), 0xFF000000u);
    EXPECT_EQ(At(pixels, 8, 4), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 9, 5), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 10, 4), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 23, 11), 0xFF0000FFu);
    EXPECT_EQ(At(pixels, 24, 11), 0xFF000000u);
    EXPECT_EQ(At(pixels, 23, 12), 0xFF000000u);
}

TEST_F(GLDeviceFixture, ChangedTextureIsUploadedAgainAtItsNextUse)
{
    const TexturePtr texture = MakeTexture(*m_Device, 1, 1, {0xFFFF0000});
    BeginFrame(0xFF000000);
    m_Batch->Add(-0.5f, -0.5f, 0.5f, 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    LockedRect locked;
    // The texture changes in the middle of a frame, after a draw that used it. That draw still has
    // to show the old red, so its pixels must be taken before this lock lets them change.
    ASSERT_EQ(texture->LockRect(0, &locked, 0), Result::Ok);
    *static_cast<uint32_t*>(locked.bits) = 0xFF00FF00;
    texture->UnlockRect(0);
    m_Batch->Add(0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    const Pixels pixels = EndFrame();
    EXPECT_EQ(At(pixels, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 1, 0), 0xFF00FF00u);
}

TEST_F(GLDeviceFixture, TextureMadeAndFilledOnAnotherThreadDrawsOnThisOne)
{
    TexturePtr texture;
    // An OpenGL context is current on one thread at a time, so the loader fills memory and the
    // upload waits for a draw on this thread. The join makes the write to `texture` visible here
    // before it is used.
    std::thread loader([&] {
        texture = MakeTexture(*m_Device, 3, 2, {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112});
    });
    loader.join();
    m_Device->SetSamplerState(0, SamplerState::MinFilter, FilterPoint);
    m_Device->SetSamplerState(0, SamplerState::MagFilter, FilterPoint);
    BeginFrame(0xFF000000);
    m_Batch->Add(-0.5f, -0.5f, 2.5f, 1.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    const Pixels pixels = EndFrame();
    EXPECT_EQ(At(pixels, 2, 0), 0xFF070809u);
    EXPECT_EQ(At(pixels, 0, 1), 0xFF0A0B0Cu); // the row after the 16-byte padded pitch
    EXPECT_EQ(At(pixels, 2, 1), 0xFF101112u);
}

TEST_F(GLDeviceFixture, TexturesReleasedOnAnotherThreadOrAfterTheDeviceLeaveNoTrouble)
{
    TexturePtr first = MakeTexture(*m_Device, 1, 1, {0xFFFF0000});
    BeginFrame(0xFF000000);
    m_Batch->Add(-0.5f, -0.5f, 0.5f, 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(first), Result::Ok);
    EndFrame();
    // The handle is moved into the thread, leaving `first` empty, so the reset there gives up this
    // test's hold on the texture on a thread without the context.
    std::thread([moved = std::move(first)]() mutable { moved.reset(); }).join();
    const TexturePtr second = MakeTexture(*m_Device, 1, 1, {0xFF00FF00});
    BeginFrame(0xFF000000); // deletes the first texture's GL object on this thread
    m_Batch->Add(-0.5f, -0.5f, 0.5f, 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(second), Result::Ok);
    EXPECT_EQ(At(EndFrame(), 0, 0), 0xFF00FF00u);
    m_Device.reset();
    // `second` and the batch's buffers outlive the device and its context.
}

TEST_F(GLDeviceFixture, ADrawnTextureLeavesItsPixelsToTheDeviceAndReadsThemBackOnItsThread)
{
    const TexturePtr texture =
        MakeTexture(*m_Device, 3, 2, {0xFF010203, 0x80040506, 0x00070809, 0xFF0A0B0C, 0x100D0E0F, 0xFF101112});
    EXPECT_TRUE(texture->HoldsPixels());
    BeginFrame(0xFF000000);
    m_Batch->Add(-0.5f, -0.5f, 2.5f, 1.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    EndFrame();
    EXPECT_FALSE(texture->HoldsPixels());

    // The area takes columns 1 and 2 of both rows, and the locked pointer starts at its corner:
    // at(0, 0) is texel (1, 0) and at(0, 1) is the fifth texel given, 0x100D0E0F.
    const Rect area{1, 0, 3, 2};
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, &area, LockReadOnly), Result::Ok);
    const auto at = [&](int x, int y) {
        return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) + y * locked.pitch + x * 4);
    };
    EXPECT_EQ(at(0, 0), 0x80040506u);
    EXPECT_EQ(at(1, 0), 0x00070809u); // a clear texel keeps its colour
    EXPECT_EQ(at(0, 1), 0x100D0E0Fu);
    texture->UnlockRect(0);
    EXPECT_FALSE(texture->HoldsPixels());

    // The loader thread cannot reach the device's context: its lock is refused, nothing is lost.
    std::thread([&] {
        LockedRect elsewhere;
        EXPECT_EQ(texture->LockRect(0, &elsewhere, LockReadOnly), Result::Fail);
    }).join();
    // One pitch and 8 bytes in is row 1, column 2: the last texel, still intact after the refused
    // lock.
    EXPECT_TRUE(texture->WithPixels([](const uint8_t* pixels, int pitch) {
        EXPECT_EQ(*reinterpret_cast<const uint32_t*>(pixels + pitch + 8), 0xFF101112u);
    }));
}

TEST_F(GLDeviceFixture, TexturesGetTheirPixelsBackBeforeTheDeviceGoesAndDrawOnTheNextOne)
{
    const TexturePtr texture = MakeTexture(*m_Device, 2, 1, {0xFF336699, 0xFF996633});
    m_Device->SetSamplerState(0, SamplerState::MinFilter, FilterPoint);
    m_Device->SetSamplerState(0, SamplerState::MagFilter, FilterPoint);
    BeginFrame(0xFF000000);
    m_Batch->Add(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    EndFrame();
    // The test needs this state: the texture no longer holds its pixels, so they would go with the
    // device if it did not hand them back.
    ASSERT_FALSE(texture->HoldsPixels());
    m_Batch.reset();
    m_Device.reset();
    EXPECT_TRUE(texture->HoldsPixels());

    PresentParameters parameters;
    parameters.backBufferWidth = kWidth;
    parameters.backBufferHeight = kHeight;
    parameters.deviceWindow = m_Window->Window();
    ASSERT_EQ(m_System->CreateDevice(0, DeviceType::Hal, CreateMultithreaded, parameters, &m_Device), Result::Ok);
    // A new device starts with default states, so the projection, the 2D states and the filters
    // are set again and a new batch is made on it.
    SetPixelProjection(*m_Device, kWidth, kHeight);
    Set2DStates(*m_Device);
    m_Device->SetSamplerState(0, SamplerState::MinFilter, FilterPoint);
    m_Device->SetSamplerState(0, SamplerState::MagFilter, FilterPoint);
    m_Batch = std::make_unique<QuadBatch>(*m_Device);
    BeginFrame(0xFF000000);
    m_Batch->Add(-0.5f, -0.5f, 1.5f, 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    const Pixels pixels = EndFrame();
    EXPECT_EQ(At(pixels, 0, 0), 0xFF336699u);
    EXPECT_EQ(At(pixels, 1, 0), 0xFF996633u);
}

TEST(GLGraphicsSystem, RefusesDevicesItCannotMake)
{
    OffscreenWindow window(8, 8);
    ASSERT_NE(window.Window(), nullptr) << window.Error();
    const auto system = CreateGLGraphicsSystem();
    PresentParameters parameters;
    parameters.backBufferWidth = 8;
    parameters.backBufferHeight = 8;
    std::unique_ptr<IDevice> device;
    EXPECT_EQ(system->CreateDevice(0, DeviceType::Hal, 0, parameters, &device), Result::InvalidCall); // no window
    // With the window in place, the device type is the reason left to refuse. The last
    // CreateDevice shows that the two failures do not stand in the way of a device that can be
    // made.
    parameters.deviceWindow = window.Window();
    EXPECT_EQ(system->CreateDevice(0, DeviceType::Reference, 0, parameters, &device), Result::NotAvailable);
    EXPECT_FALSE(system->LastError().empty());
    EXPECT_EQ(device, nullptr);
    DisplayMode mode;
    EXPECT_EQ(system->GetAdapterDisplayMode(0, &mode), Result::Ok);
    EXPECT_GT(mode.width, 0u);
    ASSERT_EQ(system->CreateDevice(0, DeviceType::Hal, CreateMultithreaded, parameters, &device), Result::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::Ok);
}

TEST_F(GLDeviceFixture, ResetResizesTheBackBufferAndRestoresDefaultStates)
{
    PresentParameters parameters = m_Device->GetPresentParameters();
    parameters.backBufferWidth = 20;
    parameters.backBufferHeight = 10;
    ASSERT_EQ(m_Device->Reset(parameters), Result::Ok);
    // The fixture had blending on and culling off; the reset brings back the defaults, and the
    // viewport follows the new size. Callers have to set their states again after it.
    EXPECT_EQ(m_Device->GetRenderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(m_Device->GetRenderState(RenderState::CullMode), uint32_t(CullCounterClockwise));
    EXPECT_EQ(m_Device->GetViewport().width, 20u);
    ASSERT_EQ(m_Device->Clear(ClearTarget, 0xFF112233, 0.0f, 0), Result::Ok);
    ASSERT_EQ(m_Device->Present(), Result::Ok);
    Pixels pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(m_Device->ReadBackBuffer(&pixels, &width, &height));
    EXPECT_EQ(width, 20u);
    EXPECT_EQ(height, 10u);
    EXPECT_EQ(pixels.back(), 0xFF112233u);
}

TEST_F(GLDeviceFixture, DrawsThatWouldReadOutsideTheBuffersAreRefused)
{
    BeginFrame(0xFF000000);
    // A regular draw comes first and leaves the batch's buffers bound for the direct calls below.
    // Those fail by their numbers: 600 x 3 = 1800 indices against 256 x 6 = 1536, and base vertex
    // 1024 is the first past 256 x 4 vertices.
    m_Batch->Add(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(), Result::Ok);
    // The buffers hold 256 quads; 300 quads of indices reach past their end.
    EXPECT_EQ(m_Device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 600), Result::InvalidCall);
    // A base vertex past the vertices.
    EXPECT_EQ(m_Device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 1024, 0, 4, 0, 2), Result::InvalidCall);
    void* data = nullptr;
    m_Batch->Vertices()->Lock(0, 0, &data, LockDiscard);
    // Two triangles over four vertices are within range; the open lock is what gets them refused.
    EXPECT_EQ(m_Device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), Result::InvalidCall);
    m_Batch->Vertices()->Unlock();
    EXPECT_FALSE(m_Device->LastError().empty());
    EndFrame();
}

using qeltest::kInvertingPixelShader;
using qeltest::kInvertingVertexShader;

TEST_F(GLDeviceFixture, ImageShadersDrawWithTheirMatrixAndSamplerThenTheDeviceReturnsToItsOwn)
{
    ShaderProgramPtr program;
    ASSERT_EQ(m_Device->CreateShaderProgram(kInvertingVertexShader, kInvertingPixelShader, &program), Result::Ok)
        << m_Device->LastError();
    EXPECT_EQ(program->SamplerStage("testTexture"), 0);
    EXPECT_EQ(program->SamplerStage("worldViewProj"), -1);
    Matrix viewProjection;
    MatrixMultiply(&viewProjection, &m_Device->GetTransform(TransformState::View),
                   &m_Device->GetTransform(TransformState::Projection));
    // The matrix is set before the program is in use, so the value has to stay with the program
    // until it draws. A name the shaders do not have gives false.
    EXPECT_TRUE(program->SetMatrix("worldViewProj", viewProjection));
    EXPECT_FALSE(program->SetMatrix("noSuchConstant", viewProjection));
    const TexturePtr texture = MakeTexture(*m_Device, 1, 1, {0xFF102030});

    BeginFrame(0xFF000000);
    // The program stays in force until nullptr gives the drawing back to the device's own, here
    // within one frame. The first quad shows the channels inverted, red as 0xFF - 0x10 = 0xEF; the
    // second shows the texel as it is.
    m_Device->SetShaderProgram(program);
    m_Batch->Add(1.5f, 1.5f, 3.5f, 3.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    m_Device->SetShaderProgram(nullptr);
    m_Batch->Add(5.5f, 1.5f, 7.5f, 3.5f, 0xFFFFFFFF);
    ASSERT_EQ(m_Batch->Draw(texture), Result::Ok);
    const Pixels pixels = EndFrame();
    EXPECT_EQ(At(pixels, 1, 2), 0xFF000000u);
    EXPECT_EQ(At(pixels, 2, 2), 0xFFEFDFCFu);
    EXPECT_EQ(At(pixels, 3, 3), 0xFFEFDFCFu);
    EXPECT_EQ(At(pixels, 4, 3), 0xFF000000u);
    EXPECT_EQ(At(pixels, 6, 2), 0xFF102030u);
}

TEST_F(GLDeviceFixture, ShadersThatDoNotCompileAreRefusedWithTheCompilerMessage)
{
    ShaderProgramPtr program;
    // The vertex shader uses an undeclared name, while the pixel shader is one that compiles in
    // the test above, so the refusal is due to the vertex shader.
    EXPECT_EQ(m_Device->CreateShaderProgram("void main() { gl_Position = nonsense; }", kInvertingPixelShader, &program),
              Result::InvalidCall);
    EXPECT_EQ(program, nullptr);
    EXPECT_NE(m_Device->LastError().find("shader"), std::string::npos);
}
} // namespace
} // namespace gfxtest
