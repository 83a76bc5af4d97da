#pragma once
// The integer attributes of screen, clip and emitter files, checked against the range their widget can use:
// a value outside it, or beyond what an int holds, is reported with the file it came from and the caller's
// default is kept, so that no later sum or count on it can overflow.

#include <string>

namespace pugi
{
class xml_attribute;
} // namespace pugi

namespace QEL::veltrum::ui
{
struct IntegerRange
{
    int low;
    int high;
};

// The layers a screen or clip file may give, far inside an int, so that bringing a child to the front (one
// above the highest layer) cannot overflow.
constexpr IntegerRange kFileLayers{-1000000, 1000000};
// The layers code and scripts may set: wide enough for the game's own top layers, and still far enough from an
// int's end that bringing children to the front, one above the highest layer each time, cannot overflow.
constexpr IntegerRange kWidgetLayers{-2000000000, 2000000000};

// How the text is read: as pugixml reads integers (leading blanks, decimal, or hexadecimal after "0x"), or
// decimal alone, as atoi reads it. Text that is no number reads as 0, as both of those read it.
enum class IntegerText
{
    Xml,
    Decimal
};

// The attribute's value, or the fallback when it is absent or out of range; only the latter is reported, as
// "<what> <text> is out of range <low> to <high> - <source>".
int ReadIntegerAttribute(const pugi::xml_attribute& attribute, IntegerRange range, int fallback,
                         const std::string& what, const std::string& source, IntegerText reading = IntegerText::Xml);
// True when the value lies in the range; otherwise false, reported as above.
bool IsIntegerInRange(int value, IntegerRange range, const std::string& what, const std::string& source);
// The screen file being loaded on this thread, for reports naming where a value came from; "a screen element"
// outside a load.
std::string LoadingScreenFile();
// Where a value a setter refuses came from: the screen file being loaded, else the widget by its name.
std::string SetterSource(const std::string& widgetName);
// A decimal integer written within a longer text (an item of a list) into value; false, reported, when out of
// range.
bool ReadDecimalText(const std::string& text, IntegerRange range, int& value, const std::string& what,
                     const std::string& source);
} // namespace QEL::veltrum::ui
