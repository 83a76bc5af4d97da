#pragma once
// Which of the two games this program runs: the configuration's `game_type`, read once by the start-up and
// handed here for the parts of the shell that differ between the games (the title, the level list, the
// trophies). Empty until the start-up has read it.

#include <string>

namespace QEL
{
class CConfig;
}

// The configuration's `game_type`; empty when it names none.
std::string ReadGameType(const QEL::CConfig& config);
void SetRunningGame(std::string gameType);
const std::string& GetRunningGame();
// "mahjong" or "nonograms".
bool IsKnownGame(const std::string& gameType);
