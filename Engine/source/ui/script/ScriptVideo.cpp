/*
 * Binds the video widget to Lua, with playback control and a callback that starts a script action.
 * The action must be kept by g_ScriptManager for the widget, because the callback stores only its
 * raw pointer.
 */
#include "ScriptRegistrations.h"

#include "CCallbackLUAAction.h"
#include "CScriptManager.h"
#include "CVideoWidget.h"

#include "script/Binder.h"

#include <string>

namespace QEL::veltrum::script
{
using ui::CVideoWidget;

void RegisterVideoWidget(lua_State* state)
{
    using InitVideo = void (CVideoWidget::*)(const std::string&, bool, bool, bool, bool);
    // Scripts have always called the video class CVideoObject.
    platform::script::Class<CVideoWidget>(state, "CVideoObject")
        .Factory(&CVideoWidget::ScriptCreate)
        .Inherits<ui::CBaseWidget>()
        .Method("Init", static_cast<InitVideo>(&CVideoWidget::Init))
        .Method("Play", &CVideoWidget::Play)
        .Method("Stop", &CVideoWidget::Stop)
        .Method("SetCallback", [](CVideoWidget& video, helpers::CCallbackLUAAction* action) {
            if (!g_ScriptManager || !g_ScriptManager->KeepWidgetAction(&video, action))
                return;
            // The lambda captures a bare pointer, so the action has to outlive it; a null action
            // clears the callback instead.
            if (action)
                video.SetCallback([action] { action->Start(); });
            else
                video.SetCallback(nullptr);
        });
}
} // namespace QEL::veltrum::script
