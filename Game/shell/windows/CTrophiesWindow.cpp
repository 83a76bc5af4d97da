/*
 * Fills a paged screen with the trophy records of the current player. Init must run first: it
 * loads the screen file and collects buttons, places, page tabs and pages by tag, and everything
 * later works on those lists. OnShow picks the fill that fits m_GameType, which sets the mode
 * tabs, fills and counts the places, returns to page 0 and writes the summary from the counts.
 * Page tabs and the previous and next buttons meet in SelectPage, while a mode tab changes the
 * player's mode and runs OnShow again.
 */
#include "CTrophiesWindow.h"

#include "ShellWindows.h"

#include "CConfig.h"
#include "CEvent.h"
#include "CGameApplication.h"
#include "CLocalization.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "EngineUtils.h"
#include "shell/GameOwnFiles.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/profiles/TrophyDefinitions.h"

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
constexpr const char* kTrophyPrefix = "trophy_";

CWindowWidget* g_TrophiesWindow = nullptr;

// A part that is absent or is no text widget is skipped, so a screen file may leave parts out.
void SetPartText(CBaseWidget* place, int tag, const std::wstring& text)
{
    if (auto* part = dynamic_cast<CTextWidget*>(place->GetChildByTag(tag, false)))
        part->SetText(text);
}

void ShowPart(CBaseWidget* place, int tag, bool shown)
{
    if (CBaseWidget* part = place->GetChildByTag(tag, false))
        part->SetVisible(shown);
}
} // namespace

CTrophiesWindow* CTrophiesWindow::GetInstance() { return GetShellWindow<CTrophiesWindow>(g_TrophiesWindow); }

CTrophiesWindow* CTrophiesWindow::Create() { return Create(GameOwnString(GameOwnKeys::kTrophiesScreen, kScreenFile)); }

CTrophiesWindow* CTrophiesWindow::Create(const std::string& screenFile)
{
    auto* window = new CTrophiesWindow(screenFile);
    window->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(window);
    return window;
}

CTrophiesWindow::~CTrophiesWindow() = default;

// Direct children only: places use tags 100 and 101 for their title and description, which a deep
// search could return instead. Null when the tag is absent or is no button, which WireButton and
// the other users accept.
CButtonWidget* CTrophiesWindow::OwnButton(int tag) { return dynamic_cast<CButtonWidget*>(GetChildByTag(tag, false)); }

void CTrophiesWindow::WireButton(CButtonWidget* button, void (CTrophiesWindow::*handler)())
{
    if (!button)
        return;
    button->SetCallback([this, handler](CBaseWidget*, CButtonWidget_EventType event) {
        if (event == QEL::veltrum::ui::CButtonWidget_EventType_Click)
            (this->*handler)();
    });
}

void CTrophiesWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromXML(m_ScreenFile);
    m_PreviousButton = OwnButton(kPreviousButton);
    m_NextButton = OwnButton(kNextButton);
    m_RelaxedTab = OwnButton(kRelaxedTab);
    m_NormalTab = OwnButton(kNormalTab);
    WireButton(OwnButton(kCloseButton), &CTrophiesWindow::Hide);
    WireButton(m_PreviousButton, &CTrophiesWindow::OnPreviousPage);
    WireButton(m_NextButton, &CTrophiesWindow::OnNextPage);
    WireButton(m_RelaxedTab, &CTrophiesWindow::OnRelaxedTab);
    WireButton(m_NormalTab, &CTrophiesWindow::OnNormalTab);

    m_Places.clear();
    // The first missing tag ends the list: with 1000, 1001 and 1003 in the file, 1003 is not
    // found. A place's index is its tag minus 1000.
    for (int tag = kFirstPlace; CBaseWidget* place = GetChildByTag(tag, true); ++tag)
        m_Places.push_back(place);
    m_PageTabs.clear();
    m_Pages.clear();
    // Tab 252 gets index 2 and page 302. An unbroken run of more than 50 tabs would reach tag 300
    // and take the first page for a tab.
    for (int tab = kFirstPageTab; CBaseWidget* pageTab = GetChildByTag(tab, true); ++tab)
    {
        const int index = tab - kFirstPageTab;
        m_PageTabs.push_back(pageTab);
        // Pushed even when null, so that one index serves both lists.
        m_Pages.push_back(GetChildByTag(kFirstPage + index, true));
        pageTab->AddEventListener(QEL::veltrum::ui::CButtonWidget_EventType_Click,
                                  [this, index](const CEvent&) { SelectPage(index); });
    }
    m_Summary = dynamic_cast<CTextWidget*>(GetChildByTag(kSummaryText, true));
    m_CurrentPage = 0;
}

void CTrophiesWindow::OnShow()
{
    if (m_GameType == "mahjong")
        FillMahjong();
    else if (m_GameType == "nonograms")
        FillNonograms();
}

void CTrophiesWindow::OnHidden() { DetachFromParent(this); }

void CTrophiesWindow::ShowModeTabs(bool relaxed)
{
    // The active mode's tab shows as disabled: it answers no click.
    for (CButtonWidget* tab : {m_RelaxedTab, m_NormalTab})
        if (tab)
        {
            tab->SetVisible(true);
            // With relaxed true the relaxed tab compares true with true and is disabled, the
            // normal tab false with true and is enabled; with relaxed false it is the reverse.
            tab->SetDisabled((tab == m_RelaxedTab) == relaxed);
        }
}

void CTrophiesWindow::HideModeTabs()
{
    for (CButtonWidget* tab : {m_RelaxedTab, m_NormalTab})
        if (tab)
            tab->SetVisible(false);
}

