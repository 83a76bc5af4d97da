/*
 * Lets scripts turn a plain CBaseWidget pointer, such as one returned by a child lookup, into the
 * derived class whose methods they need. Each cast is a dynamic_cast, so a null widget or one of
 * another class gives null. A script constructs a CCastHelper and calls the cast by name on it.
 */
#include "ScriptRegistrations.h"

#include "CCastHelper.h"
#include "CClipWidget.h"
#include "CEmmiterWidget.h"
#include "CImageWidget.h"
#include "CSpriteAnimationWidget.h"
#include "CVideoWidget.h"

#include "script/Binder.h"

namespace QEL::veltrum::helpers
{
// Checked casts: a script that names the wrong class gets nil, never a mistyped object.
ui::CVideoWidget* CCastHelper::ToVideo(ui::CBaseWidget* widget) { return dynamic_cast<ui::CVideoWidget*>(widget); }

ui::CClipWidget* CCastHelper::ToClip(ui::CBaseWidget* widget) { return dynamic_cast<ui::CClipWidget*>(widget); }

ui::CSpriteAnimationWidget* CCastHelper::ToSpriteAnimation(ui::CBaseWidget* widget)
{
    return dynamic_cast<ui::CSpriteAnimationWidget*>(widget);
}

ui::CImageWidget* CCastHelper::ToImage(ui::CBaseWidget* widget) { return dynamic_cast<ui::CImageWidget*>(widget); }

particles::CEmmiterWidget* CCastHelper::ToEmmiter(ui::CBaseWidget* widget)
{
    return dynamic_cast<particles::CEmmiterWidget*>(widget);
}
} // namespace QEL::veltrum::helpers

namespace QEL::veltrum::script
{
void RegisterCastHelper(lua_State* state)
{
    using helpers::CCastHelper;
    // The target classes are registered by other functions; a new cast here needs its class bound
    // too, or scripts can do nothing with the result.
    platform::script::Class<CCastHelper>(state, "CCastHelper")
        .Constructor<>()
        .Method("ToVideo", &CCastHelper::ToVideo)
        .Method("ToClip", &CCastHelper::ToClip)
        .Method("ToSpriteAnimation", &CCastHelper::ToSpriteAnimation)
        .Method("ToImage", &CCastHelper::ToImage)
        .Method("ToEmmiter", &CCastHelper::ToEmmiter);
}
} // namespace QEL::veltrum::script
