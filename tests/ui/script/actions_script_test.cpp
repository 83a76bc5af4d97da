// Actions from scripts: each script constructor's action reaches its end state, queues run script functions,
// a failing function is reported and the queue goes on, and references are released with their actions.
#include "ScriptFixture.h"

#include "CActionQueue.h"
#include "CCallbackLUAAction.h"
#include "support/ConsoleCapture.h"

#include <gmock/gmock.h>

namespace qeltest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using QEL::veltrum::ui::CBaseWidget;

// Adds a fixed time step to the script fixture, so that the tests can count in frames.
class ScriptActionTest : public ScriptTest
{
  protected:
    // Each frame lasts 0.1 s, so six frames are 0.6 s of queue time.
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(0.1f);
    }
};

TEST_F(ScriptActionTest, EachScriptActionReachesItsEndState)
{
    using QEL::Vector;
    // One script constructor call and the state its widget should have once the action is over.
    struct Case
    {
        const char* action;
        Vector position;
        Vector scale;
        unsigned alpha;
    };
    // The widget starts at (10, 20), scale 1, opaque.
    const Case cases[] = {
        {"CAlphaToAction(w, 0.3, 100)", {10, 20}, {1, 1, 1}, 100},
        {"CMoveToAction(w, 0.3, Vector(40, -20))", {40, -20}, {1, 1, 1}, 255},
        {"CMoveByAction(w, 0.3, Vector(5, 6), 0)", {15, 26}, {1, 1, 1}, 255},
        {"CMoveToBezierAction(w, 0.3, Vector(-7, 3), Vector(50, 50))", {-7, 3}, {1, 1, 1}, 255},
        {"CHideAction(w, 0.3, 0)", {10, 20}, {1, 1, 1}, 0},
        {"CScaleToAction(w, 0.3, Vector(2, 3))", {10, 20}, {2, 3, 0}, 255},
        {"CScaleByAction(w, 0.3, Vector(1, 2))", {10, 20}, {2, 3, 1}, 255},
        {"CSleepAction(0.3)", {10, 20}, {1, 1, 1}, 255},
        {"CBaseAction()", {10, 20}, {1, 1, 1}, 255},
    };
    // The By actions add to the start values: a move by (5, 6) from (10, 20) ends at (15, 26), and
    // a scale by (1, 2) from 1 ends at (2, 3). The sleep and base actions leave the widget as it
    // was.
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.action);
        // The pieces join into one line of Lua, which needs no separator between statements. The
        // queue starts by being in the tree; nothing calls Start.
        Run("w = CBaseWidget(); root:AddChild(w); w:SetPositionF(10, 20, 0)"
            "q = CActionQueue(); root:AddChild(q); q:AddAction(" +
            std::string(testCase.action) + ")");
        auto* widget = Object<CBaseWidget>("w");
        ASSERT_NE(widget, nullptr);
        // Runs 0.6 s for actions of 0.3 s, which leaves frames for the queue to end and be
        // deleted.
        RunFrames(6);
        EXPECT_EQ(widget->GetPosition(), testCase.position);
        // Only x and y are compared; the z of the scale is left out.
        EXPECT_EQ(widget->GetScale().x, testCase.scale.x);
        EXPECT_EQ(widget->GetScale().y, testCase.scale.y);
        EXPECT_EQ(widget->GetColor().GetA(), testCase.alpha);
        // The queue ended and was deleted with its action.
        EXPECT_THAT(ErrorOf("q:Stop()"), HasSubstr("destroyed"));
        // The zero-length frame deletes the widget, so the next case starts with an empty root and
        // can reuse the names w and q.
        Run("w:Destroy()");
        Frame(0.0f);
    }
}

