#pragma once
// Where a level picked in the level selection window starts: outside a game through the title scene, inside
// one through the running game scene. Both scenes sit above the shell's windows, so they reach the window
// through this one narrow entry, which they fill in.

#include <functional>

// A scene that starts a level, pack and level counted from 1.
class ILevelStartScene
{
  public:
    virtual ~ILevelStartScene() = default;
    virtual void StartLevel(int pack, int level) = 0;
};

// The title scene: its creator stores each new instance here and clears it when that one goes; null: none.
void SetTitleScene(ILevelStartScene* scene);
ILevelStartScene* GetTitleScene();

// The running game scene's start of a level, with whatever its game does around it (the mahjong scene also
// hides its win windows); each game fills it in for its scene. Empty: no game scene runs.
using GameLevelStart = std::function<void(int pack, int level)>;
void SetGameLevelStart(GameLevelStart start);
const GameLevelStart& GetGameLevelStart();
