/*
 * Binds the sprite animation and clip widgets to Lua, both as children of CBaseWidget. Most
 * methods go straight to the C++ class, but those that take a callback action run through a
 * lambda. It has g_ScriptManager keep the action for the widget first, and the widget gets the
 * pointer only if that succeeds.
 */
#include "ScriptRegistrations.h"

#include "CCallbackLUAAction.h"
#include "CClipWidget.h"
#include "CScriptManager.h"
#include "CSpriteAnimationWidget.h"

#include "script/Binder.h"

namespace QEL::veltrum::script
{
using helpers::CCallbackLUAAction;
using platform::script::Class;
using ui::CBaseWidget;
using ui::CClipWidget;
using ui::CSpriteAnimationWidget;

void RegisterSpriteAnimationWidget(lua_State* state)
{
    Class<CSpriteAnimationWidget>(state, "CSpriteAnimationWidget")
        .Factory(&CSpriteAnimationWidget::ScriptCreate)
        .Inherits<CBaseWidget>()
        .Method("Play", &CSpriteAnimationWidget::Play)
        .Method("RandomFrame", &CSpriteAnimationWidget::RandomFrame)
        .Method("Stop", &CSpriteAnimationWidget::Stop)
        .Method("SetCallback",
                [](CSpriteAnimationWidget& sprite, int frame, CCallbackLUAAction* action) {
                    // The order matters: sprite stores nothing until the manager has accepted the
                    // action. Without a manager, or on a refusal, any earlier callback stays as it
                    // was.
                    if (g_ScriptManager && g_ScriptManager->KeepWidgetAction(&sprite, action))
                        sprite.SetCallback(frame, action);
                })
        .Method("SetFramesMap", &CSpriteAnimationWidget::SetFramesMap)
        .Method("SetTexture", &CSpriteAnimationWidget::SetTexture);
}

void RegisterClipWidget(lua_State* state)
{
    Class<CClipWidget>(state, "CClipWidget")
        .Factory(&CClipWidget::Create)
        .Inherits<CBaseWidget>()
        .Method("LoadFromXML", &CClipWidget::LoadFromXML)
        .Method("Play", &CClipWidget::Play)
        .Method("SetAnimationType",
                [](CClipWidget& clip, int type, CCallbackLUAAction* action) {
                    // A refused action blocks the whole call, so the clip keeps its old animation
                    // type as well as its old callback.
                    if (g_ScriptManager && g_ScriptManager->KeepWidgetAction(&clip, action))
                        clip.SetAnimationType(type, action);
                })
        .Method("Stop", &CClipWidget::Stop);
}
} // namespace QEL::veltrum::script
