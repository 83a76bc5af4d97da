// The clip animation: parts and keyframes from the clip file, values between keyframes, whole steps of 1/30 s
// at several frame rates, the five modes, the end action, damaged files and screens.
#include "ui/effects/EffectsFixture.h"

#include "CCallbackAction.h"
#include "CClipWidget.h"
#include "CImageWidget.h"
#include "CTextureResource.h"
#include "Easing.h"
#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::veltrum::helpers::CCallbackAction;

// The step counts in the tests below, such as 31 steps for 1.01 s, hold for a step of 1/30 s.
constexpr float kStep = CClipWidget::kStep;

// Gives each test the clip files in its working folder and clips that the base fixture destroys at
// the end. The tests use two animations of one file: "wave" lasts 1 s and has two parts, "long"
// lasts 1.01 s and has one part that moves from x 0 to x 101. Both loop forward until a test sets
// another mode.
class ClipTest : public qeltest::EffectsTest
{
  protected:
    // The clip files are opened by relative paths, so they have to be in the working folder before
    // the first clip is loaded.
    ClipTest() { CopyFixtures(); }

    CClipWidget* MakeClip(const std::string& animation)
    {
        CClipWidget* clip = Keep(CClipWidget::Create());
        clip->LoadFromXML("xml/clips/wave.xml", animation);
        return clip;
    }

    // One frame a little longer than a step, so each frame takes exactly one step.
    static void StepFrames(CClipWidget& clip, int frames)
    {
        // The small surplus keeps rounding from leaving a frame just short of a step. Time left
        // over is carried to the next frame, so the surplus would add up to an extra step after
        // about 1000 frames; the longest run here has 63.
        for (int frame = 0; frame < frames; ++frame)
            clip.Update(kStep * 1.001f);
    }

    // Derives the count from the clip's time, rounded because the time is a sum of floats. It
    // holds only for a forward clip that has not yet reached its end or wrapped: at the end of
    // "long", 1.01 s gives 30 although 31 steps were taken.
    static int StepsTaken(const CClipWidget& clip) { return int(std::lround(clip.GetCurrentTime() / kStep)); }
};

TEST_F(ClipTest, TheFileBuildsATreeOfPartsWithTheirPicturesAndKeyframes)
{
    // Capturing starts before the load, since the line about the absent picture is written while
    // the parts are built.
    qeltest::ConsoleCapture console;
    CClipWidget* clip = MakeClip("wave");
    EXPECT_TRUE(clip->IsLoaded());
    EXPECT_TRUE(clip->IsStopped());
    EXPECT_FLOAT_EQ(clip->GetTotalTime(), 1.0f);
    EXPECT_EQ(clip->GetAnimationType(), AnimationType_ForwardLoop);
    // Stops the test here if the count differs, because the parts are indexed right after.
    ASSERT_EQ(clip->GetParts().size(), 2u);
    CClipWidget* body = clip->GetParts()[0];
    CClipWidget* shadow = clip->GetParts()[1];
    EXPECT_EQ(body->GetDepth(), 1);
    EXPECT_TRUE(body->IsOwnedPart());
    EXPECT_EQ(body->GetLayer(), 1);
    EXPECT_EQ(body->GetKeyframes().size(), 3u);
    EXPECT_EQ(body->GetEasing(), &QEL::veltrum::helpers::Ease_Linear);
    ASSERT_EQ(body->GetParts().size(), 1u);
    CClipWidget* nested = body->GetParts()[0];
    EXPECT_EQ(nested->GetDepth(), 2);
    EXPECT_EQ(nested->GetAnchor(), HS_UL);
    EXPECT_EQ(nested->GetEasing(), &QEL::veltrum::helpers::Ease_SineInOut);

    CImageWidget* picture = body->GetImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetTag(), CClipWidget::kImageTag);
    // The picture is an ordinary child of the part, found by its tag, and GetImage returns that
    // same widget.
    EXPECT_EQ(body->GetChildByTag(CClipWidget::kImageTag, false), picture);
    EXPECT_EQ(picture->GetTexturePath(), "textures/white.bmp");
    EXPECT_FLOAT_EQ(body->GetSize().x, 4.0f);
    // The part's centre is its pivot.
    EXPECT_EQ(body->GetHotSpot(), HS_CUSTOM);
    EXPECT_EQ(body->GetHotSpotPoint(HS_CUSTOM), QEL::Vector(2.0f, 1.0f, 0.0f));
    // A picture that cannot be loaded shows the fallback.
    ASSERT_NE(shadow->GetImage()->GetTextureResource(), nullptr);
    EXPECT_TRUE(shadow->GetImage()->GetTextureResource()->IsFallback());
    EXPECT_TRUE(console.Contains("ERROR: No such file - textures/absent.png")) << console.Text();
}

