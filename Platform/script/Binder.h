#pragma once
// A small type-safe binder between C++ and a Lua 5.2 state: C++ classes registered under script names (which
// may differ from their C++ names), their constructors or factories, methods, static functions and data-member
// properties, base classes, numeric constants, global objects and functions, and running script text.
//
//     Class<CBaseWidget>(L, "CBaseWidget")
//         .Factory(&CBaseWidget::Create)                      // CBaseWidget() in a script calls it
//         .Method("SetPosition", &CBaseWidget::SetPosition)   // w:SetPosition(v); virtual members dispatch
//         .Method("GetTag", &CBaseWidget::GetTag);
//     Class<CButtonWidget>(L, "CButtonWidget").Inherits<CBaseWidget>();
//     Class<CVideoWidget>(L, "CVideoObject").Factory(&CVideoWidget::ScriptCreate).Inherits<CBaseWidget>();
//     Class<Vector>(L, "Vector").Constructor<>().Constructor<float, float>().Property("x", &Vector::x);
//     Class<CAlphaToAction>(L, "CAlphaToAction")
//         .Constructor<CBaseWidget*, float, float>(Ownership::Native)   // the queue it is added to deletes it
//         .Inherits<CBaseAction>();
//     Enum(L, "AnimationType_ForwardOnce", 0);
//     SetGlobal(L, "g_Cast", castHelper);                     // a pointer: the script never deletes it
//     Result result = RunString(L, "g_Cast:ToImage(w):SetTexture('a.png')");
//     if (!result) ... result.message ...
//
// A script callback is a FunctionRef parameter: a factory such as
//     static CCallbackLUAAction* ScriptCreate(platform::script::FunctionRef function);
// makes CCallbackAction(function() ... end) keep the function; FunctionRef::Call runs it later in protected
// mode and returns the error message, if any; destroying the FunctionRef releases it. (FunctionRef::TakeTop
// takes the value on top of the stack instead, for code that is handed the state.)
//
// Classes are keyed by C++ type and by script name, each at most once: two C++ classes with the same short
// name in different namespaces are distinct, and a second class under a taken script name, or a class under a
// second name, is refused (see RegistrationErrors). Register a base before naming it in Inherits; members may
// be added in any order, and Class<T>(L, name) with the same name reopens a registration.
//
// Objects. Every object in a script is a userdata that knows its registered class. Two kinds:
// - not owned: pointers (T*, and T& results) are pushed as they are; collecting the userdata never deletes
//   the object, nor does closing the state. A pointer to a polymorphic class is pushed as the registered class
//   of its dynamic type when there is one (a CBaseWidget* that points to a CClipWidget is a CClipWidget in the
//   script); otherwise as its static class.
// - owned: values (T results, const T& results, Constructor<...>() with the default ownership) live inside
//   the userdata and are destroyed when the script state collects it. Value types such as a 3-float vector
//   go this way.
// An object passes wherever its class or one of its registered bases is expected (cast up through the
// registered bases, pointer offsets included); a method or property of a base is reachable on any derived
// object. Casts down are C++ functions bound like any other (a helper taking Base* and returning Derived*).
// Pushes of one native object are distinct userdata that compare equal with ==.
//
// Arguments are checked strictly before anything is converted or constructed; a mismatch is a script error
// ("test:3: bad argument #2 to 'CBaseWidget:SetTag' (integer in range expected, got string)"), never a crash:
// - bool takes a boolean; integers and enums take a number that fits the type (fractions are truncated);
//   float and double take a number; std::string, std::string_view and const char* take a string (a view and
//   a const char* are valid during the call only); std::wstring takes a valid UTF-8 string, converted;
// - T*, T& and const T& take an instance of T or of a class registered as derived from it; T* also takes nil
//   (null); T by value copies the instance;
// - FunctionRef (by value or const reference) takes a function and keeps a reference to it: move it into a
//   member to call it later; otherwise it is released when the call ends.
// The argument count must match exactly; `object:Method(...)` passes the object as argument #1. A name bound
// more than once is overloaded: the first overload whose parameters suit the arguments runs. (An overloaded
// C++ member needs a static_cast to pick the one to bind.)
// Results push back the same kinds; void pushes nothing. Numbers are Lua numbers (doubles).
//
// Errors never unwind C++ frames: a bound call reports its own errors only after its C++ values are gone, and
// every entry into the script from C++ (RunString, RunFile, FunctionRef::Call) is a protected call whose error
// comes back as a Result message; globals are written raw, so no script metamethod runs unprotected. Bound C++
// code must not raise Lua errors itself. (Lua can still raise an out-of-memory error from inside an
// allocation; the standard allocator does not fail on Linux in practice.) Precompiled chunks are refused, as
// they can crash the interpreter; only text is run. The debug library can defeat any of this.
//
// Lifetime: a native object pushed as a pointer must outlive the script's use of it, or be cut off with
// ForgetObject before it is deleted; the binder cannot tell by itself when C++ deletes it. A property of class type is read as a copy: `obj.pos.x = 1` changes the copy only.
// Everything here runs on the thread that owns the state.

