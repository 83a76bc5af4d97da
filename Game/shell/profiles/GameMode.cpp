#include "shell/profiles/GameMode.h"

std::string GameModeToString(int mode)
{
    switch (mode)
    {
    case GameMode_Normal:
        return "normal";
    case GameMode_Relaxed:
        return "relaxed";
    default:
        return "undefined mode";
    }
}

GameMode GameModeFromString(const std::string& name) { return name == "relaxed" ? GameMode_Relaxed : GameMode_Normal; }
