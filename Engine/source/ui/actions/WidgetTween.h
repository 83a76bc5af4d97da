#pragma once
// The steps the tweens of one property of a widget (or an emitter) share, for the actions of this folder. A
// property is a small traits type naming its target and value types and saying how to read and set it. A "to"
// tween lands on its end at once when it has no duration; a "by" tween adds its change to where the property
// stood at its start.

#include "CBaseAction.h"
#include "CBaseWidget.h"
#include "Vector.h"

#include <algorithm>
#include <cmath>

namespace QEL::veltrum::helpers::tween
{
struct Scale
{
    using Target = ui::CBaseWidget;
    using Value = Vector;
    static Value Get(const ui::CBaseWidget& widget) { return widget.GetScale(); }
    static void Set(ui::CBaseWidget& widget, const Value& scale) { widget.SetScale(scale); }
};

struct Position
{
    using Target = ui::CBaseWidget;
    using Value = Vector;
    static Value Get(const ui::CBaseWidget& widget) { return widget.GetPosition(); }
    static void Set(ui::CBaseWidget& widget, const Value& position) { widget.SetPosition(position); }
};

struct Opacity
{
    using Target = ui::CBaseWidget;
    using Value = float;
    static Value Get(const ui::CBaseWidget& widget) { return static_cast<float>(widget.GetColor().GetA()); }
    // Overshooting curves leave the byte range; a value that is no number at all counts as transparent.
    static void Set(ui::CBaseWidget& widget, Value opacity)
    {
        if (std::isnan(opacity))
            opacity = 0.0f;
        widget.SetOpacity(std::clamp(opacity, 0.0f, 255.0f));
    }
};

// The action's curve at its elapsed time; a vector has x and y eased and z at 0.
inline float Eased(const CBaseAction& action, float start, float change)
{
    return action.GetEasing()(action.GetElapsed(), start, change, action.GetDuration());
}

inline Vector Eased(const CBaseAction& action, const Vector& start, const Vector& change)
{
    return Vector(Eased(action, start.x, change.x), Eased(action, start.y, change.y), 0.0f);
}

template <class Property>
void SetEased(const CBaseAction& action, typename Property::Target& target,
              const typename Property::Value& start, const typename Property::Value& change)
{
    Property::Set(target, Eased(action, start, change));
}

// With no duration the end is set at once; otherwise the start and the way to the end are noted.
template <class Property>
void StartTo(const CBaseAction& action, typename Property::Target* target, const typename Property::Value& end,
             typename Property::Value& start, typename Property::Value& change)
{
    if (!target)
        return;
    if (action.GetDuration() == 0.0f)
    {
        Property::Set(*target, end);
        return;
    }
    start = Property::Get(*target);
    change = end - start;
}

template <class Property> void FinishTo(typename Property::Target* target, const typename Property::Value& end)
{
    if (target)
        Property::Set(*target, end);
}

template <class Property>
void StartBy(const CBaseAction& action, typename Property::Target* target, const typename Property::Value& change,
             typename Property::Value& start, bool& hasStart)
{
    if (!target)
        return;
    start = Property::Get(*target);
    hasStart = true;
    if (action.GetDuration() == 0.0f)
        Property::Set(*target, start + change);
}

// Before a start, the change goes onto what the property is then.
template <class Property>
void FinishBy(typename Property::Target* target, const typename Property::Value& change,
              const typename Property::Value& start, bool hasStart)
{
    if (!target)
        return;
    Property::Set(*target, (hasStart ? start : Property::Get(*target)) + change);
}
} // namespace QEL::veltrum::helpers::tween
