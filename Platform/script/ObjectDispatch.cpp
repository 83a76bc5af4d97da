// The objects the binder pushes into one Lua state: telling them apart from other userdata, casting them
// along the registered bases, their creation, tracking and forgetting, their metamethods, the choice among a
// name's overloads, and the words of the errors raised on their account.
#include "script/RegistryState.h"

#include <cstdint>

namespace platform::script::detail
{
namespace
{
// Pushes the member named by the key at index 2 found in the class or its bases, calling a getter on the
// object at index 1; false with nothing pushed when there is none.
bool PushMember(lua_State* state, const ClassInfo* type)
{
    // A class's own methods are tried before its own getters, and both before its bases, so a
    // getter in a derived class hides a base method of the same name.
    lua_rawgeti(state, LUA_REGISTRYINDEX, type->methods);
    lua_pushvalue(state, 2);
    lua_rawget(state, -2);
    lua_remove(state, -2);
    if (!lua_isnil(state, -1))
        return true;
    lua_pop(state, 1);

    lua_rawgeti(state, LUA_REGISTRYINDEX, type->getters);
    lua_pushvalue(state, 2);
    lua_rawget(state, -2);
    lua_remove(state, -2);
    if (!lua_isnil(state, -1))
    {
        // The getter receives the original userdata even when it was found in a base; its own
        // argument check casts the object to the class it needs. An error in the getter passes
        // straight on to the script.
        lua_pushvalue(state, 1);
        lua_call(state, 1, 1);
        return true;
    }
    lua_pop(state, 1);

    // The search goes depth first in the order of the links: a member found among the first base's
    // ancestors wins over one in the second base.
    for (const ClassInfo::BaseLink& link : type->bases)
    {
        if (PushMember(state, link.base))
            return true;
    }
    return false;
}

// Pushes the function stored under the key at index 2 in the given table of the class or its bases.
bool PushInherited(lua_State* state, const ClassInfo* type, int ClassInfo::*table)
{
    // The table parameter selects which registry reference of ClassInfo to search, setters or
    // getters. The function found is pushed but not called, and a failed search leaves the stack
    // as it was.
    lua_rawgeti(state, LUA_REGISTRYINDEX, type->*table);
    lua_pushvalue(state, 2);
    lua_rawget(state, -2);
    lua_remove(state, -2);
    if (!lua_isnil(state, -1))
        return true;
    lua_pop(state, 1);
    for (const ClassInfo::BaseLink& link : type->bases)
    {
        if (PushInherited(state, link.base, table))
            return true;
    }
    return false;
}

// The metamethods check their object as well: the debug library can hand them anything.
int IndexObject(lua_State* state)
{
    const ObjectHeader* header = ToObject(state, 1);
    if (header == nullptr)
        return luaL_error(state, "index of a value that is not a script object");
    // An unknown member or a key that is not a string reads as nil, as in a plain table. Methods
    // of a destroyed object are still found here; the call itself is then refused, since ObjectAs
    // gives null for it.
    if (lua_type(state, 2) != LUA_TSTRING || !PushMember(state, header->type))
        lua_pushnil(state);
    return 1;
}

int AssignObjectField(lua_State* state)
{
    const ObjectHeader* header = ToObject(state, 1);
    if (header == nullptr)
        return luaL_error(state, "assignment to a value that is not a script object");
    if (lua_type(state, 2) == LUA_TSTRING)
    {
        // Setters are searched through the whole hierarchy before getters are looked at, so a
        // setter in a base serves even where a derived class has only a getter of that name.
        if (PushInherited(state, header->type, &ClassInfo::setters))
        {
            lua_pushvalue(state, 1);
            lua_pushvalue(state, 3);
            lua_call(state, 2, 0);
            return 0;
        }
        // The getter is looked up only to choose the wording of the error; it is not called.
        if (PushInherited(state, header->type, &ClassInfo::getters))
            return luaL_error(state, "property '%s' of %s is read-only", lua_tostring(state, 2),
                              header->type->scriptName.c_str());
        return luaL_error(state, "%s has no property '%s'", header->type->scriptName.c_str(),
                          lua_tostring(state, 2));
    }
    return luaL_error(state, "%s has no property of a %s key", header->type->scriptName.c_str(),
                      luaL_typename(state, 2));
}

// Native objects pushed by pointer have no destroy function, so collecting their userdata does
// nothing to them.
int CollectObject(lua_State* state)
{
    ObjectHeader* header = ToObject(state, 1);
    if (header != nullptr && header->destroy != nullptr)
    {
        void (*destroy)(void*) = header->destroy;
        // Cleared before the call so that a second __gc on the same userdata cannot run the
        // destructor twice.
        header->destroy = nullptr;
        destroy(header->object);
    }
    return 0;
}

// Two pushes of the same native object are different userdata; they compare equal all the same.
int CompareObjects(lua_State* state)
{
    const ObjectHeader* left = ToObject(state, 1);
    const ObjectHeader* right = ToObject(state, 2);
    bool same = false;
    if (left != nullptr && right != nullptr && left->object != nullptr && right->object != nullptr)
    {
        // Either side may have been pushed as a base of the other, so both directions are tried. A
        // Derived at 0x1000 and its Base part at 0x1010 match once the first is cast to Base.
        // Between unrelated classes both casts give null, which equals neither object.
        same = CastTo(left->type, left->object, right->type) == right->object ||
               CastTo(right->type, right->object, left->type) == left->object;
    }
    lua_pushboolean(state, same);
    return 1;
}

int DescribeObject(lua_State* state)
{
    const ObjectHeader* header = ToObject(state, 1);
    if (header == nullptr)
        return luaL_error(state, "not a script object");
    lua_pushfstring(state, "%s: %p", header->type->scriptName.c_str(), header->object);
    return 1;
}

// Expects the table on top of the stack and leaves it there.
void SetFunctionField(lua_State* state, const char* name, lua_CFunction function)
{
    lua_pushcfunction(state, function);
    lua_setfield(state, -2, name);
}
} // namespace

void SetObjectMetamethods(lua_State* state)
{
    SetFunctionField(state, "__index", &IndexObject);
    SetFunctionField(state, "__newindex", &AssignObjectField);
    SetFunctionField(state, "__gc", &CollectObject);
    SetFunctionField(state, "__eq", &CompareObjects);
    SetFunctionField(state, "__tostring", &DescribeObject);
}

// Runs the first overload whose signature suits the arguments. Upvalues: the overloads, the bound name.
int DispatchOverloads(lua_State* state)
{
    // Taken before anything is pushed, so the entries fetched below are not counted as arguments.
    const int count = lua_gettop(state);
    const int overloads = static_cast<int>(lua_rawlen(state, lua_upvalueindex(1)));
    int first = 1;
    for (int i = 1; i <= overloads; ++i)
    {
        // Each entry is a table holding the Signature pointer at 1 and the function at 2.
        lua_rawgeti(state, lua_upvalueindex(1), i);
        lua_rawgeti(state, -1, 1);
        const auto* signature = static_cast<const Signature*>(lua_touserdata(state, -1));
        // Kept after the loop for the error text, which therefore starts at the first argument of
        // the last overload tried.
        first = signature->first;
        lua_pop(state, 1);
        lua_rawgeti(state, -1, 2);
        lua_remove(state, -2);
        // The order of the list decides. FitsInteger ignores fractions, so with an int overload
        // listed before a double one, a call with 3.7 takes the int one and passes 3.
        if (signature->matches(state, count))
        {
            // The function goes beneath its arguments, as lua_call expects. Afterwards the stack
            // holds just the results, so its height is their number.
            lua_insert(state, 1);
            lua_call(state, count, LUA_MULTRET);
            return lua_gettop(state);
        }
        lua_pop(state, 1);
    }
    luaL_where(state, 1);
    lua_pushfstring(state, "no overload of '%s' takes (", lua_tostring(state, lua_upvalueindex(2)));
    // Counts the strings to join, starting with the position and the opening text. For f(1, "a")
    // it reaches 5 with two descriptions and a comma; the closing bracket makes 6.
    int pieces = 2;
    // A constructor's first argument is the class table itself, which the script did not write.
    for (int i = first; i <= count; ++i)
    {
        if (i > first)
        {
            lua_pushliteral(state, ", ");
            ++pieces;
        }
        PushValueDescription(state, i);
        ++pieces;
    }
    lua_pushliteral(state, ")");
    lua_concat(state, pieces + 1);
    return lua_error(state);
}

// Returns null, with the stack unchanged, for anything but the binder's own full userdata. A light
// userdata has another type and is refused at once.
ObjectHeader* ToObject(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TUSERDATA || !lua_getmetatable(state, index))
        return nullptr;
    lua_rawgetp(state, -1, &kObjectMarker);
    const bool ours = !lua_isnil(state, -1);
    // Both values must go before index is used again, since a caller may pass a negative one, as
    // ForgetNativeObject does.
    lua_pop(state, 2);
    return ours ? static_cast<ObjectHeader*>(lua_touserdata(state, index)) : nullptr;
}

