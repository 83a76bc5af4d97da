#pragma once
// The pause menu of a running nonograms level: continue, restart, the level list, the options and the way to the
// title; the three that leave the level ask first. The choice is carried out once the window has hidden.

#include "CWindowWidget.h"

#include <string>

class CNonogramsPauseWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/nonograms/pause.xml";
    static constexpr int kLeaveLevelButton = 100;
    static constexpr int kContinueButton = 101;
    static constexpr int kRestartButton = 102;
    static constexpr int kOptionsButton = 103;
    static constexpr int kToTitleButton = 104;
    enum NonogramsPauseAction
    {
        kNoAction = 0,
        kRestart = 1,
        kToTitle = 3,
    };

    // The one instance, made on first use; Find: null when not made.
    static CNonogramsPauseWindow* GetInstance();
    static CNonogramsPauseWindow* Find();
    static CNonogramsPauseWindow* Create();

    void Init() override;
    // The choice back to none and the selection windows under the scene's windows layer.
    void OnShow() override;
    // Restart or leave to the title by the choice; nothing otherwise.
    void OnHidden() override;

    void ConfirmLeaveLevel();
    void ConfirmRestart();
    void ConfirmLeaveToMenu();
    // Yes to leaving the level: the level list of the running level's pack, in game; this window hides.
    void OpenLevelSelection();

    int GetChoice() const { return m_Choice; }

  private:
    void Confirm(const std::string& titleKey, const std::string& textKey, std::function<void()> yes);

    int m_Choice = kNoAction;
};
