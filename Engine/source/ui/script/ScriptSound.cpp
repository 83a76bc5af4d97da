#include "ScriptRegistrations.h"

#include "CGameApplication.h"
#include "CSoundManager.h"

#include "script/Binder.h"

namespace QEL::veltrum::script
{
using platform::script::Class;

void RegisterSoundManager(lua_State* state)
{
    // A manager a script makes has no resource cache, so it loads no bank and plays nothing.
    Class<CSoundManager>(state, "CSoundManager")
        .Constructor<>()
        .Method("Play", &CSoundManager::Play)
        .Method("IsPlaying", &CSoundManager::IsPlaying)
        .Method("Stop", &CSoundManager::Stop);
    if (g_GameApplication)
        platform::script::SetGlobal(state, "g_SoundManager", &g_GameApplication->GetSoundManager());
}
} // namespace QEL::veltrum::script
