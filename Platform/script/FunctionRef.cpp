/*
 * Keeps a Lua function alive for C++ through a luaL_ref slot in the state's registry. TakeTop
 * fills a reference, moving hands the slot over, and Reset or destruction gives it back. Push,
 * IsSet and Reset first ask IsUsable, whose weak token expires once the state is closed.
 */
#include "script/FunctionRef.h"

#include "script/ClassRegistry.h"

#include <utility>

namespace platform::script
{
FunctionRef FunctionRef::TakeTop(lua_State* state)
{
    FunctionRef reference;
    if (lua_gettop(state) == 0)
        return reference;
    if (!lua_isfunction(state, -1))
    {
        lua_pop(state, 1);
        return reference;
    }
    // Kept on the main thread, so a callback taken inside a coroutine outlives it.
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    reference.m_State = lua_tothread(state, -1);
    lua_pop(state, 1);
    reference.m_StateToken = detail::StateToken(state);
    reference.m_Reference = luaL_ref(state, LUA_REGISTRYINDEX);
    return reference;
}

FunctionRef::FunctionRef(FunctionRef&& other) noexcept
    : m_State(std::exchange(other.m_State, nullptr)),
      m_Reference(std::exchange(other.m_Reference, LUA_NOREF)),
      m_StateToken(std::move(other.m_StateToken))
{
}

FunctionRef& FunctionRef::operator=(FunctionRef&& other) noexcept
{
    if (this != &other)
    {
        // Frees the slot held so far, which would otherwise leak when its number is overwritten.
        Reset();
        m_State = std::exchange(other.m_State, nullptr);
        m_Reference = std::exchange(other.m_Reference, LUA_NOREF);
        m_StateToken = std::move(other.m_StateToken);
    }
    return *this;
}

FunctionRef::~FunctionRef()
{
    Reset();
}

bool FunctionRef::IsSet() const
{
    return IsUsable();
}

void FunctionRef::Reset()
{
    // After the state is closed m_State dangles, so luaL_unref must be skipped.
    if (IsUsable())
        luaL_unref(m_State, LUA_REGISTRYINDEX, m_Reference);
    m_State = nullptr;
    m_Reference = LUA_NOREF;
    m_StateToken.reset();
}

void FunctionRef::Push(lua_State* state) const
{
    if (IsUsable())
        lua_rawgeti(state, LUA_REGISTRYINDEX, m_Reference);
    else
        lua_pushnil(state);
}

bool FunctionRef::IsUsable() const
{
    return m_State != nullptr && m_Reference != LUA_NOREF && !m_StateToken.expired();
}

// lua_pcall removes the function and arguments either way; a failure leaves one error value,
// copied into the Result before it is popped.
Result FunctionRef::CallPushed(int argumentCount) const
{
    if (lua_pcall(m_State, argumentCount, 0, 0) == LUA_OK)
        return {};
    Result failure = Result::Failure(detail::ErrorText(m_State, -1));
    lua_pop(m_State, 1);
    return failure;
}
} // namespace platform::script
