#pragma once
// The trophies of the current profile: each place shows a trophy's title and description, a done or not-done
// mark and its progress count/need, over pages chosen with page tabs or previous and next; a summary tells how
// many are earned. For mahjong two tabs switch the profile between the normal and the relaxed mode's trophies;
// the other game has one mode and shows no tabs.

#include "shell/profiles/GameMode.h"

#include "CButtonWidget.h"
#include "CWindowWidget.h"

#include <string>
#include <vector>

namespace QEL::veltrum::ui
{
class CTextWidget;
}

class CTrophiesWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr const char* kScreenFile = "xml/screens/title/trophies.xml";

    // The window's own buttons, direct children of the window (the places reuse small tags for their parts).
    static constexpr int kCloseButton = 100;
    static constexpr int kPreviousButton = 101;
    static constexpr int kNextButton = 102;
    static constexpr int kNormalTab = 103;
    static constexpr int kRelaxedTab = 104;
    // Consecutive from each first tag: page tab 250 + n goes with page 300 + n.
    static constexpr int kFirstPageTab = 250;
    static constexpr int kFirstPage = 300;
    static constexpr int kSummaryText = 400;
    static constexpr int kFirstPlace = 1000;
    // The parts of a place, among its direct children.
    static constexpr int kPlaceTitle = 100;
    static constexpr int kPlaceDescription = 101;
    static constexpr int kDoneMark = 1;
    static constexpr int kNotDoneMark = 2;
    static constexpr int kProgressText = 3;

    // The one instance, made on first use.
    static CTrophiesWindow* GetInstance();
    // With the screen file the game names for itself (its places are the trophies it awards).
    static CTrophiesWindow* Create();
    static CTrophiesWindow* Create(const std::string& screenFile);

    ~CTrophiesWindow() override;

    void Init() override;
    // The game whose trophies the window shows (the configuration's `game_type`); handed in by its opener.
    void SetGameType(std::string gameType) { m_GameType = std::move(gameType); }
    // Fills the places for that game, from the first page; for another game it fills none.
    void OnShow() override;
    void OnHidden() override;

    // The mode tabs show the profile's mode, then the places.
    void FillMahjong();
    // The mode tabs hidden, then the places.
    void FillNonograms();
    // Shows one page and marks its tab; an index that names no page changes nothing.
    void SelectPage(int index);

    int GetPageCount() const { return int(m_PageTabs.size()); }
    int GetCurrentPage() const { return m_CurrentPage; }
    const std::vector<QEL::veltrum::ui::CBaseWidget*>& GetPlaces() const { return m_Places; }
    // The trophy a place shows: its name when that names a trophy, else trophy_<place number from 1>.
    std::string GetPlaceTrophy(size_t place) const;
    int GetEarnedCount() const { return m_EarnedCount; }
    int GetShownCount() const { return m_ShownCount; }

  private:
    explicit CTrophiesWindow(std::string screenFile) : m_ScreenFile(std::move(screenFile)) {}

    QEL::veltrum::ui::CButtonWidget* OwnButton(int tag);
    void WireButton(QEL::veltrum::ui::CButtonWidget* button, void (CTrophiesWindow::*handler)());
    void FillTrophies();
    void FillPlaces();
    void ResetPages();
    void ShowPage(int index, bool shown);
    // Previous while a page lies before the current one, next while one lies after it.
    void UpdatePagingButtons();
    void OnPreviousPage();
    void OnNextPage();
    void OnRelaxedTab();
    void OnNormalTab();
    void ChooseModeTab(GameMode mode);
    void ShowModeTabs(bool relaxed);
    void HideModeTabs();

    std::string m_ScreenFile;
    std::string m_GameType;
    QEL::veltrum::ui::CButtonWidget* m_PreviousButton = nullptr;
    QEL::veltrum::ui::CButtonWidget* m_NextButton = nullptr;
    QEL::veltrum::ui::CButtonWidget* m_RelaxedTab = nullptr;
    QEL::veltrum::ui::CButtonWidget* m_NormalTab = nullptr;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_Places;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_PageTabs;
    // One per page tab; null where the tab has no page.
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_Pages;
    int m_CurrentPage = 0;
    QEL::veltrum::ui::CTextWidget* m_Summary = nullptr;
    int m_EarnedCount = 0;
    int m_ShownCount = 0;
};
