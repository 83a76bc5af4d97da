// Emitter description files: every block read, missing blocks named, damaged files survived; screens that
// declare emitters; the pre-run.
#include "ui/effects/EffectsFixture.h"

#include "CTextureResource.h"
#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include <cmath>

namespace
{
using QEL::veltrum::particles::CEmmiterWidget;
using QEL::veltrum::particles::EmitterZoneType_Point;
using QEL::veltrum::particles::EmitterZoneType_Rectangle;
using QEL::veltrum::particles::ValueRange;

// Descriptions give angles in degrees and the emitter holds radians: 90 becomes about 1.571.
constexpr float kDegree = 3.1415927f / 180.0f;

// Puts the description files into the working folder and offers the two moves the tests share:
// loading an emitter from a path, and playing it for a while to show that the result can be used.
class DescriptionTest : public qeltest::EffectsTest
{
  protected:
    DescriptionTest() { CopyFixtures(); }

    // Returns the emitter whether or not the file could be read, so tests of damaged files go
    // through the same path.
    CEmmiterWidget* Load(const std::string& path)
    {
        CEmmiterWidget* emitter = Keep(CEmmiterWidget::Create());
        emitter->LoadFromFile(path);
        return emitter;
    }

    // A few played and drawn frames, to show that what was read does not break the emitter.
    void PlayFrames(CEmmiterWidget& emitter)
    {
        emitter.Play(0.0f);
        // Emits at once, so where the pool has room there are particles to draw even when the
        // description gave no emission rate.
        emitter.Shoot(3);
        // Draw needs an open frame, so all ten updates, 0.5 s in total, run inside one frame of
        // the renderer.
        Renderer().DrawFrame([&](QEL::CRender&) {
            for (int frame = 0; frame < 10; ++frame)
            {
                emitter.Update(0.05f);
                emitter.Draw(Application().GetRenderState());
            }
        });
    }
};

// The text in what names the range when a check fails, as the failure is reported from these lines
// and not from the caller's.
void ExpectRange(const ValueRange& range, float min, float max, const char* what)
{
    EXPECT_FLOAT_EQ(range.min, min) << what;
    EXPECT_FLOAT_EQ(range.max, max) << what;
}

TEST_F(DescriptionTest, EveryBlockOfAFullDescriptionIsRead)
{
    // Capturing comes before the load; an empty console then proves that no block was reported
    // missing.
    qeltest::ConsoleCapture console;
    CEmmiterWidget* emitter = Load("xml/effects/full.xml");
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(emitter->GetPoolSize(), 40);
    ASSERT_NE(emitter->GetTextureResource(), nullptr);
    EXPECT_FALSE(emitter->GetTextureResource()->IsFallback());
    EXPECT_EQ(emitter->GetTextureResource()->GetPath(), "textures/white.bmp");
    ExpectRange(emitter->GetVelocityRange(), -5.0f, 5.0f, "velocity");
    // The one range that is converted on reading; the others are compared as plain numbers.
    ExpectRange(emitter->GetAngleRange(), 0.0f, 90.0f * kDegree, "angle");
    ExpectRange(emitter->GetStartSizeRange(), 4.0f, 6.0f, "start size");
    ExpectRange(emitter->GetMiddleSizeRange(), 10.0f, 12.0f, "middle size");
    ExpectRange(emitter->GetEndSizeRange(), 1.0f, 2.0f, "end size");
    ExpectRange(emitter->GetLifeTimeRange(), 0.5f, 1.5f, "life");
    ExpectRange(emitter->GetAngularVelocityRange(), -1.0f, 1.0f, "angular velocity");
    ExpectRange(emitter->GetSpeedRange(), 20.0f, 40.0f, "speed");
    EXPECT_FLOAT_EQ(emitter->GetEmissionRate(), 12.0f);
    EXPECT_EQ(emitter->GetBlendMode(), 0);
    EXPECT_EQ(emitter->GetZoneType(), EmitterZoneType_Rectangle);
    EXPECT_EQ(emitter->GetStartColor().r, 255.0f);
    EXPECT_EQ(emitter->GetStartColor().a, 255.0f);
    EXPECT_EQ(emitter->GetMiddleColor().g, 255.0f);
    EXPECT_EQ(emitter->GetMiddleColor().a, 128.0f);
    EXPECT_EQ(emitter->GetEndColor().b, 255.0f);
    EXPECT_EQ(emitter->GetEndColor().a, 0.0f);
    // Read without playing, however the file's pre-run reads.
    EXPECT_TRUE(emitter->IsStopped());
    EXPECT_EQ(emitter->GetLiveCount(), 0);
    EXPECT_FLOAT_EQ(emitter->GetAccumulator(), 0.0f);
    // The rectangle's width and height are stored halved.
    emitter->Shoot(40);
    for (int i = 0; i < 40; ++i)
    {
        const QEL::Vector place = emitter->GetParticle(i)->GetPosition();
        // A rectangle 100 wide and 50 high reaches 50 and 25 to each side of its centre.
        EXPECT_LE(std::fabs(place.x), 50.0f);
        EXPECT_LE(std::fabs(place.y), 25.0f);
    }
}

TEST_F(DescriptionTest, EachMissingBlockIsNamedAndItsSettingKept)
{
    qeltest::ConsoleCapture console;
    CEmmiterWidget* emitter = Keep(CEmmiterWidget::Create());
    // Set before loading, so that finding 7 to 9 afterwards shows the missing speed block left the
    // setting alone.
    emitter->SetSpeedRange(7.0f, 9.0f);
    emitter->LoadFromFile("xml/effects/only_root.xml");
    // The whole list is compared, so an extra line, a missing one or a changed order fails. The
    // zone has no line of its own: without one the emitter simply stays a point.
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{
                                   "ERROR: velocity param is not exist", "ERROR: angle param is not exist",
                                   "ERROR: size param is not exist", "ERROR: color param is not exist",
                                   "ERROR: life_time param is not exist", "ERROR: angular_velocity param is not exist",
                                   "ERROR: speed param is not exist", "ERROR: emission_rate param is not exist",
                                   "ERROR: additive param is not exist"}));
    EXPECT_EQ(emitter->GetPoolSize(), 5);
    ExpectRange(emitter->GetSpeedRange(), 7.0f, 9.0f, "speed");
    // The blend mode also stays as it was; the additive block of the full description makes it 0.
    EXPECT_EQ(emitter->GetBlendMode(), 3);
    EXPECT_EQ(emitter->GetZoneType(), EmitterZoneType_Point);
    // With nearly every setting missing the emitter must still update and draw.
    PlayFrames(*emitter);
}

