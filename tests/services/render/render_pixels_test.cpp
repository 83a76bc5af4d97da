// Real frames of the renderer on the GL device (headless), read back pixel by pixel.
#include "services/render/RenderTestApplication.h"

#include "support/PixelColour.h"

#include "CRender.h"
#include "CTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cmath>

namespace
{
using qeltest::MakeQuad;
using qeltest::RenderTestApplication;
using Backend = RenderTestApplication::Backend;

using qeltest::Channels;
using qeltest::Near;
using qeltest::Rgb;

// Window and design share one size, so one design unit is one pixel and the design origin falls on
// pixel (side / 2, side / 2). With side 64, a quad from -8 to 8 covers pixels 24 to 39.
qeltest::RenderSetup Square(float side)
{
    qeltest::RenderSetup setup;
    setup.windowWidth = setup.windowHeight = setup.designWidth = setup.designHeight = side;
    return setup;
}

// Holds no state: every test builds its own RenderTestApplication, so nothing a test sets on a
// renderer can reach the next test.
class RenderPixels : public testing::Test
{
  protected:
    // Pixels lie row by row from the top of the window, so (32, 32) in a 64 wide image is element
    // 2080. There is no range check; x must stay below width and y below the row count.
    static uint32_t At(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t x, uint32_t y)
    {
        return pixels[size_t(y) * width + x];
    }
};

TEST_F(RenderPixels, BlendModesOverAKnownBackground)
{
    // Three different channel values on each side make a swapped channel or a wrong factor
    // visible. For red, 200 over 100 gives 200 in mode 0, 222 in mode 1, 178 in mode 2 and 150 in
    // mode 3.
    const Rgb background{100, 50, 200};
    const Rgb source{200, 100, 40};
    const int alpha = 128;
    // Rounds to the nearest integer and limits at 255, as an 8-bit colour target saturates. No
    // lower limit is needed, since none of the formulas below can go negative.
    const auto clamp = [](double value) { return int(std::lround(std::min(255.0, value))); };
    // The blend equations worked out on the CPU for one channel, s being the source and d the
    // background. Modes 1 and 2 weigh the source by the background and ignore alpha; modes 0 and 3
    // weigh it by alpha.
    const auto expect = [&](int mode, int s, int d) {
        const double a = alpha / 255.0;
        switch (mode)
        {
        case 0: return clamp(s * a + d);
        case 1: return clamp(s * (1.0 - d / 255.0) + d);
        case 2: return clamp(s * (d / 255.0) + d);
        default: return clamp(s * a + d * (1.0 - a));
        }
    };
    for (int mode = 0; mode < 4; ++mode)
    {
        RenderTestApplication test(Backend::GL, Square(64));
        // Vertex colours are packed as alpha, red, green, blue from the top byte down. This quad
        // fills the whole window and is opaque, so the front quad blends over exactly the
        // background colour.
        QEL::CMesh back = MakeQuad(-32, -32, 32, 32, 0xFF000000u | (100u << 16) | (50u << 8) | 200u);
        QEL::CMesh front = MakeQuad(-8, -8, 8, 8, (uint32_t(alpha) << 24) | (200u << 16) | (100u << 8) | 40u);
        test.DrawFrame([&](QEL::CRender& render) {
            render.DrawMesh(nullptr, &back);
            render.SetBlendMode(mode);
            render.DrawMesh(nullptr, &front);
            // The blend mode stays set until it is changed, so mode 3 is put back to keep the
            // tested mode to the one mesh it is meant for.
            render.SetBlendMode(3);
        });
        uint32_t width = 0;
        const std::vector<uint32_t> pixels = test.ReadPixels(&width);
        ASSERT_EQ(width, 64u);
        const Rgb expected{expect(mode, source.r, background.r), expect(mode, source.g, background.g),
                           expect(mode, source.b, background.b)};
        // Pixel (32, 32) lies inside the front quad and (4, 4) outside it, where the background
        // must be untouched. The wider tolerance on the blended pixel leaves room for rounding in
        // the blend.
        EXPECT_TRUE(Near(At(pixels, width, 32, 32), expected, 2)) << "mode " << mode;
        EXPECT_TRUE(Near(At(pixels, width, 4, 4), background, 1)) << "mode " << mode;
    }
}

TEST_F(RenderPixels, LetterboxMaskClipsDrawingToTheVisibleArea)
{
    // A 150 x 150 window shows a 200 x 100 design at scale 0.75: 75 rows of picture, 37.5 rows of band above and
    // below.
    qeltest::RenderSetup setup;
    setup.windowWidth = setup.windowHeight = 150;
    setup.designWidth = 200;
    setup.designHeight = 100;
    RenderTestApplication test(Backend::GL, setup);
    // Far larger than the design area, so only the renderer's own clipping can keep the bands
    // black.
    QEL::CMesh everywhere = MakeQuad(-1000, -1000, 1000, 1000, 0xFFFF0000u);
    test.DrawFrame([&](QEL::CRender& render) { render.DrawMesh(nullptr, &everywhere); });
    uint32_t width = 0;
    const std::vector<uint32_t> pixels = test.ReadPixels(&width);
    ASSERT_EQ(width, 150u);
    for (uint32_t x : {0u, 75u, 149u})
    {
        // The picture runs from row 37.5 to row 112.5. Rows 36 and 39, and 111 and 114, stand
        // clear of the two edge rows that are only half covered. The three columns include both
        // window edges, because this shape has no bands at the sides.
        EXPECT_TRUE(Near(At(pixels, width, x, 36), {0, 0, 0}, 0)) << x;
        EXPECT_TRUE(Near(At(pixels, width, x, 39), {255, 0, 0}, 0)) << x;
        EXPECT_TRUE(Near(At(pixels, width, x, 75), {255, 0, 0}, 0)) << x;
        EXPECT_TRUE(Near(At(pixels, width, x, 111), {255, 0, 0}, 0)) << x;
        EXPECT_TRUE(Near(At(pixels, width, x, 114), {0, 0, 0}, 0)) << x;
    }
    // The mask itself leaves no colour behind.
    QEL::CMesh nothing = MakeQuad(0, 0, 0, 0, 0);
    // A quad without area gives a frame in which nothing visible is drawn. The check after it
    // drops the alpha byte and wants every pixel black, the picture area included.
    test.DrawFrame([&](QEL::CRender& render) { render.DrawMesh(nullptr, &nothing); });
    const std::vector<uint32_t> empty = test.ReadPixels();
    EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0; }));
}

