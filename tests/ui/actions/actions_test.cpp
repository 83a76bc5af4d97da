/*
 * Checks single actions outside a queue: how they start, advance, finish and reset, and what they
 * do to the target widget on the way. Most tests build the action on the stack and drive it
 * through Run, which starts it once and then advances it by a given time step; such an action must
 * not be added to a queue, since a queue deletes what it owns. Finish jumps straight to the end
 * state, and the getters for time and queue time show what a queue would decide by. The last test
 * does use a queue, to hear a sound action start.
 */
#include "ActionTestSupport.h"

#include "CAlphaToAction.h"
#include "CHideAction.h"
#include "CMoveByAction.h"
#include "CMoveToAction.h"
#include "CMoveToBezierAction.h"
#include "CPlaySoundAction.h"
#include "CRotateToAction.h"
#include "CScaleByAction.h"
#include "CScaleToAction.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "CSoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace QEL;
using namespace QEL::veltrum::helpers;
using namespace QEL::veltrum::ui;

namespace
{
class Actions : public qeltest::ActionTest
{
  protected:
    // The base class is built first, so root is there to take the widget. Each test has its own
    // fixture object and so a fresh target.
    Actions() : target(CBaseWidget::Create()) { root->AddChild(target); }

    // Starts the action and advances it as a queue would, for the given number of frames.
    static void Run(CBaseAction& action, int frames, float dt)
    {
        // A second Run on the same action goes on where the first stopped; starting it again would
        // take a new start value in the middle of the tween.
        if (!action.IsStarted())
            action.Start();
        for (int i = 0; i < frames; ++i)
            action.Advance(dt);
    }

    CBaseWidget* target;
};
} // namespace

TEST_F(Actions, NegativeQueueTimeStandsForTheDurationAndResetRestoresIt)
{
    CMoveToAction held(0.5f, target, Vector(1.0f, 1.0f), EasingType_Linear, -1.0f);
    EXPECT_EQ(held.GetQueueTime(), 0.5f);
    // The negative value is replaced when the action is built, so even the given queue time reads
    // 0.5 and not -1.
    EXPECT_EQ(held.GetGivenQueueTime(), 0.5f);
    CMoveToAction overlapping(0.5f, target, Vector(1.0f, 1.0f), EasingType_Linear, 0.2f);
    EXPECT_EQ(overlapping.GetQueueTime(), 0.2f);

    // Eight steps of 0.0625 s add up to exactly 0.5 s, the full duration.
    Run(held, 8, 0.0625f);
    EXPECT_TRUE(held.IsQueueTimePassed());
    EXPECT_TRUE(held.IsEnded());
    // Reset clears the start mark and both timers but keeps the settings, so a repeating queue can
    // run the same object again.
    held.Reset();
    EXPECT_FALSE(held.IsStarted());
    EXPECT_FALSE(held.IsQueueTimePassed());
    EXPECT_EQ(held.GetQueueTimer(), 0.0f);
    EXPECT_EQ(held.GetElapsed(), 0.0f);
    EXPECT_EQ(held.GetQueueTime(), 0.5f);
    EXPECT_FALSE(held.IsEnded());

    // No queue takes this action, so the test owns it and must delete it.
    std::unique_ptr<CSleepAction> sleep(CSleepAction::Create(0.75f));
    EXPECT_EQ(sleep->GetDuration(), 0.75f);
    EXPECT_EQ(sleep->GetQueueTime(), 0.75f);
    EXPECT_EQ(sleep->GetGivenQueueTime(), 0.75f);
}

TEST_F(Actions, EasingNoneOrOutOfRangeKeepsTheCurrentCurve)
{
    // Without a valid type the constructor falls back to the linear curve, so GetEasing has a
    // curve to return from the start.
    CMoveToAction action(1.0f, target, Vector(), EasingType_None, -1.0f);
    EXPECT_EQ(action.GetEasing(), &Ease_Linear);
    action.SetEasingType(EasingType_QuadInOut);
    EXPECT_EQ(action.GetEasing(), &Ease_QuadInOut);
    // 21 is one past the highest type that has a curve, and -1 lies below the lowest.
    for (int type : {static_cast<int>(EasingType_None), 21, -1})
    {
        action.SetEasingType(type);
        EXPECT_EQ(action.GetEasing(), &Ease_QuadInOut) << type;
        // The refused number is still stored, so GetEasingType can differ from the curve in use;
        // GetEasing tells which one that is.
        EXPECT_EQ(action.GetEasingType(), type);
    }
}

