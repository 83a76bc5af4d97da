/*
 * Plays CActionQueue through frames of fixed length and checks, frame by frame, which action
 * starts, what its target looks like and when the queue ends. A queue walks its running actions in
 * order: it advances each started one, goes on to the next once the queue time of the one ahead
 * has passed, and removes the ended ones. Callback actions made by Note write the frame number and
 * a name into the journal, so the order and the frame of each start can be compared as text.
 * Values of a queue that is about to end are read after root->Update rather than Frame, because
 * Frame also deletes ended queues.
 */
#include "ActionTestSupport.h"

#include "CHideAction.h"
#include "CMoveByAction.h"
#include "CMoveToAction.h"
#include "CScaleByAction.h"
#include "CScaleToAction.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "CWidgetPool.h"
#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

using namespace QEL;
using namespace QEL::veltrum::helpers;
using namespace QEL::veltrum::ui;

namespace
{
// Frames of 1/16 s add up exactly, so a 0.25 s tween takes four frames.
constexpr float kFrame = 0.0625f;

class ActionQueue : public qeltest::ActionTest
{
  protected:
    // The widget is attached to root at once, so tests that count the tree must create it before
    // they take the count.
    CBaseWidget* MakeTarget()
    {
        CBaseWidget* target = CBaseWidget::Create();
        root->AddChild(target);
        return target;
    }
};
} // namespace

TEST_F(ActionQueue, FadeAndScaleRunSideBySideAndTheCallbackComesTwoFramesAfterTheScaleEnds)
{
    CBaseWidget* target = MakeTarget();
    target->SetOpacity(0.0f);
    target->SetScaleOne(0.5f);
    CActionQueue* queue = MakeQueue();
    // Queue time 0 lets the scale start in the same frame as the fade. The scale's -1 stands for
    // its full 0.25 s, so it is the scale that holds back the callback.
    queue->AddAction(new CShowAction(0.25f, target, EasingType_Linear, 0.0f));
    queue->AddAction(new CScaleToAction(0.25f, target, Vector(1.0f, 1.0f, 1.0f), EasingType_Linear, -1.0f));
    queue->AddAction(Note("callback"));

    struct Expected
    {
        unsigned alpha;
        float scale;
    };
    // One quarter of the way per frame: alpha 255 * 0.25 = 63.75 is cut to 63, not rounded, and
    // the scale is 0.5 + 0.5 * 0.25 = 0.625.
    const Expected frames[] = {{63, 0.625f}, {127, 0.75f}, {191, 0.875f}, {255, 1.0f}};
    for (const Expected& expected : frames)
    {
        Frame(kFrame);
        SCOPED_TRACE(frame);
        EXPECT_EQ(target->GetColor().GetA(), expected.alpha);
        EXPECT_FLOAT_EQ(target->GetScale().x, expected.scale);
    }
    // Frame 5 removes both tweens, frame 6 starts the callback, frame 7 finds the list done.
    Frame(kFrame);
    EXPECT_TRUE(journal.empty());
    // What is left in the list is the callback, which waits although both tweens are gone: the
    // frame that removes an ended action with a duration starts nothing after it.
    EXPECT_EQ(queue->GetRunningCount(), 1u);
    Frame(kFrame);
    EXPECT_EQ(journal, std::vector<std::string>{"6 callback"});
    EXPECT_FALSE(queue->IsEnded());
    // A plain update of the tree ends the queue but does not delete it, so its flags can still be
    // read; after a Frame the pointer would dangle.
    root->Update(kFrame);
    EXPECT_TRUE(queue->IsEnded());
    EXPECT_TRUE(queue->IsDisabled());
    EXPECT_FALSE(queue->IsUpdatable());
}

