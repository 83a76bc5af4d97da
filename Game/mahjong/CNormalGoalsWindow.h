#pragma once
// The goals of a normal level, shown as it starts: its gold tiles and the steps that give two and three stars.

#include "MahjongLevelLinks.h"

#include "CWindowWidget.h"

class CNormalGoalsWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/mahjong/normal_goals.xml";
    static constexpr int kCloseButton = 100;
    static constexpr int kGoldText = 400;
    static constexpr int kTwoStarsText = 401;
    static constexpr int kThreeStarsText = 402;

    // The one instance, made on first use; Find: null when not made.
    static CNormalGoalsWindow* GetInstance();
    static CNormalGoalsWindow* Find();
    static CNormalGoalsWindow* Create();

    void Init() override;
    // The level caption from the level handed in.
    void OnShow() override;
    // The level under the window, handed in by the scene that shows it.
    void SetLevelLinks(MahjongLevelLinks level) { m_Level = std::move(level); }
    const MahjongLevelLinks& GetLevelLinks() const { return m_Level; }
    // The gold tiles, the two-star goal (at most maxSteps) and the three-star goal (at most minSteps).
    void SetGoals(int goldTiles, int minSteps, int maxSteps);

  private:
    QEL::veltrum::ui::CBaseWidget* m_Texts[3] = {};
    MahjongLevelLinks m_Level;
};
