// The class tables of one Lua state: the registry record, each class's method, property and overload tables,
// its instance metatable and its script-visible class table, the bindings added to them, and the published
// directory of classes. What happens to the objects themselves is in ObjectDispatch.cpp.
#include "script/RegistryState.h"

#include <new>

namespace platform::script::detail
{
// Addresses used as unique light-userdata keys.
const char kObjectMarker = 0;

namespace
{
// Only the address matters. As a light-userdata key it cannot clash with the integer keys that
// luaL_ref hands out in the same registry table.
const char kRegistryKey = 0;

// Runs as __gc of the registry userdata. The Registry was built there with placement new, so only
// its destructor is called; Lua frees the memory itself.
int CollectRegistry(lua_State* state)
{
    static_cast<Registry*>(lua_touserdata(state, 1))->~Registry();
    return 0;
}

// With mode "v" an entry does not keep its value alive, so the collector may still take a userdata
// listed here. The stack ends as it began, because luaL_ref pops the table.
int NewWeakTableReference(lua_State* state, const char* mode)
{
    lua_newtable(state);
    lua_createtable(state, 0, 1);
    lua_pushstring(state, mode);
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    return luaL_ref(state, LUA_REGISTRYINDEX);
}

int NewTableReference(lua_State* state)
{
    lua_newtable(state);
    return luaL_ref(state, LUA_REGISTRYINDEX);
}

// Upvalue: the class's script name.
int RefuseConstruction(lua_State* state)
{
    return luaL_error(state, "class %s cannot be created by scripts", lua_tostring(state, lua_upvalueindex(1)));
}

// The metatable keeps the address of info, so the record must never move; OpenClass holds it in a
// unique_ptr for that reason. The stack is left balanced.
void CreateClassTables(lua_State* state, ClassInfo& info)
{
    info.methods = NewTableReference(state);
    info.getters = NewTableReference(state);
    info.setters = NewTableReference(state);
    info.candidates = NewTableReference(state);

    lua_newtable(state);
    lua_pushlightuserdata(state, &info);
    lua_rawsetp(state, -2, &kObjectMarker);
    SetObjectMetamethods(state);
    lua_pushstring(state, info.scriptName.c_str());
    // With __metatable set, a script's getmetatable yields just the class name and its
    // setmetatable raises an error, so the marker and metamethods stay out of its reach.
    lua_setfield(state, -2, "__metatable");
    info.instanceMetatable = luaL_ref(state, LUA_REGISTRYINDEX);

    // The class table: calling it constructs, its fields are the static functions, and the methods can be
    // reached through it as well (CBaseWidget.GetTag(widget)).
    lua_newtable(state);
    // The metatable of the class table. Its __call refuses construction until AddBinding
    // overwrites it with the first constructor or factory.
    lua_newtable(state);
    lua_pushstring(state, info.scriptName.c_str());
    lua_pushcclosure(state, &RefuseConstruction, 1);
    lua_setfield(state, -2, "__call");
    lua_rawgeti(state, LUA_REGISTRYINDEX, info.methods);
    lua_setfield(state, -2, "__index");
    lua_pushboolean(state, 0);
    lua_setfield(state, -2, "__metatable");
    // luaL_ref pops what it stores, so a copy is referenced and the original remains for
    // lua_setmetatable. The class table below is duplicated likewise, its last copy becoming the
    // global.
    lua_pushvalue(state, -1);
    info.classMetatable = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_setmetatable(state, -2);
    lua_pushvalue(state, -1);
    info.classTable = luaL_ref(state, LUA_REGISTRYINDEX);
    SetGlobalFromTop(state, info.scriptName.c_str());
}
} // namespace

// Null until EnsureRegistry has run on this state, since lua_touserdata gives null for nil. The
// pointer outlives the pop because the registry table still holds the userdata.
Registry* FindRegistry(lua_State* state)
{
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kRegistryKey);
    auto* registry = static_cast<Registry*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return registry;
}