TEST_F(ActionQueue, QueueTimeDecidesWhenTheNextActionStarts)
{
    // Queue time 0.125 of a 0.25 s move: the next move starts half way and both run together.
    CBaseWidget* first = MakeTarget();
    CBaseWidget* second = MakeTarget();
    CActionQueue* queue = MakeQueue();
    // Two frames make up the queue time of 0.125 s, and each frame moves the widget by 16 / 4 = 4.
    queue->AddAction(new CMoveByAction(0.25f, first, Vector(16.0f, 0.0f), EasingType_Linear, 0.125f));
    queue->AddAction(new CMoveByAction(0.25f, second, Vector(0.0f, 16.0f), EasingType_Linear, -1.0f));

    const float firstX[] = {4, 8, 12, 16, 16, 16, 16};
    const float secondY[] = {0, 0, 4, 8, 8, 12, 16};
    for (int i = 0; i < 7; ++i)
    {
        Frame(kFrame);
        SCOPED_TRACE(frame);
        EXPECT_FLOAT_EQ(first->GetPosition().x, firstX[i]);
        EXPECT_FLOAT_EQ(second->GetPosition().y, secondY[i]);
    }
    // Frame 2 reached the first move's queue time; frame 3 advances it and starts the second move. The frame
    // that removes the ended first move (5) ends the walk there, so the second one waits for that frame.
}

TEST_F(ActionQueue, SleepHoldsTheQueueForItsSeconds)
{
    CActionQueue* queue = MakeQueue();
    queue->AddAction(CSleepAction::Create(0.25f));
    queue->AddAction(Note("after"));
    for (int i = 0; i < 5; ++i)
        Frame(kFrame);
    EXPECT_TRUE(journal.empty());
    // The sleep's time passed in frame 4; frame 5 removes it, frame 6 starts what follows.
    Frame(kFrame);
    EXPECT_EQ(journal, std::vector<std::string>{"6 after"});
}

// A queue moves something or waits for its next action's time: the loop passes at every draw while it runs.
TEST_F(ActionQueue, AQueueWithActionsAsksForEveryPassUntilItEnds)
{
    CActionQueue* queue = MakeQueue();
    queue->AddAction(CSleepAction::Create(0.25f));
    queue->AddAction(Note("after"));
    bool ended = false;
    // The bound of 20 keeps a queue that stalls from looping for ever; the assertion after the
    // loop then reports it.
    for (int i = 0; i < 20 && !ended; ++i)
    {
        application.Update();
        Frame(kFrame);
        // This marks the frame in which the callback ran, not the end of the queue. The queue
        // still asks for a pass in that frame, because it takes one more to find its list empty.
        ended = !journal.empty();
        EXPECT_EQ(application.GetPassWantedWithin(), 0.0) << "frame " << frame;
    }
    ASSERT_TRUE(ended);
    // The first of these frames lets the queue find its list done and go away; the wait is read
    // after the others, when nothing is left to ask for a pass.
    for (int i = 0; i < 3; ++i)
    {
        application.Update();
        Frame(kFrame);
    }
    EXPECT_EQ(application.GetPassWantedWithin(), QEL::CGameApplication::kLongestStillWaitSeconds)
        << "an ended queue asks for nothing";
}

TEST_F(ActionQueue, InstantActionsAllRunInOneFrameAndRewalkTheActionsAhead)
{
    CBaseWidget* slider = MakeTarget();
    CBaseWidget* target = MakeTarget();
    target->SetPositionF(1.0f, 2.0f, 0.0f);
    CActionQueue* queue = MakeQueue();
    // A 1 s tween that lets the next start at once, then zero-duration actions and callbacks.
    auto* slide = new CMoveByAction(1.0f, slider, Vector(16.0f, 0.0f), EasingType_Linear, 0.0f);
    queue->AddAction(slide);
    queue->AddAction(Note("a"));
    // Duration 0 with queue time -1 gives queue time 0, so this action does not hold back what
    // follows.
    queue->AddAction(new CMoveByAction(0.0f, target, Vector(0.0f, 10.0f), EasingType_Linear, -1.0f));
    queue->AddAction(new CHideAction(0.0f, target, EasingType_Linear, -1.0f));
    queue->AddAction(Note("b"));

    Frame(kFrame);
    // Both notes carry frame 1: a removed instant action does not end the walk, unlike a removed
    // tween that had a duration.
    EXPECT_EQ(journal, (std::vector<std::string>{"1 a", "1 b"}));
    EXPECT_EQ(target->GetColor().GetA(), 0u);
    // The start value 2 plus the change 10.
    EXPECT_FLOAT_EQ(target->GetPosition().y, 12.0f);
    // Each of the four removed instant actions walks the queue again from the head: five advances.
    EXPECT_FLOAT_EQ(slide->GetElapsed(), 5.0f * kFrame);
    // The slide alone remains. Its five advances make 0.3125 s, still short of its duration of 1
    // s, so no clamp at the end hides the count.
    EXPECT_EQ(queue->GetRunningCount(), 1u);

    // Alone, the slide advances exactly once a frame.
    Frame(kFrame);
    // No action is removed in this frame, so there is a single walk: 0.3125 + 0.0625 = 0.375 s.
    EXPECT_FLOAT_EQ(slide->GetElapsed(), 6.0f * kFrame);
}

