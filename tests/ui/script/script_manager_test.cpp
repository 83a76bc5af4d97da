// The script state: its libraries, its numeric and object globals, the value types and the sound manager.
#include "ScriptFixture.h"

#include "CCastHelper.h"
#include "CSoundManager.h"
#include "Color.h"
#include "FloatColor.h"
#include "Vector.h"

#include <gmock/gmock.h>

namespace qeltest
{
namespace
{
using ::testing::HasSubstr;

TEST_F(ScriptTest, EveryStandardLibraryIsOpenAndTheBinderTableListsTheClasses)
{
    for (const char* library : {"package", "coroutine", "table", "io", "os", "string", "bit32", "math", "debug"})
        EXPECT_TRUE(Boolean(std::string("type(") + library + ") == 'table'")) << library;
    // The base library has no table of its own, so it is checked through print and _G.
    EXPECT_TRUE(Boolean("type(print) == 'function' and _G == _G._G"));
    // The binder's table and the globals must hold the same class value, not two that look alike.
    EXPECT_TRUE(Boolean("SLB.CBaseWidget == CBaseWidget and SLB.CCallbackAction == CCallbackAction"));
}

TEST_F(ScriptTest, NumericGlobalsHaveTheirValues)
{
    // The numbers are written out here and not taken from the C++ enums, so an enum that is
    // reordered fails this test before it changes what scripts mean by a name.
    const std::pair<const char*, double> cases[] = {
        {"RepeatType_Unlimited", 2},      {"AnimationType_ForwardOnce", 0}, {"AnimationType_BackwardOnce", 1},
        {"AnimationType_ForwardLoop", 2}, {"AnimationType_BackwardLoop", 3}, {"AnimationType_PingPong", 4},
    };
    for (const auto& [name, value] : cases)
    {
        EXPECT_TRUE(Boolean(std::string("type(") + name + ") == 'number'")) << name;
        EXPECT_EQ(Number(name), value) << name;
    }
    // The other repeat types have no script name.
    EXPECT_TRUE(Boolean("RepeatType_None == nil and RepeatType_Count == nil"));
}

TEST_F(ScriptTest, ObjectGlobalsAreTheEngineObjects)
{
    // Comparing addresses shows that scripts work on the application's own manager and not on a
    // copy.
    EXPECT_EQ(Object<QEL::CSoundManager>("g_SoundManager"), &application.GetSoundManager());
    EXPECT_NE(Object<QEL::veltrum::helpers::CCastHelper>("g_Cast"), nullptr);
    // Two reads must give the same object, so the global is not made anew at each use.
    EXPECT_EQ(Object<QEL::veltrum::helpers::CCastHelper>("g_Cast"),
              Object<QEL::veltrum::helpers::CCastHelper>("g_Cast"));
    // No scene is current yet.
    EXPECT_TRUE(Boolean("g_Scene == nil"));
}

TEST_F(ScriptTest, InitRunsOnceAndTheHostIsTheGlobalOne)
{
    EXPECT_EQ(g_ScriptManager, &host);
    // The marker is set before the second Init. A state created afresh would have lost it, even if
    // it happened to get the old address.
    Run("marker = 7");
    host.Init();
    EXPECT_EQ(host.GetState(), state);
    EXPECT_EQ(Number("marker"), 7);
}

TEST_F(ScriptTest, VectorConstructorsMethodsAndProperties)
{
    Run("v = Vector(3, 4)");
    EXPECT_EQ(Number("v.x"), 3);
    EXPECT_EQ(Number("v.y"), 4);
    // The constructor with two numbers leaves z at zero.
    EXPECT_EQ(Number("v.z"), 0);
    EXPECT_EQ(Number("v:GetLength()"), 5);
    // 3 * 2 + 4 * 1 = 10.
    EXPECT_EQ(Number("v:DotProduct(Vector(2, 1))"), 10);
    // With x and y at zero the length comes from z alone, which shows that z is counted.
    Run("v.z = 12; v.x = 0; v.y = 0");
    EXPECT_EQ(Number("v:GetLength()"), 12);
    Run("v:Normalize()");
    EXPECT_EQ(Number("v.z"), 1);
    EXPECT_EQ(Number("Vector():GetLength()"), 0);
    // Three numbers are refused although the type has a z, which is set through its property.
    EXPECT_THAT(ErrorOf("Vector(1, 2, 3)"), HasSubstr("Vector"));
    EXPECT_THAT(ErrorOf("Vector('a', 2)"), HasSubstr("no overload of 'Vector'"));
}

TEST_F(ScriptTest, ColorFromTextAndItsChannels)
{
    // The text holds alpha, red, green and blue in this order, two hex digits each.
    Run("c = Color('#80402010')");
    EXPECT_EQ(Number("c:GetPackedColor()"), 0x80402010u);
    EXPECT_EQ(Number("c:GetA()"), 0x80);
    EXPECT_EQ(Number("c:GetR()"), 0x40);
    EXPECT_EQ(Number("c:GetG()"), 0x20);
    EXPECT_EQ(Number("c:GetB()"), 0x10);
    // Channels already in range come out of Normalize unchanged.
    Run("c:Normalize()");
    EXPECT_EQ(Number("c:GetPackedColor()"), 0x80402010u);
    // Red goes from 40 to FF and blue from 10 to 01 in hex, while alpha 80 and green 20 stay.
    Run("c:SetR(255); c:SetB(1)");
    EXPECT_EQ(Number("c:GetPackedColor()"), 0x80FF2001u);
    Run("c:SetColor(1, 2, 3, 4)");
    EXPECT_EQ(Number("c:GetPackedColor()"), 0x01020304u);
    // Without the '#' the channels are decimal and in the same order: 10, 20, 30, 40 are 0A, 14,
    // 1E, 28 in hex.
    EXPECT_EQ(Number("Color('10 20 30 40'):GetPackedColor()"), 0x0A141E28u);
    // A colour made without arguments is opaque white.
    EXPECT_EQ(Number("Color():GetPackedColor()"), 0xFFFFFFFFu);
}

TEST_F(ScriptTest, FloatColorPropertiesAndPacking)
{
    Run("f = FloatColor('10 20 30 40')");
    EXPECT_EQ(Number("f.a"), 10);
    EXPECT_EQ(Number("f.r"), 20);
    EXPECT_EQ(Number("f.g"), 30);
    EXPECT_EQ(Number("f.b"), 40);
    Run("f:Normalize()");
    EXPECT_EQ(Number("f:GetPackedColor()"), 0x0A141E28u);
    // Packing drops the fraction, so blue 1.5 becomes 01 where rounding would give 02. Alpha keeps
    // its 10, which is 0A.
    Run("f.r = 255; f:SetColor(f.a, f.r, 0, 1.5)");
    EXPECT_EQ(Number("f:GetPackedColor()"), 0x0AFF0001u);
    EXPECT_EQ(Number("FloatColor().a"), 255);
}

TEST_F(ScriptTest, ValueTypesPassToWidgets)
{
    Run("w = CBaseWidget(); root:AddChild(w)"
        "w:SetPosition(Vector(5, 6)); w:SetColor(Color('#11223344'), false)");
    EXPECT_EQ(Number("w:GetPosition().x"), 5);
    EXPECT_EQ(Number("w:GetPosition().y"), 6);
    EXPECT_EQ(Number("w:GetColor():GetPackedColor()"), 0x11223344u);
    // A copy: changing the result leaves the widget alone.
    Run("p = w:GetPosition(); p.x = 99");
    EXPECT_EQ(Number("w:GetPosition().x"), 5);
}

TEST_F(ScriptTest, SoundManagerCallsAnswerForUnknownSounds)
{
    // A name the manager does not know counts as not playing, and Play and Stop take it without a
    // script error.
    Run("assert(g_SoundManager:IsPlaying('nothing') == false)"
        "g_SoundManager:Play('nothing'); g_SoundManager:Stop('nothing')");
    // A manager of the script's own has no bank; it is collected with the state.
    Run("local own = CSoundManager(); own:Play('x'); assert(not own:IsPlaying('x'))");
    Run("collectgarbage()");
}
} // namespace
} // namespace qeltest
