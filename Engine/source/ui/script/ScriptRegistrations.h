#pragma once
// The script registrations of each class family, called by CScriptManager in a fixed order: bases before the
// classes that name them.

struct lua_State;

namespace QEL::veltrum::script
{
void RegisterValueTypes(lua_State* state);
void RegisterBaseWidget(lua_State* state);
void RegisterImageWidget(lua_State* state);
void RegisterSpriteAnimationWidget(lua_State* state);
void RegisterVideoWidget(lua_State* state);
void RegisterWindowWidget(lua_State* state);
void RegisterEmitterWidget(lua_State* state);
void RegisterClipWidget(lua_State* state);
void RegisterActionClasses(lua_State* state);
void RegisterSoundManager(lua_State* state);
void RegisterCastHelper(lua_State* state);
} // namespace QEL::veltrum::script