TEST_F(Actions, RotationTurnsTheWayItsFlagSays)
{
    struct Case
    {
        float from, to;
        bool increasing;
        float turn;
    };
    // A turn against its flag is corrected by 360: from 350 to 10 is -340, which gives -340 + 360
    // = 20 when increasing and stays -340 when decreasing. Equal angles give 0, not a full turn.
    const Case cases[] = {{350, 10, true, 20},   {350, 10, false, -340}, {10, 350, true, 340},
                          {10, 350, false, -20}, {90, 90, true, 0},      {90, 90, false, 0}};
    for (const Case& test : cases)
        EXPECT_EQ(CRotateToAction::GetTurn(test.from, test.to, test.increasing), test.turn)
            << test.from << " to " << test.to << " increasing " << test.increasing;

    target->SetRotation(350.0f);
    CRotateToAction upwards(1.0f, target, 10.0f, true, EasingType_Linear, -1.0f);
    Run(upwards, 1, 0.5f);
    // Half of the turn is 350 + 10 = 360, which the widget reports as 0.
    EXPECT_FLOAT_EQ(target->GetRotation(), 0.0f);
    Run(upwards, 1, 0.5f);
    EXPECT_FLOAT_EQ(target->GetRotation(), 10.0f);

    target->SetRotation(350.0f);
    CRotateToAction downwards(1.0f, target, 10.0f, false, EasingType_Linear, -1.0f);
    Run(downwards, 1, 0.25f);
    // A quarter of the long way down: 350 - 340 * 0.25 = 265.
    EXPECT_FLOAT_EQ(target->GetRotation(), 265.0f);
    Run(downwards, 3, 0.25f);
    EXPECT_FLOAT_EQ(target->GetRotation(), 10.0f);
}

TEST_F(Actions, OvershootingCurvesKeepTheOpacityWithinItsRange)
{
    // An elastic fade overshoots 255 on its way up and 0 on its way down; the widget never wraps around.
    CAlphaToAction fadeIn(1.0f, target, 255.0f, EasingType_ElasticOut, -1.0f);
    target->SetOpacity(0.0f);
    fadeIn.Start();
    // Proves that the curve does leave the range; without that, the loop could pass with the clamp
    // missing.
    bool sawOvershoot = false;
    for (int step = 1; step <= 64; ++step)
    {
        // Steps of 1/64 add up without rounding, so the action's elapsed time equals step / 64 and
        // the two results can be compared exactly.
        fadeIn.Advance(1.0f / 64.0f);
        const float curve = Ease_ElasticOut(step / 64.0f, 0.0f, 255.0f, 1.0f);
        sawOvershoot |= curve > 255.0f;
        EXPECT_EQ(target->GetColor().GetA(), static_cast<unsigned>(std::clamp(std::trunc(curve), 0.0f, 255.0f)))
            << step;
    }
    EXPECT_TRUE(sawOvershoot);

    target->SetOpacity(255.0f);
    CHideAction fadeOut(1.0f, target, EasingType_ElasticIn, -1.0f);
    fadeOut.Start();
    for (int step = 1; step <= 64; ++step)
    {
        fadeOut.Advance(1.0f / 64.0f);
        // A fade out is a change of -255 from a start of 255, and its overshoot goes above 255 as
        // well as below 0. The clamp comes before the cast, since a negative float has no defined
        // value as unsigned.
        const float curve = Ease_ElasticIn(step / 64.0f, 255.0f, -255.0f, 1.0f);
        EXPECT_EQ(target->GetColor().GetA(), static_cast<unsigned>(std::clamp(std::trunc(curve), 0.0f, 255.0f)))
            << step;
    }
}

