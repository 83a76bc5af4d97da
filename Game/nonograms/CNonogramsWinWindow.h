#pragma once
// The win of a nonograms level: the level's caption, the stars earned, and the next level, a replay or the level
// list. Esc does nothing here; the choice is carried out once the window has hidden.

#include "CWindowWidget.h"

#include <string>

class CNonogramsWinWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/nonograms/win.xml";
    static constexpr int kNextButton = 100;
    static constexpr int kReplayButton = 101;
    static constexpr int kLevelListButton = 102;
    static constexpr int kCaptionTag = 450;
    static constexpr int kStarsTag = 999;
    enum NonogramsWinAction
    {
        kNoAction = 0,
        kNextLevel = 1,
        kReplay = 2,
    };

    // The one instance, made on first use; Find: null when not made.
    static CNonogramsWinWindow* GetInstance();
    static CNonogramsWinWindow* Find();
    static CNonogramsWinWindow* Create();

    void Init() override;
    // The choice back to none, the selection windows under the scene's windows layer, the caption and the stars.
    void OnShow() override;
    // Takes the choice (none afterwards, as the scene hides this window once more) and acts on it.
    void OnHidden() override;
    // The level list of the running scene's pack over this window, which stays open behind it.
    void OpenLevelSelection();

    // The star picture for a number of stars; empty outside 1-3.
    static std::string StarsTexture(int stars);

    int GetChoice() const { return m_Choice; }
    void ResetChoice() { m_Choice = kNoAction; }

  private:
    int m_Choice = kNoAction;
};
