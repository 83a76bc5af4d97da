/*
 * Binds the base, window and image widgets to Lua. Most calls go straight to the C++ methods, but
 * AddChild and MoveToParent first walk up the parent links with IsSelfOrAncestor, so that a script
 * cannot close the tree into a loop. CBaseWidget has to be registered before the other two, which
 * inherit from it.
 */
#include "ScriptRegistrations.h"

#include "CBaseWidget.h"
#include "CImageWidget.h"
#include "CWindowWidget.h"
#include "ConsoleOutput.h"

#include "script/Binder.h"

#include <string>

namespace QEL::veltrum::script
{
using platform::script::Class;
using ui::CBaseWidget;

namespace
{
// Climbs from widget to its root by GetParent and compares each node with candidate, starting with
// widget itself. With A over B over C, candidate A and widget C gives true, the reverse gives
// false. A null widget gives false. The climb ends only because the tree has no loop yet, which
// the callers below preserve.
bool IsSelfOrAncestor(const CBaseWidget* candidate, const CBaseWidget* widget)
{
    for (const CBaseWidget* node = widget; node != nullptr; node = node->GetParent())
    {
        if (node == candidate)
            return true;
    }
    return false;
}

// A script could make a widget the child of its own descendant, a loop that no walk of the tree survives.
void AddChildRefusingLoops(CBaseWidget& parent, CBaseWidget* child)
{
    // A null child or the parent itself is let through on purpose: CBaseWidget::AddChild reports
    // both with its own message and changes nothing.
    if (child != nullptr && child != &parent && IsSelfOrAncestor(child, &parent))
    {
        ConsoleError("A widget cannot become the child of its own descendant! " + child->GetName());
        return;
    }
    parent.AddChild(child);
}
} // namespace

void RegisterBaseWidget(lua_State* state)
{
    Class<CBaseWidget>(state, "CBaseWidget")
        .Factory(&CBaseWidget::Create)
        .Method("Destroy", &CBaseWidget::Destroy)
        .Method("AddChild", [](CBaseWidget& parent, CBaseWidget* child) { AddChildRefusingLoops(parent, child); })
        .Method("RemoveChild", &CBaseWidget::RemoveChild)
        .Method("MoveToParent",
                [](CBaseWidget& widget, CBaseWidget* parent, bool keepWorld) {
                    // The test includes the widget itself, so moving it under itself is refused
                    // along with moving it under a descendant. A null parent passes and makes the
                    // widget a root.
                    if (parent != nullptr && IsSelfOrAncestor(&widget, parent))
                    {
                        ConsoleError("A widget cannot move under itself! " + widget.GetName());
                        return;
                    }
                    // Arguments reach this point with a loop ruled out, which MoveToParent does
                    // not check itself.
                    widget.MoveToParent(parent, keepWorld);
                })
        .Method("GetParent", &CBaseWidget::GetParent)
        .Method("GetChildByTag", &CBaseWidget::GetChildByTag)
        .Method("GetChildByName", &CBaseWidget::GetChildByName)
        .Method("SetDisabled", &CBaseWidget::SetDisabled)
        .Method("SetVisible", &CBaseWidget::SetVisible)
        .Method("SetCatchTouch", &CBaseWidget::SetCatchTouch)
        .Method("SetCascadeColorChange", &CBaseWidget::SetCascadeColorChange)
        .Method("SetTag", &CBaseWidget::SetTag)
        .Method("GetTag", &CBaseWidget::GetTag)
        .Method("SetLayer", &CBaseWidget::SetLayer)
        .Method("GetLayer", &CBaseWidget::GetLayer)
        .Method("SetColor", &CBaseWidget::SetColor)
        .Method("GetColor", &CBaseWidget::GetColor)
        .Method("SetRotation", &CBaseWidget::SetRotation)
        .Method("GetRotation", &CBaseWidget::GetRotation)
        .Method("SetOpacity", &CBaseWidget::SetOpacity)
        .Method("SetScale", &CBaseWidget::SetScale)
        .Method("SetScaleOne", &CBaseWidget::SetScaleOne)
        .Method("SetScaleF", &CBaseWidget::SetScaleF)
        .Method("SetScaleX", &CBaseWidget::SetScaleX)
        .Method("SetScaleY", &CBaseWidget::SetScaleY)
        .Method("SetPositionX", &CBaseWidget::SetPositionX)
        .Method("SetPositionY", &CBaseWidget::SetPositionY)
        .Method("SetPositionF", &CBaseWidget::SetPositionF)
        .Method("SetPosition", &CBaseWidget::SetPosition)
        .Method("GetPosition", &CBaseWidget::GetPosition);
}

void RegisterWindowWidget(lua_State* state)
{
    Class<ui::CWindowWidget>(state, "CWindowWidget")
        .Factory(&ui::CWindowWidget::Create)
        .Inherits<CBaseWidget>()
        .Method("Show", &ui::CWindowWidget::Show)
        .Method("Hide", &ui::CWindowWidget::Hide);
}
} // namespace QEL::veltrum::script

namespace QEL::veltrum::script
{
void RegisterImageWidget(lua_State* state)
{
    using SetTexturePath = void (ui::CImageWidget::*)(const std::string&);
    // The cast picks the SetTexture that takes a path string, so scripts load images by name.
    platform::script::Class<ui::CImageWidget>(state, "CImageWidget")
        .Factory(&ui::CImageWidget::Create)
        .Inherits<ui::CBaseWidget>()
        .Method("SetTexture", static_cast<SetTexturePath>(&ui::CImageWidget::SetTexture));
}
} // namespace QEL::veltrum::script
