/*
 * Hosts the Lua state and keeps it in step with the lifetime of native objects. Init opens the
 * state, registers the classes, and only then publishes them and installs the hooks. Through those
 * hooks a deleted widget or action is forgotten by the state, and a scene change updates g_Scene.
 * Actions kept for a widget belong to this manager and are deleted with the widget.
 */
#include "CScriptManager.h"

#include "CBaseAction.h"
#include "CBaseWidget.h"
#include "CCastHelper.h"
#include "CScenesManager.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "ScriptRegistrations.h"

#include "script/Binder.h"

#include <lua.hpp>

QEL::veltrum::managers::CScriptManager* g_ScriptManager = nullptr;

namespace QEL::veltrum::managers
{
namespace
{
lua_State* HostState() { return g_ScriptManager ? g_ScriptManager->GetState() : nullptr; }

// Native objects that the engine deletes are cut off first, so a script that still holds one gets an error.
void ForgetDeletedAction(helpers::CBaseAction* action)
{
    if (g_ScriptManager)
        g_ScriptManager->OnActionDeleted(action);
}

void SetSceneGlobal(lua_State* state, ui::CBaseWidget* scene)
{
    platform::script::SetGlobal(state, "g_Scene", scene);
}
} // namespace

CScriptManager& CScriptManager::GetInstance()
{
    if (!g_ScriptManager)
        g_ScriptManager = new CScriptManager();
    return *g_ScriptManager;
}

CScriptManager::CScriptManager()
{
    if (!g_ScriptManager)
        g_ScriptManager = this;
}

// The order matters. The actions are deleted while the hooks and the state still work, so each can
// be forgotten properly; then the hooks go, and the state is closed last.
CScriptManager::~CScriptManager()
{
    m_KeptActions.clear();
    m_WidgetActions.clear();
    // Made by scripts and never handed to a queue or a widget: nobody else will delete them.
    std::vector<helpers::CBaseAction*> unclaimed;
    // Collected first and deleted afterwards, since a deletion comes back through OnActionDeleted,
    // which erases from the very set walked here.
    for (helpers::CBaseAction* action : m_ScriptActions)
    {
        if (action->GetOwner() == nullptr)
            unclaimed.push_back(action);
    }
    for (helpers::CBaseAction* action : unclaimed)
        delete action;
    m_ScriptActions.clear();
    RemoveLifetimeHooks();
    if (g_ScriptManager == this)
        g_ScriptManager = nullptr;
    if (m_State)
        lua_close(m_State);
}

void CScriptManager::Init()
{
    if (m_State)
        return;
    m_State = luaL_newstate();
    // Base and math first, as the interface has always opened them, then every standard library.
    luaopen_base(m_State);
    // Drops whatever the open function left on the stack.
    lua_settop(m_State, 0);
    luaopen_math(m_State);
    lua_settop(m_State, 0);
    luaL_openlibs(m_State);

    // The registrations reach the state through the host pointer; a second host registers into its own.
    CScriptManager* previousHost = g_ScriptManager;
    // Swapped only for the registrations, as HostState reads the global pointer; the previous host
    // is put back right after.
    g_ScriptManager = this;
    RegisterMathTypes();
    RegisterWidgets();
    RegisterActions();
    RegisterSound();
    RegisterCastHelper();
    g_ScriptManager = previousHost;

    platform::script::PublishClasses(m_State, "SLB");
    InstallLifetimeHooks();
}

void CScriptManager::RegisterMathTypes()
{
    if (lua_State* state = HostState())
        script::RegisterValueTypes(state);
}

void CScriptManager::RegisterWidgets()
{
    lua_State* state = HostState();
    if (!state)
        return;
    script::RegisterBaseWidget(state);
    script::RegisterImageWidget(state);
    script::RegisterSpriteAnimationWidget(state);
    script::RegisterVideoWidget(state);
    script::RegisterWindowWidget(state);
    script::RegisterEmitterWidget(state);
    script::RegisterClipWidget(state);
}

void CScriptManager::RegisterActions()
{
    if (m_State)
        script::RegisterActionClasses(m_State);
}

void CScriptManager::RegisterSound()
{
    if (m_State)
        script::RegisterSoundManager(m_State);
}

void CScriptManager::RegisterCastHelper()
{
    script::RegisterCastHelper(m_State);
    m_CastHelper = std::make_unique<helpers::CCastHelper>();
    // The script gets a plain pointer, and the manager keeps the ownership.
    platform::script::SetGlobal(m_State, "g_Cast", m_CastHelper.get());
}

void CScriptManager::InstallLifetimeHooks()
{
    // The listener captures this, so RemoveLifetimeHooks has to take it off before the manager is
    // gone.
    ui::CWidgetPool::GetInstance().SetDeletionListener([this](ui::CBaseWidget* widget) { OnWidgetDeleted(widget); });
    helpers::CBaseAction::SetDeletionListener(&ForgetDeletedAction);

    lua_State* state = m_State;
    CScenesManager& scenes = CScenesManager::GetInstance();
    scenes.SetSceneChangeListener([state](ui::CBaseWidget* scene) { SetSceneGlobal(state, scene); });
    // The listener reports later changes only, so the scene that is already current is published
    // by hand.
    SetSceneGlobal(state, scenes.GetCurrentScene());
}

void CScriptManager::OnWidgetDeleted(ui::CBaseWidget* widget)
{
    platform::script::ForgetObject(m_State, widget);
    auto kept = m_WidgetActions.find(widget);
    if (kept == m_WidgetActions.end())
        return;
    // The index entries go first, while the pointers are still valid; erasing the widget's list
    // below deletes the actions themselves.
    for (const std::unique_ptr<helpers::CBaseAction>& action : kept->second)
        m_KeptActions.erase(action.get());
    m_WidgetActions.erase(kept);
}

// Remembers an action made by a script so that the destructor can delete it if no owner ever takes
// it. Null is passed through unrecorded.
helpers::CBaseAction* CScriptManager::TrackScriptAction(helpers::CBaseAction* action)
{
    if (action)
        m_ScriptActions.insert(action);
    return action;
}

void CScriptManager::OnActionDeleted(helpers::CBaseAction* action)
{
    m_ScriptActions.erase(action);
    if (m_State)
        platform::script::ForgetObject(m_State, action);
}

// Takes ownership of the action for as long as the widget lives. Null, or the same action given
// again for the same widget, succeeds without a second entry, which would delete it twice. An
// action owned by a queue or kept for another widget is refused, and its ownership does not
// change.
bool CScriptManager::KeepWidgetAction(const ui::CBaseWidget* widget, helpers::CBaseAction* action)
{
    if (action == nullptr)
        return true;
    auto kept = m_KeptActions.find(action);
    if (kept != m_KeptActions.end() && kept->second == widget)
        return true;
    if (action->GetOwner() != nullptr || kept != m_KeptActions.end())
    {
        ConsoleError("The action already belongs to a queue or a widget");
        return false;
    }
    m_KeptActions.emplace(action, widget);
    m_WidgetActions[widget].emplace_back(action);
    return true;
}

void CScriptManager::RemoveLifetimeHooks()
{
    if (!m_State)
        return;
    // Reads the global pointers rather than GetInstance, which could create a new object during
    // shutdown.
    if (g_WidgetPool)
        g_WidgetPool->SetDeletionListener(nullptr);
    // The action listener works through the global host, so a host that is not the global one
    // leaves it in place.
    if (g_ScriptManager == this)
        helpers::CBaseAction::SetDeletionListener(nullptr);
    if (g_ScenesManager)
        g_ScenesManager->SetSceneChangeListener(nullptr);
}
} // namespace QEL::veltrum::managers
