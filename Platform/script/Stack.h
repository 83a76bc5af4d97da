/*
 * Converts values between C++ and Lua by a choice made at compile time. KindOf sorts a type into a
 * Kind, which selects the Arg specialization for a parameter and the branch of PushValue for a
 * result. An argument passes through Check, Get and Use in that order, and Get relies on what
 * Check established. Class instances travel as userdata with an ObjectHeader: ObjectAs casts them
 * on the way in, while PushPointer and PushCopy create them on the way out. FunctionRef::Call uses
 * PushValue for the arguments of calls from C++ into a script.
 */
#pragma once
// How C++ values cross the Lua stack: which parameter types a script can pass and how each is checked and
// converted, and how results are pushed. Internal to the binder; the public operations are in "script/Binder.h".

#include "script/ClassRegistry.h"
#include "script/FunctionRef.h"
#include "script/Utf8.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace platform::script::detail
{
// Depends on a template parameter, so a static_assert on it fires only when the template around it
// is instantiated.
template <class>
inline constexpr bool kAlwaysFalse = false;

// An empty tag that carries a parameter pack, so a function can deduce Args from an ordinary
// argument.
template <class... Types>
struct TypeList
{
};

// Arg has a specialization for each value except Unsupported, which falls to the primary template
// and its compile error.
enum class Kind
{
    Boolean,
    Integer,
    Floating,
    String,
    StringView,
    CString,
    WideString,
    Function,
    ObjectPointer,
    Object,
    Unsupported,
};

template <class P>
consteval Kind KindOf()
{
    using U = std::remove_cvref_t<P>;
    // The order of these tests matters. bool is also an integral type, and the string types and
    // FunctionRef are also classes, so each must be caught before the broader test. A plain char
    // counts as an integer, not as text.
    if constexpr (std::is_same_v<U, bool>)
        return Kind::Boolean;
    else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
        return Kind::Integer;
    else if constexpr (std::is_floating_point_v<U>)
        return Kind::Floating;
    else if constexpr (std::is_same_v<U, std::string>)
        return Kind::String;
    else if constexpr (std::is_same_v<U, std::string_view>)
        return Kind::StringView;
    else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*> ||
                       (std::is_array_v<U> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char>))
        return Kind::CString;
    else if constexpr (std::is_same_v<U, std::wstring>)
        return Kind::WideString;
    else if constexpr (std::is_same_v<U, FunctionRef>)
        return Kind::Function;
    else if constexpr (std::is_pointer_v<U> && std::is_class_v<std::remove_pointer_t<U>>)
        return Kind::ObjectPointer;
    else if constexpr (std::is_class_v<U>)
        return Kind::Object;
    else
        return Kind::Unsupported;
}

// Hands a converted argument to the callee as the parameter type asks: by reference to the holder, or moved.
template <class P, class Holder>
decltype(auto) UseHolder(Holder& holder)
{
    // A parameter of type std::string& binds to the holder, so what the callee writes there does
    // not reach the script. By-value and rvalue parameters move the holder's content out, so Use
    // may be called only once per holder.
    if constexpr (std::is_lvalue_reference_v<P>)
        return static_cast<P>(holder);
    else
        return static_cast<std::remove_cvref_t<P>&&>(holder);
}

// Tells whether a number, with its fraction dropped, can be converted to Number. NaN and
// infinities are refused.
template <class Number>
bool FitsInteger(lua_Number value)
{
    if (!std::isfinite(value))
        return false;
    const lua_Number whole = std::trunc(value);
    // digits leaves out the sign bit, so a signed 8-bit type gives 128 and accepts -128 to 127.
    // The limit is a power of two and thus exact; the maximum of a 64-bit type would be rounded
    // when converted to a double, which is why the comparison is a strict less-than.
    const lua_Number limit = std::ldexp(1.0, std::numeric_limits<Number>::digits);
    if constexpr (std::is_signed_v<Number>)
        return whole >= -limit && whole < limit;
    else
        return whole >= 0 && whole < limit;
}

// One parameter type as it is pulled from the stack: Check (no side effects), Expected (pushes what it takes,
// for messages), Get (after Check passed) into a Holder that lives for the call, and Use.
template <class P, Kind = KindOf<P>()>
struct Arg
{
    static_assert(kAlwaysFalse<P>, "this parameter type cannot be passed from a script");
};

template <class P>
struct Arg<P, Kind::Boolean>
{
    using Holder = bool;
    // Lua's truthiness is not applied: nil and numbers are refused.
    static bool Check(lua_State* state, int index) { return lua_type(state, index) == LUA_TBOOLEAN; }
    static void Expected(lua_State* state) { lua_pushliteral(state, "boolean"); }
    static Holder Get(lua_State* state, int index) { return lua_toboolean(state, index) != 0; }
    static decltype(auto) Use(Holder& holder) { return UseHolder<P>(holder); }
};

