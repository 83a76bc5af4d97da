/*
 * Binds the action classes, the action queue and their constants to Lua, so that scripts can build
 * timed changes to widgets and queue them. The action factories build an action and pass it
 * through Track, which reports it to g_ScriptManager before the script gets the pointer. The
 * script then hands the action to a CActionQueue, whose AddAction binding first asks the manager
 * whether a widget already keeps it. RegisterActionClasses is the entry point: it registers
 * CBaseAction ahead of the group functions, because the classes they register name it as their
 * base.
 */
#include "ScriptRegistrations.h"

#include "AnimationType.h"
#include "CActionQueue.h"
#include "CAlphaToAction.h"
#include "CBaseAction.h"
#include "CCallbackLUAAction.h"
#include "CEmmiterWidget.h"
#include "CHideAction.h"
#include "CMoveByAction.h"
#include "CMoveToAction.h"
#include "CMoveToBezierAction.h"
#include "CMoveToParticleAction.h"
#include "CScriptManager.h"
#include "CScaleByAction.h"
#include "CScaleToAction.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "ConsoleOutput.h"
#include "Easing.h"

#include "script/Binder.h"

namespace QEL::veltrum::script
{
using namespace helpers;
using platform::script::Class;
using platform::script::Enum;
using ui::CBaseWidget;

namespace
{
// Script-made actions run linear, and hold the queue for their whole duration unless a queue time is given.
constexpr int kScriptEasing = EasingType_Linear;
constexpr float kWholeDuration = -1.0f;

// Script-made actions stay the host's until a queue or a widget takes them.
template <class Action> Action* Track(Action* action)
{
    // With no script manager the action still reaches the script, but nothing records it as the
    // host's.
    if (g_ScriptManager)
        g_ScriptManager->TrackScriptAction(action);
    return action;
}

void RegisterActionEnums(lua_State* state)
{
    // The C++ enumerators are passed in directly, so a change to their values reaches scripts
    // without an edit here.
    Enum(state, "RepeatType_Unlimited", ui::RepeatType_Unlimited);
    Enum(state, "AnimationType_ForwardOnce", ui::AnimationType_ForwardOnce);
    Enum(state, "AnimationType_BackwardOnce", ui::AnimationType_BackwardOnce);
    Enum(state, "AnimationType_ForwardLoop", ui::AnimationType_ForwardLoop);
    Enum(state, "AnimationType_BackwardLoop", ui::AnimationType_BackwardLoop);
    Enum(state, "AnimationType_PingPong", ui::AnimationType_PingPong);
}

void RegisterActionQueue(lua_State* state)
{
    Class<ui::CActionQueue>(state, "CActionQueue")
        .Factory(&ui::CActionQueue::Create)
        .Inherits<CBaseWidget>()
        .Method("AddAction",
                [](ui::CActionQueue& queue, CBaseAction* action) {
                    // The queue deletes the actions it is given, so taking one that a widget keeps
                    // would leave it with two owners. A null action skips this test and goes on to
                    // the queue's own AddAction, as does any action when there is no manager.
                    if (action && g_ScriptManager && g_ScriptManager->IsKeptAction(action))
                    {
                        ConsoleError("The action already belongs to a widget");
                        return;
                    }
                    queue.AddAction(action);
                })
        .Method("Stop", &ui::CActionQueue::Stop)
        .Method("SkipAction", &ui::CActionQueue::SkipAction)
        .Method("Pause", &ui::CActionQueue::Pause)
        .Method("SetRepeatType", &ui::CActionQueue::SetRepeatType);
}

void RegisterMoveActions(lua_State* state)
{
    Class<CMoveToParticleAction>(state, "CMoveToParticleAction")
        .Factory([](particles::CEmmiterWidget* target, float duration, Vector to) {
            // Scripts name the target first while the constructor wants the duration first, so the
            // lambda reorders them. Keep the script order when a constructor changes, or existing
            // scripts break.
            return Track(new CMoveToParticleAction(duration, target, to, kWholeDuration));
        })
        .Inherits<CBaseAction>();
    Class<CMoveToAction>(state, "CMoveToAction")
        .Factory([](CBaseWidget* target, float duration, Vector to) {
            return Track(new CMoveToAction(duration, target, to, kScriptEasing, kWholeDuration));
        })
        .Inherits<CBaseAction>();
    Class<CMoveByAction>(state, "CMoveByAction")
        .Factory([](CBaseWidget* target, float duration, Vector by, float queueTime) {
            // Here the script chooses the queue time, as it does for CHideAction and CShowAction.
            // Passing -1 gives the same full hold as kWholeDuration.
            return Track(new CMoveByAction(duration, target, by, kScriptEasing, queueTime));
        })
        .Inherits<CBaseAction>();
    Class<CMoveToBezierAction>(state, "CMoveToBezierAction")
        .Factory([](CBaseWidget* target, float duration, Vector end, Vector control) {
            return Track(new CMoveToBezierAction(duration, target, end, control, kScriptEasing, kWholeDuration));
        })
        .Inherits<CBaseAction>();
}

// Fades, waits, shows and hides: the actions that change how and when a widget is seen.
void RegisterVisibilityActions(lua_State* state)
{
    Class<CAlphaToAction>(state, "CAlphaToAction")
        .Factory([](CBaseWidget* target, float duration, float alpha) {
            return Track(new CAlphaToAction(duration, target, alpha, kScriptEasing, kWholeDuration));
        })
        .Inherits<CBaseAction>();
    Class<CSleepAction>(state, "CSleepAction")
        .Factory([](float seconds) { return Track(CSleepAction::Create(seconds)); })
        .Inherits<CBaseAction>();
    Class<CHideAction>(state, "CHideAction")
        .Factory([](CBaseWidget* target, float duration, float queueTime) {
            return Track(new CHideAction(duration, target, kScriptEasing, queueTime));
        })
        .Inherits<CBaseAction>();
    Class<CShowAction>(state, "CShowAction")
        .Factory([](CBaseWidget* target, float duration, float queueTime) {
            return Track(new CShowAction(duration, target, kScriptEasing, queueTime));
        })
        .Inherits<CBaseAction>();
}

void RegisterScaleActions(lua_State* state)
{
    Class<CScaleToAction>(state, "CScaleToAction")
        .Factory([](CBaseWidget* target, float duration, Vector scale) {
            return Track(new CScaleToAction(duration, target, scale, kScriptEasing, kWholeDuration));
        })
        .Inherits<CBaseAction>();
    Class<CScaleByAction>(state, "CScaleByAction")
        .Factory([](CBaseWidget* target, float duration, Vector by) {
            return Track(new CScaleByAction(duration, target, by, kScriptEasing, kWholeDuration));
        })
        .Inherits<CBaseAction>();
}

// The C++ CCallbackAction (a std::function action) stays invisible to scripts.
void RegisterCallbackAction(lua_State* state)
{
    // The class is bound under a name other than its own: scripts write CCallbackAction and get a
    // CCallbackLUAAction. Renaming the string would break them.
    Class<CCallbackLUAAction>(state, "CCallbackAction")
        .Factory([](platform::script::FunctionRef function) {
            // The function reference arrives by value and is moved on, so the action takes it over
            // instead of making a second reference.
            return Track(CCallbackLUAAction::ScriptCreate(std::move(function)));
        })
        .Method("IsEnded", &CCallbackLUAAction::IsEnded)
        .Method("Start", &CCallbackLUAAction::Start)
        .Inherits<CBaseAction>();
}
} // namespace

void RegisterActionClasses(lua_State* state)
{
    // Actions are pushed as plain pointers: the queue a script hands one to deletes it.
    Class<CBaseAction>(state, "CBaseAction").Factory([] { return Track(CBaseAction::ScriptCreate()); });
    // The group functions come after the CBaseAction line because their classes inherit from it;
    // among themselves they share no such order.
    RegisterActionEnums(state);
    RegisterActionQueue(state);
    RegisterMoveActions(state);
    RegisterVisibilityActions(state);
    RegisterScaleActions(state);
    RegisterCallbackAction(state);
}
} // namespace QEL::veltrum::script
