/*
 * Maps a game type to its desktop id by exact, case-sensitive comparison.
 */
#include "DesktopIdentity.h"

std::string DesktopApplicationId(const std::string& gameType)
{
    return gameType == "nonograms" ? "org.quellmark.nonograms" : "org.quellmark.mahjong";
}
