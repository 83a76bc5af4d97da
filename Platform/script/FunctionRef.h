#pragma once
// A Lua function kept by C++ beyond the call that handed it over (a callback to run later): a reference in the
// state's registry, released when the FunctionRef is destroyed or reset. Move-only. It must be used on the
// thread that owns the state; once the state is closed it is inert.

#include "script/Result.h"

#include <lua.hpp>

#include <memory>

namespace platform::script
{
class FunctionRef
{
  public:
    FunctionRef() = default;
    // Takes the value on top of the stack, popping it; the reference stays empty unless it is a function.
    static FunctionRef TakeTop(lua_State* state);

    FunctionRef(FunctionRef&& other) noexcept;
    FunctionRef& operator=(FunctionRef&& other) noexcept;
    FunctionRef(const FunctionRef&) = delete;
    FunctionRef& operator=(const FunctionRef&) = delete;
    ~FunctionRef();

    bool IsSet() const;
    void Reset();
    // Calls the function in protected mode with the arguments pushed as the binder pushes results; its own
    // results are dropped. A script error comes back as the result's message; the stack is left as it was.
    template <class... Args>
    Result Call(const Args&... arguments) const;
    // Pushes the function, or nil when the reference is empty.
    void Push(lua_State* state) const;

  private:
    bool IsUsable() const;
    // Runs the function and the arguments already pushed above it.
    Result CallPushed(int argumentCount) const;

    lua_State* m_State = nullptr;
    int m_Reference = LUA_NOREF;
    std::weak_ptr<void> m_StateToken;
};
} // namespace platform::script

#include "script/Stack.h"