TEST_F(ScriptActionTest, ShowMakesVisibleAndQueueTimesOverlap)
{
    // Starts hidden and fully transparent, so both visibility and opacity have to come from the
    // show action.
    Run("w = CBaseWidget(); root:AddChild(w); w:SetVisible(false); w:SetOpacity(0)"
        "q = CActionQueue(); root:AddChild(q)"
        "q:AddAction(CShowAction(w, 0.5, 0)); q:AddAction(CMoveByAction(w, 0.5, Vector(100, 0), -1))");
    // Halfway through the 0.5 s fade. Had the move waited for the fade to end, x would still be 0.
    Frame(0.25f);
    auto* widget = Object<CBaseWidget>("w");
    EXPECT_TRUE(widget->IsVisible());
    // Queue time 0: the move runs beside the fade.
    EXPECT_GT(widget->GetPosition().x, 0.0f);
    EXPECT_GT(widget->GetColor().GetA(), 0u);
    // Brings the total to 1.05 s, past the end of both 0.5 s actions.
    RunFrames(8);
    EXPECT_EQ(widget->GetColor().GetA(), 255u);
    EXPECT_EQ(widget->GetPosition().x, 100.0f);
}

TEST_F(ScriptActionTest, QueueRunsScriptFunctionsInOrder)
{
    Run("log = {}"
        "q = CActionQueue(); root:AddChild(q)"
        "q:AddAction(CCallbackAction(function() log[#log + 1] = 'first' end))"
        "q:AddAction(CSleepAction(0.15))"
        "q:AddAction(CCallbackAction(function() log[#log + 1] = 'second:' .. tostring(q ~= nil) end))");
    // The first function runs within this frame, while the sleep of 0.15 s outlasts its 0.1 s and
    // holds the second one back.
    Frame(0.1f);
    EXPECT_EQ(Number("#log"), 1);
    RunFrames(4);
    EXPECT_TRUE(Boolean("#log == 2 and log[1] == 'first' and log[2] == 'second:true'"));
}

TEST_F(ScriptActionTest, FailingScriptFunctionIsReportedAndTheQueueGoesOn)
{
    Run("weak = setmetatable({}, {__mode = 'v'}); after = 0\n"
        "local failing = function() error('no such tile') end; weak.failing = failing\n"
        "q = CActionQueue(); root:AddChild(q)\n"
        "q:AddAction(CCallbackAction(failing))\n"
        "q:AddAction(CCallbackAction(function() after = after + 1 end))");
    {
        ConsoleCapture console;
        RunFrames(4);
        // Exactly one message in four frames, so the failed function is not called again.
        EXPECT_THAT(console.Lines(), ElementsAre("ERROR: test:2: no such tile"));
    }
    EXPECT_EQ(Number("after"), 1);
    // The ended queue and its actions are gone; the function's reference went with them.
    Run("collectgarbage(); collectgarbage()");
    // The collector clears the entry only if nothing refers to the function any more, so nil shows
    // that the reference was released.
    EXPECT_TRUE(Boolean("weak.failing == nil"));
    // The failed call must leave nothing on the Lua stack either, or each error would make it
    // grow.
    EXPECT_EQ(lua_gettop(state), 0);
}

TEST_F(ScriptActionTest, RepeatingQueueCallsTheFunctionEachPass)
{
    // The sleep gives each pass a length of 0.1 s; the function before it counts the passes.
    Run("count = 0; q = CActionQueue(); root:AddChild(q); q:SetRepeatType(RepeatType_Unlimited, 0)"
        "q:AddAction(CCallbackAction(function() count = count + 1 end)); q:AddAction(CSleepAction(0.1))");
    RunFrames(12);
    // Twelve frames are 1.2 s, room for far more than four passes; the low limit does not depend
    // on how many frames a restart takes.
    EXPECT_GE(Number("count"), 4);
    Run("q:Pause()");
    const double paused = Number("count");
    RunFrames(5);
    EXPECT_EQ(Number("count"), paused);
    // A queue with unlimited repeats does not end by itself, so it is destroyed by hand.
    Run("q:Destroy()");
    Frame(0.0f);
}