void CTrophiesWindow::FillMahjong()
{
    // Without a player the mode tabs stay as they were; the fill below still runs and hides every
    // place.
    if (const CMahjongPlayer* player = g_GameApplication ? GetCurrentGamePlayer(*g_GameApplication) : nullptr)
        ShowModeTabs(player->GetCurrentMode() == GameMode_Relaxed);
    FillTrophies();
}

void CTrophiesWindow::FillNonograms()
{
    // Nonograms has one mode: no tab to show, none to switch.
    HideModeTabs();
    FillTrophies();
}

void CTrophiesWindow::FillTrophies()
{
    // Must come before the summary, which reads the two counts set here.
    FillPlaces();
    ResetPages();
    if (m_Summary)
    {
        // Starts from the original text because SetText replaces the placeholders: "%s of %v" with
        // 3 earned and 8 shown becomes "3 of 8", which a later fill could not update.
        std::wstring summary = m_Summary->GetOriginalText();
        summary = QEL::veltrum::ui::ReplaceAll(summary, L"%s", QEL::ToWString(m_EarnedCount), false);
        summary = QEL::veltrum::ui::ReplaceAll(summary, L"%v", QEL::ToWString(m_ShownCount), false);
        m_Summary->SetText(summary);
    }
}

std::string CTrophiesWindow::GetPlaceTrophy(size_t place) const
{
    if (place < m_Places.size())
    {
        const std::string& name = m_Places[place]->GetName();
        // True only when the prefix stands at the very start of the name. Otherwise the number
        // decides: index 4 gives trophy_5.
        if (name.rfind(kTrophyPrefix, 0) == 0)
            return name;
    }
    return kTrophyPrefix + std::to_string(place + 1);
}

void CTrophiesWindow::FillPlaces()
{
    m_EarnedCount = 0;
    m_ShownCount = 0;
    const CMahjongPlayer* player = g_GameApplication ? GetCurrentGamePlayer(*g_GameApplication) : nullptr;
    for (size_t index = 0; index < m_Places.size(); ++index)
    {
        CBaseWidget* place = m_Places[index];
        const std::string id = GetPlaceTrophy(index);
        // Only a trophy the profile holds is shown: an empty record would read as earned.
        const TrophyRecord* record = player ? player->FindTrophy(id) : nullptr;
        place->SetVisible(record != nullptr);
        if (!record)
            continue;
        ++m_ShownCount;
        // The application is not null here, since a record needs a player and a player needs the
        // application.
        QEL::CLocalization& texts = g_GameApplication->GetLocalization();
        const QEL::CConfig& config = g_GameApplication->GetConfig();
        SetPartText(place, kPlaceTitle, texts.GetText(TrophyTextKey(config, id, "_title")));
        SetPartText(place, kPlaceDescription, texts.GetText(TrophyTextKey(config, id, "_description")));
        // A count of 7 with a need of 10 is not done; 10 or more is.
        const bool done = record->count >= record->need;
        ShowPart(place, kDoneMark, done);
        ShowPart(place, kNotDoneMark, !done);
        ShowPart(place, kProgressText, !done);
        if (done)
            ++m_EarnedCount;
        SetPartText(place, kProgressText, QEL::ToWString(record->count) + L"/" + QEL::ToWString(record->need));
    }
}

void CTrophiesWindow::ShowPage(int index, bool shown)
{
    if (index < 0 || index >= GetPageCount())
        return;
    if (CBaseWidget* page = m_Pages[size_t(index)])
    {
        page->SetVisible(shown);
        page->SetCatchTouch(shown);
    }
    // The current page's tab shows as disabled.
    m_PageTabs[size_t(index)]->SetDisabled(shown);
}

void CTrophiesWindow::ResetPages()
{
    // Goes over every page, not just the current one, because after loading their visibility is
    // whatever the screen file set.
    for (int index = 0; index < GetPageCount(); ++index)
        ShowPage(index, index == 0);
    m_CurrentPage = 0;
    UpdatePagingButtons();
}

void CTrophiesWindow::SelectPage(int index)
{
    // Checked before the current page is hidden, so a bad index cannot leave the window without a
    // page. The previous and next handlers rely on it: previous on page 0 asks for -1.
    if (index < 0 || index >= GetPageCount())
        return;
    // Old page off first, then the new one on: choosing the current page again leaves it shown,
    // where the reverse order would hide it.
    ShowPage(m_CurrentPage, false);
    m_CurrentPage = index;
    ShowPage(m_CurrentPage, true);
    UpdatePagingButtons();
}

void CTrophiesWindow::UpdatePagingButtons()
{
    // With three pages, page 0 disables previous and page 2 disables next, as 2 + 1 >= 3. Without
    // pages both are disabled.
    if (m_PreviousButton)
        m_PreviousButton->SetDisabled(m_CurrentPage <= 0);
    if (m_NextButton)
        m_NextButton->SetDisabled(m_CurrentPage + 1 >= GetPageCount());
}

void CTrophiesWindow::OnPreviousPage() { SelectPage(m_CurrentPage - 1); }

void CTrophiesWindow::OnNextPage() { SelectPage(m_CurrentPage + 1); }

void CTrophiesWindow::OnRelaxedTab() { ChooseModeTab(GameMode_Relaxed); }

void CTrophiesWindow::OnNormalTab() { ChooseModeTab(GameMode_Normal); }

void CTrophiesWindow::ChooseModeTab(GameMode mode)
{
    // The tabs are mahjong's: in another game a tab left in the screen file switches nothing.
    if (m_GameType != "mahjong")
        return;
    // Set before OnShow, which reads the mode back from the player to mark the tabs.
    if (CMahjongPlayer* player = g_GameApplication ? GetCurrentGamePlayer(*g_GameApplication) : nullptr)
        player->SetCurrentMode(mode);
    ShowModeTabs(mode == GameMode_Relaxed);
    OnShow();
}
