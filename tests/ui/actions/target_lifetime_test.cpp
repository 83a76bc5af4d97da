// A tween whose target is deleted while its queue still runs: from then on it touches nothing, ends at once and
// lets the next action start, whatever kind it is.
#include "ui/actions/ActionTestSupport.h"

#include "CAlphaToAction.h"
#include "CEmmiterWidget.h"
#include "CHideAction.h"
#include "CMoveByAction.h"
#include "CMoveToAction.h"
#include "CMoveToBezierAction.h"
#include "CMoveToBezierParticleAction.h"
#include "CMoveToParticleAction.h"
#include "CRotateToAction.h"
#include "CScaleByAction.h"
#include "CScaleToAction.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "CWidgetHandle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace QEL;
using namespace QEL::veltrum::helpers;
using namespace QEL::veltrum::ui;
using QEL::veltrum::particles::CEmmiterWidget;

namespace
{
// At 0.1 a frame, the three frames run before the waiting queue is stopped add up to 0.3, well
// short of both the one-second tweens and the five-second sleep.
constexpr float kFrame = 0.1f;

// One kind of tween under test. The make function is called twice in a test with the same target,
// so each queue gets an action of its own.
struct TweenCase
{
    const char* name;
    // Must be true when make casts its target to an emitter, because MakeTarget picks the widget's
    // class from this flag alone.
    bool emitterTarget;
    std::function<CBaseAction*(CBaseWidget* target)> make;
};

// GoogleTest finds this by argument lookup and prints the case's name in failure messages; without
// it the struct would be shown as raw bytes.
void PrintTo(const TweenCase& tween, std::ostream* out) { *out << tween.name; }

// The cast is unchecked, so it is valid only for cases whose emitterTarget is true.
CEmmiterWidget* AsEmitter(CBaseWidget* widget) { return static_cast<CEmmiterWidget*>(widget); }

class TargetLifetime : public qeltest::ActionTest, public testing::WithParamInterface<TweenCase>
{
  protected:
    CBaseWidget* MakeTarget() const
    {
        CBaseWidget* target = GetParam().emitterTarget ? CEmmiterWidget::Create() : CBaseWidget::Create();
        root->AddChild(target);
        return target;
    }
};

// Deletes the target in mid-tween and watches two queues: one whose tween is running, and one
// whose tween has not started yet.
TEST_P(TargetLifetime, ATweenWhoseTargetIsDeletedEndsAtOnceAndTouchesNothing)
{
    CBaseWidget* target = MakeTarget();
    CActionQueue* queue = MakeQueue();
    queue->AddAction(GetParam().make(target));
    // The note is queued behind the tween, so its entry in the journal shows that the tween has
    // ended.
    queue->AddAction(Note("next"));
    // A second queue holds the same kind of tween back behind a sleep: it is stopped after the target went.
    CActionQueue* waiting = MakeQueue();
    waiting->AddAction(CSleepAction::Create(5.0f));
    waiting->AddAction(GetParam().make(target));
    // The queue is expected to be gone by the end of the test, so it is followed through a handle;
    // the raw pointer could not be examined then.
    const CWidgetHandle<CActionQueue> waitingHandle(waiting);

    Frame(kFrame);
    Frame(kFrame);
    EXPECT_TRUE(journal.empty()) << "the tween of one second still runs";
    // The target must go while the tween is under way, after two frames of 0.1. EndOfFrame then
    // completes the removal before the next frame runs the queues.
    target->Destroy();
    EndOfFrame(root);

    Frame(kFrame);
    // The entry carries the number of the frame: two frames ran before the deletion, so a 3 means
    // that the next action started in the very first frame after it.
    EXPECT_EQ(journal, std::vector<std::string>{"3 next"});
    // Only about 0.3 of the sleep's 5 seconds has passed, so this stops a queue whose tween still
    // waits with a target that no longer exists.
    waiting->Stop();
    Frame(kFrame);
    Frame(kFrame);
    // Both queues ran out and left the tree.
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_EQ(waitingHandle.Get(), nullptr);
}

// Serves as the scale of the scaling cases and as the point of the moving ones. No test checks
// where a widget ends up, so the exact values don't matter.
const Vector kPoint(40.0f, -20.0f, 0.0f);

INSTANTIATE_TEST_SUITE_P(
    EveryKind, TargetLifetime,
    testing::Values(
        TweenCase{"AlphaTo", false,
                  [](CBaseWidget* t) { return CAlphaToAction::Create(t, EasingType_Linear, 1.0f, 10.0f, -1.0f); }},
        TweenCase{"Show", false, [](CBaseWidget* t) { return new CShowAction(1.0f, t, EasingType_Linear, -1.0f); }},
        TweenCase{"Hide", false, [](CBaseWidget* t) { return new CHideAction(1.0f, t, EasingType_Linear, -1.0f); }},
        TweenCase{"RotateTo", false,
                  [](CBaseWidget* t) { return new CRotateToAction(1.0f, t, 90.0f, true, EasingType_Linear, -1.0f); }},
        TweenCase{"ScaleTo", false,
                  [](CBaseWidget* t) { return new CScaleToAction(1.0f, t, kPoint, EasingType_Linear, -1.0f); }},
        TweenCase{"ScaleBy", false,
                  [](CBaseWidget* t) { return new CScaleByAction(1.0f, t, kPoint, EasingType_Linear, -1.0f); }},
        TweenCase{"MoveTo", false,
                  [](CBaseWidget* t) { return new CMoveToAction(1.0f, t, kPoint, EasingType_Linear, -1.0f); }},
        TweenCase{"MoveBy", false,
                  [](CBaseWidget* t) { return new CMoveByAction(1.0f, t, kPoint, EasingType_Linear, -1.0f); }},
        TweenCase{"MoveToBezier", false,
                  [](CBaseWidget* t) {
                      // Create takes the target before the duration, the other way round from the
                      // constructors used above.
                      return CMoveToBezierAction::Create(t, 1.0f, kPoint, Vector(0.0f, 90.0f), EasingType_Linear, -1.0f);
                  }},
        TweenCase{"MoveToParticle", true,
                  [](CBaseWidget* t) { return new CMoveToParticleAction(1.0f, AsEmitter(t), kPoint, -1.0f); }},
        TweenCase{"MoveToBezierParticle", true,
                  [](CBaseWidget* t) {
                      return CMoveToBezierParticleAction::Create(AsEmitter(t), 1.0f, kPoint, Vector(0.0f, 90.0f),
                                                                 EasingType_Linear, -1.0f);
                  }}),
    [](const testing::TestParamInfo<TweenCase>& info) { return std::string(info.param.name); });
} // namespace
