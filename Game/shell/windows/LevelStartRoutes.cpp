/*
 * Holds the title scene as a plain pointer, never deleted here, and the game scene's start as a
 * function object made on first use.
 */
#include "LevelStartRoutes.h"

namespace
{
ILevelStartScene* g_TitleScene = nullptr;

GameLevelStart& GameStart()
{
    static GameLevelStart start;
    return start;
}
} // namespace

void SetTitleScene(ILevelStartScene* scene) { g_TitleScene = scene; }

ILevelStartScene* GetTitleScene() { return g_TitleScene; }

void SetGameLevelStart(GameLevelStart start) { GameStart() = std::move(start); }

const GameLevelStart& GetGameLevelStart() { return GameStart(); }
