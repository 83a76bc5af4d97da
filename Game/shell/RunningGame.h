#pragma once
// Which of the two games this program runs: the configuration's `game_type`. The start-up reads it once and
// hands it on as a value: to the hooks that register the scenes, from them to the title's creator, and from the
// title to the windows that differ between the games (the level list, the trophies).

#include <string>

namespace QEL
{
class CConfig;
}

// The configuration's `game_type`; empty when it names none.
std::string ReadGameType(const QEL::CConfig& config);
// "mahjong" or "nonograms".
bool IsKnownGame(const std::string& gameType);
