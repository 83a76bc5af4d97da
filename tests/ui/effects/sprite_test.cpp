// The sprite animation: frame files, the index sequences of the five modes, step counts, frame actions,
// explicit frame lists and the screen attributes.
#include "ui/effects/EffectsFixture.h"

#include "CCallbackAction.h"
#include "CImageWidget.h"
#include "CSpriteAnimationWidget.h"
#include "CTextureResource.h"
#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include <set>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::veltrum::helpers::CCallbackAction;

class SpriteTest : public qeltest::EffectsTest
{
  protected:
    // Frame n is 2 * n pixels wide, so a sprite's width tells which file it shows.
    SpriteTest()
    {
        CopyFixtures();
        // Frames 1 to 6 of sprites/spark.bmp, each 2 pixels wider than the one before.
        for (int frame = 1; frame <= 6; ++frame)
            qeltest::WriteSolidBmp("sprites/spark/" + std::to_string(frame) + ".bmp", 2 * frame, 4, 255, 0, 0);
    }

    // start is the number of the first frame file, not an index: a count of 3 from start 4 uses
    // files 4, 5 and 6 at indices 0, 1 and 2. The fixture keeps the sprite, so tests do not delete
    // it.
    CSpriteAnimationWidget* MakeSprite(int count, int type, int start = 1, float interval = 0.1f)
    {
        CSpriteAnimationWidget* sprite = Keep(CSpriteAnimationWidget::Create());
        sprite->SetupFrames(interval, "sprites/spark.bmp", count, type, start);
        return sprite;
    }

    // The current index after each of the given number of steps (a little more than an interval each).
    static std::vector<int> Indices(CSpriteAnimationWidget& sprite, int steps)
    {
        std::vector<int> indices;
        for (int step = 0; step < steps; ++step)
        {
            // Exactly one interval could fall just short of a step through float rounding. The
            // surplus is a thousandth of an interval, so even carried over it adds no extra step
            // within the few steps a test takes.
            sprite.Update(sprite.GetInterval() * 1.001f);
            indices.push_back(sprite.GetCurrentIndex());
        }
        return indices;
    }
};

TEST_F(SpriteTest, FrameFilesAreNumberedInAFolderNamedLikeTheTexture)
{
    CSpriteAnimationWidget* sprite = Keep(CSpriteAnimationWidget::Create());
    sprite->SetupFrames(0.1f, "images/fx/spark.png", 3, AnimationType_ForwardLoop, 1);
    EXPECT_EQ(sprite->GetFrames(), (std::vector<int>{1, 2, 3}));
    // GetFramePath takes a frame number, not an index. The extension moves from the texture name
    // to the numbered file, so spark.png becomes spark/1.png.
    EXPECT_EQ(sprite->GetFramePath(1), "images/fx/spark/1.png");
    EXPECT_EQ(sprite->GetFramePath(3), "images/fx/spark/3.png");
    EXPECT_EQ(sprite->GetImage()->GetTexturePath(), "images/fx/spark/1.png");
}

TEST_F(SpriteTest, TheSpriteShowsEachFrameAndTakesItsSize)
{
    CSpriteAnimationWidget* sprite = MakeSprite(3, AnimationType_ForwardLoop);
    // The first frame is already shown by the setup, before Play.
    EXPECT_EQ(sprite->GetImage()->GetTexturePath(), "sprites/spark/1.bmp");
    EXPECT_FLOAT_EQ(sprite->GetSize().x, 2.0f);
    sprite->Play();
    sprite->Update(0.1001f);
    EXPECT_EQ(sprite->GetImage()->GetTexturePath(), "sprites/spark/2.bmp");
    EXPECT_FLOAT_EQ(sprite->GetSize().x, 4.0f);
    ASSERT_NE(sprite->GetImage()->GetTextureResource(), nullptr);
    EXPECT_FALSE(sprite->GetImage()->GetTextureResource()->IsFallback());
}

// firstIndex is the index before Play, indices holds the index after each single step, and
// finished is the state after the last of them.
struct SequenceCase
{
    const char* name;
    int type;
    int firstIndex;
    std::vector<int> indices;
    bool finished;
};

