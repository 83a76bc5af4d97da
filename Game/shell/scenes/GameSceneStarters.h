#pragma once
// How the title hands over to a game: each game's scene registers the way it is made and loaded with a level,
// by the configuration's game type ("mahjong", "nonograms"). The title knows no game scene of its own.

#include <functional>
#include <string>

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

// Makes the game's scene with the level loaded (pack and level counted from 1; relaxed: the calm mode).
using GameSceneStarter = std::function<QEL::veltrum::ui::CBaseWidget*(int pack, int level, bool relaxed)>;

void SetGameSceneStarter(const std::string& gameType, GameSceneStarter starter);
// Null while the game has no scene.
const GameSceneStarter* FindGameSceneStarter(const std::string& gameType);