TEST_F(ScriptActionTest, StopAndSkipFromScripts)
{
    Run("w = CBaseWidget(); root:AddChild(w)"
        "q = CActionQueue(); root:AddChild(q)"
        "q:AddAction(CMoveToAction(w, 10, Vector(50, 0))); q:AddAction(CMoveToAction(w, 10, Vector(0, 70)))");
    Frame(0.1f);
    // Skipping puts the running action at its end state, x = 50, after only 0.1 of its 10 seconds,
    // and returns the queue so that calls can be chained.
    EXPECT_TRUE(Boolean("q:SkipAction() == q"));
    EXPECT_EQ(Object<CBaseWidget>("w")->GetPosition().x, 50.0f);
    Run("q:Stop()");
    // The second move's end state applies at once.
    EXPECT_EQ(Object<CBaseWidget>("w")->GetPosition(), QEL::Vector(0.0f, 70.0f));
}

TEST_F(ScriptActionTest, AnActionBelongsToOneQueueAndIsCutOffWhenItsQueueIsDeleted)
{
    Run("a = CSleepAction(0.1); q1 = CActionQueue(); q2 = CActionQueue(); root:AddChild(q1)"
        "q1:AddAction(a)");
    {
        ConsoleCapture console;
        Run("q2:AddAction(a)");
        // The second queue refuses the action with one message and no script error, since Run
        // would fail the test on an error.
        EXPECT_EQ(console.Lines().size(), 1u);
    }
    // Adding nil must not raise an error either; Run checks that.
    Run("q1:AddAction(nil)");
    Run("q1:Destroy(); q2:Destroy()");
    Frame(0.0f);
    // The action was deleted with q1, the queue that had accepted it. The script's variable still
    // exists, but using it raises an error.
    EXPECT_THAT(ErrorOf("CActionQueue():AddAction(a)"), HasSubstr("destroyed"));
}

TEST_F(ScriptActionTest, CallbackActionMethodsAndTheStackConstructor)
{
    // Started by hand, without a queue, the action calls its function within Start and has ended
    // when Start returns.
    Run("hits = 0; c = CCallbackAction(function() hits = hits + 1 end); c:Start()");
    EXPECT_EQ(Number("hits"), 1);
    EXPECT_TRUE(Boolean("c:IsEnded()"));
    // An argument that is not a function is refused when the action is constructed, not later when
    // it would run.
    EXPECT_THAT(ErrorOf("CCallbackAction(3)"), HasSubstr("bad argument"));
    Run("q = CActionQueue(); root:AddChild(q); q:AddAction(CCallbackAction(function() hits = hits + 1 end))");
    RunFrames(2);
    EXPECT_EQ(Number("hits"), 2);

    // C++ code that pushed a function hands it over through the plain constructor.
    Run("function pushed() hits = hits + 10 end");
    // Leaves the function on top of the stack, where the constructor below picks it up. It must be
    // pushed immediately before.
    lua_getglobal(state, "pushed");
    QEL::veltrum::helpers::CCallbackLUAAction fromStack;
    // The constructor has taken the function off the stack, so the caller has nothing to pop.
    EXPECT_EQ(lua_gettop(state), 0);
    ASSERT_TRUE(fromStack.HasFunction());
    fromStack.Start();
    // Two hits from the calls before plus the 10 that this function adds.
    EXPECT_EQ(Number("hits"), 12);
}

// Two lines of script: a move queued on a widget, then the widget destroyed. The frames after its deletion run
// the queue without touching the widget; the queue ends and leaves, and the script's reference is cut off.
TEST_F(ScriptActionTest, AQueuedMoveOnADestroyedWidgetTouchesItNoMore)
{
    // The widget is destroyed before the first frame, so the move never runs while its target is
    // alive.
    Run("w = CBaseWidget(); root:AddChild(w); q = CActionQueue(); root:AddChild(q); "
        "q:AddAction(CMoveToAction(w, 1, Vector(40, 40))); q:AddAction(CCallbackAction(function() moved = 1 end))\n"
        "w:Destroy()");
    RunFrames(4);
    // Only 0.4 s have passed of a move that lasts 1 s, so the callback can have run only because
    // the move was cut short.
    EXPECT_EQ(Number("moved"), 1) << "the move ended at once and let the next action run";
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_THAT(ErrorOf("w:SetPositionF(1, 2, 0)"), HasSubstr("destroyed"));
}
} // namespace
} // namespace qeltest
