#pragma once
// The Lua host: one Lua 5.2 state with every standard library and the engine's script interface (value types,
// widgets, actions, sound, and the globals g_Cast, g_SoundManager and g_Scene, the latter kept current at every
// scene switch). The program itself runs no script; content and the script callback actions use the state.

#include <memory>

struct lua_State;

namespace QEL::veltrum::helpers
{
class CCastHelper;
}

namespace QEL::veltrum::managers
{
class CScriptManager
{
  public:
    // The instance in g_ScriptManager, made on first use.
    static CScriptManager& GetInstance();

    CScriptManager();
    // The game's host lives until the process ends; a host that is destroyed (in tests) closes its state and
    // unhooks itself from the widget pool, the actions and the scene manager.
    ~CScriptManager();
    CScriptManager(const CScriptManager&) = delete;
    CScriptManager& operator=(const CScriptManager&) = delete;

    // Creates the state, opens the libraries and registers everything; later calls do nothing.
    void Init();
    // Null until Init.
    lua_State* GetState() const { return m_State; }

    // The registration steps of Init, in its order. The static ones register into g_ScriptManager's state.
    static void RegisterMathTypes();
    static void RegisterWidgets();
    void RegisterActions();
    void RegisterSound();

  private:
    void RegisterCastHelper();
    void InstallLifetimeHooks();
    void RemoveLifetimeHooks();

    lua_State* m_State = nullptr;
    std::unique_ptr<helpers::CCastHelper> m_CastHelper;
};
} // namespace QEL::veltrum::managers

extern QEL::veltrum::managers::CScriptManager* g_ScriptManager;
