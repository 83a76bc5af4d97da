#pragma once
// An action that calls a script function when it starts: the function is kept as a reference in the script
// state's registry and released with the action. A script error is printed on the console; the action still
// ends and its queue goes on. Scripts know it as "CCallbackAction".

#include "CBaseAction.h"

#include "script/FunctionRef.h"

namespace QEL::veltrum::helpers
{
class CCallbackLUAAction : public CBaseAction
{
  public:
    // The script constructor: CCallbackAction(function() ... end).
    static CCallbackLUAAction* ScriptCreate(platform::script::FunctionRef function);

    // Takes the value on top of the script host's stack (popping it), for C++ code that pushed a function.
    CCallbackLUAAction();
    explicit CCallbackLUAAction(platform::script::FunctionRef function);

    void Start() override;
    bool IsEnded() override { return CBaseAction::IsEnded(); }

    bool HasFunction() const { return m_Function.IsSet(); }

  private:
    platform::script::FunctionRef m_Function;
};
} // namespace QEL::veltrum::helpers
