#pragma once
// What the pack and the level selection windows share: entries spread over pages (a page button and a
// container per page, previous and next buttons), each entry an area that lights up while the pointer is over
// it above an open and a locked look, and the instant hand-over between the two windows: a show asked to be
// instant skips the pop-in and keeps the page, and a window being left for the other one vanishes at once.
// A click on a locked entry is answered too: a sound, a shake of its look and a line that says what opens it.

#include "CActionQueue.h"
#include "CWidgetHandle.h"
#include "CWindowWidget.h"

#include <functional>
#include <string>
#include <vector>

class CSelectionWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr int kFirstButton = 100;
    static constexpr int kPreviousButton = 101;
    static constexpr int kNextButton = 102;
    static constexpr int kFirstArea = 110;
    static constexpr int kFirstPageButton = 250;
    static constexpr int kFirstPageContainer = 300;
    static constexpr int kFirstOpenLook = 1000;
    static constexpr int kFirstLockedLook = 1100;
    // The line that says what opens a locked entry that was clicked.
    static constexpr int kLockedHintText = 500;
    // The virtual-key code of S, the developer key that shows every entry open.
    static constexpr int kOpenEverythingKey = 0x53;
    static constexpr int kAreaOpacity = 90;

    // Instant with the show-instantly flag set, else the window's pop-in; either way the show uses up both
    // flags, so a later ordinary show animates and a later ordinary hide does too.
    void PlayShowAnimation() override;
    // Instant while switching out (the flag is used up once the hidden hook has run), else the normal one.
    void PlayHideAnimation() override;
    // The window's own answer; then, with the configuration's `cheats` on, S shows every entry open until the
    // next show.
    QEL::veltrum::ui::ReturnCodes OnKeyUp(int key) override;

    virtual bool IsShowInstantly() const { return m_ShowInstantly; }
    virtual void SetShowInstantly(bool instantly) { m_ShowInstantly = instantly; }
    virtual bool IsSwitchingOut() const { return m_SwitchingOut; }
    virtual void SetSwitchingOut(bool switchingOut) { m_SwitchingOut = switchingOut; }

    // The hand-over between the two windows: this one vanishes at once and the next comes in at once, in front.
    void HandOverTo(CSelectionWindow& next);

    // Shows one page, held to the pages there are (nothing without pages); previous is enabled exactly when a
    // page lies before it, next exactly when one lies after it.
    void SelectPage(int page);
    int GetCurrentPage() const { return m_CurrentPage; }
    int GetPageCount() const { return static_cast<int>(m_PageButtons.size()); }
    int GetEntryCount() const { return static_cast<int>(m_Areas.size()); }
    // Null outside the lists.
    QEL::veltrum::ui::CBaseWidget* GetArea(int entry) const { return At(m_Areas, entry); }
    QEL::veltrum::ui::CBaseWidget* GetOpenLook(int entry) const { return At(m_OpenLooks, entry); }
    QEL::veltrum::ui::CBaseWidget* GetLockedLook(int entry) const { return At(m_LockedLooks, entry); }
    QEL::veltrum::ui::CBaseWidget* GetPageButton(int page) const { return At(m_PageButtons, page); }
    QEL::veltrum::ui::CBaseWidget* GetPageContainer(int page) const { return At(m_PageContainers, page); }
    QEL::veltrum::ui::CBaseWidget* GetPreviousButton() const { return m_PreviousButton; }
    QEL::veltrum::ui::CBaseWidget* GetNextButton() const { return m_NextButton; }
    QEL::veltrum::ui::CBaseWidget* GetLockedHint() const { return m_LockedHint; }
    bool IsEntryOpen(int entry) const;

    // The configuration's `levels_in_pack`: 20 when missing, and 20 with a console line when not positive.
    static int ConfiguredLevelsInPack();

  protected:
    // After the screen file is loaded: both flags cleared, button 100 handled by `firstButton`, the previous
    // and next buttons, the entries and the pages found by their tags anywhere in the window.
    void FindParts(std::function<void()> firstButton);
    // Page 0 shown and every other page hidden.
    void ShowFirstPage();
    // The entry's area hidden, and the look that fits shown. The area catches the pointer either way, so that a
    // click on a locked entry gets its answer.
    void ShowEntry(int entry, bool open);
    // A click on an open entry's area.
    virtual void OnEntryClicked(int entry) = 0;
    // What opens a locked entry, in the player's words; none by default.
    virtual std::wstring LockedEntryHint(int /*entry*/) const { return {}; }
    // The developer key: every entry shown open.
    virtual void ShowEverythingOpen() = 0;

  private:
    static QEL::veltrum::ui::CBaseWidget* At(const std::vector<QEL::veltrum::ui::CBaseWidget*>& list, int index);
    QEL::veltrum::ui::ReturnCodes OnEntryEvent(QEL::veltrum::ui::CBaseWidget* area,
                                               QEL::veltrum::ui::CBaseWidget_EventType event);
    void FindEntries();
    void FindPages();
    void ShowPage(int page, bool shown);
    void AnswerLockedEntry(int entry);
    void ShakeLook(QEL::veltrum::ui::CBaseWidget* look, const QEL::Vector& rest);
    void HideLockedHint();

    bool m_ShowInstantly = false;
    bool m_SwitchingOut = false;
    QEL::veltrum::ui::CBaseWidget* m_PreviousButton = nullptr;
    QEL::veltrum::ui::CBaseWidget* m_NextButton = nullptr;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_Areas;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_OpenLooks;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_LockedLooks;
    // Where each locked look rests, so that shakes never move it for good.
    std::vector<QEL::Vector> m_LockedRests;
    std::vector<bool> m_EntryOpen;
    QEL::veltrum::ui::CBaseWidget* m_LockedHint = nullptr;
    QEL::veltrum::ui::CWidgetHandle<QEL::veltrum::ui::CActionQueue> m_Shake;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_PageButtons;
    std::vector<QEL::veltrum::ui::CBaseWidget*> m_PageContainers;
    int m_CurrentPage = 0;
};
