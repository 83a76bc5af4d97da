#pragma once
// The lessons of the first level: nine steps that leave free only the tiles and buttons of the lesson, point at
// the buttons and write what to do into the tutorial panel. Steps 0 to 2 come in order; in the free play of step 7
// the board starts the lessons on flowers, seasons and gold tiles when such tiles come free, then the shuffle's
// lesson, then the end. Active from the accepted offer until the level is left.

#include "CGameTile.h"
#include "MahjongBoard.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// What the lessons act on in the scene that holds them, handed in by that scene.
struct TutorialHooks
{
    std::function<const std::vector<CGameTile*>&()> tiles;
    std::function<bool()> relaxed;
    std::function<void(bool darken, bool shuffle)> enableButtons;
    std::function<void(bool shown)> showDarkenArrow;
    std::function<void(bool shown)> showShuffleArrow;
    std::function<void()> hidePanel;
    std::function<void(const std::wstring& text)> setText;
    // The free-state pass with its shadows (darken on, not quiet).
    std::function<void()> updateFreeStates;
    // The scene's darken flag off: blocked tiles show no shadow until the darken button.
    std::function<void()> stopDarkening;
};

struct TutorialStep
{
    bool done = false;
};

class CTutorialHelper
{
  public:
    static constexpr int kStepCount = 9;
    enum Step
    {
        kFirstPair = 0,
        kSecondPair = 1,
        kDarken = 2,
        kFlowers = 3,
        kSeasons = 4,
        kShuffle = 5,
        kGold = 6,
        kFreePlay = 7,
        kEnd = 8,
    };
    // The cells of the first two lessons' pairs, on the first level's layout.
    static constexpr TileCell kFirstPairCells[2] = {{0, 10, 1}, {6, 10, 1}};
    static constexpr TileCell kSecondPairCells[2] = {{20, 10, 1}, {24, 10, 1}};

    explicit CTutorialHelper(TutorialHooks scene);
    virtual ~CTutorialHelper() = default;
    virtual int GetStep() const { return m_Step; }
    virtual void SetStep(int step) { m_Step = step; }

    bool IsActive() const { return m_Active; }
    // Active from here on, at step 0.
    void Start();
    // Enters the step: buttons, free tiles, arrows and text (nothing while inactive).
    void ShowStep(int step);
    // Ends the current step by the player's action (nothing while inactive).
    void Advance();
    // In free play: the lesson that tiles now free call for, if any.
    void CheckTriggers();
    // Only the tiles at the two cells free, without shadows; every other tile blocked and shadowed.
    void HighlightPair(const TileCell& first, const TileCell& second);

    bool IsDone(int step) const { return step >= 0 && step < kStepCount && m_Steps[size_t(step)].done; }
    // The localisation key of the step's text.
    std::string GetTextKey(int step) const;
    const std::vector<CGameTile*>& GetFlowerTiles() const { return m_FlowerTiles; }
    const std::vector<CGameTile*>& GetSeasonTiles() const { return m_SeasonTiles; }
    const std::vector<CGameTile*>& GetGoldPair() const { return m_GoldPair; }
    // Dead ends are answered by their dialogs again once the lessons are over.
    bool HoldsDeadEnds() const { return m_Active && m_Step < kEnd; }

  private:
    void HighlightTiles(const std::vector<CGameTile*>& tiles);
    void SetText(const std::string& key);
    // A lesson counts as done once fewer than two of its tiles are left to show it on.
    bool TooFewLeft(int lowSuit, int highSuit) const;
    bool NoGoldLeft() const;
    // What wins the level is off the board: no gold tile left (relaxed: no tile).
    bool GoalReached() const;

    TutorialHooks m_Scene;
    bool m_Active = false;
    std::vector<TutorialStep> m_Steps;
    std::map<int, std::string> m_StepTexts;
    std::vector<CGameTile*> m_FlowerTiles;
    std::vector<CGameTile*> m_SeasonTiles;
    std::vector<CGameTile*> m_GoldPair;
    int m_Step = kFirstPair;
};
