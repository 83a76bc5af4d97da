// The particle emitter: emission from the accumulator, shooting, timed play, the particles' own life, zones and
// the random ranges.
#include "ui/effects/EffectsFixture.h"

#include "CParticle.h"
#include "CTextureResource.h"
#include "support/TestNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

namespace
{
using QEL::Color;
using QEL::Vector;
using QEL::veltrum::particles::CEmmiterWidget;
using QEL::veltrum::particles::CParticle;
using QEL::veltrum::particles::EmitterZoneType_Circle;
using QEL::veltrum::particles::EmitterZoneType_Oval;
using QEL::veltrum::particles::EmitterZoneType_Rectangle;
using QEL::veltrum::particles::EmitterZoneType_RectangleBorder;

// Drives emitters by hand: a test sets ranges, starts emission with Play or Shoot, steps time with
// Update and reads the pool back. Ranges with equal ends pin a random value, so results can be
// computed exactly. Shoot places its particles at once, which lets many tests look at newborn
// particles without any Update.
class EmitterTest : public qeltest::EffectsTest
{
  protected:
    // Every particle of the pool that is alive.
    static std::vector<CParticle*> Alive(CEmmiterWidget& emitter)
    {
        // Walks the slots by index, so the result is in pool order. It holds the pool's own
        // particles, counted independently of GetLiveCount, which lets tests check one against the
        // other.
        std::vector<CParticle*> alive;
        for (int i = 0; i < emitter.GetPoolSize(); ++i)
            if (emitter.GetParticle(i)->IsAlive())
                alive.push_back(emitter.GetParticle(i));
        return alive;
    }
};

// One frame of emission: rate x dt is what the frame adds to an empty accumulator, and the other
// two fields are what must come of it.
struct AccumulatorCase
{
    float rate;
    float dt;
    int emitted;
    float accumulatorAfter;
};

class EmissionFromTheAccumulator : public EmitterTest, public testing::WithParamInterface<AccumulatorCase>
{
};

TEST_P(EmissionFromTheAccumulator, WholeParticlesAreEmittedAndAFractionalRestEmitsOneMore)
{
    const AccumulatorCase& c = GetParam();
    CEmmiterWidget* emitter = MakeEmitter(20);
    emitter->SetEmissionRate(c.rate);
    // Needed before Update, since a stopped emitter adds nothing of its rate.
    emitter->Play(0.0f);
    emitter->Update(c.dt);
    EXPECT_EQ(emitter->GetLiveCount(), c.emitted);
    // The emitter's own count must agree with the slots that are really alive.
    EXPECT_EQ(int(Alive(*emitter).size()), c.emitted);
    EXPECT_FLOAT_EQ(emitter->GetAccumulator(), c.accumulatorAfter);
}

// In the second case 10 x 0.125 = 1.25: one whole particle leaves 0.25, and that rest emits a
// second and empties the accumulator. In the third, 0.9 never reaches 1, so nothing is emitted and
// all of it is kept. A new case needs a product that float rounds cleanly, because a rest just
// above a whole number emits one particle more.
INSTANTIATE_TEST_SUITE_P(Frames, EmissionFromTheAccumulator,
                         testing::Values(AccumulatorCase{10.0f, 0.1f, 1, 0.0f},   // exactly 1
                                         AccumulatorCase{10.0f, 0.125f, 2, 0.0f}, // 1.25
                                         AccumulatorCase{9.0f, 0.1f, 0, 0.9f},    // below 1: waits
                                         AccumulatorCase{30.0f, 0.1f, 3, 0.0f}),
                         [](const testing::TestParamInfo<AccumulatorCase>& info) {
                             const std::string text = "rate " + qeltest::NumberText(info.param.rate) + " dt " +
                                                      qeltest::NumberText(info.param.dt);
                             return qeltest::CaseName(info.index, text);
                         });

TEST_F(EmitterTest, AnAccumulatorBelowOneKeepsGrowingUntilItEmits)
{
    CEmmiterWidget* emitter = MakeEmitter(20);
    // 9 x 0.1 = 0.9 a frame, so the first frame falls short of one particle and the second passes
    // it.
    emitter->SetEmissionRate(9.0f);
    emitter->Play(0.0f);
    emitter->Update(0.1f);
    EXPECT_EQ(emitter->GetLiveCount(), 0);
    emitter->Update(0.1f); // 1.8: one, then the rest 0.8 emits one more
    EXPECT_EQ(emitter->GetLiveCount(), 2);
    EXPECT_FLOAT_EQ(emitter->GetAccumulator(), 0.0f);
}

TEST_F(EmitterTest, EmissionThatFindsNoDeadSlotWaitsInTheAccumulator)
{
    CEmmiterWidget* emitter = MakeEmitter(3);
    emitter->SetEmissionRate(50.0f);
    emitter->Play(0.0f);
    emitter->Update(0.1f); // 5 asked, 3 slots
    EXPECT_EQ(emitter->GetLiveCount(), 3);
    // The two particles without a slot are kept as whole units; the rest is not rounded away or
    // dropped.
    EXPECT_FLOAT_EQ(emitter->GetAccumulator(), 2.0f);
    emitter->Update(0.1f);
    // The pool is still full, so the next 5 are added to the waiting 2 and none are emitted.
    EXPECT_FLOAT_EQ(emitter->GetAccumulator(), 7.0f);
}

TEST_F(EmitterTest, ShootEmitsWhileStoppedAndKeepsWhatThePoolCannotHold)
{
    CEmmiterWidget* emitter = MakeEmitter(3);
    // A high rate makes a leak visible: if the stopped emitter used it, the half second below
    // would add 100 x 0.5 = 50.
    emitter->SetEmissionRate(100.0f);
    ASSERT_TRUE(emitter->IsStopped());
    emitter->Shoot(5);
    EXPECT_EQ(emitter->GetLiveCount(), 3);
    // 5 shot - 3 slots = 2 left waiting.
    EXPECT_FLOAT_EQ(emitter->GetAccumulator(), 2.0f);
    // A stopped emitter adds nothing of its rate, and the rest waits.
    emitter->Update(0.5f);
    EXPECT_EQ(emitter->GetLiveCount(), 3);
    EXPECT_FLOAT_EQ(emitter->GetAccumulator(), 2.0f);
    // The next shot sets the accumulator anew: the rest is dropped.
    emitter->ClearParticles();
    emitter->Shoot(1);
    // Had the waiting 2 been kept, 2 + 1 = 3 particles would have filled the cleared pool.
    EXPECT_EQ(emitter->GetLiveCount(), 1);
    EXPECT_FLOAT_EQ(emitter->GetAccumulator(), 0.0f);
}

TEST_F(EmitterTest, PlayForATimeStopsAfterItAndLiveParticlesFinishTheirLives)
{
    CEmmiterWidget* emitter = MakeEmitter(100);
    // A life of exactly one second at 10 particles a second keeps about ten alive, far below the
    // pool's 100, so the pool never limits this test.
    emitter->SetLifeTimeRange(1.0f, 1.0f);
    emitter->SetEmissionRate(10.0f);
    emitter->Play(2.0f);
    QEL::CGameApplication& application = *g_GameApplication;
    // 19 frames of 0.1 reach 1.9 of the 2 seconds; the 20th, after the loop, is the one that must
    // stop the emitter.
    for (int frame = 0; frame < 19; ++frame)
    {
        // The application goes first in the frame, so the wait read below is what the emitter
        // asked for in this frame and not a leftover of an earlier one.
        application.Update();
        emitter->Update(0.1f);
        // 0.0 asks for the next pass without any wait.
        EXPECT_EQ(application.GetPassWantedWithin(), 0.0) << "a playing emitter moves: frame " << frame;
    }
    EXPECT_FALSE(emitter->IsStopped());
    emitter->Update(0.1f);
    EXPECT_TRUE(emitter->IsStopped());
    EXPECT_FLOAT_EQ(emitter->GetPlayTime(), 0.0f);
    const int liveAtTheStop = emitter->GetLiveCount();
    // A loose bound: about ten are alive, but the exact number depends on how float sums of 0.1
    // meet the end of a life.
    EXPECT_GT(liveAtTheStop, 5);
    emitter->Update(0.1f);
    EXPECT_GT(emitter->GetLiveCount(), 0);
    // With no births after the stop, the oldest particles run out first and the count can only
    // fall.
    EXPECT_LT(emitter->GetLiveCount(), liveAtTheStop);
    // Together with the frame before and the one after the loop this makes 1.1 seconds since the
    // stop, longer than the one-second life of the last particle born.
    for (int frame = 0; frame < 9; ++frame)
        emitter->Update(0.1f);
    application.Update();
    emitter->Update(0.1f);
    EXPECT_EQ(emitter->GetLiveCount(), 0);
    // Stopped and empty, the emitter no longer asks for a pass, so the application may wait its
    // longest.
    EXPECT_EQ(application.GetPassWantedWithin(), QEL::CGameApplication::kLongestStillWaitSeconds)
        << "nothing left to move";
}

TEST_F(EmitterTest, PlayWithoutATimeRunsUntilStopped)
{
    CEmmiterWidget* emitter = MakeEmitter(1000);
    emitter->SetEmissionRate(10.0f);
    // A negative time sets no end. The pool of 1000 leaves room for all 50 particles of the loop.
    emitter->Play(-1.0f);
    for (int frame = 0; frame < 50; ++frame)
        emitter->Update(0.1f);
    EXPECT_FALSE(emitter->IsStopped());
    // 50 frames x 10 x 0.1 = 50. This also needs lives longer than the five seconds played, so it
    // depends on the life range MakeEmitter leaves in place.
    EXPECT_EQ(emitter->GetLiveCount(), 50);
    emitter->Stop();
    emitter->Update(0.1f);
    // Unchanged in both directions: Stop ends the births but does not kill what is alive.
    EXPECT_EQ(emitter->GetLiveCount(), 50);
}

TEST_F(EmitterTest, AParticleWithoutAngularVelocityKeepsItsDirection)
{
    CEmmiterWidget* emitter = MakeEmitter(1);
    // Both ends equal, so the drawn angle is exactly 0.5 radians.
    emitter->SetAngleRange(0.5f, 0.5f);
    emitter->SetSpeedRange(100.0f, 100.0f);
    emitter->Shoot(1);
    CParticle* particle = emitter->GetParticle(0);
    const Vector direction = particle->GetDirection();
    EXPECT_NEAR(direction.x, std::cos(0.5f), 1e-6);
    // Negative because y grows downwards: a positive angle points up the screen.
    EXPECT_NEAR(direction.y, -std::sin(0.5f), 1e-6);
    for (int frame = 0; frame < 10; ++frame)
        emitter->Update(0.1f);
    // Compared exactly, not within a tolerance: ten updates must not let the direction drift.
    EXPECT_EQ(particle->GetDirection(), direction);
    // One second at 100 units a second along the direction; y grows downwards, so the angle points up.
    EXPECT_NEAR(particle->GetPosition().x, 100.0f * std::cos(0.5f), 1e-3);
    // The emitter stands at the origin, so the position is the distance travelled: about (87.76,
    // -47.94).
    EXPECT_NEAR(particle->GetPosition().y, -100.0f * std::sin(0.5f), 1e-3);
}

TEST_F(EmitterTest, ASpinningParticleTurnsItsDirectionAndItsQuad)
{
    CEmmiterWidget* emitter = MakeEmitter(1);
    // Half a turn a second, so the half second below makes a quarter turn.
    emitter->SetAngularVelocityRange(3.1415927f, 3.1415927f);
    emitter->SetSpeedRange(10.0f, 10.0f);
    emitter->Shoot(1);
    CParticle* particle = emitter->GetParticle(0);
    emitter->Update(0.5f);
    EXPECT_NEAR(particle->GetAngle(), 3.1415927f / 2.0f, 1e-5);
    EXPECT_NEAR(particle->GetRotation(), 3.1415927f / 2.0f, 1e-5);
    EXPECT_NEAR(particle->GetDirection().x, 0.0f, 2e-3);
    // A quarter turn from the direction (1, 0) ends at (0, -1), which is up. The direction is held
    // to a wider tolerance than the angle.
    EXPECT_NEAR(particle->GetDirection().y, -1.0f, 2e-3);
}

TEST_F(EmitterTest, SpeedChangesByTheVelocity)
{
    CEmmiterWidget* emitter = MakeEmitter(1);
    emitter->SetSpeedRange(10.0f, 10.0f);
    // Here the velocity is the change of speed per second: 10 - 4 x 0.5 = 8.
    emitter->SetVelocityRange(-4.0f, -4.0f);
    emitter->Shoot(1);
    emitter->Update(0.5f);
    EXPECT_FLOAT_EQ(emitter->GetParticle(0)->GetSpeed(), 8.0f);
}

// The colour and size expected at one age. Channels run from 0 to 255 as floats, so halves such as
// 127.5 are kept. With a life of one second the age in seconds is also the share of the life used.
struct KeyCase
{
    float age;
    float r, g, b, a;
    float size;
};

class ColourAndSizeKeys : public EmitterTest, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(ColourAndSizeKeys, RunFromStartThroughTheMiddleKeyToTheEnd)
{
    const KeyCase& c = GetParam();
    CEmmiterWidget* emitter = MakeEmitter(1);
    emitter->SetLifeTimeRange(1.0f, 1.0f);
    // Packed as alpha, red, green, blue: opaque red, then green at alpha 128, then fully
    // transparent blue. Each key has a colour channel of its own, so a mix shows which two keys it
    // came from.
    emitter->SetColors(Color(0xFFFF0000u), Color(0x8000FF00u), Color(0x000000FFu));
    emitter->SetSizeRanges({10.0f, 10.0f}, {30.0f, 30.0f}, {20.0f, 20.0f});
    emitter->Shoot(1);
    // At age 0 no update runs, so that case checks the values Shoot gives a newborn particle.
    if (c.age > 0.0f)
        emitter->Update(c.age);
    // Read by slot, whether or not the particle is still alive: at age 1.0 its life is used up,
    // and the slot must hold the end key's values.
    const CParticle* particle = emitter->GetParticle(0);
    const QEL::FloatColor& colour = particle->GetCurrentColor();
    EXPECT_NEAR(colour.r, c.r, 1e-3);
    EXPECT_NEAR(colour.g, c.g, 1e-3);
    EXPECT_NEAR(colour.b, c.b, 1e-3);
    EXPECT_NEAR(colour.a, c.a, 1e-3);
    EXPECT_NEAR(particle->GetCurrentSize(), c.size, 1e-3);
}

// The middle key sits at half the life. Age 0.25 is halfway from start to middle: alpha (255 +
// 128) / 2 = 191.5 and size (10 + 30) / 2 = 20. Age 0.75 is halfway from middle to end: alpha (128
// + 0) / 2 = 64 and size (30 + 20) / 2 = 25.
INSTANTIATE_TEST_SUITE_P(Ages, ColourAndSizeKeys,
                         testing::Values(KeyCase{0.0f, 255, 0, 0, 255, 10}, KeyCase{0.25f, 127.5f, 127.5f, 0, 191.5f, 20},
                                         KeyCase{0.5f, 0, 255, 0, 128, 30}, KeyCase{0.75f, 0, 127.5f, 127.5f, 64, 25},
                                         KeyCase{1.0f, 0, 0, 255, 0, 20}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             return qeltest::CaseName(info.index, "age " + qeltest::NumberText(info.param.age));
                         });

TEST_F(EmitterTest, TheQuadIsTheSquareAroundTheParticleInThePackedColour)
{
    CEmmiterWidget* emitter = MakeEmitter(1);
    emitter->SetPositionF(100.0f, 50.0f, 0.0f);
    emitter->SetColors(Color(0x80102030u), Color(0x80102030u), Color(0x80102030u));
    emitter->SetSizeRanges({8.0f, 8.0f}, {8.0f, 8.0f}, {8.0f, 8.0f});
    // A rectangle without width or height leaves one possible birth point, the zone's origin.
    emitter->SetZone(EmitterZoneType_Rectangle, 0.0f, 0.0f, 0.0f, 0.0f);
    emitter->SetZoneOrigin(Vector(10.0f, 20.0f));
    emitter->Shoot(1);
    // No Update has run, so Shoot alone must have filled the mesh.
    QEL::CMesh& mesh = emitter->GetParticle(0)->GetMesh();
    // Starting beyond any real coordinate, the bounds take the first vertex whatever it is.
    // Measuring the box keeps the checks below independent of the order of the corners.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 4; ++i)
    {
        const QEL::Vertex& vertex = mesh.GetVertices()[i];
        // The colour must survive the way through float channels and back to its packed form
        // unchanged.
        EXPECT_EQ(vertex.color, 0x80102030u);
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxY = std::max(maxY, vertex.y);
    }
    // Centred on emitter position + zone origin.
    EXPECT_NEAR((minX + maxX) / 2.0f, 110.0f, 1e-3);
    EXPECT_NEAR((minY + maxY) / 2.0f, 70.0f, 1e-3);
    EXPECT_NEAR(maxX - minX, 8.0f, 1e-3);
    EXPECT_NEAR(maxY - minY, 8.0f, 1e-3);
}

TEST_F(EmitterTest, ParticlesFollowTheEmitterWhenItMoves)
{
    CEmmiterWidget* emitter = MakeEmitter(1);
    emitter->SetSizeRanges({2.0f, 2.0f}, {2.0f, 2.0f}, {2.0f, 2.0f});
    emitter->Shoot(1);
    emitter->SetPositionF(-200.0f, 0.0f, 0.0f);
    // A tiny step that rebuilds the quad at the emitter's new place; the particle was shot before
    // the move.
    emitter->Update(0.01f);
    const QEL::Vertex* vertices = emitter->GetParticle(0)->GetMesh().GetVertices();
    // Vertices 0 and 3 lie on opposite sides in x, so their midpoint is the centre of the quad.
    EXPECT_NEAR((vertices[0].x + vertices[3].x) / 2.0f, -200.0f, 1e-3);
}

TEST_F(EmitterTest, EveryRandomValueLiesInItsRange)
{
    // Drawn through the C library's generator over its whole span, not a span of 32767.
    std::srand(7);
    CEmmiterWidget* emitter = MakeEmitter(500);
    emitter->SetAngleRange(0.5f, 1.0f);
    emitter->SetSpeedRange(20.0f, 40.0f);
    emitter->SetLifeTimeRange(5.0f, 6.0f);
    // The three ranges do not overlap, so a newborn particle's size shows that it was drawn from
    // the start range: a value from the middle or the end one would fall outside 4 to 6.
    emitter->SetSizeRanges({4.0f, 6.0f}, {10.0f, 12.0f}, {1.0f, 2.0f});
    emitter->Shoot(500);
    // Stops here if the shot fell short, since the spread checked at the end relies on all 500
    // draws.
    ASSERT_EQ(emitter->GetLiveCount(), 500);
    float lowestSpeed = 1e9f, highestSpeed = -1e9f;
    for (CParticle* particle : Alive(*emitter))
    {
        EXPECT_GE(particle->GetAngle(), 0.5f);
        EXPECT_LE(particle->GetAngle(), 1.0f);
        EXPECT_GE(particle->GetSpeed(), 20.0f);
        EXPECT_LE(particle->GetSpeed(), 40.0f);
        EXPECT_GE(particle->GetLife(), 5.0f);
        EXPECT_LE(particle->GetLife(), 6.0f);
        EXPECT_GE(particle->GetCurrentSize(), 4.0f);
        EXPECT_LE(particle->GetCurrentSize(), 6.0f);
        lowestSpeed = std::min(lowestSpeed, particle->GetSpeed());
        highestSpeed = std::max(highestSpeed, particle->GetSpeed());
    }
    // And the draws spread over the range rather than sitting at one end.
    EXPECT_LT(lowestSpeed, 22.0f);
    // Each limit cuts off a tenth of the range 20 to 40. For an even spread the chance that 500
    // draws all miss one such tenth is 0.9 to the power 500, about 1e-23.
    EXPECT_GT(highestSpeed, 38.0f);
}

// One zone with the test its points must pass. What p1 to p4 mean depends on the type: two radii
// for the circle, sizes for the rectangles. The predicate is a plain function pointer, so the
// lambdas given for it cannot capture anything and must repeat the case's numbers.
struct ZoneCase
{
    const char* name;
    int type;
    float p1, p2, p3, p4;
    Vector origin;
    // Tells whether a placed point (relative to nothing: absolute) is allowed.
    bool (*allowed)(const Vector& point);
};

class EmissionZones : public EmitterTest, public testing::WithParamInterface<ZoneCase>
{
};

bool IsWhole(float value) { return value == std::trunc(value); }

TEST_P(EmissionZones, EveryParticleIsBornInsideItsZone)
{
    const ZoneCase& c = GetParam();
    std::srand(11);
    CEmmiterWidget* emitter = MakeEmitter(2000);
    // A whole turn, so that no zone is checked for one emission angle alone.
    emitter->SetAngleRange(0.0f, 6.2831853f);
    emitter->SetZone(c.type, c.p1, c.p2, c.p3, c.p4);
    emitter->SetZoneOrigin(c.origin);
    emitter->Shoot(2000);
    // Checked before any Update, while the particles still stand where they were born. The
    // assertion ends the test at the first stray point instead of reporting up to 2000 of them.
    for (CParticle* particle : Alive(*emitter))
        ASSERT_TRUE(c.allowed(particle->GetPosition()))
            << c.name << ": (" << particle->GetPosition().x << ", " << particle->GetPosition().y << ")";
}

// The point case passes 5, 6, 7 and 8 although they must have no effect: its particles are born
// exactly at the origin given. The oval takes its y radius from the first pair of numbers and its
// x radius from the second, and its points lie on the line of the ellipse, not inside it.
INSTANTIATE_TEST_SUITE_P(
    Shapes, EmissionZones,
    testing::Values(
        ZoneCase{"point", 0, 5, 6, 7, 8, Vector(3, 4), [](const Vector& p) { return p == Vector(3, 4); }},
        ZoneCase{"circle", EmitterZoneType_Circle, 10, 20, 0, 0, Vector(0, 0),
                 [](const Vector& p) {
                     // Distance from the centre: the points fill the ring between the radii 10 and
                     // 20, with a little room for rounding.
                     const float r = std::hypot(p.x, p.y);
                     return r >= 10.0f - 1e-3f && r <= 20.0f + 1e-3f && p.z == 0.0f;
                 }},
        ZoneCase{"oval", EmitterZoneType_Oval, 5, 5, 30, 30, Vector(100, 0),
                 [](const Vector& p) {
                     // x radius 30, y radius 5: on the ellipse around (100, 0)
                     const float e = (p.x - 100.0f) * (p.x - 100.0f) / 900.0f + p.y * p.y / 25.0f;
                     return std::fabs(e - 1.0f) < 1e-3f;
                 }},
        ZoneCase{"rectangle of width 10 at 0.5", EmitterZoneType_Rectangle, 10, 4, 0, 0, Vector(0.5f, 0),
                 [](const Vector& p) {
                     // Width 10 around 0.5 spans -4.5 to 5.5, and the whole numbers inside are -4
                     // to 5, not an even -5 to 5. Height 4 around 0 gives -2 to 2.
                     return IsWhole(p.x) && IsWhole(p.y) && p.x >= -4.0f && p.x <= 5.0f && p.y >= -2.0f && p.y <= 2.0f;
                 }},
        ZoneCase{"rectangle border 20 in 40", EmitterZoneType_RectangleBorder, 20, 20, 40, 40, Vector(0, 0),
                 [](const Vector& p) {
                     const bool insideOuter = std::fabs(p.x) <= 20.0f && std::fabs(p.y) <= 20.0f;
                     // Strictly less, so a point on the inner edge counts as border: (10, 3) is
                     // allowed and (9, 3) is not.
                     const bool insideInner = std::fabs(p.x) < 10.0f && std::fabs(p.y) < 10.0f;
                     return IsWhole(p.x) && IsWhole(p.y) && insideOuter && !insideInner;
                 }}),
    [](const testing::TestParamInfo<ZoneCase>& info) {
        // GoogleTest takes letters, digits and underscores in a test name, so "rectangle of width
        // 10 at 0.5" becomes rectangle_of_width_10_at_0_5. Names must still differ after the
        // change. The cast matters because isalnum is undefined for negative char values.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(EmitterTest, ARectangleZoneReachesBothEndsOfItsWholeNumbers)
{
    std::srand(3);
    CEmmiterWidget* emitter = MakeEmitter(2000);
    emitter->SetZone(EmitterZoneType_Rectangle, 10.0f, 0.0f, 0.0f, 0.0f);
    emitter->SetZoneOrigin(Vector(0.5f, 0.0f));
    emitter->Shoot(2000);
    std::set<int> seen;
    // A set keeps one of each value, so comparing it whole finds both a missing number and one
    // outside the zone. The cast drops fractions; that the positions are whole is checked by the
    // zone cases above.
    for (CParticle* particle : Alive(*emitter))
        seen.insert(int(particle->GetPosition().x));
    EXPECT_EQ(seen, (std::set<int>{-4, -3, -2, -1, 0, 1, 2, 3, 4, 5}));
}

TEST_F(EmitterTest, ALifeOfZeroEndsTheParticleAtOnce)
{
    CEmmiterWidget* emitter = MakeEmitter(10);
    emitter->SetLifeTimeRange(0.0f, 0.0f);
    // 100 x 0.1 = 10 births a frame, as many as the pool holds, and none of them may be left after
    // the last frame.
    emitter->SetEmissionRate(100.0f);
    emitter->Play(0.0f);
    for (int frame = 0; frame < 5; ++frame)
        emitter->Update(0.1f);
    EXPECT_EQ(emitter->GetLiveCount(), 0);
    EXPECT_TRUE(Alive(*emitter).empty());
}

TEST_F(EmitterTest, SetCountIsLimitedByThePoolAndLoweringItEndsTheParticlesBeyond)
{
    CEmmiterWidget* emitter = MakeEmitter(10);
    emitter->SetCount(50);
    // Cut to the pool's size without a change to the pool.
    EXPECT_EQ(emitter->GetCount(), 10);
    emitter->Shoot(10);
    emitter->SetCount(4);
    EXPECT_EQ(emitter->GetCount(), 4);
    // The shot filled all ten slots, so lowering the count ended six live particles, and the live
    // count must follow.
    EXPECT_EQ(emitter->GetLiveCount(), 4);
    EXPECT_EQ(Alive(*emitter).size(), 4u);
    emitter->ClearParticles();
    emitter->Shoot(10);
    // The count also limits later births: of ten asked, four find a slot although the pool still
    // has ten.
    EXPECT_EQ(emitter->GetLiveCount(), 4);
    emitter->SetCount(-3);
    // A negative count is taken as 0 and ends the particles that were left.
    EXPECT_EQ(emitter->GetCount(), 0);
    EXPECT_EQ(emitter->GetLiveCount(), 0);
}

TEST_F(EmitterTest, ANewPoolReplacesTheOldOneAndGivesBackItsTexture)
{
    CEmmiterWidget* emitter = MakeEmitter(10);
    QEL::CTextureResource* texture = emitter->GetTextureResource();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUseCount(), 1);
    emitter->Shoot(10);
    // The same texture is asked for again, so its use count tells whether the old pool let go: it
    // would read 2 if the first use were still held.
    emitter->InitParticles(3, kWhiteTexture);
    EXPECT_EQ(emitter->GetPoolSize(), 3);
    EXPECT_EQ(emitter->GetLiveCount(), 0);
    EXPECT_EQ(texture->GetUseCount(), 1);
}

TEST_F(EmitterTest, AnEmitterThatIsNotUpdatableNeitherAgesNorEmits)
{
    CEmmiterWidget* emitter = MakeEmitter(10);
    emitter->SetEmissionRate(10.0f);
    emitter->Play(0.0f);
    emitter->SetUpdatable(false);
    emitter->Update(0.5f);
    EXPECT_EQ(emitter->GetLiveCount(), 0);
    emitter->SetUpdatable(true);
    emitter->Update(0.5f);
    // 10 x 0.5 = 5 from this update alone. Ten would mean that the half second spent not updatable
    // had been made up for.
    EXPECT_EQ(emitter->GetLiveCount(), 5);
}
TEST_F(EmitterTest, LiveParticlesDrawInPoolOrderInOneBatchOfThePoolTexture)
{
    CEmmiterWidget* emitter = MakeEmitter(5);
    // Spreads the particles out, so that the corners compared below can tell one from another.
    emitter->SetZone(EmitterZoneType_Rectangle, 200.0f, 200.0f, 0.0f, 0.0f);
    emitter->SetSizeRanges({4.0f, 4.0f}, {4.0f, 4.0f}, {4.0f, 4.0f});
    emitter->Shoot(4);
    // Leaves a gap between live slots: 0, 2 and 3 are alive, and 4 was never shot.
    emitter->GetParticle(1)->Kill();
    // The recorder keeps earlier draws, so the test counts what this frame adds.
    const size_t drawsBefore = Renderer().Recorder().Draws().size();
    Renderer().DrawFrame([&](QEL::CRender&) { emitter->Draw(Application().GetRenderState()); });
    const auto& draws = Renderer().Recorder().Draws();
    // The particles' one batch.
    ASSERT_EQ(draws.size(), drawsBefore + 1);
    const platform::gfx::RecordedDraw& batch = draws.back();
    // Three live quads of two triangles each; dead slots add nothing to the batch.
    EXPECT_EQ(batch.primitiveCount, 6u);
    EXPECT_EQ(batch.texture, emitter->GetTextureResource()->GetTexture()->texture);
    const int expectedOrder[] = {0, 2, 3};
    for (int quad = 0; quad < 3; ++quad)
    {
        const QEL::Vertex& corner = emitter->GetParticle(expectedOrder[quad])->GetMesh().GetVertices()[0];
        // A quad takes six vertices in the batch, two triangles of three, so quad n starts at n x
        // 6 with its corner 0.
        EXPECT_FLOAT_EQ(batch.vertices[size_t(quad) * 6].x, corner.x) << quad;
        EXPECT_FLOAT_EQ(batch.vertices[size_t(quad) * 6].y, corner.y) << quad;
    }
}
} // namespace
