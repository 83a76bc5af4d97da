/*
 * Gives the pack and level windows their paging, entry handling and instant hand-over. A derived
 * Init loads its screen and then calls FindParts, which collects entries and pages by consecutive
 * tags into lists that share one index; the derived OnShow then sets the state of its entries
 * through ShowEntry. OnEntryEvent sends a click on an open entry to the derived OnEntryClicked,
 * and answers a locked one with a sound, a shake and a hint. HandOverTo sets a flag on each of the
 * two windows, and their show and hide animations read and clear them.
 */
#include "CSelectionWindow.h"

#include "shell/LevelNumber.h"

#include "CButtonWidget.h"
#include "CConfig.h"
#include "CGameApplication.h"
#include "CMoveToAction.h"
#include "CSoundManager.h"
#include "CTextWidget.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"

#include <algorithm>

using QEL::Vector;
using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CBaseWidget_EventData;
using QEL::veltrum::ui::CBaseWidget_EventType;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CButtonWidget_EventType;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
constexpr int kBlendAdd = 0;
constexpr int kBlendDefault = 3;
constexpr const char* kLockedSound = "error";
// The shake of a locked look: to each side and back, a few units and a few hundredths of a second each.
constexpr float kShakeStepSeconds = 0.05f;
// Distances from the rest position, not from the step before; the final 0 ends the shake exactly
// at rest. Five steps of 0.05 s take a quarter of a second.
constexpr float kShakeOffsets[] = {9.0f, -9.0f, 6.0f, -4.0f, 0.0f};

// A null widget or one that is not a button fails the cast and is passed over, so a screen may
// leave such parts out.
void OnClick(CBaseWidget* widget, std::function<void()> action)
{
    if (auto* button = dynamic_cast<CButtonWidget*>(widget))
        button->SetCallback([action = std::move(action)](CBaseWidget*, CButtonWidget_EventType event) {
            if (event == QEL::veltrum::ui::CButtonWidget_EventType_Click)
                action();
        });
}

bool IsCheatsOn()
{
    bool cheats = false;
    if (g_GameApplication)
        g_GameApplication->GetConfig().GetBool("cheats", &cheats);
    return cheats;
}
} // namespace

// The leading :: is needed: without it the name would find this method itself and call it without
// end.
int CSelectionWindow::ConfiguredLevelsInPack() { return ::ConfiguredLevelsInPack(); }