Registry& EnsureRegistry(lua_State* state)
{
    if (Registry* existing = FindRegistry(state))
        return *existing;
    auto* registry = new (lua_newuserdata(state, sizeof(Registry))) Registry();
    // __gc has to be in the metatable before lua_setmetatable: Lua 5.2 marks an object for
    // finalization at that moment, and a field added later would not get the destructor run.
    lua_createtable(state, 0, 1);
    lua_pushcfunction(state, &CollectRegistry);
    lua_setfield(state, -2, "__gc");
    lua_setmetatable(state, -2);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kRegistryKey);
    lua_newtable(state);
    registry->globalCandidates = luaL_ref(state, LUA_REGISTRYINDEX);
    registry->nativeObjects = NewWeakTableReference(state, "v");
    // Just a metatable, not a weak table itself: a table that is given it holds its keys weakly.
    lua_createtable(state, 0, 1);
    lua_pushliteral(state, "k");
    lua_setfield(state, -2, "__mode");
    registry->weakKeys = luaL_ref(state, LUA_REGISTRYINDEX);
    return *registry;
}

// A pure lookup: a state without a registry gives null and none is created.
ClassInfo* FindClass(lua_State* state, std::type_index type)
{
    Registry* registry = FindRegistry(state);
    if (registry == nullptr)
        return nullptr;
    const auto found = registry->byType.find(type);
    return found == registry->byType.end() ? nullptr : found->second.get();
}

// The C++ type is checked before the name. With CVideoWidget registered as "CVideoObject", opening
// it under that name again returns the same record, while any other name records an error and
// returns null.
ClassInfo* OpenClass(lua_State* state, std::type_index type, std::string_view scriptName)
{
    Registry& registry = EnsureRegistry(state);
    const std::string name(scriptName);
    const auto byType = registry.byType.find(type);
    const auto byName = registry.byName.find(name);
    if (byType != registry.byType.end())
    {
        if (byType->second->scriptName == name)
            return byType->second.get();
        RecordError(state, "cannot register a class as '" + name + "': it is already registered as '" +
                               byType->second->scriptName + "'");
        return nullptr;
    }
    if (byName != registry.byName.end())
    {
        RecordError(state, "cannot register a class as '" + name + "': that name belongs to another class");
        return nullptr;
    }
    if (name.empty())
    {
        RecordError(state, "cannot register a class without a script name");
        return nullptr;
    }
    auto info = std::make_unique<ClassInfo>();
    info->scriptName = name;
    // Taken before the move below empties info. byType owns the record; byName only points to it.
    ClassInfo* created = info.get();
    registry.byType.emplace(type, std::move(info));
    registry.byName.emplace(name, created);
    CreateClassTables(state, *created);
    // Once PublishClasses has built the directory, a class registered later must be added here or
    // scripts would not find it there.
    if (registry.directory != LUA_NOREF)
    {
        lua_rawgeti(state, LUA_REGISTRYINDEX, registry.directory);
        lua_rawgeti(state, LUA_REGISTRYINDEX, created->classTable);
        lua_setfield(state, -2, name.c_str());
        lua_pop(state, 1);
    }
    return created;
}

// The base arrives as FindClass's result, so null means it was not registered before the derived
// class named it.
void AddBase(lua_State* state, ClassInfo* derived, ClassInfo* base, void* (*upcast)(void*), const char* baseName)
{
    if (base == nullptr)
    {
        RecordError(state, derived->scriptName + " cannot inherit " + baseName + ": that class is not registered");
        return;
    }
    // Naming the same base again, as when a registration is reopened, adds no second link.
    for (const ClassInfo::BaseLink& link : derived->bases)
    {
        if (link.base == base)
            return;
    }
    // No cycle is possible: the C++ types themselves must derive (checked where Inherits is compiled).
    derived->bases.push_back({base, upcast});
}

void RecordError(lua_State* state, std::string message)
{
    // Creates the registry if need be, so an error can be recorded before any class is registered.
    EnsureRegistry(state).errors.push_back(std::move(message));
}

const std::vector<std::string>& Errors(lua_State* state)
{
    return EnsureRegistry(state).errors;
}

