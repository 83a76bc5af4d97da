/*
 * Keeps one table from game type to the function that makes its scene; registering an empty
 * function removes the entry.
 */
#include "GameSceneStarters.h"

#include <map>

namespace
{
std::map<std::string, GameSceneStarter>& Starters()
{
    // Built on first use, so registration works from static initializers in any order.
    static std::map<std::string, GameSceneStarter> starters;
    return starters;
}
} // namespace

void SetGameSceneStarter(const std::string& gameType, GameSceneStarter starter)
{
    if (starter)
        Starters()[gameType] = std::move(starter);
    else
        Starters().erase(gameType);
}

const GameSceneStarter* FindGameSceneStarter(const std::string& gameType)
{
    auto found = Starters().find(gameType);
    return found == Starters().end() ? nullptr : &found->second;
}
