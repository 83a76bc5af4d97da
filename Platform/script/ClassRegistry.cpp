#include "script/ClassRegistry.h"

#include <cstdint>
#include <new>
#include <unordered_map>

namespace platform::script::detail
{
namespace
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

// Addresses used as unique light-userdata keys.
const char kRegistryKey = 0;
const char kObjectMarker = 0;

int CollectRegistry(lua_State* state)
{
    static_cast<Registry*>(lua_touserdata(state, 1))->~Registry();
    return 0;
}

Registry* FindRegistry(lua_State* state)
{
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kRegistryKey);
    auto* registry = static_cast<Registry*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return registry;
}

int NewWeakTableReference(lua_State* state, const char* mode)
{
    lua_newtable(state);
    lua_createtable(state, 0, 1);
    lua_pushstring(state, mode);
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    return luaL_ref(state, LUA_REGISTRYINDEX);
}

Registry& EnsureRegistry(lua_State* state)
{
    if (Registry* existing = FindRegistry(state))
        return *existing;
    auto* registry = new (lua_newuserdata(state, sizeof(Registry))) Registry();
    lua_createtable(state, 0, 1);
    lua_pushcfunction(state, &CollectRegistry);
    lua_setfield(state, -2, "__gc");
    lua_setmetatable(state, -2);
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kRegistryKey);
    lua_newtable(state);
    registry->globalCandidates = luaL_ref(state, LUA_REGISTRYINDEX);
    registry->nativeObjects = NewWeakTableReference(state, "v");
    lua_createtable(state, 0, 1);
    lua_pushliteral(state, "k");
    lua_setfield(state, -2, "__mode");
    registry->weakKeys = luaL_ref(state, LUA_REGISTRYINDEX);
    return *registry;
}

int NewTableReference(lua_State* state)
{
    lua_newtable(state);
    return luaL_ref(state, LUA_REGISTRYINDEX);
}

// Pushes the member named by the key at index 2 found in the class or its bases, calling a getter on the
// object at index 1; false with nothing pushed when there is none.
bool PushMember(lua_State* state, const ClassInfo* type)
{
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
        lua_pushvalue(state, 1);
        lua_call(state, 1, 1);
        return true;
    }
    lua_pop(state, 1);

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
        if (PushInherited(state, header->type, &ClassInfo::setters))
        {
            lua_pushvalue(state, 1);
            lua_pushvalue(state, 3);
            lua_call(state, 2, 0);
            return 0;
        }
        if (PushInherited(state, header->type, &ClassInfo::getters))
            return luaL_error(state, "property '%s' of %s is read-only", lua_tostring(state, 2),
                              header->type->scriptName.c_str());
        return luaL_error(state, "%s has no property '%s'", header->type->scriptName.c_str(),
                          lua_tostring(state, 2));
    }
    return luaL_error(state, "%s has no property of a %s key", header->type->scriptName.c_str(),
                      luaL_typename(state, 2));
}