// Enumerations are handled through their underlying type: a number in that type's range is
// accepted, whether or not an enumerator has the value.
template <class P>
struct Arg<P, Kind::Integer>
{
    using Holder = std::remove_cvref_t<P>;
    using Number = typename std::conditional_t<std::is_enum_v<Holder>, std::underlying_type<Holder>,
                                               std::type_identity<Holder>>::type;

    static bool Check(lua_State* state, int index)
    {
        // The type test comes first because lua_tonumber would also convert a numeric string such
        // as "12".
        return lua_type(state, index) == LUA_TNUMBER && FitsInteger<Number>(lua_tonumber(state, index));
    }
    static void Expected(lua_State* state)
    {
        if constexpr (std::is_signed_v<Number>)
            lua_pushliteral(state, "integer in range");
        else
            lua_pushliteral(state, "non-negative integer in range");
    }
    static Holder Get(lua_State* state, int index)
    {
        // Truncates just as FitsInteger does, so the value converted is the one that was checked:
        // 3.9 arrives as 3. Without that check an out-of-range conversion would be undefined
        // behaviour.
        return static_cast<Holder>(static_cast<Number>(std::trunc(lua_tonumber(state, index))));
    }
    static decltype(auto) Use(Holder& holder) { return UseHolder<P>(holder); }
};

template <class P>
struct Arg<P, Kind::Floating>
{
    using Holder = std::remove_cvref_t<P>;

    static bool Check(lua_State* state, int index)
    {
        if (lua_type(state, index) != LUA_TNUMBER)
            return false;
        const lua_Number value = lua_tonumber(state, index);
        // Infinities and NaN pass, since float and double can both hold them. A finite value must
        // fit the parameter type, so 1e39 is refused for a float.
        return !std::isfinite(value) || std::fabs(value) <= std::numeric_limits<Holder>::max();
    }
    static void Expected(lua_State* state) { lua_pushliteral(state, "number in range"); }
    static Holder Get(lua_State* state, int index) { return static_cast<Holder>(lua_tonumber(state, index)); }
    static decltype(auto) Use(Holder& holder) { return UseHolder<P>(holder); }
};

// The caller must already know that the value is a string, because lua_tolstring changes a number
// on the stack into one. The view points into Lua's memory and keeps embedded zero bytes.
inline std::string_view StringAt(lua_State* state, int index)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(state, index, &length);
    return std::string_view(text, length);
}

template <class P>
struct Arg<P, Kind::String>
{
    using Holder = std::string;
    // Numbers are refused although Lua could convert them, which lets overloads on a number and on
    // a string be told apart.
    static bool Check(lua_State* state, int index) { return lua_type(state, index) == LUA_TSTRING; }
    static void Expected(lua_State* state) { lua_pushliteral(state, "string"); }
    static Holder Get(lua_State* state, int index) { return std::string(StringAt(state, index)); }
    static decltype(auto) Use(Holder& holder) { return UseHolder<P>(holder); }
};

// A view into the script's own string, valid for the call.
template <class P>
struct Arg<P, Kind::StringView>
{
    using Holder = std::string_view;
    static bool Check(lua_State* state, int index) { return lua_type(state, index) == LUA_TSTRING; }
    static void Expected(lua_State* state) { lua_pushliteral(state, "string"); }
    static Holder Get(lua_State* state, int index) { return StringAt(state, index); }
    static decltype(auto) Use(Holder& holder) { return UseHolder<P>(holder); }
};

template <class P>
struct Arg<P, Kind::CString>
{
    // KindOf also sorts char* and char arrays here so that PushValue can push them; as parameters
    // they are rejected.
    static_assert(std::is_same_v<std::remove_cvref_t<P>, const char*>, "take a text parameter as const char*");
    using Holder = const char*;
    static bool Check(lua_State* state, int index) { return lua_type(state, index) == LUA_TSTRING; }
    static void Expected(lua_State* state) { lua_pushliteral(state, "string"); }
    // The length is not passed on, so the callee sees the text only up to its first zero byte.
    static Holder Get(lua_State* state, int index) { return lua_tostring(state, index); }
    static decltype(auto) Use(Holder& holder) { return UseHolder<P>(holder); }
};

template <class P>
struct Arg<P, Kind::WideString>
{
    using Holder = std::wstring;
    static bool Check(lua_State* state, int index)
    {
        // Testing the encoding here turns malformed text into an argument error and lets Get
        // decode without a failure path of its own.
        return lua_type(state, index) == LUA_TSTRING && IsValidUtf8(StringAt(state, index));
    }
    static void Expected(lua_State* state) { lua_pushliteral(state, "UTF-8 string"); }
    static Holder Get(lua_State* state, int index)
    {
        std::wstring text;
        DecodeUtf8(StringAt(state, index), text);
        return text;
    }
    static decltype(auto) Use(Holder& holder) { return UseHolder<P>(holder); }
};

