/*
 * Exercises the script binder from both sides: snippets use bound C++ objects, and the tests then
 * inspect those objects, the Lua stack or the returned messages. Each test makes its own
 * ScriptState, usually publishes local objects with SetGlobal, and runs code through Expect or
 * ExpectError. The static counters Vec3::alive and Shape::destroyed outlive a single test, so
 * lifetime tests compare them with a value read at their start. Inner scopes mark the point where
 * a state closes, which lets a test check what happens to objects and function references
 * afterwards.
 */
#include "BinderFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace scripttest
{
namespace
{
using namespace platform::script;
using ::testing::HasSubstr;

TEST(ScriptConstants, EnumValuesAndNumericGlobalsReadAsNumbers)
{
    ScriptState script;
    // The enumerators count up from zero, so Unlimited is 2 and must read as the plain number 2 in
    // the script.
    enum class Repeat
    {
        None,
        Count,
        Unlimited
    };
    Enum(script.L(), "AnimationType_ForwardOnce", 0);
    Enum(script.L(), "AnimationType_ForwardLoop", 2);
    Enum(script.L(), "RepeatType_Unlimited", Repeat::Unlimited);
    EXPECT_TRUE(SetGlobal(script.L(), "g_Speed", 2.5f));
    EXPECT_TRUE(SetGlobal(script.L(), "g_Title", "Quellmark"));
    EXPECT_TRUE(SetGlobal(script.L(), "g_Flag", true));
    // math.type exists in Lua versions that split numbers into integers and floats. Its absence
    // here means enum values and floats share one number type.
    script.Expect(R"(
        assert(AnimationType_ForwardOnce == 0)
        assert(AnimationType_ForwardLoop == 2 and RepeatType_Unlimited == 2)
        assert(math.type == nil and type(RepeatType_Unlimited) == "number")
        assert(g_Speed == 2.5 and g_Title == "Quellmark" and g_Flag == true)
    )");
}

TEST(ScriptGlobals, ObjectGlobalsAndGlobalFunctionsAreReachable)
{
    ScriptState script;
    Circle circle;
    EXPECT_TRUE(SetGlobal(script.L(), "g_Circle", &circle));
    Function(script.L(), "Twice", [](int value) { return value * 2; });
    // The shared counter serves as a probe: its use count tells how many copies of the lambda are
    // alive, and its value how often the lambda ran.
    auto counter = std::make_shared<int>(0);
    Function(script.L(), "Greet", [prefix = std::string("hello "), counter](const std::string& name) {
        ++*counter;
        return prefix + name;
    });
    script.Expect(R"(
        assert(Greet("world") == "hello world")
        g_Circle:SetTag(4)
        assert(Twice(21) == 42)
        assert(Circle.Unit() == 1)
    )");
    // Circle's override multiplies by ten before storing, so the script's 4 is read back as 40.
    EXPECT_EQ(circle.GetTag(), 40);
    EXPECT_EQ(*counter, 1);
    EXPECT_EQ(counter.use_count(), 2) << "the state keeps its copy of the lambda";
    // Release empties the fixture's pointer, so the state is closed here, before the last check,
    // and the destructor has nothing left to close.
    lua_close(script.Release());
    EXPECT_EQ(counter.use_count(), 1) << "and destroys it when it closes";
}

TEST(ScriptInheritance, BaseMethodsWorkOnDerivedObjectsAndReachOverrides)
{
    ScriptState script;
    Circle circle;
    SetGlobal(script.L(), "g_Circle", &circle);
    // Calls are made both with a colon on the object and through the class table, as in
    // Shape.GetTag(g_Circle), where the object is passed by hand. Both must reach the same
    // instance: SetTag(5) stores 50 through the override, and both forms read 50.
    script.Expect(R"(
        g_Circle:SetPosition(Vector(3, 4))
        local position = g_Circle:GetPosition()
        assert(position.x == 3 and position.y == 4)
        assert(g_Circle:Describe() == "circle", "Describe is bound on Shape; the override must run")
        g_Circle:SetTag(5)
        assert(g_Circle:GetTag() == 50, "SetTag reaches Circle's override")
        assert(Shape.GetTag(g_Circle) == 50)
    )");
    EXPECT_EQ(circle.GetPosition().x, 3);
}

TEST(ScriptInheritance, MembersOfEveryRegisteredAncestorAreReachable)
{
    ScriptState script;
    Ring ring;
    Badge badge;
    Shape holder;
    SetGlobal(script.L(), "g_Ring", &ring);
    SetGlobal(script.L(), "g_Badge", &badge);
    // This pointer holds a different address from &badge, because Shape is Badge's second base.
    // The script must still see one Badge, equal to g_Badge.
    SetGlobal(script.L(), "g_BadgeAsShape", static_cast<Shape*>(&badge));
    SetGlobal(script.L(), "g_Holder", &holder);
    // Ring has no SetTag of its own and gets Circle's, so 3 becomes 30; Badge gets Shape's, so 6
    // stays 6. Badge's description is "badge " followed by its default name, which gives "badge
    // badge".
    script.Expect(R"(
        g_Ring:SetTag(3)
        assert(g_Ring:GetTag() == 30 and g_Ring.radius == 1 and g_Ring:Describe() == "ring")
        g_Badge:SetTag(6)
        assert(g_Badge:GetTag() == 6 and g_Badge:Describe() == "badge badge")
        assert(tostring(g_BadgeAsShape):find("^Badge") and g_BadgeAsShape == g_Badge)
        g_Holder:AddChild(g_Badge)
        g_Holder:AddChild(g_Ring)
    )");
    EXPECT_EQ(badge.GetTag(), 6);
    ASSERT_EQ(holder.children.size(), 2u);
    // AddChild takes a Shape*, so the Badge address has to be shifted to its Shape part. Passing
    // it on unchanged would make virtual calls go through the wrong subobject.
    EXPECT_EQ(holder.children[0], static_cast<Shape*>(&badge)) << "the pointer is adjusted to the base";
    EXPECT_EQ(holder.children[1], static_cast<Shape*>(&ring));
}

TEST(ScriptInheritance, DerivedObjectPassesWhereBaseIsExpected)
{
    ScriptState script;
    Shape parent;
    Circle child;
    SetGlobal(script.L(), "g_Parent", &parent);
    SetGlobal(script.L(), "g_Child", &child);
    // nil arrives in AddChild as a null pointer and is stored, which is why two children are
    // expected below. GetChild(1) returns that null and GetChild(7) is out of range; both come
    // back as nil.
    script.Expect(R"(
        g_Parent:AddChild(g_Child)
        g_Parent:AddChild(nil)
        assert(g_Parent:GetChild(0) == g_Child, "two pushes of one object compare equal")
        assert(g_Parent:GetChild(1) == nil and g_Parent:GetChild(7) == nil)
    )");
    ASSERT_EQ(parent.children.size(), 2u);
    EXPECT_EQ(parent.children[0], &child);
    EXPECT_EQ(parent.children[1], nullptr);
}

TEST(ScriptInheritance, BasePointerIsPushedAsItsRegisteredDynamicClass)
{
    ScriptState script;
    Circle circle;
    Square square;
    // The static type given here is Shape, so the binder can learn about Circle only from the
    // object itself. Square takes the same route but has no registration, and falls back to Shape
    // while its own Describe still runs.
    SetGlobal(script.L(), "g_AsShape", static_cast<Shape*>(&circle));
    SetGlobal(script.L(), "g_Square", static_cast<Shape*>(&square));
    script.Expect(R"(
        assert(g_AsShape.radius == 1, "a Circle behind a Shape pointer shows Circle's members")
        assert(tostring(g_AsShape):find("^Circle"))
        assert(tostring(g_Square):find("^Shape"), "an unregistered class stays its registered base")
        assert(g_Square:Describe() == "square")
    )");
}

TEST(ScriptProperties, PropertiesAreReadAndWritten)
{
    ScriptState script;
    Circle circle;
    SetGlobal(script.L(), "g_Circle", &circle);
    // The two-argument constructor leaves z at its default of 0. Reading an unknown property gives
    // nil, as for a plain Lua table, whereas writing one is an error.
    script.Expect(R"(
        local v = Vector(1, 2)
        assert(v.x == 1 and v.y == 2 and v.z == 0)
        v.z = 7
        v.x = v.x + 10
        assert(v.x == 11 and v.z == 7)
        g_Circle.radius = 2.5
        assert(g_Circle.radius == 2.5 and g_Circle.corners == 0)
        assert(g_Circle.nothing == nil)
    )");
    EXPECT_FLOAT_EQ(circle.radius, 2.5f);
}

TEST(ScriptProperties, BadWritesAreScriptErrors)
{
    ScriptState script;
    Circle circle;
    SetGlobal(script.L(), "g_Circle", &circle);
    struct Case
    {
        const char* code;
        const char* message;
    };
    // The new value counts as argument 2 because the object is argument 1. The cases cover a const
    // member, an unknown name, a wrong type and nil.
    const Case cases[] = {
        {"g_Circle.corners = 3", "property 'corners' of Circle is read-only"},
        {"g_Circle.colour = 3", "Circle has no property 'colour'"},
        {"g_Circle.radius = 'big'", "bad argument #2 to 'Circle.radius' (number in range expected, got string)"},
        {"local v = Vector() v.x = nil", "got nil"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(script.ExpectError(c.code), HasSubstr(c.message)) << c.code;
    // The rejected string must not have touched the field, which still has its initial value.
    EXPECT_FLOAT_EQ(circle.radius, 1.0f);
}

TEST(ScriptValueTypes, ValuesCreatedInScriptsPassToCppAndComeBackAsCopies)
{
    ScriptState script;
    Shape shape;
    SetGlobal(script.L(), "g_Shape", &shape);
    // Sum adds (1, 2, 0) and (0, 0, 3) to give (1, 2, 3), and Scale(2) turns that into (2, 4, 6).
    // The later writes of 100 and 50 go to script-side copies, so the shape keeps x = 2 and z = 6.
    script.Expect(R"(
        local a = Vector(1, 2)
        local b = Vector()
        b.z = 3
        local sum = Sum(a, b)
        assert(sum.x == 1 and sum.y == 2 and sum.z == 3)
        assert(a:Dot(Vector(2, 1)) == 4)
        sum:Scale(2)
        assert(sum.z == 6 and b.z == 3, "the result is a copy of its own")
        g_Shape:SetPosition(sum)
        sum.x = 100
        local back = g_Shape:GetPosition()
        assert(back.x == 2, "C++ kept its own copy")
        back.x = 50
        assert(g_Shape:GetPosition().x == 2, "a returned value is a copy too")
    )");
    EXPECT_EQ(shape.GetPosition().z, 6);
}

TEST(ScriptValueTypes, OwnedValuesAreDestroyedWhenCollectedOrWhenTheStateCloses)
{
    // The counter is shared by the whole process, so only the difference from this value means
    // anything.
    const int before = Vec3::alive;
    {
        ScriptState script;
        // Both locals go out of reach when the chunk returns, so one explicit collection must
        // bring the count back to where it started.
        script.Expect("local v = Vector(1, 2) local w = Sum(v, v)");
        script.CollectGarbage();
        EXPECT_EQ(Vec3::alive, before);
        // A global stays reachable, so this Vector lives until the state closes at the end of the
        // scope.
        script.Expect("g_Kept = Vector()");
        EXPECT_EQ(Vec3::alive, before + 1);
    }
    EXPECT_EQ(Vec3::alive, before);
}

TEST(ScriptValueTypes, OverloadedConstructorsPickByArguments)
{
    ScriptState script;
    script.Expect(R"(
        assert(Vector().x == 0)
        assert(Vector(5, 6).y == 6)
    )");
    // With several constructors no single argument is to blame, so the message lists the types
    // that were passed. SoundPlayer was registered with a method but no constructor or factory,
    // which gives a different error.
    EXPECT_THAT(script.ExpectError("Vector('a', 1)"), HasSubstr("no overload of 'Vector' takes (string, number)"));
    EXPECT_THAT(script.ExpectError("SoundPlayer()"), HasSubstr("class SoundPlayer cannot be created by scripts"));
}

TEST(ScriptOwnership, PointersPushedFromCppAreNeverDeletedByTheCollector)
{
    const int before = Shape::destroyed;
    // The unique_ptr is the sole owner. If the collector deleted the object as well, the counter
    // would move and the final GetTag would read freed memory.
    auto shape = std::make_unique<Circle>();
    {
        ScriptState script;
        SetGlobal(script.L(), "g_Shape", shape.get());
        // The first GetChild finds no children and gives nil. The shape is then added to itself,
        // so a second handle to the same object is pushed and dropped along with the global one.
        script.Expect(R"(
            local again = g_Shape:GetChild(0)
            g_Shape:AddChild(g_Shape)
            local copy = g_Shape:GetChild(0)
            copy = nil
            g_Shape = nil
        )");
        script.CollectGarbage();
        EXPECT_EQ(Shape::destroyed, before);
    }
    EXPECT_EQ(Shape::destroyed, before) << "closing the state leaves native objects alone";
    EXPECT_EQ(shape->GetTag(), 0);
}

TEST(ScriptOwnership, ScriptConstructedObjectsBelongToTheScriptUnlessNative)
{
    const int before = Shape::destroyed;
    // Declared outside the scope so that the objects outlive the state; the destroyed counter can
    // then be read after closing, before the vector deletes them.
    std::vector<std::unique_ptr<Shape>> taken;
    {
        ScriptState script;
        // Opens the registered Shape class again and adds a constructor taking an int beside the
        // existing factory. Ownership::Native keeps the collector from deleting what it makes, so
        // Take can put the pointer in a unique_ptr without a double delete.
        Class<Shape>(script.L(), "Shape").Constructor<int>(Ownership::Native);
        Function(script.L(), "Take", [&taken](Shape* shape) { taken.emplace_back(shape); });
        script.Expect(R"(
            local circle = Circle()
            circle = nil
            Take(Shape(7))
            local kept = Shape(8)
            Take(kept)
            kept = nil
        )");
        script.CollectGarbage();
        // Circle's constructor was registered without an ownership argument, so the script owns
        // the result and the collector deletes it. The two Shapes now belong to taken and are not
        // counted.
        EXPECT_EQ(Shape::destroyed, before + 1) << "the script's Circle only";
    }
    EXPECT_EQ(Shape::destroyed, before + 1);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0]->GetTag(), 7);
    EXPECT_EQ(taken[1]->GetTag(), 8);
}

TEST(ScriptClasses, SameShortNameInTwoNamespacesStaysApart)
{
    ScriptState script;
    sound::Player soundPlayer;
    video::Player videoPlayer;
    SetGlobal(script.L(), "g_Sound", &soundPlayer);
    SetGlobal(script.L(), "g_Video", &videoPlayer);
    script.Expect(R"(
        assert(g_Sound:Kind() == "sound" and g_Video:Kind() == "video")
        assert(KindOfSound(g_Sound) == "sound")
    )");
    // The parameter is a pointer, so the message offers nil as well as SoundPlayer. Both C++
    // classes are called Player, so a check on that short name alone would let the wrong object
    // through.
    EXPECT_THAT(script.ExpectError("KindOfSound(g_Video)"),
                HasSubstr("bad argument #1 to 'KindOfSound' (nil or SoundPlayer expected, got VideoObject)"));
    EXPECT_THAT(script.ExpectError("SoundPlayer.Kind(g_Video)"), HasSubstr("got VideoObject"));
}

TEST(ScriptClasses, TakenNamesAndUnknownBasesAreRefused)
{
    ScriptState script;
    // The refusals come from different conflicts: a class that already has another script name, a
    // new class asking for a taken name, and a known class asking for a second name. Using a
    // class's own name again is not a conflict.
    EXPECT_FALSE(Class<video::Player>(script.L(), "SoundPlayer").IsRegistered());
    EXPECT_FALSE(Class<Square>(script.L(), "SoundPlayer").IsRegistered());
    EXPECT_FALSE(Class<sound::Player>(script.L(), "AnotherName").IsRegistered());
    EXPECT_TRUE(Class<sound::Player>(script.L(), "SoundPlayer").IsRegistered()) << "reopening is allowed";
    struct Unregistered
    {
    };
    struct Child : Unregistered
    {
    };
    // Child itself may be registered; it is the base that the state does not know, so Inherits
    // adds the fourth error.
    Class<Child>(script.L(), "Child").Inherits<Unregistered>();
    // Refusals are collected per state in the order they happened, so the indexes below follow the
    // statements above.
    const std::vector<std::string>& errors = RegistrationErrors(script.L());
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_THAT(errors[0], HasSubstr("already registered as 'VideoObject'"));
    EXPECT_THAT(errors[1], HasSubstr("'SoundPlayer': that name belongs to another class"));
    EXPECT_THAT(errors[2], HasSubstr("already registered as 'SoundPlayer'"));
    EXPECT_THAT(errors[3], HasSubstr("Child cannot inherit"));
    // A refused registration must leave the globals as they were: VideoObject still exists and
    // AnotherName was not created. Reading the undefined g_Nothing gives nil and no error.
    script.Expect("local p = g_Nothing assert(VideoObject ~= nil and AnotherName == nil)");
}

TEST(ScriptClasses, CastDownThroughABoundHelper)
{
    // Without virtual members the binder cannot see the dynamic class, so a base pointer stays a base.
    struct Record
    {
        int kind = 1;
    };
    struct DetailedRecord : Record
    {
        int detail = 5;
    };
    struct Caster
    {
        // The static_cast checks nothing at run time. It is valid here because the Record passed
        // in is the base part of a DetailedRecord.
        DetailedRecord* ToDetailed(Record* record) const { return static_cast<DetailedRecord*>(record); }
    };
    ScriptState script;
    Class<Record>(script.L(), "Record").Property("kind", &Record::kind);
    Class<DetailedRecord>(script.L(), "DetailedRecord").Inherits<Record>().Property("detail", &DetailedRecord::detail);
    Class<Caster>(script.L(), "Caster").Method("ToDetailed", &Caster::ToDetailed);
    DetailedRecord record;
    Caster caster;
    SetGlobal(script.L(), "g_Record", static_cast<Record*>(&record));
    SetGlobal(script.L(), "g_Cast", &caster);
    // The same object is seen through two classes: g_Record lacks detail, the cast result has it
    // and inherits kind. The two still compare equal because they refer to one object.
    script.Expect(R"(
        assert(g_Record.detail == nil and g_Record.kind == 1)
        local detailed = g_Cast:ToDetailed(g_Record)
        detailed.detail = 9
        assert(detailed.kind == 1 and detailed == g_Record)
    )");
    EXPECT_EQ(record.detail, 9);
}

TEST(ScriptStrings, WideStringsCrossAsUtf8)
{
    ScriptState script;
    Shape shape;
    SetGlobal(script.L(), "g_Shape", &shape);
    // WideLength must return 2 because it counts wide characters; the same text takes six bytes in
    // UTF-8, so passing bytes through unconverted would show up here.
    script.Expect(R"(
        g_Shape:SetName("Grüße 麻雀")
        assert(Echo("añejo ☃") == "añejo ☃")
        assert(WideLength("麻雀") == 2)
    )");
    EXPECT_EQ(shape.wideName, L"Grüße 麻雀");
    // The doubled backslashes leave the escapes for Lua to decode, so the malformed bytes first
    // appear in the string value that Echo receives.
    EXPECT_THAT(script.ExpectError("Echo('\\xff\\xfe')"), HasSubstr("UTF-8 string expected"));
    EXPECT_THAT(script.ExpectError("Echo('\\xed\\xa0\\x80')"), HasSubstr("UTF-8 string expected"))
        << "a surrogate encoded as UTF-8";
}

TEST(ScriptErrors, WrongArgumentsAreScriptErrorsAndNothingIsCalled)
{
    ScriptState script;
    Circle circle;
    SetGlobal(script.L(), "g_Circle", &circle);
    struct Case
    {
        const char* code;
        const char* message;
    };
    // The object counts as an argument: SetTag() through a colon passes 1 of the 2 expected, and
    // g_Circle.SetTag(5, 6) puts 5 where the object belongs. Numbers are checked against the C++
    // type's range, so 1e300, NaN and a negative value for unsigned fail. A number is not accepted
    // as a string, although Lua itself would convert it, and io.stdout stands for userdata the
    // binder did not create.
    const Case cases[] = {
        {"g_Circle:SetTag('five')", "test:1: bad argument #2 to 'Shape:SetTag' (integer in range expected, got string)"},
        {"g_Circle.SetTag(5, 6)", "bad argument #1 to 'Shape:SetTag' (Shape expected, got number)"},
        {"g_Circle:SetTag()", "wrong number of arguments to 'Shape:SetTag' (2 expected, got 1)"},
        {"g_Circle:SetTag(1, 2)", "wrong number of arguments to 'Shape:SetTag' (2 expected, got 3)"},
        {"g_Circle:SetTag(1e300)", "integer in range expected, got number"},
        {"g_Circle:SetTag(0/0)", "integer in range expected, got number"},
        {"g_Circle:SetTag(true)", "got boolean"},
        {"Half(-2)", "bad argument #1 to 'Half' (non-negative integer in range expected, got number)"},
        {"g_Circle:SetPosition(nil)", "(Vector expected, got nil)"},
        {"g_Circle:SetPosition(g_Circle)", "(Vector expected, got Circle)"},
        {"g_Circle:AddChild(Vector())", "(nil or Shape expected, got Vector)"},
        {"g_Circle:AddChild({})", "(nil or Shape expected, got table)"},
        {"g_Circle:CountCall('x', 1)", "bad argument #2 to 'Shape:CountCall'"},
        {"g_Circle:CountCall(1, 2)", "bad argument #3 to 'Shape:CountCall' (string expected, got number)"},
        {"Vector(1, 2):Dot(5)", "(Vector expected, got number)"},
        {"Vector(1e300, 1)", "no overload of 'Vector' takes (number, number)"},
        {"Sum(Vector(), io.stdout)", "(Vector expected, got userdata)"},
        {"local h = CallbackHolder() h:Keep(42)", "(function expected, got number)"},
        {"g_Circle:NoSuchMethod()", "attempt to call method 'NoSuchMethod'"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(script.ExpectError(c.code), HasSubstr(c.message)) << c.code;
    // Had a rejected call got through, it would show up in the tag, the call counter or the child
    // list.
    EXPECT_EQ(circle.GetTag(), 0);
    EXPECT_EQ(circle.calls, 0);
    EXPECT_TRUE(circle.children.empty());
    // 2.9 is cut to 2 and Circle's override stores 20. CountCall returns 1, so none of the failed
    // attempts above had increased the counter.
    script.Expect("g_Circle:SetTag(2.9) assert(g_Circle:CountCall(1, 'x') == 1)");
    EXPECT_EQ(circle.GetTag(), 20) << "fractions are truncated; the state still works after the errors";
}

TEST(ScriptErrors, RejectedArgumentsConstructNothing)
{
    ScriptState script;
    // The by-value Vec3 comes first and is valid; only the argument after it is wrong. A binder
    // that converted arguments one by one could already hold a copy when the error is raised.
    Function(script.L(), "TakeCopy", [](Vec3 value, int) { return value.x; });
    script.Expect("g_V = Vector(1, 2)");
    // Read after g_V exists, so that the script's own Vector is part of the baseline.
    const int alive = Vec3::alive;
    EXPECT_THAT(script.ExpectError("TakeCopy(g_V, 'x')"), HasSubstr("bad argument #2"));
    EXPECT_EQ(Vec3::alive, alive);
    script.Expect("assert(TakeCopy(g_V, 0) == 1)");
    // No collection runs before this check, so the copy made for the successful call must have
    // been destroyed when that call ended.
    EXPECT_EQ(Vec3::alive, alive);
}

TEST(ScriptErrors, SyntaxAndRuntimeErrorsComeBackAsMessages)
{
    ScriptState script;
    EXPECT_THAT(script.ExpectError("local = 3"), HasSubstr("test:1:"));
    EXPECT_THAT(script.ExpectError("error('plain')"), HasSubstr("test:1: plain"));
    // The error value is a table with no text to return, so a fixed description takes the place of
    // the message.
    EXPECT_EQ(script.ExpectError("error({})"), "(error object is a table value)");
    // These four bytes open a precompiled Lua chunk. RunString must refuse them and load source
    // text only.
    EXPECT_THAT(script.ExpectError(std::string("\x1bLua", 4)), HasSubstr("binary chunk"));
    // A file that cannot be opened gives a failed Result, like a script error, and does not raise.
    EXPECT_FALSE(RunFile(script.L(), "missing.lua").ok);
}

TEST(ScriptFunctions, KeptFunctionIsCalledLaterFromCpp)
{
    ScriptState script;
    CallbackHolder holder;
    SetGlobal(script.L(), "g_Holder", &holder);
    script.Expect(R"(
        g_Calls = 0
        g_Holder:Keep(function(amount, label) g_Calls = g_Calls + (amount or 1) g_Label = label end)
    )");
    ASSERT_TRUE(holder.kept.IsSet());
    // Without arguments amount is nil and counts as 1. The next call adds 10, making 11, and its
    // third argument is dropped because the Lua function declares two parameters.
    EXPECT_TRUE(holder.kept.Call().ok);
    const Result withArguments = holder.kept.Call(10, std::string("ten"), &holder);
    EXPECT_TRUE(withArguments.ok) << withArguments.message;
    script.Expect("assert(g_Calls == 11 and g_Label == 'ten')");
    EXPECT_EQ(lua_gettop(script.L()), 0);
}

TEST(ScriptFunctions, ErrorInAKeptFunctionIsReportedAndTheReferenceIsFreed)
{
    ScriptState script;
    CallbackHolder holder;
    SetGlobal(script.L(), "g_Holder", &holder);
    // The callback holds the only reference to a table whose finaliser marks it collected.
    script.Expect(R"(
        g_Collected = false
        local function MakeCallback()
            local sentinel = setmetatable({}, { __gc = function() g_Collected = true end })
            return function() local keep = sentinel error("callback failed") end
        end
        g_Holder:Keep(MakeCallback())
    )");
    const Result first = holder.kept.Call();
    EXPECT_FALSE(first.ok);
    EXPECT_THAT(first.message, HasSubstr("test:5: callback failed"));
    EXPECT_EQ(lua_gettop(script.L()), 0) << "the message is popped";
    EXPECT_FALSE(holder.kept.Call().ok) << "calling again fails again, without harm";

    // A failed call must not drop the reference: the function, and the sentinel it captures, have
    // to survive this collection.
    script.CollectGarbage();
    script.Expect("assert(g_Collected == false, 'still referenced')");
    // Reset gives up the last reference to the function. Calling the emptied FunctionRef reports
    // failure through its Result.
    holder.kept.Reset();
    EXPECT_FALSE(holder.kept.IsSet());
    EXPECT_FALSE(holder.kept.Call().ok);
    script.CollectGarbage();
    script.Expect("assert(g_Collected == true, 'the reference was released')");
}

TEST(ScriptFunctions, FunctionArgumentNotKeptIsReleasedAfterTheCall)
{
    ScriptState script;
    CallbackHolder holder;
    SetGlobal(script.L(), "g_Holder", &holder);
    // Peek only looks at the function, so the reference made for the argument must end with the
    // call. The closure is then unreachable, and the sentinel's finaliser shows that it was
    // collected.
    script.Expect(R"(
        g_Collected = false
        local function MakeCallback()
            local sentinel = setmetatable({}, { __gc = function() g_Collected = true end })
            return function() return sentinel end
        end
        assert(g_Holder:Peek(MakeCallback()))
    )");
    script.CollectGarbage();
    script.Expect("assert(g_Collected == true)");
    // The same call again, but g_Kept also holds the function. Ending the binder's reference must
    // not affect the script's, so collection has to wait until the global is cleared.
    script.Expect(R"(
        g_Collected = false
        local function MakeCallback()
            local sentinel = setmetatable({}, { __gc = function() g_Collected = true end })
            return function() return sentinel end
        end
        g_Kept = MakeCallback()
        assert(g_Holder:Peek(g_Kept))
    )");
    script.CollectGarbage();
    script.Expect("assert(g_Collected == false, 'a function the script still holds stays')");
    script.Expect("g_Kept = nil");
    script.CollectGarbage();
    script.Expect("assert(g_Collected == true)");
}

TEST(ScriptFunctions, ReferenceTakenFromTheTopOfTheStack)
{
    ScriptState script;
    script.Expect("g_Ran = false");
    lua_pushinteger(script.L(), 1);
    FunctionRef notAFunction = FunctionRef::TakeTop(script.L());
    EXPECT_FALSE(notAFunction.IsSet());
    EXPECT_EQ(lua_gettop(script.L()), 0) << "popped all the same";

    // Compiles the text and leaves it on the stack as a function without running it, which is why
    // g_Ran is still false until Call.
    luaL_loadstring(script.L(), "g_Ran = true");
    FunctionRef chunk = FunctionRef::TakeTop(script.L());
    EXPECT_EQ(lua_gettop(script.L()), 0);
    FunctionRef moved = std::move(chunk);
    // Reading the source after the move is deliberate: a moved-from FunctionRef must be unset, so
    // that two objects do not release the same reference.
    EXPECT_FALSE(chunk.IsSet());
    EXPECT_TRUE(moved.Call().ok);
    script.Expect("assert(g_Ran)");
}

TEST(ScriptFunctions, ErrorOfACallbackRunInsideABoundCallStaysInsideIt)
{
    ScriptState script;
    // Call returns the callback's error as a Result, and the lambda turns that into an ordinary
    // return value. The outer snippet therefore keeps running after the inner error.
    Function(script.L(), "CallNow", [](FunctionRef function) {
        const Result result = function.Call(std::string("argument"));
        return result.ok ? std::string("ok") : result.message;
    });
    script.Expect(R"(
        assert(CallNow(function(text) assert(text == "argument") end) == "ok")
        local message = CallNow(function() error("inner failure") end)
        assert(message:find("inner failure"), message)
    )");
}

TEST(ScriptFunctions, FunctionKeptFromACoroutineOutlivesIt)
{
    ScriptState script;
    CallbackHolder holder;
    SetGlobal(script.L(), "g_Holder", &holder);
    // Keep runs on the coroutine's own Lua thread. The first resume stops at the yield and the
    // second finishes the body, after which nothing holds the thread and it can be collected.
    script.Expect(R"(
        local worker = coroutine.create(function()
            g_Holder:Keep(function() g_FromCoroutine = true end)
            coroutine.yield()
        end)
        coroutine.resume(worker)
        coroutine.resume(worker)
        assert(coroutine.status(worker) == "dead")
        worker = nil
    )");
    script.CollectGarbage();
    // The reference must not rely on the thread it was taken on, which may be gone by now.
    EXPECT_TRUE(holder.kept.Call().ok);
    script.Expect("assert(g_FromCoroutine)");
}

TEST(ScriptFunctions, ReferenceOutlivingItsStateIsInert)
{
    // Declared before the state so that it is destroyed after it.
    FunctionRef survivor;
    {
        ScriptState script;
        luaL_loadstring(script.L(), "return 1");
        survivor = FunctionRef::TakeTop(script.L());
        EXPECT_TRUE(survivor.IsSet());
    }
    // Nothing was called on survivor in between: closing the state alone has to turn it off,
    // otherwise Call or the destructor would use a closed lua_State.
    EXPECT_FALSE(survivor.IsSet());
    EXPECT_FALSE(survivor.Call().ok);
}
} // namespace
} // namespace scripttest

namespace scripttest
{
namespace
{
using namespace platform::script;
using ::testing::HasSubstr;

TEST(ScriptOwnership, ForgottenNativeObjectIsAScriptErrorNotADanglingPointer)
{
    ScriptState script;
    auto doomed = std::make_unique<Circle>();
    Circle survivor;
    SetGlobal(script.L(), "g_Doomed", doomed.get());
    // The object gets several handles: one pushed as Circle, one through its Shape base and a
    // third that GetChild returns below. Forgetting it must disable them together.
    SetGlobal(script.L(), "g_AsShape", static_cast<Shape*>(doomed.get()));
    SetGlobal(script.L(), "g_Survivor", &survivor);
    script.Expect("g_Survivor:AddChild(g_Doomed) g_Again = g_Survivor:GetChild(0)");

    // Comes before the delete, while the pointer still refers to a live object. The handles were
    // pushed through different static types, yet one call with the Shape pointer covers them.
    ForgetObject(script.L(), static_cast<Shape*>(doomed.get()));
    doomed.reset();

    for (const char* code : {"g_Doomed:SetTag(1)", "g_AsShape:GetTag()", "g_Again:Describe()"})
        EXPECT_THAT(script.ExpectError(code), HasSubstr("(Shape expected, got destroyed Circle)")) << code;
    EXPECT_THAT(script.ExpectError("g_Survivor:AddChild(g_Doomed)"), HasSubstr("got destroyed Circle"));
    // A dead handle keeps its class name for tostring but no longer has an object to compare by,
    // so two handles to the same former object differ while each still equals itself.
    script.Expect(R"(
        assert(tostring(g_Doomed):find("^Circle"))
        assert(g_Doomed ~= g_Again and g_Doomed == g_Doomed)
        g_Survivor:SetTag(2)
        assert(g_Survivor:GetTag() == 20, "other objects are untouched")
    )");
    // Forgetting applies to the handles that exist now, not to the address. Pushing the same live
    // object again must give a working handle.
    ForgetObject(script.L(), &survivor);
    EXPECT_TRUE(SetGlobal(script.L(), "g_Survivor", &survivor));
    script.Expect("assert(g_Survivor:GetTag() == 20, 'pushing it again reaches it again')");
}

TEST(ScriptOwnership, TrackingPushedPointersKeepsNoMemoryOnceTheyAreCollected)
{
    ScriptState script;
    // The tracking table keeps the room it grew to; what must not grow is the memory per object ever pushed.
    const auto pushAllAndCollect = [&script](std::vector<Vec3>& values) {
        // With the collector stopped the whole batch is tracked at once, so the table reaches its
        // full size in the first round and the second has no reason to enlarge it.
        lua_gc(script.L(), LUA_GCSTOP, 0);
        for (Vec3& value : values)
        {
            ASSERT_TRUE(Push(script.L(), &value));
            // Popping leaves the handle unreachable, so it becomes garbage for the collection that
            // follows the loop.
            lua_pop(script.L(), 1);
        }
        lua_gc(script.L(), LUA_GCRESTART, 0);
        script.CollectGarbage();
    };
    std::vector<Vec3> first(20000);
    // Both vectors are alive together, so the second batch has 20000 addresses that the first did
    // not use.
    std::vector<Vec3> second(20000);
    pushAllAndCollect(first);
    const int kilobytesAfterFirst = lua_gc(script.L(), LUA_GCCOUNT, 0);
    pushAllAndCollect(second);
    // The allowance of 64 kilobytes over 20000 objects is about 3 bytes each, too little for even
    // one leftover table entry per object.
    EXPECT_LT(lua_gc(script.L(), LUA_GCCOUNT, 0), kilobytesAfterFirst + 64);
}
} // namespace
} // namespace scripttest