// A progress value and what the first part of "wave" must show there; alpha runs from 0 to 255.
struct ProgressCase
{
    float u;
    float x, y, scaleX, scaleY, angle;
    unsigned alpha;
};

class ClipProgress : public ClipTest, public testing::WithParamInterface<ProgressCase>
{
};

TEST_P(ClipProgress, ShowsTheKeyframeValuesAtAndBetweenTheKeys)
{
    const ProgressCase& c = GetParam();
    CClipWidget* clip = MakeClip("wave");
    // Places the parts directly, without Play or Update, so no step rounding enters the values.
    clip->ApplyProgress(c.u);
    const CClipWidget* body = clip->GetParts()[0];
    EXPECT_NEAR(body->GetPosition().x, c.x, 1e-3);
    EXPECT_NEAR(body->GetPosition().y, c.y, 1e-3);
    EXPECT_NEAR(body->GetScale().x, c.scaleX, 1e-4);
    EXPECT_NEAR(body->GetScale().y, c.scaleY, 1e-4);
    EXPECT_NEAR(body->GetRotation(), c.angle, 1e-3);
    // The part's own alpha is read, without what its parents would add. The expected numbers are
    // cut and not rounded: a quarter of 255 is 63.75 and the table holds 63.
    EXPECT_EQ(body->GetOwnColor().GetA(), c.alpha);
    // "wave" lasts 1 s, so progress and seconds are the same number. The row for 1.5 shows that
    // the time is stored as given, while the part stays on its last keyframe.
    EXPECT_NEAR(clip->GetCurrentTime(), c.u, 1e-6);
}

// Values between 0, 0.5 and 1 follow straight lines: at 0.25 x is halfway from 0 to 100, so 50,
// and scaleY halfway from 1 to 3, so 2.
INSTANTIATE_TEST_SUITE_P(Progress, ClipProgress,
                         testing::Values(ProgressCase{0.0f, 0, 0, 1, 1, 0, 255},
                                         ProgressCase{0.25f, 50, 25, 1.5f, 2, 45, 191},
                                         ProgressCase{0.5f, 100, 50, 2, 3, 90, 127},
                                         // Without scale the keyframe has 1, without alpha it is transparent.
                                         ProgressCase{0.75f, 50, 75, 1.5f, 2, 45, 63},
                                         ProgressCase{1.0f, 0, 100, 1, 1, 0, 0},
                                         ProgressCase{1.5f, 0, 100, 1, 1, 0, 0}),
                         [](const testing::TestParamInfo<ProgressCase>& info) {
                             // Test names in gtest must be unique and made of letters, digits and
                             // underscores, hence the index and the conversion of the number to
                             // text.
                             return qeltest::CaseName(info.index, "at " + qeltest::NumberText(info.param.u));
                         });

// Progress applied to the top clip also reaches parts nested inside its parts. The nested part
// goes from x 10 to x 20 with a sine curve, while the part around it moves evenly.
TEST_F(ClipTest, ALinePartMovesAtConstantSpeedAndAnyOtherEasesInAndOut)
{
    CClipWidget* clip = MakeClip("wave");
    CClipWidget* nested = clip->GetParts()[0]->GetParts()[0];
    clip->ApplyProgress(0.25f);
    EXPECT_NEAR(nested->GetPosition().x, QEL::veltrum::helpers::Ease_SineInOut(0.25f, 10.0f, 10.0f, 1.0f), 1e-4);
    // Even movement would give 12.5 here and the sine curve gives about 11.46, so the limit of 12
    // tells them apart. At the halfway point both give 15.
    EXPECT_LT(nested->GetPosition().x, 12.0f);
    clip->ApplyProgress(0.5f);
    EXPECT_NEAR(nested->GetPosition().x, 15.0f, 1e-3);
}

