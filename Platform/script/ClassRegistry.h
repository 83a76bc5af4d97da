#pragma once
// The binder's bookkeeping inside one Lua state: the registered classes (by C++ type and by script name), the
// header of every object the binder pushes, and the non-template operations the templates of Binder.h call.
// Not for direct use by engine code; include "script/Binder.h".

#include <lua.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace platform::script::detail
{
struct ClassInfo
{
    struct BaseLink
    {
        ClassInfo* base;
        void* (*upcast)(void*);
    };

    std::string scriptName;
    std::vector<BaseLink> bases;
    // Registry references to the Lua tables of the class.
    int instanceMetatable = LUA_NOREF;
    int methods = LUA_NOREF;
    int getters = LUA_NOREF;
    int setters = LUA_NOREF;
    int classTable = LUA_NOREF;
    int classMetatable = LUA_NOREF;
    int candidates = LUA_NOREF;
};

// The start of every object userdata: the object's registered class, the object itself (of exactly that class),
// and, for objects the script state owns, how to destroy it when collected.
struct ObjectHeader
{
    ClassInfo* type;
    void* object; // null once the native object was forgotten
    void (*destroy)(void*);
};

// One overload of a bound name: tells whether the arguments from `first` up to `last` suit it.
struct Signature
{
    bool (*matches)(lua_State*, int last);
    int first;
};

enum class BindingTarget
{
    Global,
    Method,
    Static,
    Constructor,
};

ClassInfo* FindClass(lua_State* state, std::type_index type);
// Creates the class record, its tables and its global, or reopens it; null (and a recorded error) when the
// type or the script name is already taken by another registration.
ClassInfo* OpenClass(lua_State* state, std::type_index type, std::string_view scriptName);
void AddBase(lua_State* state, ClassInfo* derived, ClassInfo* base, void* (*upcast)(void*), const char* baseName);
void RecordError(lua_State* state, std::string message);
const std::vector<std::string>& Errors(lua_State* state);
// Expires when the state is closed, so that references held by C++ know not to touch it any more.
std::weak_ptr<void> StateToken(lua_State* state);

// Null when the value at index is not an object pushed by the binder.
ObjectHeader* ToObject(lua_State* state, int index);
// The object as an instance of `to`, walking the registered bases; null when `from` does not derive from it.
void* CastTo(const ClassInfo* from, void* object, const ClassInfo* to);
// Narrows a pushed pointer to the registered class of the object's dynamic type when that class is known and
// reaches the static one through its registered bases.
void RefineToDynamicClass(lua_State* state, std::type_index dynamicType, const void* mostDerived, ClassInfo*& type,
                          void*& object);
// Notes the object userdata on top of the stack as one that refers to the native object with this identity (its
// most-derived address), so that ForgetNativeObject reaches it.
void TrackNativeObject(lua_State* state, const void* identity);
// Every userdata that refers to the native object stops reaching it: using one is a script error from then on.
void ForgetNativeObject(lua_State* state, const void* identity);
// Pushes a new object userdata of the class with room for a value of the given size; storage receives it.
ObjectHeader* NewObject(lua_State* state, ClassInfo* type, std::size_t size, std::size_t alignment, void** storage);
// Adds the closure on top of the stack (popping it) as an overload of `name` in the target.
void AddBinding(lua_State* state, ClassInfo* type, BindingTarget target, const char* name, const Signature* signature);
void SetGlobalFromTop(lua_State* state, const char* name);
void PublishClasses(lua_State* state, const char* name);

// Error messages, pushed onto the stack for the caller to raise once its C++ values are gone.
void PushArgumentError(lua_State* state, const char* function, int position, void (*expected)(lua_State*),
                       int index);
void PushArgumentCountError(lua_State* state, const char* function, int expected, int given);
void PushUnregisteredTypeError(lua_State* state, const char* typeName);
// What the value at index is, in words: a class's script name, a Lua type name, or "no value".
void PushValueDescription(lua_State* state, int index);
void PushClassName(lua_State* state, std::type_index type);
// The text of an error value: the string itself, or what kind of value was raised.
std::string ErrorText(lua_State* state, int index);
} // namespace platform::script::detail