#include "script/ClassRegistry.h"
#include "script/FunctionRef.h"
#include "script/Result.h"
#include "script/Invoke.h"
#include "script/Stack.h"

#include <lua.hpp>

#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform::script
{
// Who owns an object made by a Constructor: the script state (destroyed when collected) or the engine (made
// with new and pushed as a plain pointer, for objects that C++ takes over, such as an action added to a queue).
enum class Ownership
{
    Script,
    Native,
};

template <class T>
class Class
{
  public:
    // Registers T under the script name, or reopens its registration to add members.
    Class(lua_State* state, std::string_view scriptName)
        : m_State(state), m_Type(detail::OpenClass(state, typeid(T), scriptName))
    {
    }

    // False when the registration was refused; every further call is then ignored.
    bool IsRegistered() const { return m_Type != nullptr; }

    // ScriptName(arguments...) constructs T. Several constructors with different parameters may be given.
    template <class... Args>
    Class& Constructor(Ownership ownership = Ownership::Script)
    {
        static_assert(std::is_constructible_v<T, Args...>, "T has no such constructor");
        if (m_Type == nullptr)
            return *this;
        if (ownership == Ownership::Script)
        {
            lua_pushnil(m_State);
            lua_pushstring(m_State, m_Type->scriptName.c_str());
            lua_pushcclosure(m_State, &detail::InvokeConstructor<T, Args...>, 2);
            detail::AddBinding(m_State, m_Type, detail::BindingTarget::Constructor, "", &detail::kSignature<2, Args...>);
        }
        else
        {
            Factory([](Args... arguments) { return new T(std::forward<Args>(arguments)...); });
        }
        return *this;
    }

    // ScriptName(arguments...) calls the factory (a function or lambda) and pushes what it returns: a pointer
    // stays the factory's (or its owner's); a value becomes an owned copy.
    template <class F>
    Class& Factory(F factory)
    {
        if (m_Type != nullptr)
            detail::BindCallable<2>(m_State, m_Type, detail::BindingTarget::Constructor, "", m_Type->scriptName,
                                    std::move(factory));
        return *this;
    }

    // object:name(arguments...). A member function pointer of T or of a base of T (const or not; a virtual one
    // dispatches on the object), or a callable whose first parameter is the object (T& or const T&, so that
    // it is never null).
    template <class M>
    Class& Method(const char* name, M method)
    {
        if (m_Type == nullptr)
            return *this;
        const std::string label = m_Type->scriptName + ":" + name;
        if constexpr (std::is_member_function_pointer_v<M>)
        {
            static_assert(std::is_base_of_v<typename detail::MemberTraits<M>::Class, T>,
                          "the method belongs to another class");
            const detail::Signature* signature = detail::PushMethodClosure<T>(
                m_State, method, label, typename detail::MemberTraits<M>::Arguments{});
            detail::AddBinding(m_State, m_Type, detail::BindingTarget::Method, name, signature);
        }
        else
        {
            using Self = typename detail::FirstOf<typename detail::CallableTraits<std::decay_t<M>>::Arguments>::Type;
            static_assert(std::is_lvalue_reference_v<Self> && std::is_base_of_v<std::remove_cvref_t<Self>, T>,
                          "a method callable takes the object first, as T& or const T&");
            detail::BindCallable<1>(m_State, m_Type, detail::BindingTarget::Method, name, label, std::move(method));
        }
        return *this;
    }

    // object.name reads the member, object.name = value writes it (unless the member is const).
    template <class C, class M>
    Class& Property(const char* name, M C::*member)
    {
        static_assert(!std::is_function_v<M>, "bind member functions with Method");
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
        if (m_Type == nullptr)
            return *this;
        const std::string label = m_Type->scriptName + "." + name;
        detail::PushClosure<1, detail::PropertyGet<T, C, M>, const M&>(
            m_State, detail::PropertyGet<T, C, M>{member}, label, detail::TypeList<T&>{});
        AddMember(m_Type->getters, name);
        if constexpr (!std::is_const_v<M>)
        {
            detail::PushClosure<1, detail::PropertySet<T, C, M>, void>(
                m_State, detail::PropertySet<T, C, M>{member}, label, detail::TypeList<T&, const M&>{});
            AddMember(m_Type->setters, name);
        }
        return *this;
    }

    // ScriptName.name(arguments...): a static member function, plain function or lambda.
    template <class F>
    Class& Static(const char* name, F function)
    {
        if (m_Type != nullptr)
            detail::BindCallable<1>(m_State, m_Type, detail::BindingTarget::Static, name,
                                    m_Type->scriptName + "." + name, std::move(function));
        return *this;
    }

    // Base's methods and properties become the derived class's, and a T passes where a Base is expected.
    template <class Base>
    Class& Inherits()
    {
        static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>, "Base is not a base class of T");
        if (m_Type != nullptr)
            detail::AddBase(m_State, m_Type, detail::FindClass(m_State, typeid(Base)), &detail::Upcast<T, Base>,
                            typeid(Base).name());
        return *this;
    }

  private:
    // Stores the closure on top of the stack in one of the class's member tables.
    void AddMember(int table, const char* name)
    {
        lua_rawgeti(m_State, LUA_REGISTRYINDEX, table);
        lua_insert(m_State, -2);
        lua_setfield(m_State, -2, name);
        lua_pop(m_State, 1);
    }

    lua_State* m_State;
    detail::ClassInfo* m_Type;
};

