/*
 * Builds a Lua state that already knows the fixture's classes and free functions, and runs test
 * snippets in it. The constructor opens the standard libraries and then registers the bindings, so
 * a snippet can use Vector, Circle or Sum straight away. Expect and ExpectError both go through
 * RunString and also require an empty Lua stack afterwards, so a test that pushes values by hand
 * must pop them before calling either.
 */
#include "BinderFixture.h"

namespace scripttest
{
using namespace platform::script;

ScriptState::ScriptState() : m_State(luaL_newstate())
{
    luaL_openlibs(m_State);
    RegisterFixtureClasses(m_State);
}

ScriptState::~ScriptState()
{
    // Release leaves m_State null, so a state the caller has taken over is not closed a second
    // time here.
    if (m_State != nullptr)
        lua_close(m_State);
}

void ScriptState::Expect(const std::string& code)
{
    const Result result = RunString(m_State, code, "test");
    EXPECT_TRUE(result.ok) << result.message << "\nin: " << code;
    EXPECT_EQ(lua_gettop(m_State), 0);
}

std::string ScriptState::ExpectError(const std::string& code)
{
    const Result result = RunString(m_State, code, "test");
    EXPECT_FALSE(result.ok) << "no error from: " << code;
    EXPECT_EQ(lua_gettop(m_State), 0);
    return result.message;
}

void ScriptState::CollectGarbage()
{
    // The first pass runs the finalisers of unreachable objects; their memory, and whatever only
    // they still referred to, can be freed by the second.
    lua_gc(m_State, LUA_GCCOLLECT, 0);
    lua_gc(m_State, LUA_GCCOLLECT, 0);
}

void RegisterFixtureClasses(lua_State* state)
{
    Class<Vec3>(state, "Vector")
        .Constructor<>()
        .Constructor<float, float>()
        .Method("Dot", &Vec3::Dot)
        .Method("Scale", &Vec3::Scale)
        .Property("x", &Vec3::x)
        .Property("y", &Vec3::y)
        .Property("z", &Vec3::z);

    Class<Shape>(state, "Shape")
        .Factory([]() { return new Shape(); })
        .Method("Describe", &Shape::Describe)
        .Method("SetTag", &Shape::SetTag)
        .Method("GetTag", &Shape::GetTag)
        .Method("SetPosition", &Shape::SetPosition)
        .Method("GetPosition", &Shape::GetPosition)
        .Method("AddChild", &Shape::AddChild)
        .Method("GetChild", &Shape::GetChild)
        .Method("SetName", &Shape::SetName)
        .Method("CountCall", [](Shape& shape, int, const std::string&) { return ++shape.calls; });

    // Shape is registered above because Inherits needs a base the state already knows.
    Class<Circle>(state, "Circle")
        .Constructor<>()
        .Inherits<Shape>()
        .Property("radius", &Circle::radius)
        .Property("corners", &Circle::corners)
        .Static("Unit", []() { return 1.0; });

    Class<Ring>(state, "Ring").Inherits<Circle>();
    Class<Badge>(state, "Badge").Inherits<Shape>();

    Class<sound::Player>(state, "SoundPlayer").Method("Kind", &sound::Player::Kind);
    Class<video::Player>(state, "VideoObject").Method("Kind", &video::Player::Kind);

    Class<CallbackHolder>(state, "CallbackHolder")
        .Constructor<>()
        .Method("Keep", &CallbackHolder::Keep)
        .Method("Peek", &CallbackHolder::Peek);

    // One operand comes by reference and the other by value, so a single call covers both ways of
    // receiving a Vector.
    Function(state, "Sum", [](const Vec3& a, Vec3 b) {
        Vec3 sum;
        sum.x = a.x + b.x;
        sum.y = a.y + b.y;
        sum.z = a.z + b.z;
        return sum;
    });
    Function(state, "KindOfSound", [](sound::Player* player) { return player->Kind(); });
    Function(state, "Echo", [](const std::wstring& text) { return text; });
    Function(state, "WideLength", [](const std::wstring& text) { return text.size(); });
    Function(state, "Half", [](unsigned value) { return value / 2; });
}
} // namespace scripttest