TEST_F(RenderPixels, DesignOriginIsTheCentrePixelAndYGrowsDownwards)
{
    qeltest::RenderSetup setup;
    setup.windowWidth = setup.designWidth = 200;
    setup.windowHeight = setup.designHeight = 100;
    RenderTestApplication test(Backend::GL, setup);
    // The design unit square right and below the origin is the pixel right and below the window's centre.
    QEL::CMesh origin = MakeQuad(0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
    QEL::CMesh below = MakeQuad(3.0f, 7.0f, 4.0f, 8.0f, 0xFF00FF00u);
    test.DrawFrame([&](QEL::CRender& render) {
        render.DrawMesh(nullptr, &origin);
        render.DrawMesh(nullptr, &below);
    });
    uint32_t width = 0;
    const std::vector<uint32_t> pixels = test.ReadPixels(&width);
    EXPECT_TRUE(Near(At(pixels, width, 100, 50), {255, 255, 255}, 0));
    // The four direct neighbours must stay black, so the unit square is neither shifted nor spread
    // by even one pixel.
    for (const auto& [x, y] : {std::pair{99, 50}, {101, 50}, {100, 49}, {100, 51}})
        EXPECT_TRUE(Near(At(pixels, width, x, y), {0, 0, 0}, 0)) << x << ", " << y;
    // Design (3, 7) is added to the centre (100, 50), giving pixel (103, 57). If Y grew upwards,
    // this pixel would be black.
    EXPECT_TRUE(Near(At(pixels, width, 103, 57), {0, 255, 0}, 0));
    EXPECT_TRUE(Near(At(pixels, width, 103, 43), {0, 0, 0}, 0));
}

TEST_F(RenderPixels, LinesInFourDirectionsAreDrawn)
{
    const struct
    {
        float x2, y2;
        int alongX, alongY; // a pixel on the line, from the centre
        int besideX, besideY;
    } lines[] = {
        {20, 0, 10, 0, 10, 4},
        {-20, 0, -10, 0, -10, 4},
        {0, 20, 0, 10, 4, 10},
        {0, -20, 0, -10, 4, -10},
    };
    for (const auto& line : lines)
    {
        // A new application for each direction, so that a pixel lit by one line cannot satisfy or
        // spoil the checks of another.
        RenderTestApplication test(Backend::GL, Square(64));
        test.DrawFrame([&](QEL::CRender& render) {
            render.DrawLine(1.5f, 0, 0, line.x2, line.y2, QEL::Color(0xFFFFFF00u));
        });
        uint32_t width = 0;
        const std::vector<uint32_t> pixels = test.ReadPixels(&width);
        // Offsets may be negative, so they are added to the centre as int and converted
        // afterwards: -10 becomes pixel 22.
        const auto pixel = [&](int dx, int dy) { return At(pixels, width, uint32_t(32 + dx), uint32_t(32 + dy)); };
        EXPECT_TRUE(Near(pixel(line.alongX, line.alongY), {255, 255, 0}, 0)) << line.x2 << ", " << line.y2;
        EXPECT_TRUE(Near(pixel(line.besideX, line.besideY), {0, 0, 0}, 0)) << line.x2 << ", " << line.y2;
        // The point mirrored through the origin must be black, which catches a line drawn the
        // wrong way or in both directions.
        EXPECT_TRUE(Near(pixel(-line.alongX, -line.alongY), {0, 0, 0}, 0)) << line.x2 << ", " << line.y2;
    }
}

TEST_F(RenderPixels, TexturesShowUprightInTheirOwnColours)
{
    RenderTestApplication test(Backend::GL, Square(64));
    // Texels are given row by row from the top: red and green, then blue and white. A flip on
    // either axis would therefore move a colour to another corner.
    QEL::CTexture texture =
        qeltest::MakeTexture(test.Render(), 2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    QEL::CTexture video;
    // One pixel of three bytes, read as red, green, blue; the last check of this test would fail
    // if red and blue were exchanged.
    const uint8_t frame[3] = {200, 100, 50};
    test.Render().UpdateVideoTexture(frame, 3, 1, 1, video);
    // Covers pixels 12 to 51, so each texel is 20 pixels wide and the texel centres are at 22 and
    // 42. Samples at 21 and 42 lie just outside those centres.
    QEL::CMesh picture = MakeQuad(-20, -20, 20, 20, 0xFFFFFFFFu);
    // Covers pixels 54 to 61. Its sample at (61, 61) falls in the white texel, so the result is
    // the vertex grey itself, 128.
    QEL::CMesh tinted = MakeQuad(22, 22, 30, 30, 0xFF808080u);
    QEL::CMesh still = MakeQuad(-30, 22, -22, 30, 0xFFFFFFFFu);
    test.DrawFrame([&](QEL::CRender& render) {
        render.DrawMesh(&texture, &picture);
        render.DrawMesh(&texture, &tinted);
        render.DrawMesh(&video, &still);
    });
    uint32_t width = 0;
    const std::vector<uint32_t> pixels = test.ReadPixels(&width);
    // Pixels in the outer half of each texel: linear filtering reads that texel alone there (the edge clamps).
    EXPECT_TRUE(Near(At(pixels, width, 21, 21), {255, 0, 0}, 8));
    EXPECT_TRUE(Near(At(pixels, width, 42, 21), {0, 255, 0}, 8));
    EXPECT_TRUE(Near(At(pixels, width, 21, 42), {0, 0, 255}, 8));
    EXPECT_TRUE(Near(At(pixels, width, 42, 42), {255, 255, 255}, 8));
    // The vertex colour multiplies the texture.
    EXPECT_TRUE(Near(At(pixels, width, 61, 61), {128, 128, 128}, 2));
    EXPECT_TRUE(Near(At(pixels, width, 6, 58), {200, 100, 50}, 1));
}

TEST_F(RenderPixels, TransparentTexelsOfDestinationBlendModesStayInvisibleAfterClipsAndInLaterFrames)
{
    // By the formulas of the blend test these modes do not look at alpha: a white source would
    // lift the grey 128 to 255 in both. The background survives only if the renderer keeps texels
    // of zero alpha out of the blend.
    for (int mode : {1, 2})
    {
        RenderTestApplication test(Backend::GL, Square(32));
        // Colour everywhere, alpha nowhere.
        QEL::CTexture clear = qeltest::MakeTexture(test.Render(), 1, 1, {0x00FFFFFFu});
        QEL::CMesh back = MakeQuad(-16, -16, 16, 16, 0xFF808080u);
        QEL::CMesh image = MakeQuad(-8, -8, 8, 8, 0xFFFFFFFFu);
        QEL::CMesh corner = MakeQuad(-16, -16, -12, -12, 0xFF404040u);
        // Repeated frames show whether state left by the end of one frame changes how the next one
        // treats transparent texels.
        for (int frame = 0; frame < 3; ++frame)
        {
            // The second half of each frame comes after a clip of its own has ended, as a list view's does.
            test.DrawFrame([&](QEL::CRender& render) {
                render.DrawMesh(nullptr, &back);
                render.SetBlendMode(mode);
                render.DrawMesh(&clear, &image);
                render.SetBlendMode(3);
                // What matters here is the state this call leaves behind: the transparent texture
                // is drawn again after it and must still be invisible.
                render.EndStencilClip();
                render.DrawMesh(nullptr, &corner);
                render.SetBlendMode(mode);
                render.DrawMesh(&clear, &corner);
                render.SetBlendMode(3);
            });
            uint32_t width = 0;
            const std::vector<uint32_t> pixels = test.ReadPixels(&width);
            // Pixel (16, 16) lies under the image drawn before the clip ended, and (2, 2) in the
            // corner drawn after it, which covers pixels 0 to 3. Each must keep the grey of its
            // opaque quad.
            EXPECT_TRUE(Near(At(pixels, width, 16, 16), {128, 128, 128}, 1)) << "mode " << mode << ", frame " << frame;
            EXPECT_TRUE(Near(At(pixels, width, 2, 2), {64, 64, 64}, 1)) << "mode " << mode << ", frame " << frame;
        }
    }
}
// The visible area of a letterboxed window shows exactly the pixels that a stencil mask of the same area let
// through, and nothing of the bars beside it.
TEST_F(RenderPixels, ALetterboxedViewShowsThePixelsOfItsVisibleAreaAsTheStencilMaskDid)
{
    for (const auto& [windowWidth, windowHeight] : {std::pair{400.0f, 400.0f}, std::pair{300.0f, 270.0f}})
    {
        qeltest::RenderSetup setup;
        setup.windowWidth = windowWidth;
        setup.windowHeight = windowHeight;
        RenderTestApplication test(Backend::GL, setup);
        QEL::CMesh everywhere = MakeQuad(-5000, -5000, 5000, 5000, 0xFFFFFFFFu);
        test.DrawFrame([&](QEL::CRender& render) { render.DrawMesh(nullptr, &everywhere); });
        uint32_t width = 0;
        const std::vector<uint32_t> clipped = test.ReadPixels(&width);

        QEL::CRender& render = test.Render();
        QEL::CMesh mask;
        mask.CreateQuad();
        // The second frame is built by hand, and the order counts: the shape drawn between
        // BeginStencilMask and BeginStencilClip becomes the mask, and only drawing between
        // BeginStencilClip and EndStencilClip is limited by it.
        render.BeginScene();
        render.BeginStencilMask();
        mask.DrawRect(QEL::CTransform(), test.Application().GetSystemInfo().GetScreenSize());
        render.BeginStencilClip();
        render.DrawMesh(nullptr, &everywhere);
        render.EndStencilClip();
        render.Present();
        const std::vector<uint32_t> masked = test.ReadPixels();

        ASSERT_EQ(clipped.size(), masked.size());
        // ReadPixels reports only the width, so the height follows from the pixel count.
        const size_t height = clipped.size() / width;
        // Black in the first and last row and white in the centre prove that the frame has both
        // bars and picture. Without this, two equally blank images would pass the comparison
        // below.
        EXPECT_EQ(At(clipped, width, width / 2, 0), 0xFF000000u) << windowWidth << " x " << windowHeight;
        EXPECT_EQ(At(clipped, width, width / 2, uint32_t(height / 2)), 0xFFFFFFFFu);
        EXPECT_EQ(At(clipped, width, width / 2, uint32_t(height - 1)), 0xFF000000u);
        EXPECT_TRUE(clipped == masked) << windowWidth << " x " << windowHeight;
    }
}

// A picture of the design's size drawn over the whole design area, as a full-screen background is, reaches every
// pixel of the window, the four corners included, at any view scale; at scale 1 each pixel shows its own texel.
TEST_F(RenderPixels, AFullScreenPictureReachesEveryPixelAndAtItsOwnSizeEachTexelItsPixel)
{
    constexpr uint32_t kDesignWidth = 40;
    constexpr uint32_t kDesignHeight = 24;
    // Every texel its own colour: x in red, y in green, blue for the checker.
    std::vector<uint32_t> texels;
    // The largest values, 39 * 6 = 234 and 23 * 10 = 230, fit in a byte, so no channel spills into
    // the next. Texel (3, 2) has an odd sum and becomes 0xFF1214FF. Blue is at least 100, which
    // lets the test below treat a black pixel as one the picture missed.
    for (uint32_t y = 0; y < kDesignHeight; ++y)
        for (uint32_t x = 0; x < kDesignWidth; ++x)
            texels.push_back(0xFF000000u | (x * 6u << 16) | (y * 10u << 8) | ((x + y) % 2 ? 255u : 100u));
    // Each scale gives a window of whole pixels, from 20 x 12 at 0.5 to 120 x 72 at 3, with the
    // design's proportions, so no bands appear.
    for (float scale : {1.0f, 0.5f, 1.5f, 2.0f, 3.0f})
    {
        qeltest::RenderSetup setup;
        setup.designWidth = float(kDesignWidth);
        setup.designHeight = float(kDesignHeight);
        setup.windowWidth = setup.designWidth * scale;
        setup.windowHeight = setup.designHeight * scale;
        RenderTestApplication test(Backend::GL, setup);
        QEL::CTexture picture = qeltest::MakeTexture(test.Render(), kDesignWidth, kDesignHeight, texels);
        // Built as an image widget builds its quad: through the mesh and a matrix.
        QEL::CMesh quad;
        quad.Create(4, 6);
        // The last two arguments move the quad by half the design size, to -20 and -12, because
        // the design origin is the window's centre and not its corner.
        quad.BuildQuad(0.0f, 0.0f, 1.0f, 1.0f, QEL::CMatrix::Identity(), float(kDesignWidth), float(kDesignHeight),
                       0xFFFFFFFFu, QEL::Vector(), false, -float(kDesignWidth) / 2.0f, -float(kDesignHeight) / 2.0f);
        test.DrawFrame([&](QEL::CRender& render) { render.DrawMesh(&picture, &quad); });
        uint32_t width = 0;
        const std::vector<uint32_t> pixels = test.ReadPixels(&width);
        // The width is not yet checked here, so max keeps an empty read from dividing by zero; the
        // assertions that follow then end the test. They also guarantee that width - 1 and height
        // - 1 below do not wrap.
        const uint32_t height = uint32_t(pixels.size() / std::max(width, 1u));
        ASSERT_EQ(width, uint32_t(setup.windowWidth));
        ASSERT_EQ(height, uint32_t(setup.windowHeight));
        // The clear colour is opaque black, and no texel of the picture is.
        const auto unreached = std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0; });
        EXPECT_EQ(unreached, 0) << "scale " << scale;
        for (const auto& [x, y] : {std::pair{0u, 0u}, {width - 1, 0u}, {0u, height - 1}, {width - 1, height - 1}})
            EXPECT_NE(At(pixels, width, x, y) & 0xFFFFFF, 0u) << "corner " << x << ", " << y << " at scale " << scale;
        // At other scales pixels and texels do not match one to one, so only coverage is checked
        // there.
        if (scale != 1.0f)
            continue;
        // Neighbouring texels differ by 6 in red or 10 in green, far more than the tolerance of 1,
        // so a shift of a single texel fails. ASSERT stops at the first wrong pixel instead of
        // reporting up to 960.
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                ASSERT_TRUE(Near(At(pixels, width, x, y), Channels(texels[size_t(y) * kDesignWidth + x]), 1))
                    << "pixel " << x << ", " << y;
    }
}
} // namespace