// A description file, the console line it must cause, and the pool size left after loading. The
// size is 0 where loading gives up before the particles are made, and 10 where only the texture or
// the life time is at fault.
struct DamagedCase
{
    const char* file;
    const char* line;
    int poolSize;
};

class DamagedDescriptions : public DescriptionTest, public testing::WithParamInterface<DamagedCase>
{
};

TEST_P(DamagedDescriptions, GiveAConsoleLineAndAnEmitterThatStillPlays)
{
    const DamagedCase& c = GetParam();
    qeltest::ConsoleCapture console;
    CEmmiterWidget* emitter = Load(c.file);
    // The zero life time is accepted without a message, so that row has no line to look for.
    if (*c.line != '\0')
    {
        EXPECT_TRUE(console.Contains(c.line)) << console.Text();
    }
    EXPECT_EQ(emitter->GetPoolSize(), c.poolSize);
    PlayFrames(*emitter);
    // Play and Shoot may not bring more particles to life than the pool holds; with a pool of 0
    // there can be none.
    EXPECT_LE(emitter->GetLiveCount(), c.poolSize);
}

// Counts outside 0 to 100000 are refused and leave no pool. 2000000000 still fits a signed 32-bit
// integer, so it is the range check that catches it and not a failed number conversion.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedDescriptions,
    testing::Values(
        DamagedCase{"xml/effects/absent.xml", "ERROR: No such file - xml/effects/absent.xml", 0},
        DamagedCase{"xml/effects/broken.xml", "ERROR: Damaged file - xml/effects/broken.xml", 0},
        DamagedCase{"textures/white.bmp", "ERROR: Emitter description is not an XML file - textures/white.bmp", 0},
        DamagedCase{"", "ERROR: Emitter without a description path", 0},
        DamagedCase{"xml/effects/negative_count.xml",
                    "ERROR: Particle count -5 is out of range 0 to 100000 - xml/effects/negative_count.xml", 0},
        DamagedCase{"xml/effects/huge_count.xml",
                    "ERROR: Particle count 2000000000 is out of range 0 to 100000 - xml/effects/huge_count.xml", 0},
        DamagedCase{"xml/effects/missing_texture.xml", "ERROR: No such file - textures/absent.png", 10},
        DamagedCase{"xml/effects/no_texture.xml", "ERROR: Emitter without a texture, the fallback is drawn", 10},
        DamagedCase{"xml/effects/zero_life.xml", "", 10}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return qeltest::CaseName(info.index, info.param.file); });