// A global function: a plain function, static member function or lambda. Binding a name again overloads it.
template <class F>
void Function(lua_State* state, const char* name, F function)
{
    detail::BindCallable<1>(state, nullptr, detail::BindingTarget::Global, name, name, std::move(function));
}

// Pushes a value as a bound call's result would be pushed; on failure (a class without a registration)
// pushes nil instead and returns false.
template <class T>
bool Push(lua_State* state, T&& value)
{
    if (detail::PushValue<T&&>(state, std::forward<T>(value)) >= 0)
        return true;
    lua_pop(state, 1);
    lua_pushnil(state);
    return false;
}

// Sets a global to a value pushed as Push does: a pointer or a non-const lvalue object is referenced (the
// script never deletes it), anything else copied. False, with the global left alone, when it cannot be pushed.
template <class T>
bool SetGlobal(lua_State* state, const char* name, T&& value)
{
    if (detail::PushValue<T&&>(state, std::forward<T>(value)) < 0)
    {
        detail::RecordError(state, std::string("cannot set global ") + name + ": " + detail::ErrorText(state, -1));
        lua_pop(state, 1);
        return false;
    }
    detail::SetGlobalFromTop(state, name);
    return true;
}

// A numeric global, such as an enumeration value spelled for scripts ("AnimationType_ForwardOnce").
template <class V>
void Enum(lua_State* state, const char* name, V value)
{
    static_assert(std::is_integral_v<V> || std::is_enum_v<V>, "an enumeration value is an integer");
    detail::PushValue<V>(state, value);
    detail::SetGlobalFromTop(state, name);
}

// Cuts the script off from a native object about to be deleted: every userdata that refers to it stays valid
// as a Lua value, but passing it to C++ is a script error ("got destroyed CBaseWidget"). Call it before the
// object is deleted (the most-derived object is named through its dynamic type).
template <class T>
void ForgetObject(lua_State* state, const T* object)
{
    if (object != nullptr)
        detail::ForgetNativeObject(state, detail::NativeIdentity(object));
}

// The object at the stack index as a T (or a class derived from T); null when it is anything else.
template <class T>
T* ToObject(lua_State* state, int index)
{
    return detail::ObjectAs<T>(state, index);
}

// A global table holding every registered class by its script name (those registered later as well), for
// scripts that look classes up by name.
inline void PublishClasses(lua_State* state, const char* globalName)
{
    detail::PublishClasses(state, globalName);
}

// Loads and runs script text in protected mode; chunkName prefixes the error messages ("name:3: ...").
Result RunString(lua_State* state, std::string_view code, const std::string& chunkName = "script");
Result RunFile(lua_State* state, const std::string& path);
// Why registrations were refused (a taken script name, a base that is not registered), in order.
const std::vector<std::string>& RegistrationErrors(lua_State* state);
} // namespace platform::script
