#include "ScriptRegistrations.h"

#include "CBaseWidget.h"
#include "CCastHelper.h"

#include "script/Binder.h"

namespace QEL::veltrum::script
{
void RegisterCastHelper(lua_State* state)
{
    platform::script::Class<helpers::CCastHelper>(state, "CCastHelper").Constructor<>();
}
} // namespace QEL::veltrum::script
