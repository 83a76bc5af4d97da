#pragma once
// The pause menu of a mahjong level: continue, restart, the level list, the title and the options. The three ways
// out are asked again in the yes/no dialog. The window changes nothing itself: it keeps the choice, hides, and
// the choice is carried out once it has hidden.

#include "MahjongLevelLinks.h"

#include "CWindowWidget.h"

#include <functional>

class CPauseWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/mahjong/pause.xml";
    static constexpr int kLeaveLevelButton = 100;
    static constexpr int kContinueButton = 101;
    static constexpr int kRestartButton = 102;
    static constexpr int kOptionsButton = 103;
    static constexpr int kLeaveToTitleButton = 104;
    enum Choice
    {
        kContinue = 0,
        kRestart = 1,
        kLeaveToTitle = 3,
    };

    // The one instance, made on first use; Find: null when not made.
    static CPauseWindow* GetInstance();
    static CPauseWindow* Find();
    static CPauseWindow* Create();

    void Init() override;
    // The choice back to continue; the selection windows under the scene's windows layer.
    void OnShow() override;
    // Restart, the title, or else (continue, Esc, the level list) the tile set chosen meanwhile on the board.
    void OnHidden() override;

    void ConfirmLeaveLevel();
    void ConfirmRestart();
    void ConfirmLeaveToMenu();
    // Yes to leaving the level: the level list of the pack over the game, and this window goes.
    void ShowLevelList();
    void ShowOptions();

    int GetChoice() const { return m_Choice; }
    // The level under the window, handed in by the scene that shows it.
    void SetLevelLinks(MahjongLevelLinks level) { m_Level = std::move(level); }
    const MahjongLevelLinks& GetLevelLinks() const { return m_Level; }

  private:
    // The dialog over this window with the two texts; yes runs the function, no leaves this window open.
    void Confirm(const char* titleKey, const char* textKey, std::function<void()> yes);

    int m_Choice = kContinue;
    MahjongLevelLinks m_Level;
};