std::weak_ptr<void> StateToken(lua_State* state)
{
    return EnsureRegistry(state).token;
}

// Expects the closure on top of the stack and removes it. type may be null for the Global target
// only, as the other targets read their table from it.
void AddBinding(lua_State* state, ClassInfo* type, BindingTarget target, const char* name, const Signature* signature)
{
    const int closure = lua_gettop(state);
    std::string key;
    // The prefixes keep a method and a static function of one name apart, since both overload
    // lists live in the class's single candidates table.
    switch (target)
    {
    case BindingTarget::Global:
        lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        key = name;
        break;
    case BindingTarget::Method:
        lua_rawgeti(state, LUA_REGISTRYINDEX, type->methods);
        key = std::string("method ") + name;
        break;
    case BindingTarget::Static:
        lua_rawgeti(state, LUA_REGISTRYINDEX, type->classTable);
        key = std::string("static ") + name;
        break;
    case BindingTarget::Constructor:
        lua_rawgeti(state, LUA_REGISTRYINDEX, type->classMetatable);
        key = "constructor";
        break;
    }
    const int targetTable = lua_gettop(state);
    const char* field = target == BindingTarget::Constructor ? "__call" : name;

    lua_rawgeti(state, LUA_REGISTRYINDEX,
                type != nullptr ? type->candidates : EnsureRegistry(state).globalCandidates);
    lua_pushstring(state, key.c_str());
    lua_rawget(state, -2);
    // First binding of this name: create its list and store it under the key. With list, key and
    // list copy pushed, the candidates table sits at -4; lua_rawset then leaves the list on top.
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushstring(state, key.c_str());
        lua_pushvalue(state, -2);
        lua_rawset(state, -4);
    }
    const int overloads = lua_gettop(state);
    // Each entry is {signature, closure}. Only the signature's address is stored, so it must stay
    // valid as long as the binding can be called.
    lua_createtable(state, 2, 0);
    lua_pushlightuserdata(state, const_cast<Signature*>(signature));
    lua_rawseti(state, -2, 1);
    lua_pushvalue(state, closure);
    lua_rawseti(state, -2, 2);
    // Appending at length + 1 keeps the overloads in binding order: the first gets 1, the next 2.
    const int count = static_cast<int>(lua_rawlen(state, overloads)) + 1;
    lua_rawseti(state, overloads, count);

    lua_pushstring(state, field);
    // A sole binding is stored directly and called without a dispatch step. From the second on,
    // the field holds a DispatchOverloads closure over the whole list, replacing what was there.
    if (count == 1)
    {
        lua_pushvalue(state, closure);
    }
    else
    {
        // Every binding closure keeps its name for messages as its second upvalue.
        lua_pushvalue(state, overloads);
        lua_getupvalue(state, closure, 2);
        lua_pushcclosure(state, &DispatchOverloads, 2);
    }
    lua_rawset(state, targetTable);
    // Drops the closure and every working value above it in one step, whichever branches ran.
    lua_settop(state, closure - 1);
}

// Raw, so that a script's metatable on the globals cannot raise an error outside any protected call.
void SetGlobalFromTop(lua_State* state, const char* name)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(state, name);
    // With the globals table and the name pushed, the value is at -3. lua_rawset consumes the name
    // and this copy, and the final pop removes the table and the original value.
    lua_pushvalue(state, -3);
    lua_rawset(state, -3);
    lua_pop(state, 2);
}

// The directory is built once; a later call with another name publishes the same table again.
void PublishClasses(lua_State* state, const char* name)
{
    Registry& registry = EnsureRegistry(state);
    if (registry.directory == LUA_NOREF)
    {
        lua_newtable(state);
        for (const auto& [scriptName, info] : registry.byName)
        {
            lua_rawgeti(state, LUA_REGISTRYINDEX, info->classTable);
            lua_setfield(state, -2, scriptName.c_str());
        }
        registry.directory = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(state, LUA_REGISTRYINDEX, registry.directory);
    SetGlobalFromTop(state, name);
}
} // namespace platform::script::detail
