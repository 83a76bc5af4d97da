#pragma once
// The nonograms scene, one per level: its screen with the backdrop, the field container and its clue panels, the
// colour holders, lives and hint meter, the layers for the field and the windows, and the cover that fades out
// as the level opens. It hosts the field and loads the level into it.

#include "CNonogramsTutorial.h"

#include "CBaseWidget.h"

#include <functional>
#include <string>

namespace QEL::veltrum::ui
{
class CImageWidget;
class CTextWidget;
} // namespace QEL::veltrum::ui

class CNonogramsField;
class CSceneNonograms;
// The current nonograms scene; the windows, which outlive every scene, and the hooks that start a level reach it
// through this.
extern CSceneNonograms* g_SceneNonograms;

class CSceneNonograms : public QEL::veltrum::ui::CBaseWidget
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/nonograms/nonograms.xml";
    static constexpr int kPauseButtonTag = 100;
    static constexpr int kBackgroundTag = 200;
    static constexpr int kCoverTag = 201;
    static constexpr int kFieldContainerTag = 202;
    static constexpr int kTutorialPanelTag = 206;
    static constexpr int kTextChildTag = 1;
    static constexpr int kWindowsLayerTag = 301;
    static constexpr int kPauseLayerTag = 302;
    static constexpr int kFieldLayerTag = 303;

    static QEL::veltrum::ui::CBaseWidget* Create();

    // Another screen file serves tests of a screen that lacks some widgets.
    explicit CSceneNonograms(std::string screenFile = kScreenFile);
    ~CSceneNonograms() override;

    void Init() override;
    // Loads the stored level again into the tree that Init has rebuilt (the developer reload).
    void Restart() override;
    void OnRenderChange(RenderChangeType change) override;
    void OnFocusChange(FocusChangeType change) override;
    QEL::veltrum::ui::ReturnCodes OnKeyUp(int key) override;
    QEL::veltrum::ui::ReturnCodes OnMouseUp(const QEL::Vector& pointer, int button) override;
    QEL::veltrum::ui::ReturnCodes Update(float dt) override;

    virtual int GetStars() const { return m_Stars; }
    virtual void SetStars(int stars) { m_Stars = stars; }
    virtual int GetPack() const { return m_Pack; }
    virtual void SetPack(int pack) { m_Pack = pack; }
    virtual int GetLevel() const { return m_Level; }
    virtual void SetLevel(int level) { m_Level = level; }
    virtual CNonogramsField* GetField() const { return m_Field; }
    virtual void SetField(CNonogramsField* field);

    // Builds the level in this scene's field. A level that cannot be played (its file missing, unreadable or of
    // a grid the game does not take) leaves the field empty: the player is told, and goes back to the title's
    // level list.
    void LoadLevel(int pack, int level);
    bool IsLevelDamaged() const { return m_LevelDamaged; }
    // Each change of level fades the cover in; the next update then plays the level in a fresh scene (or, past
    // the last level, shows the final comics), or goes to the title.
    void StartLevel(int pack, int level);
    void RestartLevel();
    void NextLevel();
    void LeaveToTitle();
    // The pause window (Esc, the pause button, focus lost), once, when the play is live and the scene manager's
    // gate lets a window open.
    void ShowPause();
    // A level in play: not won, the game not ended, the current scene, and no window open or opening.
    bool IsPlayLive() const;
    // The one-button dialog after the last life; OK and Esc alike play the level again.
    void GameOver();
    void OnGameOverClosed();
    void ShowWinWindow();
    void ShowCredits();
    // The first levels of pack 1 ask whether to play their lessons.
    static bool HasTutorial(int pack, int level);
    // The accepted question: the panel fades in and the lessons of the level begin.
    void StartTutorial();
    // After the lessons: the board and the hint as the level's state allows, the panel fades out.
    void FinishTutorial();
    CNonogramsTutorial& GetTutorial() { return m_Tutorial; }
    QEL::veltrum::ui::CBaseWidget* GetTutorialPanel() const { return m_TutorialPanel; }
    QEL::veltrum::ui::CTextWidget* GetTutorialText() const { return m_TutorialText; }

    // The level after this one: past the pack's last level, the first of the next pack.
    static void FollowingLevel(int& pack, int& level, int levelsInPack);
    // Whether that level lies past the last one ("levels_count"): the game has been played through.
    static bool IsPastLastLevel(int pack, int level);
    // Whether that level's file can be read, its grid played and its picture has a cell to find.
    static bool IsLevelPlayable(int pack, int level);
    // The level list of the pack inside the game (its current level marked when it is this scene's own pack).
    void ShowLevelList(int pack);
    // The level and pack lists join this scene's windows layer, so that they work inside the game.
    void HoldSelectionWindows();

    QEL::veltrum::ui::CImageWidget* GetBackground() const { return m_Background; }
    QEL::veltrum::ui::CImageWidget* GetFieldContainer() const { return m_FieldContainer; }
    QEL::veltrum::ui::CBaseWidget* GetCover() const { return m_Cover; }
    QEL::veltrum::ui::CBaseWidget* GetFieldLayer() const { return m_FieldLayer; }
    QEL::veltrum::ui::CBaseWidget* GetWindowsLayer() const { return m_WindowsLayer; }
    int GetGameOverCount() const { return m_GameOverCount; }
    int GetWinWindowCount() const { return m_WinWindowCount; }
    int GetTutorialFinishCount() const { return m_TutorialFinishCount; }

  private:
    QEL::veltrum::ui::CBaseWidget* FindTagged(QEL::veltrum::ui::CBaseWidget* parent, int tag, bool recursive,
                                             const char* what);
    void TakeScreenSize();
    // The field made for this tree, with what it tells this scene, and the lessons' hold on it.
    void CreateField();
    // The persistent windows leave the scene that held them for this one's layers.
    void TakeWindows();
    // The cover holds the input from the fade's start; then the request is set.
    void FadeCoverThen(float seconds, bool hold, bool& request);
    bool IsCovered() const;
    // Whether to play the level's lessons: yes starts them.
    void AskTutorialQuestion();
    // The dialog on a level that cannot be played; its OK (or Esc) goes to the level list: inside the game when
    // this scene still plays a level of its own, else on the title.
    void TellLevelDamaged(int pack, int level);
    void OnLevelDamagedClosed(int pack);
    void FadeCoverOutThen(std::function<void()> then);
    void FadeTutorialPanel(bool in);

    std::string m_ScreenFile;
    int m_Stars = 0;
    bool m_ReloadPending = false;
    bool m_LeavePending = false;
    bool m_Replaced = false;
    int m_Pack = -1;
    int m_Level = -1;
    QEL::veltrum::ui::CImageWidget* m_Background = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_Cover = nullptr;
    QEL::veltrum::ui::CImageWidget* m_FieldContainer = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_WindowsLayer = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_FieldLayer = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_PauseLayer = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_TutorialPanel = nullptr;
    QEL::veltrum::ui::CTextWidget* m_TutorialText = nullptr;
    CNonogramsTutorial m_Tutorial{[this] { FinishTutorial(); }};
    CNonogramsField* m_Field = nullptr;
    int m_GameOverCount = 0;
    int m_WinWindowCount = 0;
    int m_TutorialFinishCount = 0;
    bool m_QuestionPending = false;
    // Past the last level: the final comics, then the credits; no level is played here any more.
    bool m_GameEnded = false;
    bool m_LevelDamaged = false;
    // The level the field shows, kept while a start of another one is refused.
    int m_ShownPack = -1;
    int m_ShownLevel = -1;
    // The pack whose list the title opens after a refused level; 0: none.
    int m_LevelListPackOnTitle = 0;
};
