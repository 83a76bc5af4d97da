#pragma once
// What both win windows of the mahjong scene do: next level, replay and level list buttons, Esc switched off,
// and the player's choice carried out once the window has hidden.

#include "MahjongLevelLinks.h"

#include "CWindowWidget.h"

class CMahjongWinWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr int kNextButton = 100;
    static constexpr int kReplayButton = 101;
    static constexpr int kLevelListButton = 102;
    enum Choice
    {
        kNoChoice = 0,
        kNextLevel = 1,
        kReplay = 2,
    };

    // The choice back to none, the selection windows under the scene's windows layer, the level caption.
    void OnShow() override;
    // Takes the choice (none afterwards) and then acts on it: the next level or the replay.
    void OnHidden() override;
    // The level selection of the level's pack over this window, which stays open behind it.
    void ShowLevelList();
    // The level under the window, handed in by the scene that shows it.
    void SetLevelLinks(MahjongLevelLinks level) { m_Level = std::move(level); }
    const MahjongLevelLinks& GetLevelLinks() const { return m_Level; }

    int GetChoice() const { return m_Choice; }

  protected:
    // Loads the screen file and wires the three buttons.
    void SetUp(const char* screenFile);

    MahjongLevelLinks m_Level;

  private:
    int m_Choice = kNoChoice;
};
