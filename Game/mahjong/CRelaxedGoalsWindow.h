#pragma once
// The start of a relaxed level: only its name, as relaxed play has no goals but the empty board.

#include "MahjongLevelLinks.h"

#include "CWindowWidget.h"

class CRelaxedGoalsWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/mahjong/relaxed_goals.xml";
    static constexpr int kCloseButton = 100;

    // The one instance, made on first use; Find: null when not made.
    static CRelaxedGoalsWindow* GetInstance();
    static CRelaxedGoalsWindow* Find();
    static CRelaxedGoalsWindow* Create();

    void Init() override;
    // The level caption from the level handed in.
    void OnShow() override;
    // The level under the window, handed in by the scene that shows it.
    void SetLevelLinks(MahjongLevelLinks level) { m_Level = std::move(level); }
    const MahjongLevelLinks& GetLevelLinks() const { return m_Level; }

  private:
    MahjongLevelLinks m_Level;
};
