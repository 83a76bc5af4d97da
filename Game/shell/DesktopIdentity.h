#pragma once
// The name each game is known by on the desktop: its menu entry (<id>.desktop), its icons and its metainfo are
// installed under it (Game/main/CMakeLists.txt names them alike), and its windows carry it as their class, so
// that the desktop shows each running game with its own entry's name and icon.

#include <string>

// "org.quellmark.mahjong" or "org.quellmark.nonograms" for the game that `game_type` names; any other value is
// served as mahjong, as the profile slots are.
std::string DesktopApplicationId(const std::string& gameType);