TEST_F(ActionQueue, ZeroDurationByActionsAddTheirChangeAtStart)
{
    CBaseWidget* target = MakeTarget();
    target->SetPositionF(3.0f, 4.0f, 0.0f);
    target->SetScaleF(1.0f, 2.0f, 1.0f);
    CActionQueue* queue = MakeQueue();
    queue->AddAction(new CMoveByAction(0.0f, target, Vector(10.0f, -1.0f), EasingType_Linear, -1.0f));
    queue->AddAction(new CScaleByAction(0.0f, target, Vector(0.5f, 0.5f, 0.5f), EasingType_Linear, -1.0f));
    Frame(kFrame);
    // Both changes are there after one frame, added to the values the target had: 3 + 10 and 4 - 1
    // here, 1 + 0.5 and 2 + 0.5 for the scale.
    EXPECT_EQ(target->GetPosition(), Vector(13.0f, 3.0f));
    EXPECT_EQ(target->GetScale(), Vector(1.5f, 2.5f, 1.5f));
}

TEST_F(ActionQueue, StopAppliesEveryEndStateAndTheQueueEndsAtTheNextUpdate)
{
    CBaseWidget* target = MakeTarget();
    CActionQueue* queue = MakeQueue();
    queue->AddAction(new CMoveToAction(0.25f, target, Vector(100.0f, 50.0f), EasingType_Linear, -1.0f));
    queue->AddAction(new CHideAction(0.25f, target, EasingType_Linear, -1.0f));
    queue->AddAction(Note("finished"));
    Frame(kFrame);
    Frame(kFrame);
    // Two of four frames have passed, so x is at 100 * 0.5. The hide and the callback have not
    // started, which makes the stop below finish started and waiting actions alike.
    EXPECT_FLOAT_EQ(target->GetPosition().x, 50.0f);

    queue->Stop();
    EXPECT_EQ(target->GetPosition(), Vector(100.0f, 50.0f));
    EXPECT_EQ(target->GetColor().GetA(), 0u);
    // The callback is called by the stop itself, between frames, so the journal shows the last
    // frame number, 2.
    EXPECT_EQ(journal, std::vector<std::string>{"2 finished"});
    // Stop empties the list but leaves the queue unended. The end is noticed by the next update,
    // so code that stops a queue must not expect IsEnded to be true right away.
    EXPECT_EQ(queue->GetCurrentAction(), nullptr);
    EXPECT_FALSE(queue->IsEnded());
    root->Update(kFrame);
    EXPECT_TRUE(queue->IsEnded());
}