TEST_F(DescriptionTest, AMissingTextureDrawsTheFallback)
{
    // One file names a texture that does not exist, the other names none. In both cases the
    // emitter holds the fallback resource and not a null pointer.
    for (const char* file : {"xml/effects/missing_texture.xml", "xml/effects/no_texture.xml"})
    {
        CEmmiterWidget* emitter = Load(file);
        ASSERT_NE(emitter->GetTextureResource(), nullptr) << file;
        EXPECT_TRUE(emitter->GetTextureResource()->IsFallback()) << file;
    }
}

TEST_F(DescriptionTest, ALifeTimeOfZeroEndsEveryParticleAtOnce)
{
    CEmmiterWidget* emitter = Load("xml/effects/zero_life.xml");
    emitter->Play(0.0f);
    // One second of play in 20 updates. Particles emitted in the last update must be gone by its
    // end as well, or the count would not be 0.
    for (int frame = 0; frame < 20; ++frame)
        emitter->Update(0.05f);
    EXPECT_EQ(emitter->GetLiveCount(), 0);
}

// A zone type that is not recognised ends like a description without a zone.
TEST_F(DescriptionTest, AnUnknownZoneTypeLeavesAPoint)
{
    CEmmiterWidget* emitter = Load("xml/effects/unknown_zone.xml");
    EXPECT_EQ(emitter->GetZoneType(), EmitterZoneType_Point);
}

// Both emitters come from one screen file and the test itself never updates them, so the
// difference between them is made during loading.
TEST_F(DescriptionTest, AScreenStartsOnlyTheEmittersThatPlayFromTheStartAndPreRunsThem)
{
    QEL::veltrum::ui::CBaseWidget* screen = Keep(QEL::veltrum::ui::CBaseWidget::Create());
    screen->LoadFromXML("xml/screens/emitters.xml");
    auto* playing = dynamic_cast<CEmmiterWidget*>(screen->GetChildByName("playing", false));
    auto* waiting = dynamic_cast<CEmmiterWidget*>(screen->GetChildByName("waiting", false));
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(waiting, nullptr);
    // A pre-run of 1 s is ceil(1 / 0.033) = 31 updates of 0.033 s, counted off the play time.
    EXPECT_FALSE(playing->IsStopped());
    // 31 updates of 0.033 s are 1.023 s, a little more than the second asked for, so 3.977 s are
    // left of 5. The tolerance covers the rounding of 31 subtractions.
    EXPECT_NEAR(playing->GetPlayTime(), 5.0f - 31 * 0.033f, 1e-4);
    EXPECT_GT(playing->GetLiveCount(), 0);
    EXPECT_TRUE(waiting->IsStopped());
    EXPECT_EQ(waiting->GetLiveCount(), 0);
    // An emitter that does not play from the start gets neither a play time nor a pre-run.
    EXPECT_FLOAT_EQ(waiting->GetPlayTime(), 0.0f);
}

TEST_F(DescriptionTest, AnEndlessPreRunIsCutShort)
{
    qeltest::ConsoleCapture console;
    QEL::veltrum::ui::CBaseWidget* screen = Keep(QEL::veltrum::ui::CBaseWidget::Create());
    pugi::xml_document document;
    // The widget is described in memory and loaded straight into the emitter, so this case needs
    // no screen file of its own.
    document.load_string("<object type='particle' path='xml/effects/endless_pre_run.xml' play_from_start='1'/>");
    CEmmiterWidget* emitter = Keep(CEmmiterWidget::Create());
    QEL::veltrum::ui::LoadWidgetTree(emitter, document.first_child(), nullptr);
    screen->AddChild(emitter);
    // 999999995904 is what 1e12 becomes as a 32-bit float. In updates of 0.033 s that would be
    // some 30 million million updates; the cut to 60 s leaves ceil(60 / 0.033) = 1819.
    EXPECT_TRUE(console.Contains("ERROR: pre_run of 999999995904.000000 s is cut to 60.000000 s")) << console.Text();
    // The cut shortens only the pre-run: the emitter goes on playing.
    EXPECT_FALSE(emitter->IsStopped());
}

TEST_F(DescriptionTest, LoadingAgainReplacesThePool)
{
    CEmmiterWidget* emitter = Load("xml/effects/full.xml");
    // Kept from the first load so that its use count can be read after the second.
    QEL::CTextureResource* texture = emitter->GetTextureResource();
    emitter->LoadFromFile("xml/effects/pre_run.xml");
    // 100 and not 140: the 40 particles of the first description are replaced, not added to.
    EXPECT_EQ(emitter->GetPoolSize(), 100);
    // A single use is left, so the one taken by the first load was given back; repeated loading
    // would otherwise raise the count each time.
    EXPECT_EQ(texture->GetUseCount(), 1);
}
} // namespace
