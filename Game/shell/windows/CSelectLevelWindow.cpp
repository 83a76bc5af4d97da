/*
 * Fills the paged entry window with the levels of one pack and starts the one chosen. The pack,
 * and inside a game the current level and the in-game flag, must be set before the window is
 * shown, because OnShow derives numbers, locks, stars and the page from them. Entries count from 0
 * within the pack, while the profile and the labels count levels from 1 across all packs. A click
 * goes to the title scene or to the running game and then hides the window; the back button hands
 * over to the pack window.
 */
#include "CSelectLevelWindow.h"

#include "LevelStartRoutes.h"
#include "ShellWindows.h"

#include "shell/RunningGame.h"
#include "shell/profiles/CMahjongPlayer.h"

#include "CConfig.h"
#include "CGameApplication.h"
#include "CLocalization.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"

#include <algorithm>

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
constexpr const char* kScreenFile = "xml/screens/common/select_level.xml";

CWindowWidget* g_SelectLevelWindow = nullptr;

void SetNumber(CBaseWidget* look, int number)
{
    if (!look)
        return;
    if (auto* text = dynamic_cast<CTextWidget*>(look->GetChildByTag(CSelectLevelWindow::kNumberText, true)))
        text->SetText(QEL::Utf8ToWide(QEL::ToString(number)));
}

// Looks at direct children, so a deeper widget with the same tag is not switched. A null look is
// passed over.
void ShowDirectChild(CBaseWidget* look, int tag, bool shown)
{
    if (CBaseWidget* child = look ? look->GetChildByTag(tag, false) : nullptr)
        child->SetVisible(shown);
}
} // namespace

CSelectLevelWindow* CSelectLevelWindow::GetInstance() { return GetShellWindow<CSelectLevelWindow>(g_SelectLevelWindow); }

// The downcast holds because GetInstance, the one place here that hands out this pointer for
// filling, makes a CSelectLevelWindow.
CSelectLevelWindow* CSelectLevelWindow::Find() { return static_cast<CSelectLevelWindow*>(g_SelectLevelWindow); }

CSelectLevelWindow* CSelectLevelWindow::Create()
{
    auto* window = new CSelectLevelWindow();
    window->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(window);
    return window;
}

void CSelectLevelWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    // Off before the file is read, so that its `esc` alone decides.
    SetEscClose(false);
    // Levels start through the title again after Init, so SetInGame(true) has to come after it.
    // The pack and the current level are left as they were.
    m_InGame = false;
    LoadFromXML(kScreenFile);
    // Has to follow the loading, since the parts are looked up by tag in the loaded tree.
    FindParts([this] { BackToPacks(); });
    // The entries give the levels shown per pack and the profile files stars by levels_in_pack: when the two
    // differ, numbers and stars go wrong from the second pack on.
    const int levelsInPack = ConfiguredLevelsInPack();
    // With 20 entries and levels_in_pack at 25, the second pack would start at level 21 here but
    // at 26 in the profile's count. The mismatch is reported and the window still opens.
    if (GetEntryCount() != levelsInPack)
        QEL::ConsoleError("The level window shows " + QEL::ToString(GetEntryCount()) + " levels a pack but " +
                          "levels_in_pack is " + QEL::ToString(levelsInPack) + " - " + kScreenFile);
}

void CSelectLevelWindow::OnShow()
{
    ShowFirstPage();
    const CMahjongPlayer* player = g_GameApplication ? GetCurrentGamePlayer(*g_GameApplication) : nullptr;
    const int lastCompleted = player ? player->GetLastCompletedLevel() : 0;
    QEL::ConsoleLog(QEL::ToString(lastCompleted));
    // The screen's entries are the pack's levels.
    const int levelsInPack = GetEntryCount();
    for (int level = 0; level < levelsInPack; ++level)
    {
        // In pack 2 with 20 entries, entry 4 has index 44 and shows the number 45; it is open once
        // level 44 is completed. Without a player the last completed level is 0, which opens just
        // the very first level.
        const int index = m_Pack * levelsInPack + level;
        SetNumber(GetOpenLook(level), index + 1);
        SetNumber(GetLockedLook(level), index + 1);
        const bool open = index <= lastCompleted;
        ShowLevel(level, open, open && player ? player->GetLevelStars(index + 1) : 0);
    }
    // Comes after ShowFirstPage, which would otherwise put the window back on page 0.
    if (m_InGame)
        SelectPage(PageOfLevel(m_CurrentLevel));
}