// Searches upwards only and adjusts the pointer at each step, so the result can differ from the
// address passed in. Null means that the target is not among the registered bases; where several
// paths lead to it, the first found is used.
void* CastTo(const ClassInfo* from, void* object, const ClassInfo* to)
{
    if (from == to)
        return object;
    for (const ClassInfo::BaseLink& link : from->bases)
    {
        if (void* cast = CastTo(link.base, link.upcast(object), to))
            return cast;
    }
    return nullptr;
}

// Changes type and object together or not at all. Only the exact dynamic class is tried; if it is
// unregistered, the object keeps its static class.
void RefineToDynamicClass(lua_State* state, std::type_index dynamicType, const void* mostDerived, ClassInfo*& type,
                          void*& object)
{
    ClassInfo* dynamicClass = FindClass(state, dynamicType);
    if (dynamicClass == nullptr || dynamicClass == type)
        return;
    void* candidate = const_cast<void*>(mostDerived);
    // Casting back must reach the pointer that was pushed. For a base part at 0x1010 in an object
    // at 0x1000, the cast from 0x1000 must give 0x1010; if the base link was not registered,
    // nothing changes.
    if (CastTo(dynamicClass, candidate, type) == object)
    {
        type = dynamicClass;
        object = candidate;
    }
}

ObjectHeader* NewObject(lua_State* state, ClassInfo* type, std::size_t size, std::size_t alignment, void** storage)
{
    // The extra bytes leave room to move the start up to an aligned address. A size of 0 gives a
    // bare header, for objects that live elsewhere.
    const std::size_t room = size == 0 ? 0 : size + alignment - 1;
    auto* header = static_cast<ObjectHeader*>(lua_newuserdata(state, sizeof(ObjectHeader) + room));
    // The userdata memory starts out uninitialized, and CollectObject reads these fields, so they
    // are set before the metatable is attached.
    header->type = type;
    header->object = nullptr;
    header->destroy = nullptr;
    if (storage != nullptr)
    {
        auto address = reinterpret_cast<std::uintptr_t>(header + 1);
        // Rounds up to a multiple of the alignment: 0x1018 with alignment 32 becomes 0x1020. The
        // skip is at most alignment - 1 bytes, which is the slack added above.
        address = (address + alignment - 1) / alignment * alignment;
        *storage = reinterpret_cast<void*>(address);
    }
    lua_rawgeti(state, LUA_REGISTRYINDEX, type->instanceMetatable);
    lua_setmetatable(state, -2);
    return header;
}