// A script function kept as a reference; released with the holder unless the callee moves it away.
template <class P>
struct Arg<P, Kind::Function>
{
    using Holder = FunctionRef;
    // Only real functions pass; a table with a __call metamethod is refused.
    static bool Check(lua_State* state, int index) { return lua_type(state, index) == LUA_TFUNCTION; }
    static void Expected(lua_State* state) { lua_pushliteral(state, "function"); }
    static Holder Get(lua_State* state, int index)
    {
        // Works on a copy, so the argument keeps its own slot and the other indices stay valid.
        lua_pushvalue(state, index);
        return FunctionRef::TakeTop(state);
    }
    static decltype(auto) Use(Holder& holder) { return UseHolder<P>(holder); }
};

// Gives null for a value that is not a script object, for a destroyed object, for an unregistered
// Target, and for an object whose class does not have Target among its registered bases. Otherwise
// the pointer is already adjusted to the Target part.
template <class Target>
Target* ObjectAs(lua_State* state, int index)
{
    const ObjectHeader* header = ToObject(state, index);
    if (header == nullptr || header->object == nullptr)
        return nullptr;
    const ClassInfo* target = FindClass(state, typeid(Target));
    if (target == nullptr)
        return nullptr;
    return static_cast<Target*>(CastTo(header->type, header->object, target));
}

// A pointer to a registered class, or nil for null.
template <class P>
struct Arg<P, Kind::ObjectPointer>
{
    using Holder = std::remove_cvref_t<P>;
    using Pointee = std::remove_pointer_t<Holder>;
    using Plain = std::remove_cv_t<Pointee>;

    static bool Check(lua_State* state, int index)
    {
        // A destroyed object is refused here rather than handed to the callee as a null pointer.
        return lua_isnil(state, index) || ObjectAs<Plain>(state, index) != nullptr;
    }
    static void Expected(lua_State* state)
    {
        lua_pushliteral(state, "nil or ");
        PushClassName(state, typeid(Plain));
        lua_concat(state, 2);
    }
    static Holder Get(lua_State* state, int index)
    {
        return lua_isnil(state, index) ? nullptr : ObjectAs<Plain>(state, index);
    }
    static decltype(auto) Use(Holder& holder) { return UseHolder<P>(holder); }
};

// An instance of a registered class, by reference or copied for a by-value parameter.
template <class P>
struct Arg<P, Kind::Object>
{
    // The script's userdata still refers to the object after the call, so a parameter that would
    // take over its content is rejected when compiling.
    static_assert(!std::is_rvalue_reference_v<P>, "an object from a script cannot be moved from");
    using Plain = std::remove_cvref_t<P>;
    using Holder = Plain*;

    static bool Check(lua_State* state, int index) { return ObjectAs<Plain>(state, index) != nullptr; }
    static void Expected(lua_State* state) { PushClassName(state, typeid(Plain)); }
    static Holder Get(lua_State* state, int index) { return ObjectAs<Plain>(state, index); }
    static decltype(auto) Use(Holder& holder)
    {
        // A reference parameter gets the script's own object. For a by-value parameter the const
        // reference forces a copy, made as the callee is entered, so the original keeps its
        // content.
        if constexpr (std::is_reference_v<P>)
            return static_cast<P>(*holder);
        else
            return static_cast<const Plain&>(*holder);
    }
};

// Runs the destructor only; the memory is part of the userdata and Lua frees it.
template <class T>
void DestroyValue(void* object)
{
    static_cast<T*>(object)->~T();
}

// The address that names a native object however it is typed: the most-derived one where the class is
// polymorphic.
template <class X>
const void* NativeIdentity(X* pointer)
{
    // Pointers to one polymorphic object through different bases give the same address here. For
    // other classes the pointer's own address is used, so it may differ between bases.
    if constexpr (std::is_polymorphic_v<X>)
        return dynamic_cast<const void*>(pointer);
    else
        return pointer;
}

// A native object that the script state does not own: collecting the userdata leaves the object alone.
template <class X>
int PushPointer(lua_State* state, X* pointer)
{
    using Plain = std::remove_cv_t<X>;
    if (pointer == nullptr)
    {
        lua_pushnil(state);
        return 1;
    }
    // The static class must be registered even if the object's dynamic class is, because
    // refinement starts from it.
    ClassInfo* type = FindClass(state, typeid(Plain));
    if (type == nullptr)
    {
        PushUnregisteredTypeError(state, typeid(Plain).name());
        return -1;
    }
    void* object = const_cast<Plain*>(pointer);
    if constexpr (std::is_polymorphic_v<Plain>)
        RefineToDynamicClass(state, typeid(*pointer), dynamic_cast<const void*>(pointer), type, object);
    // Only a header is allocated. Its destroy field stays null, which is how CollectObject and
    // ForgetNativeObject recognize an object that is not owned.
    ObjectHeader* header = NewObject(state, type, 0, 1, nullptr);
    header->object = object;
    // Must run while the new userdata is on top of the stack, where TrackNativeObject expects it.
    TrackNativeObject(state, NativeIdentity(pointer));
    return 1;
}

