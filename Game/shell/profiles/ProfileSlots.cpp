#include "shell/profiles/ProfileSlots.h"

#include "shell/profiles/CNonogramsPlayer.h"

#include "CConfig.h"
#include "CGameApplication.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"

bool CreateProfileSlots(const std::string& gameType, const GameProfileServices& services)
{
    QEL::CPlayersManager& players = services.application.GetPlayersManager();
    // Reported once here; every profile made later bounds the count the same way.
    const int32_t levelsCount = CMahjongPlayer::ConfiguredLevelsCount(services.application.GetConfig());
    if (BoundLevelsCount(levelsCount) != levelsCount)
        QEL::ConsoleError("levels_count " + QEL::ToString(levelsCount) + " is outside 0 to " +
                          QEL::ToString(kMaxLevelsCount) + ": " + QEL::ToString(BoundLevelsCount(levelsCount)) +
                          " is used");
    if (gameType == "nonograms")
    {
        players.CreatePlayers([services] { return std::make_unique<CNonogramsPlayer>(services); });
        return true;
    }
    players.CreatePlayers([services] { return std::make_unique<CMahjongPlayer>(services); });
    if (gameType == "mahjong")
        return true;
    QEL::ConsoleError("Unknown game_type \"" + gameType + "\": the profiles are mahjong profiles");
    return false;
}
