#pragma once
// The Lua host: one Lua 5.2 state with every standard library and the engine's script interface (value types,
// widgets, actions, sound, and the globals g_Cast, g_SoundManager and g_Scene, the latter kept current at every
// scene switch). The program itself runs no script; content and the script callback actions use the state.

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct lua_State;

namespace QEL::veltrum::helpers
{
class CBaseAction;
class CCastHelper;
} // namespace QEL::veltrum::helpers

namespace QEL::veltrum::ui
{
class CBaseWidget;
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

    // A script action handed to a widget as its end or frame callback, which widgets do not own: the host keeps
    // it and deletes it when the pool deletes the widget. Refused, with a console line, for an action that a
    // queue or another widget already owns; one widget may take the same action for several callbacks.
    bool KeepWidgetAction(const ui::CBaseWidget* widget, helpers::CBaseAction* action);
    bool IsKeptAction(const helpers::CBaseAction* action) const { return m_KeptActions.count(action) > 0; }

    // An action a script made: it is the script's until a queue or a widget takes it, so the host deletes
    // those still unclaimed when it closes. Answers the action.
    helpers::CBaseAction* TrackScriptAction(helpers::CBaseAction* action);
    // Cuts scripts off from an action being deleted.
    void OnActionDeleted(helpers::CBaseAction* action);

  private:
    void OnWidgetDeleted(ui::CBaseWidget* widget);
    void RegisterCastHelper();
    void InstallLifetimeHooks();
    void RemoveLifetimeHooks();

    lua_State* m_State = nullptr;
    std::unique_ptr<helpers::CCastHelper> m_CastHelper;
    std::unordered_map<const ui::CBaseWidget*, std::vector<std::unique_ptr<helpers::CBaseAction>>> m_WidgetActions;
    // Each kept action and the widget that keeps it.
    std::unordered_map<const helpers::CBaseAction*, const ui::CBaseWidget*> m_KeptActions;
    std::unordered_set<helpers::CBaseAction*> m_ScriptActions;
};
} // namespace QEL::veltrum::managers

extern QEL::veltrum::managers::CScriptManager* g_ScriptManager;
