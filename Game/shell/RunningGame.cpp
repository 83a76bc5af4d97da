/*
 * Reads the configured game type without judging it; IsKnownGame is the separate, case-sensitive
 * test.
 */
#include "RunningGame.h"

#include "CConfig.h"

std::string ReadGameType(const QEL::CConfig& config)
{
    std::string gameType;
    config.GetString("game_type", &gameType);
    return gameType;
}

bool IsKnownGame(const std::string& gameType) { return gameType == "mahjong" || gameType == "nonograms"; }