class SpriteModes : public SpriteTest, public testing::WithParamInterface<SequenceCase>
{
};

TEST_P(SpriteModes, StepThroughTheIndicesOfTheirMode)
{
    const SequenceCase& c = GetParam();
    CSpriteAnimationWidget* sprite = MakeSprite(3, c.type);
    EXPECT_EQ(sprite->GetCurrentIndex(), c.firstIndex);
    sprite->Play();
    EXPECT_EQ(Indices(*sprite, int(c.indices.size())), c.indices);
    EXPECT_EQ(sprite->IsFinished(), c.finished);
}

// The once modes get more steps than they need, to show that they rest on their end. Ping-pong
// holds each end for two intervals: from 0 it goes 1, 2, then 2 again before turning back to 1.
// Backward modes begin at index 2, the last of three.
INSTANTIATE_TEST_SUITE_P(
    Modes, SpriteModes,
    testing::Values(SequenceCase{"forward_once", AnimationType_ForwardOnce, 0, {1, 2, 2, 2}, true},
                    SequenceCase{"backward_once", AnimationType_BackwardOnce, 2, {1, 0, 0, 0}, true},
                    SequenceCase{"forward_loop", AnimationType_ForwardLoop, 0, {1, 2, 0, 1, 2, 0}, false},
                    SequenceCase{"backward_loop", AnimationType_BackwardLoop, 2, {1, 0, 2, 1, 0, 2}, false},
                    SequenceCase{"ping_pong", AnimationType_PingPong, 0, {1, 2, 2, 1, 0, 0, 1, 2}, false}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, AFinishedSpriteStopsSteppingEvenWithTimeLeftInTheFrame)
{
    CSpriteAnimationWidget* sprite = MakeSprite(3, AnimationType_ForwardOnce);
    sprite->Play();
    sprite->Update(1.0f); // ten intervals at once
    // Two steps reach the end of three frames; the time left for the other eight must neither wrap
    // the index nor move it past the end.
    EXPECT_EQ(sprite->GetCurrentIndex(), 2);
    EXPECT_TRUE(sprite->IsFinished());
    // Play resumes it; once modes then rest on their end again.
    sprite->Play();
    sprite->Update(0.1001f);
    // Had Play gone back to index 0, this one interval would only reach index 1 and the sprite
    // would not be finished.
    EXPECT_TRUE(sprite->IsFinished());
}

// Each case covers two seconds, so frames is 2 * fps and steps is 2 * 10 * speed: 60 fps at speed
// 2 gives 120 frames and 40 steps.
struct RateCase
{
    float fps;
    float speed;
    int frames;
    int steps;
};

class SpriteRates : public SpriteTest, public testing::WithParamInterface<RateCase>
{
};

TEST_P(SpriteRates, AnIntervalOfATenthStepsTenTimesASecondTimesTheSpeed)
{
    const RateCase& c = GetParam();
    // A thousand frames keep the loop from wrapping within the 40 steps of the fastest case, so
    // the current index equals the number of steps taken.
    CSpriteAnimationWidget* sprite = MakeSprite(1000, AnimationType_ForwardLoop);
    sprite->SetSpeed(c.speed);
    sprite->Play();
    std::vector<int> framesBetweenSteps;
    int lastStepFrame = 0;
    for (int frame = 1; frame <= c.frames; ++frame)
    {
        const int before = sprite->GetCurrentIndex();
        sprite->Update(1.0f / c.fps);
        if (sprite->GetCurrentIndex() != before)
        {
            framesBetweenSteps.push_back(frame - lastStepFrame);
            lastStepFrame = frame;
        }
    }
    // Summed frame times are rounded, so the last step may fall just beyond the last frame; one
    // step of difference is allowed.
    EXPECT_NEAR(sprite->GetCurrentIndex(), c.steps, 1);
    // The even spacing matters as well as the total. At 144 fps a step is due every 14.4 frames,
    // so the gaps alternate between whole numbers near that, such as 14 and 15.
    for (int gap : framesBetweenSteps)
        EXPECT_NEAR(gap, c.fps / 10.0f / c.speed, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, SpriteRates,
                         testing::Values(RateCase{60.0f, 1.0f, 120, 20}, RateCase{60.0f, 2.0f, 120, 40},
                                         RateCase{30.0f, 1.0f, 60, 20}, RateCase{144.0f, 1.0f, 288, 20}),
                         [](const testing::TestParamInfo<RateCase>& info) {
                             const std::string text = "fps " + qeltest::NumberText(info.param.fps) + " speed " +
                                                      qeltest::NumberText(info.param.speed);
                             return qeltest::CaseName(info.index, text);
                         });

TEST_F(SpriteTest, FrameActionsRunOnlyWhenTheirFrameIsSteppedTo)
{
    int calls = 0;
    // The action lives on the stack and the sprite gets only its address, so the sprite must not
    // delete it.
    CCallbackAction action([&calls] { ++calls; });
    CSpriteAnimationWidget* sprite = MakeSprite(3, AnimationType_ForwardLoop, 4);
    // Callbacks are keyed by frame number: 5 is the file number, which stands at index 1 here.
    sprite->SetCallback(5, &action);
    // Showing frame 5 directly is not a step to it, and neither is the return to the first frame
    // in Stop, so the count stays 0.
    sprite->SetTexture(sprite->GetFramePath(5));
    sprite->Stop();
    EXPECT_EQ(calls, 0);
    sprite->Play();
    Indices(*sprite, 6); // 5, 6, 4, 5, 6, 4
    EXPECT_EQ(calls, 2);
    // The new setup starts on frame 5 itself, which again shows the frame without running its
    // action.
    sprite->SetupFrames(0.1f, "sprites/spark.bmp", 3, AnimationType_ForwardLoop, 5);
    EXPECT_EQ(calls, 2);
}

TEST_F(SpriteTest, AFrameActionAtTheEndOfAOnceSpriteRunsOnce)
{
    int calls = 0;
    CCallbackAction action([&calls] { ++calls; });
    CSpriteAnimationWidget* sprite = MakeSprite(3, AnimationType_ForwardOnce, 1);
    sprite->SetCallback(3, &action);
    sprite->Play();
    Indices(*sprite, 6);
    // Resting on the last frame must not run the action again, whether the time comes in small
    // steps or as five seconds at once.
    sprite->Update(5.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sprite->IsFinished());
}

TEST_F(SpriteTest, APingPongActionAtTheTurnRunsOncePerTurn)
{
    int calls = 0;
    CCallbackAction action([&calls] { ++calls; });
    CSpriteAnimationWidget* sprite = MakeSprite(3, AnimationType_PingPong, 1);
    sprite->SetCallback(3, &action);
    sprite->Play();
    Indices(*sprite, 8); // 1, 2, 2, 1, 0, 0, 1, 2
    // Frame 3 is index 2, which appears three times in the sequence. The repeat at the turn is the
    // same visit, so only the second and the eighth step run the action.
    EXPECT_EQ(calls, 2);
}

TEST_F(SpriteTest, AnIntervalThatIsNotAboveZeroIsReportedAndNeverSteps)
{
    for (float interval : {0.0f, -0.5f})
    {
        // A fresh capture in each pass makes the count of one line apply to this interval alone.
        qeltest::ConsoleCapture console;
        CSpriteAnimationWidget* sprite = MakeSprite(3, AnimationType_ForwardLoop, 1, interval);
        EXPECT_EQ(console.Lines().size(), 1u) << console.Text();
        EXPECT_NE(console.Text().find("Sprite interval must be above 0"), std::string::npos) << console.Text();
        sprite->Play();
        sprite->Update(0.1f);
        sprite->Update(1.0f);
        EXPECT_EQ(sprite->GetCurrentIndex(), 0);
    }
}

TEST_F(SpriteTest, AShorterFrameListKeepsTheIndexInsideIt)
{
    CSpriteAnimationWidget* sprite = MakeSprite(6, AnimationType_ForwardLoop);
    sprite->Play();
    Indices(*sprite, 5);
    ASSERT_EQ(sprite->GetCurrentIndex(), 5);
    sprite->SetFramesMap("2,4");
    EXPECT_EQ(sprite->GetFrames(), (std::vector<int>{2, 4}));
    EXPECT_EQ(sprite->GetFramesCount(), 2);
    // Index 5 lies outside the two-entry list, so it is pulled back to the last entry, index 1,
    // which is frame 4. The sprite keeps playing and loops from there.
    EXPECT_EQ(sprite->GetCurrentIndex(), 1);
    EXPECT_EQ(sprite->GetCurrentFrame(), 4);
    EXPECT_EQ(Indices(*sprite, 3), (std::vector<int>{0, 1, 0}));
}

TEST_F(SpriteTest, ASpriteWithoutFramesShowsNothingAndIsNeverStepped)
{
    CSpriteAnimationWidget* sprite = MakeSprite(0, AnimationType_PingPong);
    sprite->Play();
    sprite->Update(1.0f);
    // NextFrame and RandomFrame act without waiting for time to pass, so they need their own
    // handling of an empty list.
    sprite->NextFrame();
    sprite->RandomFrame();
    sprite->Stop();
    sprite->SetFramesMap("");
    EXPECT_EQ(sprite->GetCurrentIndex(), 0);
    // The index rests at 0 even though no entry exists there; -1 as the current frame is the sign
    // that there is none.
    EXPECT_EQ(sprite->GetCurrentFrame(), -1);
    EXPECT_EQ(sprite->GetImage()->GetTextureResource(), nullptr);
}

TEST_F(SpriteTest, AHiddenOrDisabledSpriteKeepsItsFrameAndItsAccumulator)
{
    CSpriteAnimationWidget* sprite = MakeSprite(3, AnimationType_ForwardLoop);
    sprite->Play();
    sprite->Update(0.05f);
    sprite->SetVisible(false);
    sprite->Update(1.0f);
    sprite->SetVisible(true);
    sprite->SetDisabled(true);
    sprite->Update(1.0f);
    EXPECT_EQ(sprite->GetCurrentIndex(), 0);
    // The two seconds spent hidden and disabled are not counted, and the 0.05 gathered before them
    // is kept.
    EXPECT_FLOAT_EQ(sprite->GetAccumulator(), 0.05f);
    sprite->SetDisabled(false);
    // 0.05 + 0.06 passes the interval of 0.1 and gives one step. A cleared accumulator would give
    // none.
    sprite->Update(0.06f);
    EXPECT_EQ(sprite->GetCurrentIndex(), 1);
}

TEST_F(SpriteTest, StopReturnsToTheFirstFrameOfItsDirection)
{
    CSpriteAnimationWidget* forward = MakeSprite(3, AnimationType_PingPong);
    CSpriteAnimationWidget* backward = MakeSprite(3, AnimationType_BackwardLoop);
    forward->Play();
    backward->Play();
    // Four steps leave the ping-pong sprite at index 1 on its way back, so Stop has to reset it
    // from the middle of a return run.
    Indices(*forward, 4);
    Indices(*backward, 1);
    forward->Stop();
    backward->Stop();
    EXPECT_EQ(forward->GetCurrentIndex(), 0);
    EXPECT_EQ(backward->GetCurrentIndex(), 2);
    EXPECT_EQ(backward->GetImage()->GetTexturePath(), "sprites/spark/3.bmp");
    EXPECT_TRUE(forward->IsStopped());
    forward->Update(1.0f);
    EXPECT_EQ(forward->GetCurrentIndex(), 0);
}

TEST_F(SpriteTest, RandomFrameStepsOnFromARandomIndex)
{
    CSpriteAnimationWidget* sprite = MakeSprite(6, AnimationType_ForwardLoop);
    std::set<int> seen;
    // Play is not called, since RandomFrame works on a stopped sprite too. With even odds, the
    // chance that 200 draws miss one of six indices is negligible.
    for (int i = 0; i < 200; ++i)
    {
        sprite->RandomFrame();
        seen.insert(sprite->GetCurrentIndex());
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(SpriteTest, ScreenAttributesSetUpThePlayingSprite)
{
    qeltest::ConsoleCapture console;
    CBaseWidget* screen = Keep(CBaseWidget::Create());
    screen->LoadFromXML("xml/screens/sprites.xml");
    auto* mapped = dynamic_cast<CSpriteAnimationWidget*>(screen->GetChildByName("mapped", false));
    auto* counted = dynamic_cast<CSpriteAnimationWidget*>(screen->GetChildByName("counted", false));
    auto* oddType = dynamic_cast<CSpriteAnimationWidget*>(screen->GetChildByName("odd_type", false));
    auto* tooMany = dynamic_cast<CSpriteAnimationWidget*>(screen->GetChildByName("too_many", false));
    auto* noInterval = dynamic_cast<CSpriteAnimationWidget*>(screen->GetChildByName("no_interval", false));
    // The cast gives null for a missing child as well as for one of another type, and the
    // assertion ends the test before any of them is used.
    ASSERT_TRUE(mapped && counted && oddType && tooMany && noInterval);

    // The listed order is kept, not sorted, so index 0 is frame 3 and the image below shows 3.bmp.
    EXPECT_EQ(mapped->GetFrames(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(mapped->GetStartFrame(), 0);
    EXPECT_EQ(mapped->GetAnimationType(), AnimationType_PingPong);
    EXPECT_FALSE(mapped->IsStopped());
    EXPECT_EQ(mapped->GetImage()->GetTag(), 42);
    EXPECT_TRUE(mapped->GetImage()->IsWrap());
    EXPECT_FLOAT_EQ(mapped->GetImage()->GetU2(), 0.5f);
    EXPECT_FLOAT_EQ(mapped->GetImage()->GetV2(), 0.5f);
    EXPECT_EQ(mapped->GetImage()->GetTexturePath(), "sprites/spark/3.bmp");
    // "repeated" keeps every frame's texture.
    QEL::CResourceManager& cache = Application().GetResourceManager();
    // The sprite still stands on frame 3, so its frames 1 and 2 are in the cache without having
    // been stepped to.
    EXPECT_TRUE(cache.IsCached("sprites/spark/1.bmp") && cache.IsCached("sprites/spark/2.bmp"));

    EXPECT_EQ(counted->GetFrames(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(counted->GetAnimationType(), AnimationType_BackwardLoop);
    // A backward loop of three frames stands on its last index even before it is played.
    EXPECT_EQ(counted->GetCurrentIndex(), 2);
    EXPECT_TRUE(counted->IsStopped());

    EXPECT_EQ(oddType->GetAnimationType(), AnimationType_ForwardOnce);

    // A count above the limit is refused as a whole, leaving no frames, and is not cut down to
    // 100000.
    EXPECT_TRUE(tooMany->GetFrames().empty());
    EXPECT_TRUE(console.Contains(
        "ERROR: Sprite frame count 2000000000 is out of range 0 to 100000 - xml/screens/sprites.xml"))
        << console.Text();
    EXPECT_TRUE(console.Contains("ERROR: Sprite interval must be above 0, the sprite does not step: 0.000000 - "
                                 "sprites/spark.bmp"))
        << console.Text();
    // 1.5 seconds pass for the whole screen, so the sprite with no frames is updated along with
    // the one that has no usable interval.
    for (int frame = 0; frame < 30; ++frame)
        screen->Update(0.05f);
    EXPECT_EQ(noInterval->GetCurrentIndex(), 0);
}

TEST_F(SpriteTest, AMissingFrameFileShowsTheFallback)
{
    // Starting at 7 asks for files 7 to 9, while the fixture writes only 1 to 6.
    CSpriteAnimationWidget* sprite = MakeSprite(3, AnimationType_ForwardLoop, 7);
    ASSERT_NE(sprite->GetImage()->GetTextureResource(), nullptr);
    EXPECT_TRUE(sprite->GetImage()->GetTextureResource()->IsFallback());
}

TEST_F(SpriteTest, TheBlendModeReachesTheImage)
{
    CSpriteAnimationWidget* sprite = MakeSprite(3, AnimationType_ForwardLoop);
    sprite->SetBlendMode(0);
    EXPECT_EQ(sprite->GetImage()->GetBlendMode(), 0);
}
} // namespace
