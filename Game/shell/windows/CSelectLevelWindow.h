#pragma once
// The window in which the player picks a level of one pack: each level with its number and, when open, the
// stars earned in it; a level opens once every level before it has stars. A click on an open level starts it,
// through the title scene outside a game and through the running game scene inside one; the back button
// hands over at once to the pack selection window, which hands itself in as the way back.

#include "CSelectionWindow.h"

#include "CWidgetHandle.h"

#include <string>

class CSelectLevelWindow : public CSelectionWindow
{
  public:
    static constexpr int kBackButton = kFirstButton;
    // Inside each look: the level number; inside each open look, as direct children, the earned and the
    // empty image of each of the three stars.
    static constexpr int kNumberText = 1;
    static constexpr int kFirstEarnedStar = 2;
    static constexpr int kFirstEmptyStar = 12;
    static constexpr int kMaxStars = 3;

    // The one instance, made on first use.
    static CSelectLevelWindow* GetInstance();
    // The instance when it has been made; null otherwise.
    static CSelectLevelWindow* Find();
    static CSelectLevelWindow* Create();

    // Builds the window from its screen file; may run again. Esc closes it only when the file says so.
    void Init() override;
    // Numbers, locks and stars of the pack for the current profile; page 0, or inside a game the page of the
    // current level.
    void OnShow() override;

    virtual int GetPack() const { return m_Pack; }
    virtual void SetPack(int pack) { m_Pack = pack; }
    virtual int GetCurrentLevel() const { return m_CurrentLevel; }
    virtual void SetCurrentLevel(int level) { m_CurrentLevel = level; }
    virtual bool IsInGame() const { return m_InGame; }
    virtual void SetInGame(bool inGame) { m_InGame = inGame; }
    // The game whose scene a level starts in inside a game (the configuration's `game_type`); no level starts
    // there for a game the program does not have. Handed in by the title; Init keeps it.
    void SetGameType(std::string gameType) { m_GameType = std::move(gameType); }

    // The window the back button hands over to; none: the button only closes this one.
    void SetWayBack(CSelectionWindow* packs) { m_WayBack = QEL::veltrum::ui::CWidgetHandle<CSelectionWindow>(packs); }
    // The pack selection window comes back at once on the page it showed, and this one vanishes.
    void BackToPacks();
    // The page that holds the level (1-based within the pack), held to the pages there are.
    int PageOfLevel(int level) const;

  protected:
    void OnEntryClicked(int level) override;
    void ShowEverythingOpen() override;
    std::wstring LockedEntryHint(int level) const override;

  private:
    void ShowLevel(int level, bool open, int stars);
    void StartLevel(int pack, int level);

    int m_Pack = 0;
    int m_CurrentLevel = -1;
    bool m_InGame = false;
    std::string m_GameType;
    QEL::veltrum::ui::CWidgetHandle<CSelectionWindow> m_WayBack;
};