// An index outside the list gives null, so callers need only test the pointer.
CBaseWidget* CSelectionWindow::At(const std::vector<CBaseWidget*>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

void CSelectionWindow::FindParts(std::function<void()> firstButton)
{
    m_ShowInstantly = false;
    m_SwitchingOut = false;
    OnClick(GetChildByTag(kFirstButton, true), std::move(firstButton));
    m_PreviousButton = GetChildByTag(kPreviousButton, true);
    // The page is read at the moment of the click, and SelectPage holds the result to the pages
    // there are, so stepping past an end does no harm.
    OnClick(m_PreviousButton, [this] { SelectPage(m_CurrentPage - 1); });
    m_NextButton = GetChildByTag(kNextButton, true);
    OnClick(m_NextButton, [this] { SelectPage(m_CurrentPage + 1); });
    m_LockedHint = GetChildByTag(kLockedHintText, true);
    HideLockedHint();
    // A second load has replaced the widgets that an earlier shake was moving, so its handle is
    // dropped.
    m_Shake.Reset();
    FindEntries();
    FindPages();
}

void CSelectionWindow::FindEntries()
{
    m_Areas.clear();
    m_OpenLooks.clear();
    m_LockedLooks.clear();
    m_LockedRests.clear();
    m_EntryOpen.clear();
    // The first missing tag ends the search, so the areas in the screen file must be numbered
    // without a gap.
    for (int entry = 0;; ++entry)
    {
        CBaseWidget* area = GetChildByTag(kFirstArea + entry, true);
        if (!area)
            break;
        area->SetOpacity(float(kAreaOpacity));
        // The area is the highlight as well as the touch target: it starts hidden but still takes
        // touches, and OnEntryEvent shows it while the pointer is over an open entry.
        area->SetVisible(false);
        area->SetCatchTouch(true);
        area->SetEventCallback([this](CBaseWidget* sender, CBaseWidget_EventType event, CBaseWidget_EventData) {
            return OnEntryEvent(sender, event);
        });
        m_Areas.push_back(area);
        m_OpenLooks.push_back(GetChildByTag(kFirstOpenLook + entry, true));
        m_LockedLooks.push_back(GetChildByTag(kFirstLockedLook + entry, true));
        // Taken at load, before any shake can have moved the look. A missing look gets an empty
        // position, so that all five lists stay the same length.
        m_LockedRests.push_back(m_LockedLooks.back() ? m_LockedLooks.back()->GetPosition() : Vector());
        m_EntryOpen.push_back(false);
    }
}

void CSelectionWindow::FindPages()
{
    m_PageButtons.clear();
    m_PageContainers.clear();
    m_CurrentPage = 0;
    for (int page = 0;; ++page)
    {
        CBaseWidget* button = GetChildByTag(kFirstPageButton + page, true);
        if (!button)
            break;
        // The button decides whether a page exists; a missing container is stored as null to keep
        // both lists in step.
        m_PageContainers.push_back(GetChildByTag(kFirstPageContainer + page, true));
        button->AddEventListener(QEL::veltrum::ui::CButtonWidget_EventType_Click, [this](const CEvent& event) {
            if (event.sender)
                SelectPage(event.sender->GetTag() - kFirstPageButton);
        });
        m_PageButtons.push_back(button);
    }
}

void CSelectionWindow::ShowPage(int page, bool shown)
{
    if (CBaseWidget* container = GetPageContainer(page))
    {
        container->SetVisible(shown);
        // Hiding alone would not be enough, since hidden widgets can take touches here, as the
        // entry areas do.
        container->SetCatchTouch(shown);
    }
    // The page being shown cannot be chosen again.
    if (CBaseWidget* button = GetPageButton(page))
        button->SetDisabled(shown);
}

void CSelectionWindow::SelectPage(int page)
{
    // Without pages the upper bound below would be -1, and std::clamp requires the lower bound not
    // to exceed the upper one.
    if (m_PageButtons.empty())
        return;
    HideLockedHint();
    // The old page has to be hidden before m_CurrentPage changes, as nothing else remembers which
    // one was shown.
    ShowPage(m_CurrentPage, false);
    m_CurrentPage = std::clamp(page, 0, GetPageCount() - 1);
    ShowPage(m_CurrentPage, true);
    // With three pages, Previous is off on page 0 and Next is off on page 2; a single page turns
    // both off.
    if (m_PreviousButton)
        m_PreviousButton->SetDisabled(m_CurrentPage == 0);
    if (m_NextButton)
        m_NextButton->SetDisabled(m_CurrentPage + 1 >= GetPageCount());
}

void CSelectionWindow::ShowFirstPage()
{
    // SelectPage hides just the page it leaves, so pages that the screen file left visible are
    // hidden here first.
    for (int page = 0; page < GetPageCount(); ++page)
        ShowPage(page, false);
    m_CurrentPage = 0;
    SelectPage(0);
}

void CSelectionWindow::ShowEntry(int entry, bool open)
{
    if (CBaseWidget* area = GetArea(entry))
    {
        // Puts out a highlight left from an earlier showing. Touches stay on for locked entries
        // too, so that they can answer a click.
        area->SetVisible(false);
        area->SetCatchTouch(true);
        m_EntryOpen[size_t(entry)] = open;
    }
    if (CBaseWidget* look = GetOpenLook(entry))
        look->SetVisible(open);
    if (CBaseWidget* look = GetLockedLook(entry))
        look->SetVisible(!open);
}

ReturnCodes CSelectionWindow::OnEntryEvent(CBaseWidget* area, CBaseWidget_EventType event)
{
    if (!area)
        return QEL::veltrum::ui::ReturnCodes_None;
    switch (event)
    {
    case QEL::veltrum::ui::CBaseWidget_EventType_MouseEnter:
        // Only an open entry lights up: the light says "this can be chosen". A locked one lets the move go on,
        // so that the entry the pointer left hears of it.
        if (!IsEntryOpen(area->GetTag() - kFirstArea))
            return QEL::veltrum::ui::ReturnCodes_None;
        area->SetBlendMode(kBlendAdd);
        area->SetVisible(true);
        return QEL::veltrum::ui::ReturnCodes_Handled;
    case QEL::veltrum::ui::CBaseWidget_EventType_MouseLeave:
        if (!IsEntryOpen(area->GetTag() - kFirstArea))
            return QEL::veltrum::ui::ReturnCodes_None;
        area->SetBlendMode(kBlendDefault);
        area->SetVisible(false);
        return QEL::veltrum::ui::ReturnCodes_Handled;
    // The click counts as handled for a locked entry as well, since it gets an answer of its own.
    case QEL::veltrum::ui::CBaseWidget_EventType_MouseUpInside:
        if (IsEntryOpen(area->GetTag() - kFirstArea))
        {
            HideLockedHint();
            OnEntryClicked(area->GetTag() - kFirstArea);
        }
        else
            AnswerLockedEntry(area->GetTag() - kFirstArea);
        return QEL::veltrum::ui::ReturnCodes_Handled;
    default:
        return QEL::veltrum::ui::ReturnCodes_None;
    }
}

bool CSelectionWindow::IsEntryOpen(int entry) const
{
    // The range is tested first because the vector's index operator does not check it.
    return entry >= 0 && entry < GetEntryCount() && m_EntryOpen[size_t(entry)];
}

void CSelectionWindow::AnswerLockedEntry(int entry)
{
    if (entry < 0 || entry >= GetEntryCount())
        return;
    // The sound is looked up first, so a game without it stays silent and still shakes and shows
    // the hint.
    if (g_GameApplication && g_GameApplication->GetSoundManager().FindSound(kLockedSound))
        g_GameApplication->GetSoundManager().Play(kLockedSound);
    ShakeLook(GetLockedLook(entry), m_LockedRests[size_t(entry)]);
    if (auto* hint = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(m_LockedHint))
    {
        const std::wstring text = LockedEntryHint(entry);
        hint->SetText(text);
        // An empty hint text keeps the hint hidden.
        hint->SetVisible(!text.empty());
    }
}

void CSelectionWindow::ShakeLook(CBaseWidget* look, const Vector& rest)
{
    if (!look)
        return;
    // One shake at a time: a new click ends the last one where it started.
    if (CActionQueue* previous = m_Shake.Get(); previous && !previous->IsMarkedForDeletion())
        previous->Destroy();
    // All looks go back to rest, since the shake just ended may have left a different one off its
    // place. Using the stored positions keeps quick repeated clicks from shifting a look little by
    // little.
    for (size_t other = 0; other < m_LockedLooks.size(); ++other)
        if (m_LockedLooks[other])
            m_LockedLooks[other]->SetPosition(m_LockedRests[other]);
    CActionQueue* queue = CActionQueue::Create();
    // For a look resting at x 100 the targets are 109, 91, 106, 96 and 100.
    for (float offset : kShakeOffsets)
        queue->AddAction(new QEL::veltrum::helpers::CMoveToAction(
            kShakeStepSeconds, look, Vector(rest.x + offset, rest.y, rest.z), QEL::veltrum::helpers::EasingType_SineOut,
            -1.0f));
    AddChild(queue);
    // Kept so that the next click can end this shake early; by then the queue may be gone, which
    // is why Get is tested above.
    m_Shake = QEL::veltrum::ui::CWidgetHandle<CActionQueue>(queue);
}

void CSelectionWindow::HideLockedHint()
{
    if (m_LockedHint)
        m_LockedHint->SetVisible(false);
}

void CSelectionWindow::PlayShowAnimation()
{
    HideLockedHint();
    // The flag is copied and cleared before either path, so an instant show applies to one showing
    // and the next is animated again.
    const bool instantly = m_ShowInstantly;
    m_ShowInstantly = false;
    m_SwitchingOut = false;
    if (!instantly)
    {
        CWindowWidget::PlayShowAnimation();
        return;
    }
    // Sets the fully shown state directly and calls OnShown here, because no animation runs on
    // this path to do it.
    SetOpacity(255.0f);
    SetScale(Vector(1.0f, 1.0f, 1.0f));
    OnScaleChanged();
    OnShown();
}

void CSelectionWindow::PlayHideAnimation()
{
    if (!m_SwitchingOut)
    {
        CWindowWidget::PlayHideAnimation();
        return;
    }
    SetOpacity(0.0f);
    SetScale(Vector(0.0f, 0.0f, 0.0f));
    OnScaleChanged();
    // OnHidden must run while the flag is still set: the pack window reads it there to tell a
    // hand-over from a real exit, and would otherwise detach both windows.
    OnHidden();
    m_SwitchingOut = false;
}

void CSelectionWindow::HandOverTo(CSelectionWindow& next)
{
    // Both flags must be in place before Show and Hide, whose animations read them. The next
    // window is in front and shown before this one vanishes, so there is no gap between them.
    SetSwitchingOut(true);
    next.SetShowInstantly(true);
    next.BringToFront();
    next.Show();
    Hide();
}

ReturnCodes CSelectionWindow::OnKeyUp(int key)
{
    // The base class sees the key first, and its result is returned even when the key also opens
    // everything.
    const ReturnCodes result = CWindowWidget::OnKeyUp(key);
    if (key == kOpenEverythingKey && IsCheatsOn())
        ShowEverythingOpen();
    return result;
}