TEST_F(Actions, ShowMakesTheTargetVisibleAndHideLeavesVisibilityAlone)
{
    target->SetVisible(false);
    target->SetOpacity(0.0f);
    CShowAction show(0.5f, target, EasingType_Linear, -1.0f);
    show.Start();
    // Visibility is set by Start, before the first advance, so the fade is seen from its first
    // step.
    EXPECT_TRUE(target->IsVisible());
    Run(show, 1, 0.25f);
    // 255 * 0.5 = 127.5, cut to 127.
    EXPECT_EQ(target->GetColor().GetA(), 127u);
    Run(show, 1, 0.25f);
    EXPECT_EQ(target->GetColor().GetA(), 255u);

    CHideAction hide(0.5f, target, EasingType_Linear, -1.0f);
    Run(hide, 2, 0.25f);
    EXPECT_EQ(target->GetColor().GetA(), 0u);
    // A hidden widget is merely transparent: it still counts as visible at alpha 0.
    EXPECT_TRUE(target->IsVisible());

    target->SetVisible(false);
    CShowAction instant(0.0f, target, EasingType_Linear, -1.0f);
    // With duration 0, Start alone applies the end state; no advance is needed.
    instant.Start();
    EXPECT_TRUE(target->IsVisible());
    EXPECT_EQ(target->GetColor().GetA(), 255u);
    EXPECT_TRUE(instant.IsEnded());
}

TEST_F(Actions, TweensEaseXAndYAndFinishWithTheirEndState)
{
    target->SetScaleF(1.0f, 1.0f, 1.0f);
    CScaleToAction scale(1.0f, target, Vector(3.0f, 5.0f, 2.0f), EasingType_QuadIn, -1.0f);
    Run(scale, 1, 0.5f);
    // QuadIn is at 0.5 * 0.5 = 0.25 here, so x = 1 + 2 * 0.25 and y = 1 + 4 * 0.25. z is not eased
    // and reads 0 until Finish writes the whole end value.
    EXPECT_EQ(target->GetScale(), Vector(1.5f, 2.0f, 0.0f));
    scale.Finish();
    EXPECT_EQ(target->GetScale(), Vector(3.0f, 5.0f, 2.0f));

    target->SetPositionF(0.0f, 0.0f, 7.0f);
    CMoveToBezierAction curve(1.0f, target, Vector(20.0f, 0.0f), Vector(10.0f, 20.0f), EasingType_Linear, -1.0f);
    Run(curve, 1, 0.5f);
    // The third vector is the control point of a quadratic curve. At the middle it counts half and
    // each end a quarter: x = 0.25 * 0 + 0.5 * 10 + 0.25 * 20 = 10 and y = 0.5 * 20 = 10. The 7 in
    // z is lost.
    EXPECT_EQ(target->GetPosition(), Vector(10.0f, 10.0f, 0.0f));
    Run(curve, 1, 0.5f);
    EXPECT_EQ(target->GetPosition(), Vector(20.0f, 0.0f, 0.0f));

    CMoveToAction move(1.0f, target, Vector(-20.0f, 40.0f), EasingType_Linear, -1.0f);
    Run(move, 1, 0.25f);
    // The move starts where the curve ended, at (20, 0), so a quarter of the way is 20 - 10 and 0
    // + 10.
    EXPECT_EQ(target->GetPosition(), Vector(10.0f, 10.0f));
    // An update past the end holds the end value: elapsed never exceeds the duration.
    Run(move, 1, 5.0f);
    EXPECT_EQ(move.GetElapsed(), 1.0f);
    EXPECT_EQ(target->GetPosition(), Vector(-20.0f, 40.0f));
}

