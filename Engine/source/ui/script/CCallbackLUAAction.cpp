/*
 * Runs a script function when the action starts, holding a reference to it from construction until
 * then.
 */
#include "CCallbackLUAAction.h"

#include "CScriptManager.h"
#include "ConsoleOutput.h"

namespace QEL::veltrum::helpers
{
using platform::script::FunctionRef;

CCallbackLUAAction* CCallbackLUAAction::ScriptCreate(FunctionRef function)
{
    return new CCallbackLUAAction(std::move(function));
}

CCallbackLUAAction::CCallbackLUAAction()
{
    lua_State* state = g_ScriptManager ? g_ScriptManager->GetState() : nullptr;
    // With no script state or an empty stack the function stays unset.
    if (state != nullptr && lua_gettop(state) > 0)
        m_Function = FunctionRef::TakeTop(state);
}

CCallbackLUAAction::CCallbackLUAAction(FunctionRef function) : m_Function(std::move(function)) {}

void CCallbackLUAAction::Start()
{
    CBaseAction::Start();
    const platform::script::Result result = m_Function.Call();
    // A failing script is reported on the console and does not stop the caller.
    if (!result)
        ConsoleError(result.message);
}
} // namespace QEL::veltrum::helpers