// A copy that the script state owns and destroys when the userdata is collected.
template <class T, class Value>
int PushCopy(lua_State* state, Value&& value)
{
    ClassInfo* type = FindClass(state, typeid(T));
    if (type == nullptr)
    {
        PushUnregisteredTypeError(state, typeid(T).name());
        return -1;
    }
    void* storage = nullptr;
    ObjectHeader* header = NewObject(state, type, sizeof(T), alignof(T), &storage);
    // The fields are filled only after the copy has been constructed, so if the copy constructor
    // throws, the userdata left behind has nothing to destroy.
    header->object = ::new (storage) T(std::forward<Value>(value));
    header->destroy = &DestroyValue<T>;
    return 1;
}

// Pushes a value of type R; returns the number of values pushed, or -1 with an error message pushed instead.
// A non-const lvalue reference to an object pushes the object itself (not owned); a const reference or a value
// pushes an owned copy.
template <class R>
int PushValue(lua_State* state, R value)
{
    using U = std::remove_cvref_t<R>;
    constexpr Kind kind = KindOf<R>();
    if constexpr (kind == Kind::Boolean)
    {
        lua_pushboolean(state, value ? 1 : 0);
    }
    else if constexpr (kind == Kind::Integer)
    {
        // An enumerator goes out as its underlying number, the same form Arg accepts when a script
        // passes it back.
        if constexpr (std::is_enum_v<U>)
            lua_pushnumber(state, static_cast<lua_Number>(static_cast<std::underlying_type_t<U>>(value)));
        else
            lua_pushnumber(state, static_cast<lua_Number>(value));
    }
    else if constexpr (kind == Kind::Floating)
    {
        lua_pushnumber(state, static_cast<lua_Number>(value));
    }
    else if constexpr (kind == Kind::String || kind == Kind::StringView)
    {
        // Passing the size keeps embedded zero bytes and suits a string_view, which need not be
        // zero-terminated.
        lua_pushlstring(state, value.data(), value.size());
    }
    else if constexpr (kind == Kind::CString)
    {
        // Arrays decay to a pointer here, and a null pointer becomes nil.
        const char* text = value;
        if (text != nullptr)
            lua_pushstring(state, text);
        else
            lua_pushnil(state);
    }
    else if constexpr (kind == Kind::WideString)
    {
        const std::string text = EncodeUtf8(value);
        lua_pushlstring(state, text.data(), text.size());
    }
    else if constexpr (kind == Kind::Function)
    {
        value.Push(state);
    }
    else if constexpr (kind == Kind::ObjectPointer)
    {
        return PushPointer(state, value);
    }
    else if constexpr (kind == Kind::Object)
    {
        // R decides this, not the value: T& pushes a userdata referring to the live object, while
        // const T& and T push a copy that Lua owns. The referenced object must therefore outlive
        // its use by scripts or be reported through ForgetNativeObject.
        if constexpr (std::is_lvalue_reference_v<R> && !std::is_const_v<std::remove_reference_t<R>>)
            return PushPointer(state, &value);
        else
            return PushCopy<U>(state, std::forward<R>(value));
    }
    else
    {
        static_assert(kAlwaysFalse<R>, "this type cannot be pushed to a script");
    }
    return 1;
}

} // namespace platform::script::detail

namespace platform::script
{
// Arguments go through PushValue as const references, so an object passed directly reaches the
// script as a copy; pass a pointer to share the object itself. An unusable reference gives a
// failed Result before the stack is touched.
template <class... Args>
Result FunctionRef::Call(const Args&... arguments) const
{
    if (!IsUsable())
        return Result::Failure("the script function is not set");
    const int top = lua_gettop(m_State);
    lua_rawgeti(m_State, LUA_REGISTRYINDEX, m_Reference);
    // The fold pushes from left to right and stops at the first failure, so the message is then on
    // top. With no arguments it is true.
    const bool pushed = ((detail::PushValue<const Args&>(m_State, arguments) >= 0) && ...);
    if (!pushed)
    {
        // The text is copied out before lua_settop removes it, together with the function and the
        // arguments already pushed.
        Result failure = Result::Failure(detail::ErrorText(m_State, -1));
        lua_settop(m_State, top);
        return failure;
    }
    return CallPushed(static_cast<int>(sizeof...(Args)));
}
} // namespace platform::script
