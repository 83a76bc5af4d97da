// Images, sprite animations, clips, emitters and videos from scripts: their script names, the checked casts,
// base methods on each, and script callbacks given to the animations, kept and deleted with their widget.
#include "ScriptFixture.h"

#include "CClipWidget.h"
#include "CEmmiterWidget.h"
#include "CImageWidget.h"
#include "CSpriteAnimationWidget.h"
#include "CVideoWidget.h"
#include "support/ConsoleCapture.h"
#include "support/TestPaths.h"
#include "ui/effects/EffectsFixture.h"

#include "gfx/RecordingDevice.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace qeltest
{
namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using QEL::veltrum::ui::CBaseWidget;

// The fixture gives each test a recording device in place of a real one, image files on disk and a
// Lua table of maker functions. The makers keep the constructor arguments of the four classes in
// one place, so that a test can loop over the classes by name.
class MediaScriptTest : public ScriptTest
{
  protected:
    MediaScriptTest()
    {
        // Textures load on the recording device.
        application.GetRender().CreateDirect3D(std::make_unique<platform::gfx::RecordingGraphicsSystem>(), nullptr);
        // The scripts name their files by relative paths, so the fixtures go into the current
        // directory. Overwriting lets the copy succeed where files of the same name are already
        // there.
        std::filesystem::copy(FixturePath("effects"), ".",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        WriteSolidBmp("textures/white.bmp", 4, 4, 255, 255, 255);
        // Frame files count from 1. The sprite maker passes 'sprites/spark.bmp' with a count of 3,
        // and the files that belong to it are sprites/spark/1.bmp, 2.bmp and 3.bmp.
        for (int frame = 1; frame <= 3; ++frame)
            WriteSolidBmp("sprites/spark/" + std::to_string(frame) + ".bmp", 2, 2, 255, 0, 0);
        // Each entry is a function, so every call gives a new widget. The table is a global
        // because later chunks, run by the tests, have to reach it.
        Run("makers = {"
            "  image = function() return CImageWidget() end,"
            "  sprite = function()"
            "    return CSpriteAnimationWidget('sprites/spark.bmp', 3, 0.1, AnimationType_ForwardLoop, 1)"
            "  end,"
            "  clip = function() local c = CClipWidget(); c:LoadFromXML('xml/clips/wave.xml', 'long'); return c end,"
            "  emitter = function() return CEmmiterWidget(4, 'textures/white.bmp') end,"
            "}");
    }

    // A sprite's step, a little longer than its interval.
    static constexpr float kSpriteStep = 0.1001f;
};

TEST_F(MediaScriptTest, ScriptNamesOfTheMediaClasses)
{
    // The video widget goes by another name in scripts than in C++, and the C++ name must stay
    // unset.
    EXPECT_TRUE(Boolean("CVideoObject ~= nil and CVideoWidget == nil"));
    EXPECT_TRUE(Boolean("CCallbackAction ~= nil and CCallbackLUAAction == nil"));
    // Only the existence of the name is checked, so it may hold a table, a function or a userdata.
    for (const char* name : {"CImageWidget", "CSpriteAnimationWidget", "CWindowWidget", "CEmmiterWidget",
                             "CClipWidget", "CActionQueue", "CMoveToParticleAction", "CCastHelper"})
        EXPECT_TRUE(Boolean(std::string("type(") + name + ") ~= 'nil'")) << name;
}

TEST_F(MediaScriptTest, CastsAnswerOnlyForTheRightClass)
{
    struct Case
    {
        const char* maker;
        const char* castThatFits;
    };
    // Each maker has one cast that fits. With five casts tried on four widgets, four of the twenty
    // answers are a widget and sixteen are nil.
    const Case cases[] = {
        {"image", "ToImage"},
        {"sprite", "ToSpriteAnimation"},
        {"clip", "ToClip"},
        {"emitter", "ToEmmiter"},
    };
    for (const Case& testCase : cases)
    {
        // `plain` is the same widget handed back through a CBaseWidget pointer.
        Run(std::string("w = makers.") + testCase.maker +
            "(); root:AddChild(w); plain = root:GetChildByTag(-1, false)");
        // ToVideo has no maker in the table, so it has to answer nil for all four widgets.
        for (const char* cast : {"ToImage", "ToSpriteAnimation", "ToClip", "ToEmmiter", "ToVideo"})
        {
            // One side is made a std::string because comparing two const char* would compare
            // addresses, not text.
            const bool fits = std::string(cast) == testCase.castThatFits;
            EXPECT_EQ(Boolean(std::string("g_Cast:") + cast + "(w) ~= nil"), fits) << testCase.maker << " " << cast;
            if (fits)
            {
                // The result must equal the value the script already holds, whether the cast
                // starts from the derived class or from the base pointer.
                EXPECT_TRUE(Boolean(std::string("g_Cast:") + cast + "(w) == w"));
                EXPECT_TRUE(Boolean(std::string("g_Cast:") + cast + "(plain) == w"));
            }
        }
        // Destroy only queues the widget and the frame deletes it. A widget left under the root
        // would carry the tag -1 too, and the next pass could get it back as `plain`.
        Run("w:Destroy()");
        Frame(0.0f);
    }
    EXPECT_TRUE(Boolean("g_Cast:ToImage(nil) == nil"));
}

TEST_F(MediaScriptTest, BaseMethodsOnEveryMediaClass)
{
    for (const char* maker : {"image", "sprite", "clip", "emitter"})
    {
        // Names the maker in a failure message, since all four share the same checks.
        SCOPED_TRACE(maker);
        Run(std::string("w = makers.") + maker + "(); root:AddChild(w)"
            "\nw:SetPosition(Vector(3, 4)); w:SetTag(21); w:SetVisible(false)");
        auto* widget = Object<CBaseWidget>("w");
        ASSERT_NE(widget, nullptr);
        // Position and visibility are read from the C++ object, the tag through the script, so
        // both directions of the binding are used.
        EXPECT_EQ(widget->GetPosition(), QEL::Vector(3.0f, 4.0f));
        EXPECT_EQ(Number("w:GetTag()"), 21);
        EXPECT_FALSE(widget->IsVisible());
        Run("w:Destroy()");
        Frame(0.0f);
    }
}

TEST_F(MediaScriptTest, ImageTakesATextureFromScripts)
{
    Run("img = CImageWidget(); root:AddChild(img); img:SetTexture('textures/white.bmp')");
    auto* image = Object<QEL::veltrum::ui::CImageWidget>("img");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTexturePath(), "textures/white.bmp");
}

TEST_F(MediaScriptTest, SpriteFrameCallbackRunsTheScriptFunction)
{
    Run("hits = {}; s = makers.sprite(); root:AddChild(s)"
        "\ns:SetCallback(2, CCallbackAction(function() hits[#hits + 1] = 'two' end)); s:Play()");
    auto* sprite = Object<QEL::veltrum::ui::CSpriteAnimationWidget>("s");
    ASSERT_NE(sprite, nullptr);
    // Each step is just over the 0.1 interval, so it moves the sprite on by one frame. Six steps
    // take a loop of three frames round twice, and frame 2 comes up two times.
    for (int step = 0; step < 6; ++step)
        sprite->Update(kSpriteStep);
    EXPECT_EQ(Number("#hits"), 2);
    Run("s:Stop(); s:RandomFrame(); s:SetFramesMap('3,1'); s:SetTexture('sprites/spark/3.bmp')");
    // The text '3,1' becomes a list in the order written, with 3 before 1.
    EXPECT_EQ(sprite->GetFrames(), (std::vector<int>{3, 1}));
}

TEST_F(MediaScriptTest, ClipEndCallbackRunsOnceAtTheEnd)
{
    Run("ended = 0; c = makers.clip(); root:AddChild(c)"
        "\nc:SetAnimationType(AnimationType_ForwardOnce, CCallbackAction(function() ended = ended + 1 end))"
        "\nc:Play(true)");
    auto* clip = Object<QEL::veltrum::ui::CClipWidget>("c");
    ASSERT_NE(clip, nullptr);
    // Forty steps of about 0.0334 seconds make about 1.33 seconds, within which the clip must
    // reach its end. The factor 1.001 keeps float rounding from leaving a step just short of a
    // frame.
    for (int frame = 0; frame < 40; ++frame)
        clip->Update(1.0f / 30.0f * 1.001f);
    EXPECT_TRUE(clip->IsStopped());
    EXPECT_EQ(Number("ended"), 1);
    Run("c:Stop()");
}

TEST_F(MediaScriptTest, CallbackGivenToAWidgetIsDeletedWithItAndBelongsToNothingElse)
{
    // The weak table does not keep the function alive, and the local is gone when the chunk ends.
    // From then on the action holds the only strong reference, so `weak.f` shows whether the
    // action has let go of it.
    Run("weak = setmetatable({}, {__mode = 'v'})"
        "\nlocal f = function() end; weak.f = f"
        "\ncb = CCallbackAction(f); s = makers.sprite(); root:AddChild(s); s:SetCallback(1, cb)");
    {
        ConsoleCapture console;
        Run("q = CActionQueue(); root:AddChild(q); q:AddAction(cb)"
            "\nother = makers.clip(); root:AddChild(other); other:SetAnimationType(AnimationType_ForwardOnce, cb)");
        // The queue refuses first and the clip second, each with its own wording, so the order of
        // the lines matters.
        EXPECT_THAT(console.Lines(), ElementsAre("ERROR: The action already belongs to a widget",
                                                 "ERROR: The action already belongs to a queue or a widget"));
    }
    {
        // The same widget may take it again, for another frame.
        ConsoleCapture console;
        Run("s:SetCallback(3, cb)");
        EXPECT_TRUE(console.Lines().empty());
    }
    // An action a queue owns cannot be given to a widget either.
    Run("queued = CCallbackAction(function() end); q:AddAction(queued)");
    {
        ConsoleCapture console;
        Run("s:SetCallback(2, queued)");
        EXPECT_EQ(console.Lines().size(), 1u);
    }
    // The sprite owns the action and takes it along. The clip was refused it, so destroying the
    // clip must not touch it.
    Run("s:Destroy(); other:Destroy()");
    Frame(0.0f);
    // Objects with a finalizer are only freed in a cycle after the one that ran it, hence the
    // second pass.
    Run("collectgarbage(); collectgarbage()");
    EXPECT_TRUE(Boolean("weak.f == nil"));
    // The script still has its value `cb`, but using it is an error and does not reach the deleted
    // action.
    EXPECT_THAT(ErrorOf("cb:Start()"), HasSubstr("destroyed"));
}

TEST_F(MediaScriptTest, EmitterOperationsAndAParticleMove)
{
    Run("e = makers.emitter(); root:AddChild(e); e:Shoot(2); e:Play(0.5); e:Stop()"
        "\nq = CActionQueue(); root:AddChild(q); q:AddAction(CMoveToParticleAction(e, 0.2, Vector(30, 0)))");
    auto* emitter = Object<QEL::veltrum::particles::CEmmiterWidget>("e");
    ASSERT_NE(emitter, nullptr);
    // Five frames of 0.1 seconds make 0.5, longer than the move's 0.2, so the zone has to rest
    // exactly on the target.
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.1f);
    EXPECT_EQ(emitter->GetZoneOrigin(), QEL::Vector(30.0f, 0.0f));
    // The action takes an emitter and no other widget, and the error names the class it expected.
    EXPECT_THAT(ErrorOf("CMoveToParticleAction(CBaseWidget(), 1, Vector())"), HasSubstr("CEmmiterWidget"));
}

TEST_F(MediaScriptTest, VideoObjectWithoutAVideoIsHarmless)
{
    Run("v = CVideoObject('video/absent.ogv', false, false, false, true); root:AddChild(v)"
        "\nv:SetCallback(CCallbackAction(function() end)); v:Play(); v:Stop()"
        "\nv:SetPosition(Vector(1, 2))");
    // A video passes the cast to an image as well as its own, while the clip cast turns it down.
    EXPECT_TRUE(Boolean("g_Cast:ToVideo(v) == v and g_Cast:ToImage(v) ~= nil and g_Cast:ToClip(v) == nil"));
    Run("v:SetCallback(nil); v:Destroy()");
    Frame(0.0f);
}
} // namespace
} // namespace qeltest