TEST_F(Actions, ByActionsFinishFromWhereTheyStartedOrFromTheCurrentValue)
{
    target->SetPositionF(5.0f, 5.0f, 0.0f);
    CMoveByAction started(1.0f, target, Vector(10.0f, 0.0f), EasingType_Linear, -1.0f);
    Run(started, 1, 0.5f);
    EXPECT_EQ(target->GetPosition(), Vector(10.0f, 5.0f));
    started.Finish();
    // Finish adds the full change to the start value 5. Adding it to the current 10 would give 20.
    EXPECT_EQ(target->GetPosition(), Vector(15.0f, 5.0f));

    CMoveByAction neverStarted(1.0f, target, Vector(0.0f, 1.0f), EasingType_Linear, -1.0f);
    // Without a start there is no stored start value, so the change is added to where the target
    // stands now: 5 + 1 = 6.
    neverStarted.Finish();
    EXPECT_EQ(target->GetPosition(), Vector(15.0f, 6.0f));

    target->SetScaleF(2.0f, 2.0f, 2.0f);
    CScaleByAction scaleBy(1.0f, target, Vector(-1.0f, 1.0f, 0.0f), EasingType_Linear, -1.0f);
    scaleBy.Finish();
    EXPECT_EQ(target->GetScale(), Vector(1.0f, 3.0f, 2.0f));
}

TEST_F(Actions, TweensWithoutTargetEndAtOnceWithoutEffect)
{
    CMoveToAction move(1.0f, nullptr, Vector(3.0f, 3.0f), EasingType_Linear, -1.0f);
    CAlphaToAction alpha(1.0f, nullptr, 10.0f, EasingType_Linear, -1.0f);
    CShowAction show(1.0f, nullptr, EasingType_Linear, -1.0f);
    CRotateToAction rotate(1.0f, nullptr, 90.0f, true, EasingType_Linear, -1.0f);
    for (CBaseAction* action : std::initializer_list<CBaseAction*>{&move, &alpha, &show, &rotate})
    {
        // A missing target turns the given duration of 1 s into 0, and the queue time follows, so
        // such an action does not hold up a queue.
        EXPECT_EQ(action->GetDuration(), 0.0f);
        EXPECT_EQ(action->GetQueueTime(), 0.0f);
        // Start, Advance and Finish all have to get by without a widget; the test passes if none
        // of them touches it.
        Run(*action, 2, 0.5f);
        action->Finish();
        EXPECT_TRUE(action->IsEnded());
    }
}

TEST_F(Actions, CallbacksRunAtStartAndAtFinish)
{
    int plain = 0;
    CCallbackAction plainAction([&plain] { ++plain; });
    plainAction.Start();
    plainAction.Finish();
    // Start and Finish each call the function, so a queue has to use just one of them for each
    // pass if the function is to run once.
    EXPECT_EQ(plain, 2);

    int target = 0;
    // The action keeps a bare pointer to the int, which must outlive it.
    std::unique_ptr<CCallbackAction> withArgument(
        CCallbackAction::CreateWithArgument([](void* argument) { *static_cast<int*>(argument) += 5; }, &target));
    withArgument->Start();
    EXPECT_EQ(target, 5);
    EXPECT_EQ(withArgument->GetQueueTime(), 0.0f);
    EXPECT_TRUE(withArgument->IsEnded());

    // Calling an empty std::function throws, so both calls below check that the action skips it.
    CCallbackAction empty{std::function<void()>()};
    empty.Start();
    empty.Finish();
}

TEST_F(Actions, SoundActionPlaysItsBankSoundAndIgnoresUnknownNames)
{
    LoadWindowSounds();
    CSoundManager& sounds = application.GetSoundManager();
    // Without a device nothing would count as playing, so the checks below would say nothing about
    // the action.
    ASSERT_TRUE(sounds.HasDevice()) << "the tests run with OpenAL Soft's null output";
    ASSERT_FALSE(sounds.IsPlaying("open_window"));
    CActionQueue* queue = MakeQueue();
    // The unknown name goes first on purpose: it must neither fail nor hold the queue, so that the
    // known sound starts in the same frame.
    queue->AddAction(CPlaySoundAction::Create("no_such_sound"));
    queue->AddAction(CPlaySoundAction::Create("open_window"));
    Frame(0.0625f);
    EXPECT_TRUE(sounds.IsPlaying("open_window"));
    EXPECT_FALSE(sounds.IsPlaying("close_window"));
}
