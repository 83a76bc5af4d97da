#pragma once
// What the class tables and the object operations of one Lua state share: the registry record kept in the
// state, the marker that tells the binder's object metatables apart, and the metamethods and the overload
// dispatcher that the class tables install. Private to the binder's own sources.

#include "script/ClassRegistry.h"

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform::script::detail
{
struct Registry
{
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> byType;
    std::unordered_map<std::string, ClassInfo*> byName;
    std::vector<std::string> errors;
    std::shared_ptr<int> token = std::make_shared<int>(0);
    int globalCandidates = LUA_NOREF;
    // The table of every class by script name, once it is published.
    int directory = LUA_NOREF;
    // Native object identity -> the set of userdata referring to it. Weak values: each userdata keeps its set
    // alive as its user value, so a set goes when its last userdata goes.
    int nativeObjects = LUA_NOREF;
    int weakKeys = LUA_NOREF;
};

// Its address is the key, in an instance metatable, whose value marks the metatable as one of the binder's.
extern const char kObjectMarker;

// Null until the first registration in the state.
Registry* FindRegistry(lua_State* state);
Registry& EnsureRegistry(lua_State* state);

// Fills the instance metatable on top of the stack with the object metamethods.
void SetObjectMetamethods(lua_State* state);
// Runs the first overload whose signature suits the arguments. Upvalues: the overloads, the bound name.
int DispatchOverloads(lua_State* state);
} // namespace platform::script::detail