// Expects the new userdata on top of the stack and leaves it there. Pushing one object twice puts
// two userdata into the same set.
void TrackNativeObject(lua_State* state, const void* identity)
{
    const Registry& registry = EnsureRegistry(state);
    lua_rawgeti(state, LUA_REGISTRYINDEX, registry.nativeObjects);
    lua_rawgetp(state, -1, identity);
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_rawgeti(state, LUA_REGISTRYINDEX, registry.weakKeys);
        lua_setmetatable(state, -2);
        lua_pushvalue(state, -1);
        lua_rawsetp(state, -3, identity);
    }
    lua_pushvalue(state, -3);
    lua_pushboolean(state, 1);
    lua_rawset(state, -3);
    // Pops the set and stores it in the userdata, leaving the table of native objects to be popped
    // next.
    lua_setuservalue(state, -3);
    lua_pop(state, 1);
}

// Marks the userdata still referring to a native object as destroyed, so that later argument
// checks refuse them. The identity must be the address under which TrackNativeObject recorded it.
// Without a registry nothing was tracked, and none is created.
void ForgetNativeObject(lua_State* state, const void* identity)
{
    const Registry* registry = FindRegistry(state);
    if (registry == nullptr)
        return;
    lua_rawgeti(state, LUA_REGISTRYINDEX, registry->nativeObjects);
    lua_rawgetp(state, -1, identity);
    if (lua_istable(state, -1))
    {
        lua_pushnil(state);
        while (lua_next(state, -2) != 0)
        {
            // Drops the value and keeps the key, which is both the userdata to clear and what
            // lua_next needs to go on. The set itself is not changed during the walk.
            lua_pop(state, 1);
            if (ObjectHeader* header = ToObject(state, -1); header != nullptr && header->destroy == nullptr)
                header->object = nullptr;
        }
    }
    lua_pop(state, 1);
    // Removing the entry lets a later object at the same address start with a set of its own.
    lua_pushnil(state);
    lua_rawsetp(state, -2, identity);
    lua_pop(state, 1);
}

