/*
 * Binds the small value classes, Vector, FloatColor and Color, that other bindings take as
 * arguments or return. Each can be built empty or from values, and none names a base class.
 */
#include "ScriptRegistrations.h"

#include "Color.h"
#include "FloatColor.h"
#include "Vector.h"

#include "script/Binder.h"

#include <string>

namespace QEL::veltrum::script
{
using platform::script::Class;

void RegisterValueTypes(lua_State* state)
{
    // The two-number constructor leaves z to the class; a script that needs another depth sets the
    // z property afterwards.
    Class<Vector>(state, "Vector")
        .Constructor<>()
        .Constructor<float, float>()
        .Method("Normalize", &Vector::Normalize)
        .Method("DotProduct", &Vector::DotProduct)
        .Method("GetLength", &Vector::GetLength)
        .Property("x", &Vector::x)
        .Property("y", &Vector::y)
        .Property("z", &Vector::z);

    Class<FloatColor>(state, "FloatColor")
        .Constructor<>()
        .Constructor<std::string>()
        .Method("SetColor", &FloatColor::SetColor)
        .Method("Normalize", &FloatColor::Normalize)
        .Method("GetPackedColor", &FloatColor::GetPackedColor)
        .Property("a", &FloatColor::a)
        .Property("r", &FloatColor::r)
        .Property("g", &FloatColor::g)
        .Property("b", &FloatColor::b);

    // Color offers its channels through getter and setter methods, while FloatColor exposes them
    // as properties. A script therefore cannot swap one type for the other without changing how it
    // reads channels.
    Class<Color>(state, "Color")
        .Constructor<>()
        .Constructor<std::string>()
        .Method("SetColor", &Color::SetColor)
        .Method("Normalize", &Color::Normalize)
        .Method("GetPackedColor", &Color::GetPackedColor)
        .Method("GetA", &Color::GetA)
        .Method("GetR", &Color::GetR)
        .Method("GetG", &Color::GetG)
        .Method("GetB", &Color::GetB)
        .Method("SetA", &Color::SetA)
        .Method("SetR", &Color::SetR)
        .Method("SetG", &Color::SetG)
        .Method("SetB", &Color::SetB);
}
} // namespace QEL::veltrum::script