// A function that stops its own queue is not called a second time by that stop; the actions after it are
// finished once each, and a repeat calls it again once.
TEST_F(ActionQueue, ACallbackThatStopsItsOwnQueueRunsOnce)
{
    struct Case
    {
        const char* name;
        int repeats;
        // One call for the first pass and one for each repeat, so repeats + 1.
        int expectedCalls;
    };
    for (const Case& testCase : {Case{"once", 0, 1}, Case{"repeated twice", 2, 3}})
    {
        SCOPED_TRACE(testCase.name);
        CActionQueue* queue = MakeQueue();
        queue->SetRepeatType(RepeatType_Count, testCase.repeats);
        int calls = 0;
        int afterwards = 0;
        // The function captures its own queue and calls Stop while that queue is in the middle of
        // starting this action. If Stop finished the running action too, the function would be
        // called again from inside itself. The counters are captured by reference, so the queue
        // has to be done before the loop's iteration ends.
        queue->AddAction(new CCallbackAction([&calls, queue] {
            ++calls;
            queue->Stop();
        }));
        // Stop finishes this action while the walk that started the first one is still under way.
        // A count above the expected one would mean that the walk went on with a list already
        // finished.
        queue->AddAction(new CCallbackAction([&afterwards] { ++afterwards; }));
        for (int i = 0; i < 10; ++i)
            Frame(kFrame);
        EXPECT_EQ(calls, testCase.expectedCalls);
        EXPECT_EQ(afterwards, testCase.expectedCalls);
    }
}

TEST_F(ActionQueue, SkipActionFinishesTheHeadAndTheNextStartsAtTheNextUpdate)
{
    CBaseWidget* target = MakeTarget();
    CActionQueue* queue = MakeQueue();
    queue->AddAction(new CHideAction(1.0f, target, EasingType_Linear, -1.0f));
    auto* move = new CMoveToAction(0.25f, target, Vector(8.0f, 0.0f), EasingType_Linear, -1.0f);
    queue->AddAction(move);
    Frame(kFrame);
    EXPECT_GT(target->GetColor().GetA(), 0u);

    // The return value is the queue itself while an action is left to run, which allows calls to
    // be chained.
    EXPECT_EQ(queue->SkipAction(), queue);
    EXPECT_EQ(target->GetColor().GetA(), 0u);
    EXPECT_EQ(queue->GetCurrentAction(), move);
    // Skipping moves the next action to the head but does not start it; its start value is taken
    // in the next update.
    EXPECT_FALSE(move->IsStarted());
    Frame(kFrame);
    EXPECT_TRUE(move->IsStarted());
    // The move starts and advances in the same frame: 8 * 0.0625 / 0.25 = 2.
    EXPECT_FLOAT_EQ(target->GetPosition().x, 2.0f);
}

TEST_F(ActionQueue, SkippingTheLastActionEndsTheQueueWithoutRepeating)
{
    CBaseWidget* target = MakeTarget();
    CActionQueue* queue = MakeQueue();
    // An unlimited repeat would refill the list if the last action ended by itself. Skipping has
    // to win over it, or a skipped queue would start again.
    queue->SetRepeatType(RepeatType_Unlimited, 0);
    queue->AddAction(new CMoveToAction(1.0f, target, Vector(8.0f, 0.0f), EasingType_Linear, -1.0f));
    Frame(kFrame);
    // Null tells that nothing is left. The skipped move still gets its end state, x = 8.
    EXPECT_EQ(queue->SkipAction(), nullptr);
    EXPECT_EQ(target->GetPosition(), Vector(8.0f, 0.0f));
    // No update has run since the skip, so here the end is set at once, unlike after Stop.
    EXPECT_TRUE(queue->IsEnded());
    EXPECT_TRUE(queue->IsDisabled());
    EXPECT_FALSE(queue->IsUpdatable());

    CActionQueue* empty = MakeQueue();
    // An empty queue gives null as well but is left as it was, so a null result alone does not
    // mean that the queue has ended.
    EXPECT_EQ(empty->SkipAction(), nullptr);
    EXPECT_FALSE(empty->IsEnded());
    EXPECT_TRUE(empty->IsUpdatable());
}

