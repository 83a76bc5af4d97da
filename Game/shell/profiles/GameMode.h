#pragma once
// The play mode kept in a game profile.

#include <string>

enum GameMode
{
    GameMode_Normal = 0,
    GameMode_Relaxed = 1
};

// "normal", "relaxed", and "undefined mode" for any other value.
std::string GameModeToString(int mode);
// GameMode_Relaxed for "relaxed", GameMode_Normal for anything else.
GameMode GameModeFromString(const std::string& name);