// With 20 entries on 2 pages, level 10 is on page 0 and level 11 on page 1. With 25 entries a page
// counts as 12, so level 25 works out as page 2 and is held to page 1. A level below 1, such as
// the initial -1, gives page 0.
int CSelectLevelWindow::PageOfLevel(int level) const
{
    const int levelsPerPage = GetPageCount() > 0 ? GetEntryCount() / GetPageCount() : 0;
    if (level < 1 || levelsPerPage < 1)
        return 0;
    return std::min((level - 1) / levelsPerPage, GetPageCount() - 1);
}

void CSelectLevelWindow::ShowLevel(int level, bool open, int stars)
{
    ShowEntry(level, open);
    CBaseWidget* look = GetOpenLook(level);
    // For 2 stars the earned images with tags 2 and 3 and the empty image with tag 14 are shown,
    // and the other three are hidden.
    for (int star = 0; star < kMaxStars; ++star)
    {
        ShowDirectChild(look, kFirstEarnedStar + star, star < stars);
        ShowDirectChild(look, kFirstEmptyStar + star, star >= stars);
    }
}

std::wstring CSelectLevelWindow::LockedEntryHint(int level) const
{
    // The entry opens once the level before it is finished.
    const int previousLevel = m_Pack * GetEntryCount() + level;
    const std::wstring text = g_GameApplication ? g_GameApplication->GetLocalization().GetText("select_level_locked_hint") : L"%s";
    return QEL::veltrum::ui::ReplaceAll(text, L"%s", QEL::ToWString(previousLevel), false);
}

// Changes the looks and the open marks but not the profile, so the next OnShow brings the real
// locks back.
void CSelectLevelWindow::ShowEverythingOpen()
{
    for (int level = 0; level < GetEntryCount(); ++level)
        ShowLevel(level, true, kMaxStars);
}

void CSelectLevelWindow::OnEntryClicked(int level)
{
    StartLevel(m_Pack + 1, level + 1);
    // Cleared before Hide, so that the window leaves with its normal animation instead of
    // vanishing as in a hand-over.
    SetSwitchingOut(false);
    Hide();
}

void CSelectLevelWindow::StartLevel(int pack, int level)
{
    if (!m_InGame)
    {
        if (ILevelStartScene* title = GetTitleScene())
            title->StartLevel(pack, level);
        else
            QEL::ConsoleError("No title scene to start level " + QEL::ToString(level) + " of pack " +
                              QEL::ToString(pack));
        return;
    }
    if (!IsKnownGame(m_GameType))
        return;
    // An empty route means there is no running scene to take the level; that is reported instead
    // of calling it.
    if (const GameLevelStart& start = GetGameLevelStart())
        start(pack, level);
    else
        QEL::ConsoleError("No running " + m_GameType + " scene to start level " + QEL::ToString(level) + " of pack " +
                          QEL::ToString(pack));
}

void CSelectLevelWindow::BackToPacks()
{
    CSelectionWindow* packs = m_WayBack.Get();
    // The handle is empty when no pack window was set; the button then just closes this window.
    if (!packs)
    {
        Hide();
        return;
    }
    // Makes sure that the pack window's next hide is an ordinary one, whatever its last hand-over
    // left behind.
    packs->SetSwitchingOut(false);
    HandOverTo(*packs);
}
