/*
 * Binds the particle emitter to Lua as a child of CBaseWidget, so a script can create one, place
 * it like other widgets and start, stop or shoot it.
 */
#include "ScriptRegistrations.h"

#include "CEmmiterWidget.h"

#include "script/Binder.h"

namespace QEL::veltrum::script
{
using particles::CEmmiterWidget;

void RegisterEmitterWidget(lua_State* state)
{
    platform::script::Class<CEmmiterWidget>(state, "CEmmiterWidget")
        .Factory(&CEmmiterWidget::ScriptCreate)
        .Inherits<ui::CBaseWidget>()
        .Method("Play", &CEmmiterWidget::Play)
        .Method("Stop", &CEmmiterWidget::Stop)
        .Method("Shoot", &CEmmiterWidget::Shoot);
}
} // namespace QEL::veltrum::script
