#pragma once
// The mahjong scene over the headless program: a scene made current as the title or the level selection would make
// it, a profile with a chosen tile set, and the window pixel of a tile.

#include "mahjong/CSceneMahjong.h"

#include "support/ShellScreen.h"

#include <string>
#include <vector>

namespace qeltest
{
// A level of those tiles with step targets any test play meets.
MahjongLevel LevelOfTiles(std::vector<LevelTile> tiles, int minSteps = 40, int maxSteps = 60);

class MahjongScreenTest : public ShellScreenTest
{
  protected:
    // A current profile with that tile set.
    void UseTileSet(int tileSet);
    // A new scene with the level loaded, made current; the overlay's fade has run, so the tiles stand in place, and
    // the goals window that follows it is closed, and so is the tutorial's offer on the first level (declined).
    CSceneMahjong* OpenLevel(int pack, int level, bool relaxed = false);
    // The same with the tutorial's offer left open (on the first level).
    CSceneMahjong* OpenLevelWithOffer(int pack, int level, bool relaxed = false);
    // Lets the overlay's fade and the tiles' fly-in run and closes the goals window that follows them (modal, it
    // holds the scene's input and the walk of what comes after it); it is gone after another 0.4 s.
    void CloseGoals();
    // Every animation running under the current scene's effects layer ends at once, its callbacks run.
    void FinishAnimations();
    // The same scene without a level, made current.
    CSceneMahjong* OpenEmptyScene(const std::string& screenFile = CSceneMahjong::kScreenFile);
    // The window pixel at a point of the tile given in its own units from its centre.
  public:
    static QEL::Vector PixelOfTile(CGameTile* tile, float x = 0.0f, float y = 0.0f);
    // The mean brightness (0-255) of the middle of the tile's face on the last frame read back.
    float FaceBrightness(CGameTile* tile) const;
    // The same where a tile of that scale has its centre at that window pixel (the place of a tile gone).
    float FaceBrightnessAt(const QEL::Vector& centre, float scale) const;
};
} // namespace qeltest
