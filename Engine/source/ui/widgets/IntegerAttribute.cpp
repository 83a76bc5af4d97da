/*
 * Reads whole numbers from text or attributes and accepts them only within a given range, both
 * ends included. The readers end in TakeInRange, which compares as long long before narrowing to
 * int and, on a refusal, logs the text, the range and the source and leaves the caller's value
 * alone.
 */
#include "IntegerAttribute.h"

#include "CGameApplication.h"
#include "ConsoleOutput.h"

#include <pugixml.hpp>

#include <cstdlib>

namespace QEL::veltrum::ui
{
namespace
{
void ReportOutOfRange(const std::string& what, const std::string& text, IntegerRange range, const std::string& source)
{
    const std::string line = what + " " + text + " is out of range " + std::to_string(range.low) + " to " +
                             std::to_string(range.high) + " - " + source;
    if (g_GameApplication)
        g_GameApplication->GetLog().Error(line);
    else
        ConsoleError(line);
}

// Beyond a long long, both readings give its limits, which no range reaches.
bool TakeInRange(long long read, const std::string& text, IntegerRange range, int& value, const std::string& what,
                 const std::string& source)
{
    if (read < range.low || read > range.high)
    {
        ReportOutOfRange(what, text, range, source);
        return false;
    }
    value = static_cast<int>(read);
    return true;
}
} // namespace

bool IsIntegerInRange(int value, IntegerRange range, const std::string& what, const std::string& source)
{
    int kept = 0;
    return TakeInRange(value, std::to_string(value), range, kept, what, source);
}

bool ReadDecimalText(const std::string& text, IntegerRange range, int& value, const std::string& what,
                     const std::string& source)
{
    // Stops at the first character that isn't a digit: "12px" reads as 12, and text without a
    // number as 0, which must itself lie in the range.
    return TakeInRange(std::strtoll(text.c_str(), nullptr, 10), text, range, value, what, source);
}

int ReadIntegerAttribute(const pugi::xml_attribute& attribute, IntegerRange range, int fallback,
                         const std::string& what, const std::string& source, IntegerText reading)
{
    // Kept both for a missing attribute, silently, and for an out of range one, with a report. The
    // plain reading also takes hexadecimal, so "0x1F" gives 31 there and 0 as Decimal.
    int value = fallback;
    if (!attribute)
        return value;
    const std::string text = attribute.as_string();
    const long long read = reading == IntegerText::Decimal ? std::strtoll(text.c_str(), nullptr, 10)
                                                           : attribute.as_llong();
    TakeInRange(read, text, range, value, what, source);
    return value;
}
} // namespace QEL::veltrum::ui
