#pragma once
// Names for the cases of parameterised tables (the name generator of INSTANTIATE_TEST_SUITE_P), so that a
// failing case names itself: readable, unique within the table, and valid test names.

#include <cctype>
#include <cstddef>
#include <sstream>
#include <string>

namespace qeltest
{
// The case's position in its table, then the words of its text: letters and digits are kept and every run of
// anything else becomes one underscore. The position keeps names unique and never empty.
inline std::string CaseName(std::size_t index, const std::string& text)
{
    constexpr std::size_t kLongest = 64;
    std::string name = (index < 10 ? "0" : "") + std::to_string(index);
    bool between = true;
    for (unsigned char c : text)
    {
        if (name.size() >= kLongest)
            break;
        if (std::isalnum(c) == 0)
        {
            between = true;
            continue;
        }
        if (between)
            name += '_';
        name += static_cast<char>(c);
        between = false;
    }
    return name;
}

// A number as words for CaseName: "0.25" reads 0_25, and a sign is spelled out.
inline std::string NumberText(double value)
{
    std::ostringstream text;
    if (value < 0)
        text << "minus ";
    text << (value < 0 ? -value : value);
    return text.str();
}
} // namespace qeltest
