// Decoded pictures: colours, layouts, sizes and the packed-alpha form, checked against what the generator wrote.
#include "VideoTestSupport.h"

using platform::video::TheoraOutputMode;
using platform::video::TheoraVideoClip;
using platform::video::TheoraVideoFrame;
using platform::video::TheoraVideoManager;
using namespace videotest;

namespace
{
// One colour, output layout and picture size. The colour's alpha stays 255, since ReadPixel
// reports 255 for Rgb and the stored fourth byte for the other layouts.
struct SolidCase
{
    const char* name;
    videogen::Rgba colour;
    TheoraOutputMode mode;
    int width;
    int height;
};

class SolidColourDecoding : public ::testing::TestWithParam<SolidCase>
{
};

TEST_P(SolidColourDecoding, EveryPixelOfTheFrameMatchesTheColour)
{
    const SolidCase& test = GetParam();
    videogen::VideoRecipe recipe;
    recipe.picture = videogen::Picture::Solid;
    recipe.colour = test.colour;
    recipe.width = test.width;
    recipe.height = test.height;
    recipe.frameCount = 3;
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(recipe), test.mode);
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    EXPECT_EQ(clip->GetWidth(), test.width);
    EXPECT_EQ(clip->GetHeight(), test.height);
    // Rows follow each other without padding: 50 pixels of 4 bytes make a stride of 200.
    EXPECT_EQ(clip->GetStride(), test.width * clip->GetBytesPerPixel());

    // The clock is never advanced in this test, so this is the first frame.
    TheoraVideoFrame* frame = WaitForDueFrame(*clip);
    ASSERT_NE(frame, nullptr);
    // Size and stride are asserted rather than expected, because the loop below computes buffer
    // offsets from them.
    ASSERT_EQ(frame->GetWidth(), test.width);
    ASSERT_EQ(frame->GetStride(), clip->GetStride());
    // The assertion ends the test at the first wrong pixel, so a bad 64 x 48 frame reports one
    // failure and not up to 3072.
    for (int y = 0; y < test.height; ++y)
        for (int x = 0; x < test.width; ++x)
            ASSERT_TRUE(PixelNear(ReadPixel(*frame, test.mode, x, y), test.colour)) << "at " << x << ", " << y;
}

// Covers each plain layout with colours whose channels differ, so swapped red and blue would show,
// and with greys at both ends of the range. Theora codes whole 16 x 16 blocks, so the 50 x 30
// picture sits in a larger 64 x 32 coded frame and must be cropped out of it.
INSTANTIATE_TEST_SUITE_P(
    ColoursAndLayouts, SolidColourDecoding,
    ::testing::Values(SolidCase{"RedRgb", {200, 40, 40, 255}, TheoraOutputMode::Rgb, 64, 48},
                      SolidCase{"GreenRgba", {40, 190, 70, 255}, TheoraOutputMode::Rgba, 64, 48},
                      SolidCase{"BlueBgra", {30, 60, 210, 255}, TheoraOutputMode::Bgra, 64, 48},
                      SolidCase{"GreyBgra", {128, 128, 128, 255}, TheoraOutputMode::Bgra, 32, 32},
                      SolidCase{"WhiteRgb", {235, 235, 235, 255}, TheoraOutputMode::Rgb, 32, 32},
                      SolidCase{"BlackRgba", {16, 16, 16, 255}, TheoraOutputMode::Rgba, 32, 32},
                      SolidCase{"PictureSmallerThanCodedFrame", {180, 120, 40, 255}, TheoraOutputMode::Bgra, 50, 30}),
    [](const auto& info) { return std::string(info.param.name); });

// Serves both the test card and the packed-alpha suites.
struct PatternCase
{
    const char* name;
    TheoraOutputMode mode;
};

class TestCardDecoding : public ::testing::TestWithParam<PatternCase>
{
};

