/*
 * Turns C++ functions, lambdas, methods and constructors into Lua C closures. BindCallable and
 * PushMethodClosure work out the result and parameter types and hand over to PushClosure, which
 * stores the callable in a userdata upvalue behind InvokeCallable. A call then runs through
 * RunCallable, CheckArguments and CallAndPush; construction takes a parallel path through
 * RunConstructor and ConstructWith. On both paths a result of -1 means that the message is on top
 * of the stack. The Signature returned by PushClosure lets DispatchOverloads test the same
 * argument list without producing a message.
 */
#pragma once
// How a bound C++ callable runs when a script calls it. Internal to the binder; the public operations are in
// "script/Binder.h".
//
// Every bound call first checks all its arguments, without constructing anything; then converts them, calls,
// and pushes the result, inside one function whose C++ values are all destroyed when it returns. An error only
// leaves a message on the stack; the outer C function raises it after that, so Lua's longjmp never skips a
// live destructor.

#include "script/ClassRegistry.h"
#include "script/Stack.h"

#include <lua.hpp>

#include <array>
#include <cstddef>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace platform::script::detail
{
// The silent test used to choose an overload. The last parameter is the stack index of the final
// argument, so with First = 2 and three Args it must be 4 (4 - 2 + 1 = 3).
template <int First, class... Args>
bool MatchesArguments(lua_State* state, int last)
{
    if (last - First + 1 != static_cast<int>(sizeof...(Args)))
        return false;
    constexpr std::array<bool (*)(lua_State*, int), sizeof...(Args)> checks{&Arg<Args>::Check...};
    for (std::size_t i = 0; i < checks.size(); ++i)
    {
        if (!checks[i](state, First + static_cast<int>(i)))
            return false;
    }
    return true;
}

// One object with static storage per argument list, so the pointer that PushClosure returns stays
// valid after the binding call ends.
template <int First, class... Args>
inline constexpr Signature kSignature{&MatchesArguments<First, Args...>, First};

// Makes the same tests as MatchesArguments but pushes a message for the first one that fails. The
// count must be exact: missing and surplus arguments are both refused.
template <int First, class... Args>
bool CheckArguments(lua_State* state, const char* name, int last)
{
    const int given = last - First + 1;
    if (given != static_cast<int>(sizeof...(Args)))
    {
        PushArgumentCountError(state, name, static_cast<int>(sizeof...(Args)), given);
        return false;
    }
    constexpr std::array<bool (*)(lua_State*, int), sizeof...(Args)> checks{&Arg<Args>::Check...};
    constexpr std::array<void (*)(lua_State*), sizeof...(Args)> expected{&Arg<Args>::Expected...};
    for (std::size_t i = 0; i < checks.size(); ++i)
    {
        const int index = First + static_cast<int>(i);
        if (!checks[i](state, index))
        {
            // The position counts from the first argument the script wrote, while index is the
            // stack slot: a constructor's first argument is #1 at index 2.
            PushArgumentError(state, name, static_cast<int>(i) + 1, expected[i], index);
            return false;
        }
    }
    return true;
}

// Requires that CheckArguments has passed, because the Get functions convert without testing
// again.
template <class R, class... Args, class F, std::size_t... I>
int CallAndPush([[maybe_unused]] lua_State* state, [[maybe_unused]] int first, F& function, std::index_sequence<I...>)
{
    // The holders outlive both the call and the push of its result, so a callee may return a
    // reference to one of its arguments. Braces make the conversions run from left to right.
    std::tuple<typename Arg<Args>::Holder...> holders{Arg<Args>::Get(state, first + static_cast<int>(I))...};
    if constexpr (std::is_void_v<R>)
    {
        function(Arg<Args>::Use(std::get<I>(holders))...);
        return 0;
    }
    else
    {
        // Naming R explicitly keeps its reference, which decides between pushing the object itself
        // and a copy. This can still give -1 for an unregistered result class, after the callee
        // has run.
        return PushValue<R>(state, function(Arg<Args>::Use(std::get<I>(holders))...));
    }
}

// Upvalues of every binding closure: 1 the stored callable, 2 the name used in messages.
template <class F, int First, class R, class... Args>
int RunCallable(lua_State* state)
{
    // The callable is used in place, so a mutable lambda keeps its state from one call to the
    // next.
    F& function = *static_cast<F*>(lua_touserdata(state, lua_upvalueindex(1)));
    const char* name = lua_tostring(state, lua_upvalueindex(2));
    if (!CheckArguments<First, Args...>(state, name, lua_gettop(state)))
        return -1;
    return CallAndPush<R, Args...>(state, First, function, std::index_sequence_for<Args...>{});
}

// Keep locals with destructors out of this frame, since lua_error leaves it without returning.
template <class F, int First, class R, class... Args>
int InvokeCallable(lua_State* state)
{
    const int results = RunCallable<F, First, R, Args...>(state);
    return results < 0 ? lua_error(state) : results;
}

template <class F>
int CollectCallable(lua_State* state)
{
    static_cast<F*>(lua_touserdata(state, 1))->~F();
    return 0;
}

// Leaves the closure as the one new value on the stack, since lua_pushcclosure pops the userdata
// and the name.
template <int First, class F, class R, class... Args>
const Signature* PushClosure(lua_State* state, F function, const std::string& name, TypeList<Args...>)
{
    static_assert(alignof(F) <= alignof(double), "the callable needs more alignment than Lua gives");
    ::new (lua_newuserdata(state, sizeof(F))) F(std::move(function));
    // Function pointers and lambdas without captures need no cleanup, so they get no metatable.
    if constexpr (!std::is_trivially_destructible_v<F>)
    {
        lua_createtable(state, 0, 1);
        lua_pushcfunction(state, &CollectCallable<F>);
        // This must come before lua_setmetatable: from Lua 5.2 on, an object is marked for
        // finalization only if __gc is already there at that moment.
        lua_setfield(state, -2, "__gc");
        lua_setmetatable(state, -2);
    }
    lua_pushstring(state, name.c_str());
    lua_pushcclosure(state, &InvokeCallable<F, First, R, Args...>, 2);
    return &kSignature<First, Args...>;
}

// Whatever is not a pointer matched below is read through its operator(). That operator must be a
// single non-template one, or its address cannot be taken here.
template <class F>
struct CallableTraits : CallableTraits<decltype(&F::operator())>
{
};
template <class R, class... A>
struct CallableTraits<R (*)(A...)>
{
    using Result = R;
    using Arguments = TypeList<A...>;
};
// Since C++17 noexcept is part of the function type, so each such form needs its own match.
template <class R, class... A>
struct CallableTraits<R (*)(A...) noexcept> : CallableTraits<R (*)(A...)>
{
};
// The class is dropped because the object is the stored callable itself, not something the script
// passes.
template <class R, class C, class... A>
struct CallableTraits<R (C::*)(A...)> : CallableTraits<R (*)(A...)>
{
};
template <class R, class C, class... A>
struct CallableTraits<R (C::*)(A...) const> : CallableTraits<R (*)(A...)>
{
};
template <class R, class C, class... A>
struct CallableTraits<R (C::*)(A...) noexcept> : CallableTraits<R (*)(A...)>
{
};
template <class R, class C, class... A>
struct CallableTraits<R (C::*)(A...) const noexcept> : CallableTraits<R (*)(A...)>
{
};

// Unlike CallableTraits this keeps the class. It has no general definition, so anything but a
// listed member function form fails to compile.
template <class M>
struct MemberTraits;
template <class R, class C, class... A>
struct MemberTraits<R (C::*)(A...)>
{
    using Result = R;
    using Class = C;
    using Arguments = TypeList<A...>;
};
template <class R, class C, class... A>
struct MemberTraits<R (C::*)(A...) const> : MemberTraits<R (C::*)(A...)>
{
};
template <class R, class C, class... A>
struct MemberTraits<R (C::*)(A...) noexcept> : MemberTraits<R (C::*)(A...)>
{
};
template <class R, class C, class... A>
struct MemberTraits<R (C::*)(A...) const noexcept> : MemberTraits<R (C::*)(A...)>
{
};

// An empty list gives void rather than a compile error.
template <class List>
struct FirstOf
{
    using Type = void;
};
template <class First, class... Rest>
struct FirstOf<TypeList<First, Rest...>>
{
    using Type = First;
};

// Pushes the closure of a plain function, static member function or lambda and adds it to the target.
template <int First, class F>
void BindCallable(lua_State* state, ClassInfo* type, BindingTarget target, const char* name,
                  const std::string& label, F function)
{
    using Stored = std::decay_t<F>;
    using Traits = CallableTraits<Stored>;
    const Signature* signature = PushClosure<First, Stored, typename Traits::Result>(
        state, Stored(std::move(function)), label, typename Traits::Arguments{});
    // The closure is not passed as a parameter; it is the value PushClosure left on top of the
    // stack.
    AddBinding(state, type, target, name, signature);
}

// Calls through the member pointer, so a virtual member reaches the override of the object's class.
template <class T, class M>
struct MethodCall
{
    M method;
    template <class... A>
    decltype(auto) operator()(T& self, A&&... arguments) const
    {
        // decltype(auto) keeps a reference result a reference, so that a method returning T&
        // pushes the object and not a copy.
        return (self.*method)(std::forward<A>(arguments)...);
    }
};

// The object becomes argument 1, taken as T&, so nil and destroyed objects are refused. For a
// method taking two ints, a bad second int is reported as argument #3.
template <class T, class M, class... A>
const Signature* PushMethodClosure(lua_State* state, M method, const std::string& label, TypeList<A...>)
{
    return PushClosure<1, MethodCall<T, M>, typename MemberTraits<M>::Result>(state, MethodCall<T, M>{method},
                                                                            label, TypeList<T&, A...>{});
}

template <class T, class C, class M>
struct PropertyGet
{
    M C::*member;
    // The const reference makes PushValue copy a field of class type, so changes a script makes to
    // that value do not reach the object.
    const M& operator()(T& self) const { return self.*member; }
};

template <class T, class C, class M>
struct PropertySet
{
    M C::*member;
    void operator()(T& self, const M& value) const { self.*member = value; }
};

// Converted values such as strings die when this returns, so T must not keep a reference to one of
// them.
template <class T, class... Args, std::size_t... I>
void ConstructWith([[maybe_unused]] lua_State* state, void* storage, std::index_sequence<I...>)
{
    std::tuple<typename Arg<Args>::Holder...> holders{Arg<Args>::Get(state, 2 + static_cast<int>(I))...};
    ::new (storage) T(Arg<Args>::Use(std::get<I>(holders))...);
}

// Calling the class table: index 1 is the class itself. The new object lives inside the userdata.
template <class T, class... Args>
int RunConstructor(lua_State* state)
{
    const char* name = lua_tostring(state, lua_upvalueindex(2));
    if (!CheckArguments<2, Args...>(state, name, lua_gettop(state)))
        return -1;
    ClassInfo* type = FindClass(state, typeid(T));
    if (type == nullptr)
    {
        PushUnregisteredTypeError(state, typeid(T).name());
        return -1;
    }
    void* storage = nullptr;
    ObjectHeader* header = NewObject(state, type, sizeof(T), alignof(T), &storage);
    ConstructWith<T, Args...>(state, storage, std::index_sequence_for<Args...>{});
    // Set only after the constructor has finished; until then the null fields make the userdata
    // count as destroyed and CollectObject leaves it alone.
    header->object = storage;
    header->destroy = &DestroyValue<T>;
    return 1;
}

template <class T, class... Args>
int InvokeConstructor(lua_State* state)
{
    const int results = RunConstructor<T, Args...>(state);
    return results < 0 ? lua_error(state) : results;
}

template <class Derived, class Base>
void* Upcast(void* object)
{
    // The void pointer must become Derived again first, because a second base may lie at an offset
    // inside it, for instance 16 bytes in.
    return static_cast<Base*>(static_cast<Derived*>(object));
}
} // namespace platform::script::detail
