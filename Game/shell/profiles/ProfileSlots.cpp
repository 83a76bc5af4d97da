#include "shell/profiles/ProfileSlots.h"

#include "shell/profiles/CNonogramsPlayer.h"

#include "CConfig.h"
#include "CGameApplication.h"
#include "ConsoleOutput.h"

bool CreateProfileSlots(const GameProfileServices& services)
{
    std::string gameType;
    services.application.GetConfig().GetString("game_type", &gameType);
    QEL::CPlayersManager& players = services.application.GetPlayersManager();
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
