/*
 * Shows the packs with their stars and locks and passes the chosen one to the level window. OnShow
 * derives both from the current profile and the configured pack size. Create also makes the level
 * window and registers this one as its way back. The two take turns by instant hand-over while
 * staying attached to their parents; OnHidden detaches them on a real exit outside a game.
 */
#include "CSelectPackWindow.h"

#include "CSelectLevelWindow.h"
#include "ShellWindows.h"

#include "shell/profiles/CMahjongPlayer.h"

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
constexpr const char* kScreenFile = "xml/screens/common/select_pack.xml";
constexpr int kStarsPerLevel = 3;

CWindowWidget* g_SelectPackWindow = nullptr;
} // namespace

CSelectPackWindow* CSelectPackWindow::GetInstance() { return GetShellWindow<CSelectPackWindow>(g_SelectPackWindow); }

CSelectPackWindow* CSelectPackWindow::Find() { return static_cast<CSelectPackWindow*>(g_SelectPackWindow); }

CSelectPackWindow* CSelectPackWindow::Create()
{
    auto* window = new CSelectPackWindow();
    window->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(window);
    CSelectLevelWindow::GetInstance()->SetWayBack(window);
    return window;
}

void CSelectPackWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromXML(kScreenFile);
    // Esc never closes this window, whatever the file says.
    SetEscClose(false);
    FindParts([this] {
        // An instant show still pending is dropped, so the next opening is animated and starts on
        // page 0.
        SetShowInstantly(false);
        Hide();
    });
    // Open pictures use tags from 1, locked ones from 11 and star texts from 21. Pack index 10
    // would need open picture 11, which is already pack 0's locked picture.
    if (GetEntryCount() > kMaxPacks)
        QEL::ConsoleError(std::string(kScreenFile) + " holds " + QEL::ToString(GetEntryCount()) +
                          " packs: the parts of those past " + QEL::ToString(kMaxPacks) + " share their tags");
}

void CSelectPackWindow::OnShow()
{
    const int levelsInPack = ConfiguredLevelsInPack();
    const CMahjongPlayer* player = g_GameApplication ? GetCurrentGamePlayer(*g_GameApplication) : nullptr;
    // With 20 levels a pack, 19 completed levels open pack 0 alone, and the 20th opens pack 1 as
    // well.
    const int lastOpenPack = (player ? player->GetLastCompletedLevel() : 0) / levelsInPack;
    const std::wstring maximum = QEL::Utf8ToWide(QEL::ToString(kStarsPerLevel * levelsInPack));
    for (int pack = 0; pack < GetEntryCount(); ++pack)
    {
        if (auto* stars = dynamic_cast<CTextWidget*>(GetChildByTag(kFirstStarsText + pack, true)))
        {
            const int earned = player ? player->GetPackStars(pack) : 0;
            stars->SetText(QEL::Utf8ToWide(QEL::ToString(earned)) + L"/" + maximum);
        }
        ShowPack(pack, pack <= lastOpenPack);
    }
    // A return from the level window is instant and keeps the page it left. The flag has to be
    // read here, before PlayShowAnimation clears it.
    if (!IsShowInstantly())
        ShowFirstPage();
}

// Switches the pack's pictures along with the open and locked looks, which ShowEntry handles.
void CSelectPackWindow::ShowPack(int pack, bool open)
{
    ShowEntry(pack, open);
    if (CBaseWidget* picture = GetChildByTag(kFirstOpenPicture + pack, true))
        picture->SetVisible(open);
    if (CBaseWidget* picture = GetChildByTag(kFirstLockedPicture + pack, true))
        picture->SetVisible(!open);
}

std::wstring CSelectPackWindow::LockedEntryHint(int pack) const
{
    // The entry opens once the level before it is finished.
    const int previousLevel = pack * ConfiguredLevelsInPack();
    const std::wstring text = g_GameApplication ? g_GameApplication->GetLocalization().GetText("select_pack_locked_hint") : L"%s";
    return QEL::veltrum::ui::ReplaceAll(text, L"%s", QEL::ToWString(previousLevel), false);
}

void CSelectPackWindow::ShowEverythingOpen()
{
    for (int pack = 0; pack < GetEntryCount(); ++pack)
        ShowPack(pack, true);
}

void CSelectPackWindow::OnEntryClicked(int pack)
{
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    // Set before the hand-over, because the level window's OnShow reads the pack. The level -1
    // stands for no current level.
    levels->SetPack(pack);
    levels->SetCurrentLevel(-1);
    HandOverTo(*levels);
}

void CSelectPackWindow::OnHidden()
{
    // Find is used so that closing does not make a level window just to detach it.
    CSelectLevelWindow* levels = CSelectLevelWindow::Find();
    // During a hand-over the switching flag is still set when this runs, so both windows stay
    // where they are for the way back.
    if (IsSwitchingOut() || (levels && levels->IsInGame()))
        return;
    DetachFromParent(levels);
    DetachFromParent(this);
}