int CollectObject(lua_State* state)
{
    ObjectHeader* header = ToObject(state, 1);
    if (header != nullptr && header->destroy != nullptr)
    {
        void (*destroy)(void*) = header->destroy;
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

// Upvalue: the class's script name.
int RefuseConstruction(lua_State* state)
{
    return luaL_error(state, "class %s cannot be created by scripts", lua_tostring(state, lua_upvalueindex(1)));
}

// Runs the first overload whose signature suits the arguments. Upvalues: the overloads, the bound name.
int DispatchOverloads(lua_State* state)
{
    const int count = lua_gettop(state);
    const int overloads = static_cast<int>(lua_rawlen(state, lua_upvalueindex(1)));
    int first = 1;
    for (int i = 1; i <= overloads; ++i)
    {
        lua_rawgeti(state, lua_upvalueindex(1), i);
        lua_rawgeti(state, -1, 1);
        const auto* signature = static_cast<const Signature*>(lua_touserdata(state, -1));
        first = signature->first;
        lua_pop(state, 1);
        lua_rawgeti(state, -1, 2);
        lua_remove(state, -2);
        if (signature->matches(state, count))
        {
            lua_insert(state, 1);
            lua_call(state, count, LUA_MULTRET);
            return lua_gettop(state);
        }
        lua_pop(state, 1);
    }
    luaL_where(state, 1);
    lua_pushfstring(state, "no overload of '%s' takes (", lua_tostring(state, lua_upvalueindex(2)));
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

void SetFunctionField(lua_State* state, const char* name, lua_CFunction function)
{
    lua_pushcfunction(state, function);
    lua_setfield(state, -2, name);
}

void CreateClassTables(lua_State* state, ClassInfo& info)
{
    info.methods = NewTableReference(state);
    info.getters = NewTableReference(state);
    info.setters = NewTableReference(state);
    info.candidates = NewTableReference(state);

    lua_newtable(state);
    lua_pushlightuserdata(state, &info);
    lua_rawsetp(state, -2, &kObjectMarker);
    SetFunctionField(state, "__index", &IndexObject);
    SetFunctionField(state, "__newindex", &AssignObjectField);
    SetFunctionField(state, "__gc", &CollectObject);
    SetFunctionField(state, "__eq", &CompareObjects);
    SetFunctionField(state, "__tostring", &DescribeObject);
    lua_pushstring(state, info.scriptName.c_str());
    lua_setfield(state, -2, "__metatable");
    info.instanceMetatable = luaL_ref(state, LUA_REGISTRYINDEX);

    // The class table: calling it constructs, its fields are the static functions, and the methods can be
    // reached through it as well (CBaseWidget.GetTag(widget)).
    lua_newtable(state);
    lua_newtable(state);
    lua_pushstring(state, info.scriptName.c_str());
    lua_pushcclosure(state, &RefuseConstruction, 1);
    lua_setfield(state, -2, "__call");
    lua_rawgeti(state, LUA_REGISTRYINDEX, info.methods);
    lua_setfield(state, -2, "__index");
    lua_pushboolean(state, 0);
    lua_setfield(state, -2, "__metatable");
    lua_pushvalue(state, -1);
    info.classMetatable = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_setmetatable(state, -2);
    lua_pushvalue(state, -1);
    info.classTable = luaL_ref(state, LUA_REGISTRYINDEX);
    SetGlobalFromTop(state, info.scriptName.c_str());
}
} // namespace

ClassInfo* FindClass(lua_State* state, std::type_index type)
{
    Registry* registry = FindRegistry(state);
    if (registry == nullptr)
        return nullptr;
    const auto found = registry->byType.find(type);
    return found == registry->byType.end() ? nullptr : found->second.get();
}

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
    ClassInfo* created = info.get();
    registry.byType.emplace(type, std::move(info));
    registry.byName.emplace(name, created);
    CreateClassTables(state, *created);
    if (registry.directory != LUA_NOREF)
    {
        lua_rawgeti(state, LUA_REGISTRYINDEX, registry.directory);
        lua_rawgeti(state, LUA_REGISTRYINDEX, created->classTable);
        lua_setfield(state, -2, name.c_str());
        lua_pop(state, 1);
    }
    return created;
}

void AddBase(lua_State* state, ClassInfo* derived, ClassInfo* base, void* (*upcast)(void*), const char* baseName)
{
    if (base == nullptr)
    {
        RecordError(state, derived->scriptName + " cannot inherit " + baseName + ": that class is not registered");
        return;
    }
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

ObjectHeader* ToObject(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TUSERDATA || !lua_getmetatable(state, index))
        return nullptr;
    lua_rawgetp(state, -1, &kObjectMarker);
    const bool ours = !lua_isnil(state, -1);
    lua_pop(state, 2);
    return ours ? static_cast<ObjectHeader*>(lua_touserdata(state, index)) : nullptr;
}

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

void RefineToDynamicClass(lua_State* state, std::type_index dynamicType, const void* mostDerived, ClassInfo*& type,
                          void*& object)
{
    ClassInfo* dynamicClass = FindClass(state, dynamicType);
    if (dynamicClass == nullptr || dynamicClass == type)
        return;
    void* candidate = const_cast<void*>(mostDerived);
    if (CastTo(dynamicClass, candidate, type) == object)
    {
        type = dynamicClass;
        object = candidate;
    }
}

ObjectHeader* NewObject(lua_State* state, ClassInfo* type, std::size_t size, std::size_t alignment, void** storage)
{
    const std::size_t room = size == 0 ? 0 : size + alignment - 1;
    auto* header = static_cast<ObjectHeader*>(lua_newuserdata(state, sizeof(ObjectHeader) + room));
    header->type = type;
    header->object = nullptr;
    header->destroy = nullptr;
    if (storage != nullptr)
    {
        auto address = reinterpret_cast<std::uintptr_t>(header + 1);
        address = (address + alignment - 1) / alignment * alignment;
        *storage = reinterpret_cast<void*>(address);
    }
    lua_rawgeti(state, LUA_REGISTRYINDEX, type->instanceMetatable);
    lua_setmetatable(state, -2);
    return header;
}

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
    lua_setuservalue(state, -3);
    lua_pop(state, 1);
}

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
            lua_pop(state, 1);
            if (ObjectHeader* header = ToObject(state, -1); header != nullptr && header->destroy == nullptr)
                header->object = nullptr;
        }
    }
    lua_pop(state, 1);
    lua_pushnil(state);
    lua_rawsetp(state, -2, identity);
    lua_pop(state, 1);
}

void AddBinding(lua_State* state, ClassInfo* type, BindingTarget target, const char* name, const Signature* signature)
{
    const int closure = lua_gettop(state);
    std::string key;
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
    if (lua_isnil(state, -1))
    {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushstring(state, key.c_str());
        lua_pushvalue(state, -2);
        lua_rawset(state, -4);
    }
    const int overloads = lua_gettop(state);
    lua_createtable(state, 2, 0);
    lua_pushlightuserdata(state, const_cast<Signature*>(signature));
    lua_rawseti(state, -2, 1);
    lua_pushvalue(state, closure);
    lua_rawseti(state, -2, 2);
    const int count = static_cast<int>(lua_rawlen(state, overloads)) + 1;
    lua_rawseti(state, overloads, count);

    lua_pushstring(state, field);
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
    lua_settop(state, closure - 1);
}

// Raw, so that a script's metatable on the globals cannot raise an error outside any protected call.
void SetGlobalFromTop(lua_State* state, const char* name)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(state, name);
    lua_pushvalue(state, -3);
    lua_rawset(state, -3);
    lua_pop(state, 2);
}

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