TEST_F(ClipTest, TheClipOpacityReachesItsPartsAsItPlays)
{
    CClipWidget* clip = MakeClip("long");
    clip->SetOpacity(128.0f);
    clip->Play(true);
    StepFrames(*clip, 1);
    // GetColor includes the opacity of the clip above, so an opaque part under a clip at 128 reads
    // 128.
    EXPECT_EQ(clip->GetParts()[0]->GetColor().GetA(), 128u);
}

// A frame rate and speed with the steps they must give. The total is frames / fps * speed * 30: 50
// frames at 60 fps are 25 steps, 16 frames at 20 fps are 24. The bounds for a single frame leave
// room for a step that rounding moves to the frame before or after.
struct RateCase
{
    float fps;
    float speed;
    int frames;
    int minStepsPerFrame;
    int maxStepsPerFrame;
    int totalSteps;
};

class ClipRates : public ClipTest, public testing::WithParamInterface<RateCase>
{
};

TEST_P(ClipRates, TheClipMovesInWholeStepsAsTheFrameTimeAllows)
{
    const RateCase& c = GetParam();
    CClipWidget* clip = MakeClip("long");
    clip->SetSpeed(c.speed);
    // All rows end at 25 steps or fewer, before "long" reaches its end, so StepsTaken stays valid
    // and no wrap spoils the differences.
    clip->Play(true);
    int previous = 0;
    int framesWithoutStep = 0;
    for (int frame = 0; frame < c.frames; ++frame)
    {
        clip->Update(1.0f / c.fps);
        const int steps = StepsTaken(*clip);
        const int taken = steps - previous;
        EXPECT_GE(taken, c.minStepsPerFrame) << "frame " << frame;
        EXPECT_LE(taken, c.maxStepsPerFrame) << "frame " << frame;
        framesWithoutStep += taken == 0 ? 1 : 0;
        previous = steps;
    }
    // Summed float time may fall just short of the last step, which moves it to the next frame, so
    // one step of difference is accepted.
    EXPECT_NEAR(previous, c.totalSteps, 1);
    if (c.minStepsPerFrame == 0)
    {
        // When frames take at most one step, those without one are the rest: 120 frames with 25
        // steps leave 95. At speed 2 a frame holds one step on average, so about none are left.
        // Rows whose frames must all step skip this check.
        EXPECT_NEAR(framesWithoutStep, c.frames - c.totalSteps, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ClipRates,
                         testing::Values(RateCase{60.0f, 1.0f, 50, 0, 1, 25}, // about every other frame
                                         RateCase{20.0f, 1.0f, 16, 1, 2, 24}, // one or two a frame
                                         RateCase{60.0f, 2.0f, 25, 0, 2, 25},  // speed 2 doubles the steps
                                         RateCase{144.0f, 1.0f, 120, 0, 1, 25}),
                         [](const testing::TestParamInfo<RateCase>& info) {
                             const std::string text = "fps " + qeltest::NumberText(info.param.fps) + " speed " +
                                                      qeltest::NumberText(info.param.speed);
                             return qeltest::CaseName(info.index, text);
                         });

TEST_F(ClipTest, AForwardOnceClipStopsAfterItsLastStepOnItsLastPictureAndCallsItsEndActionOnce)
{
    int calls = 0;
    CCallbackAction action([&calls] { ++calls; });
    CClipWidget* clip = MakeClip("long");
    // The action is passed by address and lives in the test body, so it must outlast the playing
    // below.
    clip->SetAnimationType(AnimationType_ForwardOnce, &action);
    clip->Play(true);
    // 30 steps reach 1.0 s, still short of 1.01 s. The next step would pass the end, so the time
    // is set to the total exactly.
    StepFrames(*clip, 30);
    EXPECT_FALSE(clip->IsStopped());
    StepFrames(*clip, 1); // ceil(1.01 s / (1/30 s)) = 31
    EXPECT_TRUE(clip->IsStopped());
    EXPECT_FLOAT_EQ(clip->GetCurrentTime(), clip->GetTotalTime());
    EXPECT_NEAR(clip->GetParts()[0]->GetPosition().x, 101.0f, 1e-3);
    // Frames after the stop must neither move the clip nor call the action a second time.
    StepFrames(*clip, 10);
    EXPECT_EQ(calls, 1);
}

TEST_F(ClipTest, ABackwardOnceClipRunsFromItsEndAndRestsOnItsFirstPicture)
{
    int calls = 0;
    CCallbackAction action([&calls] { ++calls; });
    CClipWidget* clip = MakeClip("long");
    clip->SetAnimationType(AnimationType_BackwardOnce, &action);
    clip->Play(true);
    // Play alone already shows the end, before any update.
    EXPECT_NEAR(clip->GetParts()[0]->GetPosition().x, 101.0f, 1e-3);
    // 1.01 - 30/30 leaves 0.01 s, so the clip still runs; step 31 would go below zero and rests on
    // 0.
    StepFrames(*clip, 30);
    EXPECT_FALSE(clip->IsStopped());
    StepFrames(*clip, 1);
    EXPECT_TRUE(clip->IsStopped());
    EXPECT_FLOAT_EQ(clip->GetCurrentTime(), 0.0f);
    EXPECT_NEAR(clip->GetParts()[0]->GetPosition().x, 0.0f, 1e-3);
    EXPECT_EQ(calls, 1);
}

TEST_F(ClipTest, AForwardLoopStartsAgainAtTheEnd)
{
    CClipWidget* clip = MakeClip("long");
    clip->Play(true);
    StepFrames(*clip, 30);
    EXPECT_NEAR(clip->GetCurrentTime(), 1.0f, 1e-4);
    StepFrames(*clip, 1);
    // The step from 1.0 s overshoots the end by about 0.023 s. That rest is dropped and the loop
    // starts at exactly 0.
    EXPECT_FLOAT_EQ(clip->GetCurrentTime(), 0.0f);
    EXPECT_FALSE(clip->IsStopped());
}

TEST_F(ClipTest, ABackwardLoopShowsItsLastPictureFirstAndStartsAgainAtTheEnd)
{
    CClipWidget* clip = MakeClip("long");
    clip->SetAnimationType(AnimationType_BackwardLoop, nullptr);
    clip->Play(true);
    EXPECT_NEAR(clip->GetParts()[0]->GetPosition().x, 101.0f, 1e-3);
    StepFrames(*clip, 1);
    EXPECT_LT(clip->GetParts()[0]->GetPosition().x, 101.0f);
    StepFrames(*clip, 29);
    // 1.01 s less 30 steps. The next step would pass below 0, so the loop begins again at the full
    // 1.01 s and not at 1.01 s less the overshoot.
    EXPECT_NEAR(clip->GetCurrentTime(), 0.01f, 1e-4);
    StepFrames(*clip, 1);
    EXPECT_FLOAT_EQ(clip->GetCurrentTime(), 1.01f);
}

TEST_F(ClipTest, APingPongClipTurnsAtTheEndAndReturnsToItsStart)
{
    CClipWidget* clip = MakeClip("long");
    clip->SetAnimationType(AnimationType_PingPong, nullptr);
    clip->Play(true);
    // Step 31 stops on the end exactly, and only the step after it turns back: 1.01 - 0.033 =
    // 0.977.
    StepFrames(*clip, 31);
    EXPECT_FLOAT_EQ(clip->GetCurrentTime(), 1.01f);
    StepFrames(*clip, 1);
    EXPECT_LT(clip->GetCurrentTime(), 1.0f);
    // The way back also takes 31 steps, the one above and these 30. The last is shortened to end
    // on 0, and the next one moves forward again.
    StepFrames(*clip, 30);
    EXPECT_FLOAT_EQ(clip->GetCurrentTime(), 0.0f);
    StepFrames(*clip, 1);
    EXPECT_NEAR(clip->GetCurrentTime(), kStep, 1e-5);
    EXPECT_FALSE(clip->IsStopped());
}

// A clip that plays once jumps to where it would have finished, a loop to where it begins. For the
// two backward modes these places are swapped, so BackwardLoop rests on 1.01.
TEST_F(ClipTest, StopRestsOnceClipsOnTheirEndAndLoopsOnTheirStart)
{
    struct Case
    {
        int type;
        float rest;
    };
    for (const Case& c : {Case{AnimationType_ForwardOnce, 1.01f}, Case{AnimationType_BackwardOnce, 0.0f},
                          Case{AnimationType_ForwardLoop, 0.0f}, Case{AnimationType_BackwardLoop, 1.01f},
                          Case{AnimationType_PingPong, 0.0f}})
    {
        CClipWidget* clip = MakeClip("long");
        clip->SetAnimationType(c.type, nullptr);
        clip->Play(true);
        // Five steps are about 0.17 s, away from both ends, so the resting time can only come from
        // Stop.
        StepFrames(*clip, 5);
        clip->Stop();
        EXPECT_FLOAT_EQ(clip->GetCurrentTime(), c.rest) << c.type;
        const float at = clip->GetCurrentTime();
        StepFrames(*clip, 5);
        EXPECT_FLOAT_EQ(clip->GetCurrentTime(), at) << c.type;
    }
}

TEST_F(ClipTest, LoadingAgainReplacesThePartsInsteadOfAddingToThem)
{
    CClipWidget* clip = MakeClip("wave");
    clip->LoadFromXML("xml/clips/wave.xml", "wave");
    EXPECT_EQ(clip->GetParts().size(), 2u);
    // The child list is checked beside the part list, since old part widgets could stay attached
    // after the part list was replaced.
    EXPECT_EQ(clip->GetChildren().size(), 2u);
    clip->LoadFromXML("xml/clips/wave.xml", "long");
    EXPECT_EQ(clip->GetParts().size(), 1u);
    EXPECT_EQ(clip->GetChildren().size(), 1u);
    EXPECT_FLOAT_EQ(clip->GetTotalTime(), 1.01f);
}

// A file and animation that cannot be used, and the console line that must say so.
struct DamagedClipCase
{
    const char* path;
    const char* animation;
    const char* line;
};

class DamagedClips : public ClipTest, public testing::WithParamInterface<DamagedClipCase>
{
};

TEST_P(DamagedClips, AreReportedAndLeaveAnEmptyClipThatDoesNothing)
{
    const DamagedClipCase& c = GetParam();
    qeltest::ConsoleCapture console;
    // A working clip is loaded first, so the checks show that a failed load clears the earlier
    // parts and total time.
    CClipWidget* clip = MakeClip("long");
    clip->LoadFromXML(c.path, c.animation);
    EXPECT_TRUE(console.Contains(c.line)) << console.Text();
    EXPECT_TRUE(clip->GetParts().empty());
    EXPECT_TRUE(clip->GetChildren().empty());
    EXPECT_FLOAT_EQ(clip->GetTotalTime(), 0.0f);
    // With a total time of 0 the start and the end coincide; playing, stepping and stopping must
    // leave the time at 0.
    clip->Play(true);
    StepFrames(*clip, 10);
    clip->Stop();
    EXPECT_FLOAT_EQ(clip->GetCurrentTime(), 0.0f);
}

// The rows fail at different stages: an absent file, one that does not parse, an existing file of
// another kind, and finally a readable clip file whose animation is unknown or has no time.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedClips,
    testing::Values(DamagedClipCase{"xml/clips/absent.xml", "", "ERROR: No such file - xml/clips/absent.xml"},
                    DamagedClipCase{"xml/effects/broken.xml", "", "ERROR: Damaged file - xml/effects/broken.xml"},
                    DamagedClipCase{"textures/white.bmp", "", "ERROR: Clip file is not an XML file - textures/white.bmp"},
                    DamagedClipCase{"", "", "ERROR: Clip file is not an XML file - "},
                    DamagedClipCase{"xml/clips/wave.xml", "nothing",
                                    "ERROR: No animation nothing in clip - xml/clips/wave.xml"},
                    DamagedClipCase{"xml/clips/wave.xml", "timeless",
                                    "ERROR: Animation timeless without a time in clip - xml/clips/wave.xml"}),
    [](const testing::TestParamInfo<DamagedClipCase>& info) {
        return qeltest::CaseName(info.index, std::string(info.param.path) + " " + info.param.animation);
    });

TEST_F(ClipTest, ScreensPickTheFileTheAnimationAndTheMode)
{
    CBaseWidget* screen = Keep(CBaseWidget::Create());
    // One clip names its animation and mode in the screen. The other gets the 1 s forward loop
    // that "wave" also has, and is not started.
    screen->LoadFromXML("xml/screens/clips.xml");
    auto* looping = dynamic_cast<CClipWidget*>(screen->GetChildByName("looping", false));
    auto* first = dynamic_cast<CClipWidget*>(screen->GetChildByName("first", false));
    ASSERT_TRUE(looping && first);
    EXPECT_FLOAT_EQ(looping->GetTotalTime(), 1.01f);
    EXPECT_EQ(looping->GetAnimationType(), AnimationType_PingPong);
    EXPECT_FALSE(looping->IsStopped());
    EXPECT_FLOAT_EQ(first->GetTotalTime(), 1.0f);
    EXPECT_EQ(first->GetAnimationType(), AnimationType_ForwardLoop);
    EXPECT_TRUE(first->IsStopped());
    // Updating the screen updates its clips. 40 frames of 1/60 s are about 0.67 s, past 0.5 s but
    // before the 1.01 s at which the ping-pong clip would turn.
    for (int frame = 0; frame < 40; ++frame)
        screen->Update(1.0f / 60.0f);
    EXPECT_GT(looping->GetCurrentTime(), 0.5f);
    EXPECT_FLOAT_EQ(first->GetCurrentTime(), 0.0f);
}

// How many levels of parts the file holds, and how many of them must be built.
struct DeepClipCase
{
    int nested;
    int built;
};

class DeepClip : public ClipTest, public testing::WithParamInterface<DeepClipCase>
{
};

// Parts nested without end would exhaust the stack: the deeper ones are refused with a line naming the file.
TEST_P(DeepClip, PartsNestedDeeperThanTheBoundAreSkippedWithALine)
{
    const DeepClipCase& deep = GetParam();
    std::string text = "<clip><wave time=\"1\">";
    // Each part opens inside the one before and is closed only by the second loop, so the parts
    // form a single chain.
    for (int i = 0; i < deep.nested; ++i)
        text += "<movingPart><key time=\"0\" x=\"1\"/>";
    for (int i = 0; i < deep.nested; ++i)
        text += "</movingPart>";
    text += "</wave></clip>";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the clip loads it.
    std::ofstream("xml/clips/deep.xml") << text;

    CClipWidget* clip = Keep(CClipWidget::Create());
    qeltest::ConsoleCapture console;
    clip->LoadFromXML("xml/clips/deep.xml", "wave");
    // A level has at most one part here, so following the first part down to the end counts the
    // levels.
    int depth = 0;
    for (const CClipWidget* part = clip; !part->GetParts().empty(); part = part->GetParts().front())
        ++depth;
    EXPECT_EQ(depth, deep.built);
    const std::string line = "ERROR: Parts nested deeper than 64 levels in clip - xml/clips/deep.xml - the deeper "
                             "parts are skipped";
    const auto lines = console.Lines();
    // The line appears once however many parts are dropped, and not at all when the nesting is
    // exactly at the bound.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), deep.nested > deep.built ? 1 : 0);
    clip->Update(kStep * 1.001f);
}

// The bound itself, the first depth past it, and a depth far beyond it.
INSTANTIATE_TEST_SUITE_P(Depths, DeepClip,
                         testing::Values(DeepClipCase{64, 64}, DeepClipCase{65, 64}, DeepClipCase{15000, 64}),
                         [](const testing::TestParamInfo<DeepClipCase>& info) {
                             return "Nested" + std::to_string(info.param.nested);
                         });
} // namespace