TEST_P(TestCardDecoding, BarsAndFrameBandMatchThePatternInEveryFrame)
{
    const TheoraOutputMode mode = GetParam().mode;
    videogen::VideoRecipe recipe;
    // Few enough for the grey band, whose level can be told apart for frames 0 to 8 only.
    recipe.frameCount = 5;
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(recipe), mode);
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    for (int n = 0; n < recipe.frameCount; ++n)
    {
        TheoraVideoFrame* frame = WaitForDueFrame(*clip);
        ASSERT_NE(frame, nullptr);
        // The number the clip reports; the marker check further down reads the number from the
        // pixels. Both must equal n, or a frame carries the wrong picture.
        ASSERT_EQ(frame->GetFrameNumber(), n);
        // Centres of the four bars, and the band below them.
        for (int x : {8, 24, 40, 56})
            EXPECT_TRUE(PixelNear(ReadPixel(*frame, mode, x, 16), videogen::ExpectedPixel(recipe, n, x, 16)))
                << "frame " << n << " bar at " << x;
        EXPECT_TRUE(PixelNear(ReadPixel(*frame, mode, 32, 44), videogen::ExpectedPixel(recipe, n, 32, 44)))
            << "frame " << n << " band";
        EXPECT_EQ(MarkerFrameNumber(*frame, mode), n);
        // Frees the shown frame, then moves the clock on by one frame period so that the next one
        // falls due.
        clip->PopFrame();
        clip->Update(1.0f / 30.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TestCardDecoding,
                         ::testing::Values(PatternCase{"Rgb", TheoraOutputMode::Rgb},
                                           PatternCase{"Rgba", TheoraOutputMode::Rgba},
                                           PatternCase{"Bgra", TheoraOutputMode::Bgra}),
                         [](const auto& info) { return std::string(info.param.name); });

// Kept apart from the test card suite because the coded picture is twice as wide as the frame
// handed out.
class PackedAlphaDecoding : public ::testing::TestWithParam<PatternCase>
{
};

// The source holds colour in its left 64 columns and alpha, as grey, in its right 64. Decoding
// joins them, so output pixel x takes its colour from column x and its alpha from column 64 + x.
TEST_P(PackedAlphaDecoding, FrameIsHalfWideWithAlphaFromTheRightHalf)
{
    const TheoraOutputMode mode = GetParam().mode;
    videogen::VideoRecipe recipe;
    recipe.picture = videogen::Picture::PackedAlpha;
    recipe.width = 128;
    recipe.height = 48;
    recipe.frameCount = 2;
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(recipe), mode);
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    EXPECT_EQ(clip->GetWidth(), 64);
    EXPECT_EQ(clip->GetHeight(), 48);
    TheoraVideoFrame* frame = WaitForDueFrame(*clip);
    ASSERT_NE(frame, nullptr);
    // The columns sampled below run up to 56, so the halved width has to hold before any pixel is
    // read.
    ASSERT_EQ(frame->GetWidth(), 64);
    // Two rows in each of four columns; the comparison includes alpha, which both packed layouts
    // store as the fourth byte.
    for (int x : {8, 24, 40, 56})
        for (int y : {16, 44})
            EXPECT_TRUE(PixelNear(ReadPixel(*frame, mode, x, y), videogen::ExpectedPixel(recipe, 0, x, y)))
                << "at " << x << ", " << y;
}

// The names give the byte order only; both modes are the packed-alpha variants.
INSTANTIATE_TEST_SUITE_P(Layouts, PackedAlphaDecoding,
                         ::testing::Values(PatternCase{"Rgba", TheoraOutputMode::RgbaPackedAlpha},
                                           PatternCase{"Bgra", TheoraOutputMode::BgraPackedAlpha}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PackedAlphaVideo, DecodedAsPlainRgbKeepsTheWholePictureForTheRenderer)
{
    videogen::VideoRecipe recipe;
    recipe.picture = videogen::Picture::PackedAlpha;
    recipe.width = 128;
    recipe.frameCount = 1;
    TheoraVideoManager manager;
    // Rgb has no alpha channel to fill, so nothing is joined and the width stays 128.
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(recipe), TheoraOutputMode::Rgb);
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    EXPECT_EQ(clip->GetWidth(), 128);
    TheoraVideoFrame* frame = WaitForDueFrame(*clip);
    ASSERT_NE(frame, nullptr);
    // Right half: grey alpha, opaque over the first half of the colour, translucent over the second.
    EXPECT_TRUE(PixelNear(ReadPixel(*frame, TheoraOutputMode::Rgb, 64 + 8, 20), {255, 255, 255, 255}));
    // Column 120 holds the alpha for colour column 56. Its value shows up as grey in all three
    // channels, while the expected 255 is what ReadPixel supplies for Rgb.
    EXPECT_TRUE(PixelNear(ReadPixel(*frame, TheoraOutputMode::Rgb, 64 + 56, 20), {64, 64, 64, 255}));
}

TEST(VideoProperties, SizeRateFrameCountAndDurationComeFromTheStream)
{
    videogen::VideoRecipe recipe;
    recipe.width = 80;
    recipe.height = 64;
    recipe.fpsNumerator = 25;
    recipe.frameCount = 50;
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(recipe));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    EXPECT_EQ(clip->GetWidth(), 80);
    EXPECT_EQ(clip->GetHeight(), 64);
    EXPECT_FLOAT_EQ(clip->GetFPS(), 25.0f);
    EXPECT_EQ(clip->GetNumFrames(), 50);
    // 50 frames at 25 per second last 2 s, compared exactly because the nanosecond value is an
    // integer.
    EXPECT_EQ(clip->GetDurationNanoseconds(), 2'000'000'000);
    EXPECT_FLOAT_EQ(clip->GetDuration(), 2.0f);
    EXPECT_TRUE(clip->HasAudio());
    // The recipe sets nothing about sound, so these are the generator's default channels and rate.
    EXPECT_EQ(clip->GetAudioChannels(), 2);
    EXPECT_EQ(clip->GetAudioFrequency(), 22050);
}
} // namespace
