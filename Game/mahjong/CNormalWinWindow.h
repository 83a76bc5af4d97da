#pragma once
// The win of a normal level: the gold tiles taken, the steps against both step goals and the stars earned.

#include "CMahjongWinWindow.h"

class CNormalWinWindow : public CMahjongWinWindow
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/mahjong/normal_win.xml";
    static constexpr int kGoldText = 400;
    static constexpr int kTwoStarsText = 401;
    static constexpr int kThreeStarsText = 402;
    static constexpr int kFirstEarnedStar = 1;
    static constexpr int kFirstEmptyStar = 11;
    static constexpr int kMaxStars = 3;

    // The one instance, made on first use; Find: null when not made.
    static CNormalWinWindow* GetInstance();
    static CNormalWinWindow* Find();
    static CNormalWinWindow* Create();

    void Init() override;
    // Fills the window from the result and the level's step goals; plays "level_<stars>".
    void SetResult(int goldRemoved, int steps, int stars);
};
