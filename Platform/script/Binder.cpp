/*
 * Runs Lua source from memory or a file, turning a load or run error into a failed Result and
 * restoring the stack height from before the load.
 */
#include "script/Binder.h"

namespace platform::script
{
namespace
{
Result RunLoaded(lua_State* state, int loadStatus, int top)
{
    if (loadStatus == LUA_OK && lua_pcall(state, 0, 0, 0) == LUA_OK)
    {
        lua_settop(state, top);
        return {};
    }
    // The message of the failed load or call is on top, so it is read before settop drops it.
    Result failure = Result::Failure(detail::ErrorText(state, -1));
    lua_settop(state, top);
    return failure;
}
} // namespace

Result RunString(lua_State* state, std::string_view code, const std::string& chunkName)
{
    const int top = lua_gettop(state);
    // The leading `=` makes Lua show the name unchanged in messages.
    const std::string name = "=" + chunkName;
    return RunLoaded(state, luaL_loadbufferx(state, code.data(), code.size(), name.c_str(), "t"), top);
}

Result RunFile(lua_State* state, const std::string& path)
{
    const int top = lua_gettop(state);
    return RunLoaded(state, luaL_loadfilex(state, path.c_str(), "t"), top);
}

const std::vector<std::string>& RegistrationErrors(lua_State* state)
{
    return detail::Errors(state);
}
} // namespace platform::script
