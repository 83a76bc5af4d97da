#include "RunningGame.h"

#include "CConfig.h"

namespace
{
std::string& RunningGame()
{
    static std::string gameType;
    return gameType;
}
} // namespace

std::string ReadGameType(const QEL::CConfig& config)
{
    std::string gameType;
    config.GetString("game_type", &gameType);
    return gameType;
}

void SetRunningGame(std::string gameType) { RunningGame() = std::move(gameType); }

const std::string& GetRunningGame() { return RunningGame(); }

bool IsKnownGame(const std::string& gameType) { return gameType == "mahjong" || gameType == "nonograms"; }