TEST_F(ActionQueue, PausedQueueHoldsStillAndResumesWhereItStood)
{
    CBaseWidget* target = MakeTarget();
    CActionQueue* queue = MakeQueue();
    queue->AddAction(new CMoveToAction(0.5f, target, Vector(8.0f, 0.0f), EasingType_Linear, -1.0f));
    queue->AddAction(Note("end"));
    Frame(kFrame);
    Frame(kFrame);
    // Two frames of 0.0625 s out of 0.5 s: 8 * 0.25 = 2.
    EXPECT_FLOAT_EQ(target->GetPosition().x, 2.0f);

    queue->Pause();
    // Twenty frames are 1.25 s, more than twice the move's length, so time that leaked into the
    // paused queue would have finished the move and run the callback.
    for (int i = 0; i < 20; ++i)
        Frame(kFrame);
    EXPECT_FLOAT_EQ(target->GetPosition().x, 2.0f);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(queue->IsEnded());
    // A paused queue lets its parent's walk go on to the siblings.
    EXPECT_EQ(queue->Update(kFrame), ReturnCodes_Skipped);

    // Making the queue updatable again is what resumes it. The next frame adds one step of 1 to x,
    // so the 20 paused frames are not caught up.
    queue->SetUpdatable(true);
    Frame(kFrame);
    EXPECT_FLOAT_EQ(target->GetPosition().x, 3.0f);
}