// The index must be absolute, because several strings are pushed before it is read. A finished
// message reads "bad argument #2 to 'Add' (integer in range expected, got string)" after the
// script position.
void PushArgumentError(lua_State* state, const char* function, int position, void (*expected)(lua_State*),
                       int index)
{
    const int base = lua_gettop(state);
    luaL_where(state, 1);
    lua_pushfstring(state, "bad argument #%d to '%s' (", position, function);
    expected(state);
    lua_pushliteral(state, " expected, got ");
    PushValueDescription(state, index);
    lua_pushliteral(state, ")");
    lua_concat(state, lua_gettop(state) - base);
}

void PushArgumentCountError(lua_State* state, const char* function, int expected, int given)
{
    // luaL_where pushes an empty string when no position is known, so there are two pieces to join
    // in either case.
    luaL_where(state, 1);
    lua_pushfstring(state, "wrong number of arguments to '%s' (%d expected, got %d)", function, expected, given);
    lua_concat(state, 2);
}

void PushUnregisteredTypeError(lua_State* state, const char* typeName)
{
    luaL_where(state, 1);
    lua_pushfstring(state, "the C++ type %s has no script class", typeName);
    lua_concat(state, 2);
}

// Pushes exactly one string in each case; DispatchOverloads relies on that when it counts pieces.
void PushValueDescription(lua_State* state, int index)
{
    if (const ObjectHeader* header = ToObject(state, index))
        lua_pushfstring(state, header->object == nullptr ? "destroyed %s" : "%s", header->type->scriptName.c_str());
    else if (lua_isnone(state, index))
        lua_pushliteral(state, "no value");
    else
        lua_pushstring(state, luaL_typename(state, index));
}

void PushClassName(lua_State* state, std::type_index type)
{
    if (const ClassInfo* info = FindClass(state, type))
        lua_pushstring(state, info->scriptName.c_str());
    else
        lua_pushfstring(state, "unregistered class %s", type.name());
}

// Tests for a real string, so a number raised as an error is described rather than converted. The
// explicit length keeps embedded zero bytes.
std::string ErrorText(lua_State* state, int index)
{
    if (lua_type(state, index) == LUA_TSTRING)
    {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        return std::string(text, length);
    }
    return std::string("(error object is a ") + luaL_typename(state, index) + " value)";
}
} // namespace platform::script::detail

