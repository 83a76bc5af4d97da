// The shape of the engine's use: an action that keeps a script function (script name "CallbackAction") beside
// a C++ class of that very name that scripts never see, actions made by scripts and handed over to C++.
#include "BinderFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace scripttest
{
namespace
{
using namespace platform::script;
using ::testing::HasSubstr;

// The virtual members let the binder recognise the derived class behind an Action*, and the
// virtual destructor lets Queue delete actions through the base.
class Action
{
  public:
    virtual ~Action() = default;
    virtual void Start() { started = true; }
    virtual bool IsEnded() const { return true; }

    bool started = false;
};

// A C++-only callback action, invisible to scripts.
class CallbackAction : public Action
{
  public:
    explicit CallbackAction(std::function<void()> function) : m_Function(std::move(function)) {}
    void Start() override { m_Function(); }

  private:
    std::function<void()> m_Function;
};

// Holds a reference to the script function for as long as the action lives, so the function stays
// callable after the snippet that created it has ended.
class LuaCallbackAction : public Action
{
  public:
    explicit LuaCallbackAction(FunctionRef function) : m_Function(std::move(function)) {}
    static LuaCallbackAction* ScriptCreate(FunctionRef function) { return new LuaCallbackAction(std::move(function)); }

    void Start() override
    {
        // Runs before the callback, so an action whose function fails still counts as started.
        Action::Start();
        const Result result = m_Function.Call();
        // The error is stored and not passed on, so RunAll goes on to the next action.
        if (!result.ok)
            errors.push_back(result.message);
    }
    bool IsEnded() const override { return ended; }

    std::vector<std::string> errors;
    bool ended = false;

  private:
    FunctionRef m_Function;
};

// Owns what it is given, as an action queue does.
class Queue
{
  public:
    void AddAction(Action* action)
    {
        // nil from a script arrives as a null pointer. It has to be dropped here because RunAll
        // calls Start on each entry without checking.
        if (action != nullptr)
            actions.emplace_back(action);
    }
    void RunAll()
    {
        for (const auto& action : actions)
            action->Start();
    }

    std::vector<std::unique_ptr<Action>> actions;
};

// Action is registered first because LuaCallbackAction names it as its base.
void RegisterActions(lua_State* state)
{
    Class<Action>(state, "BaseAction").Factory([]() { return new Action(); });
    Class<LuaCallbackAction>(state, "CallbackAction")
        .Factory(&LuaCallbackAction::ScriptCreate)
        .Method("IsEnded", &LuaCallbackAction::IsEnded)
        .Method("Start", &LuaCallbackAction::Start)
        .Inherits<Action>();
    Class<Queue>(state, "Queue").Method("AddAction", &Queue::AddAction);
}

TEST(ScriptCallbackAction, ScriptNamedClassIsTheScriptFunctionAction)
{
    ScriptState script;
    RegisterActions(script.L());
    Queue queue;
    SetGlobal(script.L(), "g_Queue", &queue);
    script.Expect(R"(
        g_Runs = 0
        local action = CallbackAction(function() g_Runs = g_Runs + 1 end)
        assert(action:IsEnded() == false)
        g_Queue:AddAction(action)
        g_Queue:AddAction(CallbackAction(function() error("broken callback") end))
        g_Queue:AddAction(nil)
    )");
    // The snippet's local is gone by now, so an action the script owned would be deleted here and
    // the queue would hold dangling pointers.
    script.CollectGarbage();
    ASSERT_EQ(queue.actions.size(), 2u) << "the queue owns the actions; the collector did not delete them";
    queue.RunAll();
    // Running does not remove actions, so the second round starts both again: g_Runs reaches 2 and
    // the broken callback adds a second error.
    queue.RunAll();
    script.Expect("assert(g_Runs == 2)");
    auto* failing = dynamic_cast<LuaCallbackAction*>(queue.actions[1].get());
    ASSERT_NE(failing, nullptr);
    ASSERT_EQ(failing->errors.size(), 2u);
    EXPECT_THAT(failing->errors[0], HasSubstr("broken callback"));
    EXPECT_TRUE(failing->started);
}

TEST(ScriptCallbackAction, TheCppClassOfTheSameNameStaysOutOfScripts)
{
    ScriptState script;
    RegisterActions(script.L());
    CallbackAction native([] {});
    EXPECT_FALSE(SetGlobal(script.L(), "g_Native", &native)) << "its own class has no script registration";
    ASSERT_FALSE(RegistrationErrors(script.L()).empty());
    EXPECT_THAT(RegistrationErrors(script.L()).back(), HasSubstr("cannot set global g_Native"));

    // Only the static type changes. Starting from Action, the binder finds no registration for the
    // object's real class and settles for BaseAction.
    Action* asBase = &native;
    EXPECT_TRUE(SetGlobal(script.L(), "g_AsBase", asBase)) << "seen through its registered base only";
    script.Expect(R"(
        assert(tostring(g_AsBase):find("^BaseAction"))
        assert(g_AsBase.IsEnded == nil, "CallbackAction's methods are not the base's")
    )");
    // In scripts the name belongs to LuaCallbackAction, whose factory wants a function, so a
    // number is refused as its first argument.
    EXPECT_THAT(script.ExpectError("CallbackAction(3)"),
                HasSubstr("bad argument #1 to 'CallbackAction' (function expected, got number)"));
}

TEST(ScriptCallbackAction, VirtualStartThroughTheScriptReachesTheOverride)
{
    ScriptState script;
    RegisterActions(script.L());
    // Adds a method to the base after the derived class was registered; existing derived classes
    // must find it too. A pointer to a virtual member dispatches on the object, so Run ends up in
    // LuaCallbackAction's Start.
    Class<Action>(script.L(), "BaseAction").Method("Run", &Action::Start);
    Queue queue;
    SetGlobal(script.L(), "g_Queue", &queue);
    script.Expect(R"(
        g_Ran = false
        local action = CallbackAction(function() g_Ran = true end)
        g_Queue:AddAction(action)
        action:Run()
        assert(g_Ran)
    )");
}

TEST(ScriptGlobals, PublishedClassTableListsEveryClassByScriptName)
{
    ScriptState script;
    // Called between the two registrations on purpose: the fixture's classes already exist, while
    // the action classes have yet to join the table.
    PublishClasses(script.L(), "Classes");
    RegisterActions(script.L());
    script.Expect(R"(
        assert(Classes.Vector == Vector and Classes.Circle == Circle)
        assert(Classes.CallbackAction == CallbackAction, "classes registered later join it")
        assert(Classes.LuaCallbackAction == nil)
    )");
}

TEST(ScriptGlobals, SettingGlobalsIgnoresScriptMetatablesOnTheGlobals)
{
    ScriptState script;
    // The handler fires when a missing global is assigned in the ordinary way, so SetGlobal and
    // Enum have to write past the metatable to succeed.
    script.Expect("setmetatable(_G, { __newindex = function() error('strict globals') end })");
    Shape scene;
    EXPECT_TRUE(SetGlobal(script.L(), "g_Scene", &scene));
    Enum(script.L(), "Answer", 42);
    script.Expect("assert(g_Scene ~= nil and Answer == 42)");
}
} // namespace
} // namespace scripttest
