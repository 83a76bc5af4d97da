// The video widget drawn by the GL device into a hidden window and read back: an opaque test card shows its
// pictures where it stands, and a video with packed alpha is blended over what lies below by its alpha half.
#include "ui/video/VideoWidgetFixture.h"

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CVideoWidget;
using namespace videowidgettest;

namespace
{
constexpr int kScreenWidth = 128;
constexpr int kScreenHeight = 96;

class VideoWidgetOnScreen : public VideoWidgetTest
{
  protected:
    VideoWidgetOnScreen() : VideoWidgetTest(true, kScreenWidth, kScreenHeight) {}

    // The video's top-left corner at (x, y) of the screen.
    CVideoWidget* Place(CBaseWidget* root, CVideoWidget* video, float x, float y)
    {
        video->SetHotSpot(QEL::veltrum::ui::HS_UL, QEL::Vector());
        video->SetAnchor(QEL::veltrum::ui::HS_UL);
        video->SetPositionF(x, y, 0.0f);
        root->AddChild(video);
        root->CleanupChildren();
        return video;
    }

    ::testing::AssertionResult PixelNear(int x, int y, const videogen::Rgba& expected, int tolerance = 10)
    {
        const uint32_t pixel = PixelAt(x, y);
        const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
        if (std::abs(r - expected.r) <= tolerance && std::abs(g - expected.g) <= tolerance &&
            std::abs(b - expected.b) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << r << ", " << g << ", "
                                             << b << "), expected (" << expected.r << ", " << expected.g << ", "
                                             << expected.b << ")";
    }
};

TEST_F(VideoWidgetOnScreen, AnOpaqueTestCardIsDrawnWhereItStandsFrameAfterFrame)
{
    const videogen::VideoRecipe recipe = TestCard(6);
    CBaseWidget* root = MakeRoot();
    CVideoWidget* video = Place(root, MakeVideo(WriteVideo("videos/card.ogv", recipe), true), 16.0f, 8.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        DrawFrame(*root);
        for (const auto& [x, y] : {std::pair{4, 10}, std::pair{24, 20}, std::pair{40, 5}, std::pair{58, 30},
                                   std::pair{32, 44}})
            EXPECT_TRUE(PixelNear(16 + x, 8 + y, videogen::ExpectedPixel(recipe, frame, x, y)));
        EXPECT_TRUE(PixelNear(10, 10, {0, 0, 0, 255})) << "nothing beside it";
        EXPECT_TRUE(PixelNear(16 + 70, 8 + 20, {0, 0, 0, 255}));
        Advance(*video, 1.0f / 30.0f);
    }
}

TEST_F(VideoWidgetOnScreen, APackedAlphaVideoIsHalfAsWideAndBlendsByItsAlpha)
{
    videogen::VideoRecipe recipe = TestCard(3, 64, 32);
    recipe.picture = videogen::Picture::PackedAlpha;
    CBaseWidget* root = MakeRoot();
    Place(root, MakeVideo(WriteVideo("videos/alpha.ogv", recipe), true, false, false, false), 0.0f, 0.0f);
    DrawFrame(*root);
    // Over the black of the cleared frame a texel shows as its colour times its alpha.
    auto blended = [&](int x, int y) {
        const videogen::Rgba colour = videogen::ExpectedPixel(recipe, 0, x, y);
        const double alpha = colour.a / 255.0;
        return videogen::Rgba{int(colour.r * alpha), int(colour.g * alpha), int(colour.b * alpha), 255};
    };
    for (const auto& [x, y] : {std::pair{2, 4}, std::pair{12, 10}, std::pair{20, 12}, std::pair{28, 6}})
        EXPECT_TRUE(PixelNear(x, y, blended(x, y)));
    EXPECT_TRUE(PixelNear(36, 10, {0, 0, 0, 255})) << "the alpha half is not drawn: the video is 32 wide";
}
} // namespace
