/*
 * Reads level numbers from text and turns a pack and level into the single number shown to the
 * player. The parser stands alone, while the caption and the number across packs both rest on
 * ConfiguredLevelsInPack, which asks the configuration anew at each call.
 */
#include "LevelNumber.h"

#include "CBaseWidget.h"
#include "CConfig.h"
#include "CGameApplication.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

bool ParseLevelNumber(const char* text, int& value)
{
    value = 0;
    if (!text)
        return true;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (*text == '\0')
        return true;
    const char* digits = text;
    const bool negative = *digits == '-';
    if (negative || *digits == '+')
        ++digits;
    const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if (hex)
        digits += 2;
    // strtoll would itself skip spaces and accept another sign, so "--5" and "- 5" are refused
    // here, as is a bare "0x". A letter such as "a" in a decimal passes this test but stops
    // strtoll, and the check of end refuses it.
    if (!std::isxdigit(static_cast<unsigned char>(*digits)))
        return false;
    // strtoll sets errno only on failure, so an ERANGE left from earlier would otherwise refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(digits, &end, hex ? 16 : 10);
    while (std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    // The lowest int has no positive twin.
    if (*end != '\0' || errno == ERANGE || parsed > (negative ? -static_cast<long long>(INT_MIN) : INT_MAX))
        return false;
    // "-2147483648" is read as 2147483648, which fits a long long, and is negated before it is
    // narrowed; "0xFFFFFFFF" was refused above, not wrapped to -1.
    value = static_cast<int>(negative ? -parsed : parsed);
    return true;
}

namespace
{
constexpr int kDefaultLevelsInPack = 20;
}

int ConfiguredLevelsInPack()
{
    int levelsInPack = kDefaultLevelsInPack;
    if (g_GameApplication)
        g_GameApplication->GetConfig().GetInt("levels_in_pack", &levelsInPack);
    if (levelsInPack > 0)
        return levelsInPack;
    QEL::ConsoleError("levels_in_pack " + QEL::ToString(levelsInPack) + " is not positive: " +
                      QEL::ToString(kDefaultLevelsInPack) + " levels a pack are used");
    return kDefaultLevelsInPack;
}

int LevelNumberAcrossPacks(int pack, int level)
{
    return (pack - 1) * ConfiguredLevelsInPack() + level;
}

std::wstring FillLevelCaption(const std::wstring& pattern, int pack, int level)
{
    // With 20 levels a pack, "%s: %v" for pack 2, level 3 becomes "2: %v", then "2: 23".
    const std::wstring withPack = QEL::veltrum::ui::ReplaceAll(pattern, L"%s", std::to_wstring(pack), false);
    return QEL::veltrum::ui::ReplaceAll(withPack, L"%v", std::to_wstring(LevelNumberAcrossPacks(pack, level)), false);
}
