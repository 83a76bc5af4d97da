// The two actions that move an emitter's zone origin, alone and on an action queue.
#include "ui/effects/EffectsFixture.h"

#include "CActionQueue.h"
#include "CMoveToBezierParticleAction.h"
#include "CMoveToParticleAction.h"

#include <memory>

namespace
{
using QEL::Vector;
using QEL::veltrum::helpers::CMoveToBezierParticleAction;
using QEL::veltrum::helpers::CMoveToParticleAction;
using QEL::veltrum::helpers::EasingType_Linear;
using QEL::veltrum::helpers::EasingType_QuadIn;
using QEL::veltrum::particles::CEmmiterWidget;

class ParticleActionsTest : public qeltest::EffectsTest
{
};

// Allows 1e-3 on each component for float rounding. The label tells which stage failed when a test
// checks several.
void ExpectNear(const Vector& actual, const Vector& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

TEST_F(ParticleActionsTest, TheStraightMoveRunsAtConstantSpeedFromWhereTheOriginStands)
{
    CEmmiterWidget* emitter = MakeEmitter(1);
    emitter->SetZoneOrigin(Vector(10.0f, 0.0f));
    CMoveToParticleAction move(1.0f, emitter, Vector(110.0f, -50.0f), -1.0f);
    move.Start();
    move.Update(0.25f);
    // A quarter of the one-second run covers a quarter of the way on each axis: 10 + 0.25 * 100 =
    // 35 and 0.25 * -50 = -12.5.
    ExpectNear(emitter->GetZoneOrigin(), Vector(35.0f, -12.5f), "a quarter");
    move.Update(0.25f);
    ExpectNear(emitter->GetZoneOrigin(), Vector(60.0f, -25.0f), "half");
    EXPECT_FALSE(move.IsEnded());
    // The updates now add up to 1.25 seconds, past the duration of 1, so the origin has to stop at
    // the target and not overshoot it.
    move.Update(0.75f);
    ExpectNear(emitter->GetZoneOrigin(), Vector(110.0f, -50.0f), "end");
    EXPECT_TRUE(move.IsEnded());
}

TEST_F(ParticleActionsTest, PointsAreDividedByTheEmitterScaleWithoutAJumpAtTheStart)
{
    CEmmiterWidget* emitter = MakeEmitter(1);
    emitter->SetScaleF(2.0f, 4.0f, 1.0f);
    emitter->SetZoneOrigin(Vector(5.0f, 5.0f));
    // The target is divided by the scale of each axis, 110 / 2 = 55 and 220 / 4 = 55, but the
    // start is the origin as it stands. Dividing the start too would make the zero-second update
    // jump from (5, 5) to (2.5, 1.25).
    CMoveToParticleAction move(1.0f, emitter, Vector(110.0f, 220.0f), -1.0f);
    move.Start();
    move.Update(0.0f);
    ExpectNear(emitter->GetZoneOrigin(), Vector(5.0f, 5.0f), "start");
    move.Update(1.0f);
    ExpectNear(emitter->GetZoneOrigin(), Vector(55.0f, 55.0f), "end");
    // Finish applies the end state whatever the action's state.
    emitter->SetZoneOrigin(Vector());
    move.Finish();
    ExpectNear(emitter->GetZoneOrigin(), Vector(55.0f, 55.0f), "finish");
}

TEST_F(ParticleActionsTest, ZeroDurationMovesSetTheEndAtStart)
{
    CEmmiterWidget* emitter = MakeEmitter(1);
    emitter->SetScaleOne(2.0f);
    CMoveToParticleAction straight(0.0f, emitter, Vector(40.0f, 20.0f), -1.0f);
    // No Update follows, so Start alone has to write the scaled end, (40 / 2, 20 / 2), and count
    // the move as ended.
    straight.Start();
    ExpectNear(emitter->GetZoneOrigin(), Vector(20.0f, 10.0f), "straight");
    EXPECT_TRUE(straight.IsEnded());
    CMoveToBezierParticleAction curve(0.0f, emitter, Vector(-40.0f, 8.0f), Vector(0.0f, 100.0f), EasingType_Linear,
                                      -1.0f);
    curve.Start();
    ExpectNear(emitter->GetZoneOrigin(), Vector(-20.0f, 4.0f), "curve");
    EXPECT_TRUE(curve.IsEnded());
}

TEST_F(ParticleActionsTest, TheCurvedMoveFollowsTheQuadraticCurveThroughItsControlPoint)
{
    CEmmiterWidget* emitter = MakeEmitter(1);
    // Create takes the emitter before the duration, while the constructor takes the duration
    // first.
    std::unique_ptr<CMoveToBezierParticleAction> curve(CMoveToBezierParticleAction::Create(
        emitter, 2.0f, Vector(100.0f, 0.0f), Vector(50.0f, -100.0f), EasingType_Linear, -1.0f));
    curve->Start();
    curve->Update(1.0f);
    // Half way: 0.25 p0 + 0.5 control + 0.25 p2.
    ExpectNear(emitter->GetZoneOrigin(), Vector(50.0f, -50.0f), "half way");
    curve->Update(1.0f);
    ExpectNear(emitter->GetZoneOrigin(), Vector(100.0f, 0.0f), "end");
}

TEST_F(ParticleActionsTest, TheCurvedMoveEasesItsProgress)
{
    CEmmiterWidget* emitter = MakeEmitter(1);
    // The control point is the midpoint of a straight path, so the curve reduces to x = 100 * t
    // and the position shows the eased progress directly: 0.5 * 0.5 = 0.25 gives 25.
    CMoveToBezierParticleAction curve(1.0f, emitter, Vector(100.0f, 0.0f), Vector(50.0f, 0.0f), EasingType_QuadIn,
                                      -1.0f);
    curve.Start();
    curve.Update(0.5f);
    // Quadratic in: progress 0.25 along a straight curve.
    ExpectNear(emitter->GetZoneOrigin(), Vector(25.0f, 0.0f), "quad in");
}

TEST_F(ParticleActionsTest, AQueueMovesTheTrailWhileTheEmitterEmitsAlongIt)
{
    CEmmiterWidget* emitter = MakeEmitter(100);
    emitter->SetEmissionRate(20.0f);
    emitter->Play(0.0f);
    auto* queue = QEL::veltrum::ui::CActionQueue::Create();
    // As a child of the emitter, the queue is advanced by the emitter's own Update, so the loop
    // below drives both the move and the emission. Its 12 frames of 0.1 seconds outlast the
    // one-second move.
    emitter->AddChild(queue);
    queue->AddAction(new CMoveToParticleAction(1.0f, emitter, Vector(200.0f, 0.0f), -1.0f));
    for (int frame = 0; frame < 12; ++frame)
        emitter->Update(0.1f);
    ExpectNear(emitter->GetZoneOrigin(), Vector(200.0f, 0.0f), "trail end");
    // Particles were born all along the way.
    float leftmost = 1e9f, rightmost = -1e9f;
    // With no live particle, leftmost stays at 1e9 and rightmost at -1e9, so both checks below
    // fail instead of passing on an empty pool.
    for (int i = 0; i < emitter->GetPoolSize(); ++i)
        if (emitter->GetParticle(i)->IsAlive())
        {
            leftmost = std::min(leftmost, emitter->GetParticle(i)->GetPosition().x);
            rightmost = std::max(rightmost, emitter->GetParticle(i)->GetPosition().x);
        }
    // Particles dragged along with the origin would all gather near 200 and fail this check; those
    // left where they were born spread over the path.
    EXPECT_LT(leftmost, 60.0f);
    EXPECT_GT(rightmost, 180.0f);
}

TEST_F(ParticleActionsTest, WithoutAnEmitterTheActionsEndAtOnceAndDoNothing)
{
    // Start, Update and Finish are each called with a null emitter, so each has to do without it.
    CMoveToParticleAction straight(1.0f, nullptr, Vector(1.0f, 1.0f), -1.0f);
    CMoveToBezierParticleAction curve(1.0f, nullptr, Vector(1.0f, 1.0f), Vector(), EasingType_Linear, -1.0f);
    straight.Start();
    curve.Start();
    straight.Update(0.5f);
    curve.Update(0.5f);
    straight.Finish();
    curve.Finish();
    EXPECT_TRUE(straight.IsEnded());
    EXPECT_TRUE(curve.IsEnded());
}
} // namespace