TEST_F(ActionQueue, RepeatTypesRefillTheListInOrderOrReversed)
{
    struct Case
    {
        // A plain int lets the table hold 99, which ends after one pass like RepeatType_None even
        // though its count is 3.
        int type;
        int count;
        int frames;
        // The reversed types turn the order round once, against the order in which the actions
        // were added: each later pass is b, a and does not swap back.
        std::vector<std::string> expected;
    };
    // Each pass runs in one frame; the refill takes the frame after it, the refilled list runs in the next.
    const Case cases[] = {
        {RepeatType_None, 0, 4, {"1 a", "1 b"}},
        {RepeatType_Count, 2, 8, {"1 a", "1 b", "3 a", "3 b", "5 a", "5 b"}},
        {RepeatType_CountReversed, 2, 8, {"1 a", "1 b", "3 b", "3 a", "5 b", "5 a"}},
        {RepeatType_Unlimited, 0, 7, {"1 a", "1 b", "3 a", "3 b", "5 a", "5 b", "7 a", "7 b"}},
        {RepeatType_UnlimitedReversed, 0, 7, {"1 a", "1 b", "3 b", "3 a", "5 b", "5 a", "7 b", "7 a"}},
        {99, 3, 4, {"1 a", "1 b"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.type);
        // Both are shared by all cases, so they start afresh here; otherwise the expected frame
        // numbers would not begin at 1.
        journal.clear();
        frame = 0;
        CActionQueue* queue = MakeQueue();
        queue->SetRepeatType(test.type, test.count);
        queue->AddActions({Note("a"), Note("b")});
        // An ended queue is deleted at the end of its frame; only its destroy hook tells of it then.
        bool deleted = false;
        queue->SetDestroyCallback([&deleted] { deleted = true; });
        for (int i = 0; i < test.frames; ++i)
            Frame(kFrame);
        EXPECT_EQ(journal, test.expected);
        const bool repeatsForEver = test.type == RepeatType_Unlimited || test.type == RepeatType_UnlimitedReversed;
        EXPECT_EQ(deleted, !repeatsForEver);
        if (repeatsForEver)
        {
            // An endless queue outlives its frames and would write into the next case's journal,
            // so it is destroyed here. Its hook refers to a local of this iteration and is
            // therefore cleared first.
            queue->SetDestroyCallback(nullptr);
            queue->Destroy();
        }
    }
}

TEST_F(ActionQueue, RepeatedTweensTakeAFreshStartValue)
{
    CBaseWidget* target = MakeTarget();
    CActionQueue* queue = MakeQueue();
    // One repeat means two passes, and ten frames are enough for both.
    queue->SetRepeatType(RepeatType_Count, 1);
    queue->AddAction(new CMoveByAction(0.125f, target, Vector(4.0f, 0.0f), EasingType_Linear, -1.0f));
    bool deleted = false;
    queue->SetDestroyCallback([&deleted] { deleted = true; });
    for (int i = 0; i < 10; ++i)
        Frame(kFrame);
    // Each pass adds 4 to where the target stands. A start value kept from the first pass would
    // bring the target back to 4.
    EXPECT_FLOAT_EQ(target->GetPosition().x, 8.0f);
    EXPECT_TRUE(deleted);
}

TEST_F(ActionQueue, EndedQueueLeavesTheTreeThroughThePool)
{
    CBaseWidget* target = MakeTarget();
    // Both counts are taken after the target and before the queue exist, so they can match again
    // only if the queue and its actions leave nothing behind.
    const std::size_t treeBefore = TreeSize(root);
    const std::size_t liveBefore = CWidgetPool::GetInstance().GetLiveCount();
    int deletions = 0;
    CActionQueue* queue = MakeQueue();
    queue->AddAction(new CMoveByAction(0.125f, target, Vector(1.0f, 0.0f), EasingType_Linear, -1.0f));
    queue->AddAction(new qeltest::CountedAction(&deletions));
    bool destroyed = false;
    queue->SetDestroyCallback([&destroyed] { destroyed = true; });
    for (int i = 0; i < 6; ++i)
        Frame(kFrame);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(TreeSize(root), treeBefore);
    EXPECT_EQ(CWidgetPool::GetInstance().GetLiveCount(), liveBefore);
}

TEST_F(ActionQueue, EveryActionIsDeletedOnceWithItsQueue)
{
    int deletions = 0;
    CActionQueue* queue = MakeQueue();
    queue->SetRepeatType(RepeatType_Unlimited, 0);
    // This action enters the queue twice, yet the expected count of deletions is 2 and not 3: the
    // queue must delete each object once, however often it was added.
    auto* twice = new qeltest::CountedAction(&deletions);
    queue->AddAction(twice);
    queue->AddAction(new qeltest::CountedAction(&deletions));
    queue->AddAction(twice);
    for (int i = 0; i < 5; ++i)
        Frame(kFrame);
    // Actions removed from the running list in these five frames are kept, because the next repeat
    // refills the list with the same objects.
    EXPECT_EQ(deletions, 0);
    queue->Destroy();
    Frame(kFrame);
    EXPECT_EQ(deletions, 2);
}

TEST_F(ActionQueue, ActionOfAnotherQueueIsRefused)
{
    int deletions = 0;
    CActionQueue* first = MakeQueue();
    CActionQueue* second = MakeQueue();
    auto* action = new qeltest::CountedAction(&deletions);
    first->AddAction(action);
    first->AddAction(CSleepAction::Create(1.0f));
    {
        // The capture lives in its own block so that it holds just what this one AddAction prints.
        qeltest::ConsoleCapture console;
        second->AddAction(action);
        EXPECT_EQ(console.Lines(), std::vector<std::string>{"ERROR: Action already belongs to another queue!"});
    }
    EXPECT_EQ(second->GetCurrentAction(), nullptr);
    first->Destroy();
    second->Destroy();
    Frame(kFrame);
    // Both queues are gone, and the action was deleted by the first alone. Had the second taken it
    // as well, it would have been deleted twice.
    EXPECT_EQ(deletions, 1);
}

TEST_F(ActionQueue, NullActionIsRefusedWithAConsoleError)
{
    CActionQueue* queue = MakeQueue();
    qeltest::ConsoleCapture console;
    queue->AddAction(nullptr);
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"ERROR: Action is nullptr!"});
    // The null is reported and not stored, so the queue's walk need not expect one in its list.
    EXPECT_EQ(queue->GetRunningCount(), 0u);
}

TEST_F(ActionQueue, AnUnaddedActionStaysWithItsCreator)
{
    int deletions = 0;
    auto* action = new qeltest::CountedAction(&deletions);
    CActionQueue* queue = MakeQueue();
    queue->Destroy();
    Frame(kFrame);
    // Ownership passes with AddAction, not with construction: a queue that was never given the
    // action leaves it alone, and the creator has to delete it.
    EXPECT_EQ(deletions, 0);
    delete action;
    EXPECT_EQ(deletions, 1);
}
