#pragma once
// The first scene with buttons: the current player's name and play, options, players, trophies and exit. It
// fades its cover away when it opens, tells the player about damaged profiles, asks a first-time player for a
// profile, and starts a level: the cover fades in again, the start comics play on a profile's first game, and
// the game's scene takes over.

#include "CBaseWidget.h"

#include "shell/windows/LevelStartRoutes.h"

#include <string>

namespace QEL::veltrum::ui
{
class CTextWidget;
}

class CSceneTitle : public QEL::veltrum::ui::CBaseWidget, public ILevelStartScene
{
  public:
    static constexpr int kCoverTag = 200;
    static constexpr int kPlayerNameTag = 400;
    // The game's own name and picture, named by its configuration.
    static constexpr int kGameNameTag = 401;
    static constexpr int kGamePictureTag = 201;
    static constexpr int kPlayButton = 100;
    static constexpr int kOptionsButton = 102;
    static constexpr int kTrophiesButton = 103;
    static constexpr int kExitButton = 104;
    static constexpr int kPlayersButton = 105;
    static constexpr float kCoverSeconds = 0.3f;

    // Makes the scene for that game (the configuration's `game_type`) and makes it the title that the level
    // selection reaches.
    static QEL::veltrum::ui::CBaseWidget* Create(std::string gameType);
    // The title scene while one exists; null otherwise.
    static CSceneTitle* GetInstance();

    ~CSceneTitle() override;

    void Init() override;
    // The windows opened from here read their screen files again (the developer reload).
    void Restart() override;
    void OnRenderChange(RenderChangeType change) override;
    QEL::veltrum::ui::ReturnCodes Update(float dt) override;

    // Pack and level counted from 1: the cover fades in, then the game starts.
    void StartLevel(int pack, int level) override;
    void ShowPlayerName();
    // The level list of the pack (counted from 1) over the title, its back button leading to the pack list: where
    // a game sends the player back after a level it could not start.
    void OpenLevelList(int pack);

    const std::string& GetGameType() const { return m_GameType; }
    int GetPackToStart() const { return m_PackToStart; }
    int GetLevelToStart() const { return m_LevelToStart; }

  private:
    explicit CSceneTitle(std::string gameType) : m_GameType(std::move(gameType)) {}

    void ShowGameIdentity();
    void OpenTrophies();
    void ShowLevelList(int pack);
    void WireButtons();
    void OnPlayButton();
    void OnExitButton();
    void OpenPackSelection();
    void OpenWindow(QEL::veltrum::ui::CBaseWidget* window);
    void OnCoverGone();
    void ShowCorruptedProfileNotices();
    // Opens the player list when no profile exists; true then.
    bool AskForFirstProfile();
    void StartGame();
    void OnStartComicsFinished();
    void EnterGame();

    const std::string m_GameType;
    QEL::veltrum::ui::CBaseWidget* m_Cover = nullptr;
    QEL::veltrum::ui::CTextWidget* m_PlayerName = nullptr;
    int m_PackToStart = -1;
    int m_LevelToStart = -1;
    // The pack whose level list opens once the cover has gone; 0: none.
    int m_LevelListPack = 0;
};
