// The pieces under the clip: Y'CbCr conversion, the frame ring between worker and main thread, and the clock.
#include "video/TheoraFrameQueue.h"
#include "video/TheoraTimer.h"
#include "video/YuvToRgb.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using platform::video::ConvertYuvToRgb;
using platform::video::TheoraFrameQueue;
using platform::video::TheoraOutputMode;
using platform::video::TheoraTimer;
using platform::video::YuvPicture;

namespace
{
// One row of the conversion table: a Y'CbCr triple in studio range and the RGB it has to give. The
// inputs are ints so that the table reads plainly; the test narrows them to bytes.
struct ColourCase
{
    const char* name;
    int y, u, v;
    int r, g, b;
};

class YuvConversion : public ::testing::TestWithParam<ColourCase>
{
};

// The picture is a single pixel, so one sample per plane is enough and the strides can keep their
// defaults: there is no second row to step to.
TEST_P(YuvConversion, StudioRangeValuesBecomeTheirColourInEveryLayout)
{
    const ColourCase& test = GetParam();
    const unsigned char luma = static_cast<unsigned char>(test.y);
    const unsigned char u = static_cast<unsigned char>(test.u);
    const unsigned char v = static_cast<unsigned char>(test.v);
    YuvPicture picture;
    picture.planes[0] = &luma;
    picture.planes[1] = &u;
    picture.planes[2] = &v;
    picture.width = 1;
    picture.height = 1;
    struct Layout
    {
        TheoraOutputMode mode;
        std::vector<int> bytes;
    };
    for (const Layout& layout : {Layout{TheoraOutputMode::Rgb, {test.r, test.g, test.b}},
                                 Layout{TheoraOutputMode::Rgba, {test.r, test.g, test.b, 255}},
                                 Layout{TheoraOutputMode::Bgra, {test.b, test.g, test.r, 255}}})
    {
        std::array<unsigned char, 4> out{};
        ConvertYuvToRgb(picture, layout.mode, out.data(), 4);
        // The loop runs over the bytes the layout lists, so for Rgb the fourth output byte goes
        // unchecked, while Rgba and Bgra must also write an alpha of 255. The tolerance of 1
        // leaves room for rounding in the conversion.
        for (std::size_t i = 0; i < layout.bytes.size(); ++i)
            EXPECT_NEAR(out[i], layout.bytes[i], 1) << "byte " << i << " of layout " << static_cast<int>(layout.mode);
    }
}

// Luma is stretched by 255/219 from 16 upwards: Grey is (126 - 16) * 255 / 219, about 128. The
// last case shows that clamping belongs after the sum: luma 255 alone gives about 278, chroma
// takes about 153 off green, and 125 is left. Clamping the luma to 255 first would give about 102.
INSTANTIATE_TEST_SUITE_P(Bt601, YuvConversion,
                         ::testing::Values(ColourCase{"Black", 16, 128, 128, 0, 0, 0},
                                           ColourCase{"White", 235, 128, 128, 255, 255, 255},
                                           ColourCase{"Grey", 126, 128, 128, 128, 128, 128},
                                           ColourCase{"Red", 81, 90, 240, 255, 0, 0},
                                           ColourCase{"Green", 145, 54, 34, 0, 255, 0},
                                           ColourCase{"Blue", 41, 240, 110, 0, 0, 255},
                                           ColourCase{"BelowBlackClamps", 0, 128, 128, 0, 0, 0},
                                           ColourCase{"AboveWhiteClamps", 255, 128, 128, 255, 255, 255},
                                           ColourCase{"StrongChromaClampsEachChannel", 255, 255, 255, 255, 125, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

// The chroma shifts are left at their defaults, which here must mean halving both ways. There is
// one chroma row for two luma rows, so both output rows have to read it.
TEST(YuvConversion, EachTwoByTwoBlockSharesItsChromaSample)
{
    // 4 x 2 luma, 2 x 1 chroma: the left block is pure red chroma, the right block neutral.
    const std::array<unsigned char, 8> luma = {81, 81, 126, 126, 81, 81, 126, 126};
    const std::array<unsigned char, 2> u = {90, 128};
    const std::array<unsigned char, 2> v = {240, 128};
    YuvPicture picture;
    picture.planes[0] = luma.data();
    picture.planes[1] = u.data();
    picture.planes[2] = v.data();
    picture.strides[0] = 4;
    picture.strides[1] = 2;
    picture.strides[2] = 2;
    picture.width = 4;
    picture.height = 2;
    std::array<unsigned char, 2 * 16> out{};
    ConvertYuvToRgb(picture, TheoraOutputMode::Rgba, out.data(), 16);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 4; ++x)
        {
            // Rows are 16 bytes and pixels 4, so pixel (3, 1) starts at byte 28. The first byte is
            // red. Luma 81 with neutral chroma would give only about 76 there, so a chroma sample
            // taken one pixel too early fails the 250 limit at x = 1.
            const unsigned char* p = out.data() + row * 16 + x * 4;
            if (x < 2)
                EXPECT_GE(p[0], 250) << x << ", " << row;
            else
                EXPECT_NEAR(p[0], 128, 1) << x << ", " << row;
        }
}

TEST(YuvConversion, PackedAlphaTakesColourFromTheLeftAndAlphaFromTheRightHalf)
{
    // 4 x 1 picture: colour red then blue, alpha white (opaque) then black (transparent); full-resolution chroma.
    const std::array<unsigned char, 4> luma = {81, 41, 235, 16};
    const std::array<unsigned char, 4> u = {90, 240, 128, 128};
    const std::array<unsigned char, 4> v = {240, 110, 128, 128};
    YuvPicture picture;
    picture.planes[0] = luma.data();
    picture.planes[1] = u.data();
    picture.planes[2] = v.data();
    // Without shifts each luma sample has its own chroma sample. With the halving of the test
    // above, the red and the blue pixel would have to share one.
    picture.chromaShiftX = 0;
    picture.chromaShiftY = 0;
    picture.width = 4;
    picture.height = 1;
    // Half of the picture's width is alpha, so four samples across become two pixels of four
    // bytes.
    std::array<unsigned char, 8> out{};
    ConvertYuvToRgb(picture, TheoraOutputMode::BgraPackedAlpha, out.data(), 8);
    // In B, G, R, A order the first pixel is red with luma 235 as alpha 255, the second blue with
    // luma 16 as alpha 0. The blue stays at 255 although it is fully transparent: colour is not
    // multiplied by alpha.
    EXPECT_EQ(std::vector<int>(out.begin(), out.end()), (std::vector<int>{0, 0, 255, 255, 255, 0, 0, 0}));
}

TEST(FrameQueue, HandsFramesOutInTheOrderTheyWereCommittedUntilFull)
{
    TheoraFrameQueue queue(3, 2, 2, 4);
    for (int n = 0; n < 3; ++n)
    {
        auto* frame = queue.RequestEmptyFrame();
        ASSERT_NE(frame, nullptr);
        frame->SetTiming(n, n, n + 1);
        queue.CommitFrame(frame);
    }
    EXPECT_TRUE(queue.IsFull());
    // A full queue answers null instead of handing out a frame that still waits to be shown.
    EXPECT_EQ(queue.RequestEmptyFrame(), nullptr);
    for (int n = 0; n < 3; ++n)
    {
        ASSERT_NE(queue.GetFirstAvailableFrame(), nullptr);
        EXPECT_EQ(queue.GetFirstAvailableFrame()->GetFrameNumber(), n);
        queue.Pop();
    }
    EXPECT_EQ(queue.GetFirstAvailableFrame(), nullptr);
    // Popping an empty queue must change nothing; a count that went below zero would show in the
    // next line.
    queue.Pop();
    EXPECT_EQ(queue.GetReadyCount(), 0);
}

// The frame is requested before Clear and committed after it, as happens when a worker is still
// decoding while the main thread clears. The commit has to be accepted and its frame dropped.
// Numbers 7 and 0 tell the stale frame from the fresh one.
TEST(FrameQueue, AFrameBeingFilledWhenTheQueueIsClearedNeverShowsUp)
{
    TheoraFrameQueue queue(4, 2, 2, 4);
    auto* stale = queue.RequestEmptyFrame();
    stale->SetTiming(7, 0, 1);
    queue.Clear();
    queue.CommitFrame(stale);
    EXPECT_EQ(queue.GetReadyCount(), 0);
    EXPECT_EQ(queue.GetFirstAvailableFrame(), nullptr);
    auto* fresh = queue.RequestEmptyFrame();
    fresh->SetTiming(0, 0, 1);
    queue.CommitFrame(fresh);
    ASSERT_NE(queue.GetFirstAvailableFrame(), nullptr);
    EXPECT_EQ(queue.GetFirstAvailableFrame()->GetFrameNumber(), 0);
}

TEST(Timer, ManySmallStepsAddUpExactly)
{
    // In float seconds, the 0.001 s steps of an hour would be lost against the growing total.
    TheoraTimer timer;
    for (int i = 0; i < 3'600'000; ++i)
        timer.Update(0.001f);
    // 0.001f is really about 0.0010000000475, so the steps have to become whole nanoseconds one by
    // one: 3,600,000 times 1,000,000. Adding the unrounded values would end about 171,000 ns too
    // high.
    EXPECT_EQ(timer.GetTimeNanoseconds(), 3'600'000'000'000);
    EXPECT_DOUBLE_EQ(timer.GetTime(), 3600.0);
}

// The paused second counts for nothing, and 0.25 s at double speed adds 0.5 to the 0.5 already
// there. These fractions are exact in binary, so no rounding blurs the comparison.
TEST(Timer, PauseSpeedAndSeekActOnTheClock)
{
    TheoraTimer timer;
    timer.Update(0.5f);
    timer.Pause();
    timer.Update(1.0f);
    EXPECT_DOUBLE_EQ(timer.GetTime(), 0.5);
    timer.Play();
    timer.SetSpeed(2.0f);
    timer.Update(0.25f);
    EXPECT_DOUBLE_EQ(timer.GetTime(), 1.0);
    timer.Seek(0.0);
    EXPECT_EQ(timer.GetTimeNanoseconds(), 0);
}
} // namespace
