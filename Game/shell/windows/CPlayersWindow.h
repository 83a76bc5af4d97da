#pragma once
// The list of the seven profile slots: the current profile stands out, a click on another row makes it
// current, and the buttons add, rename and delete profiles. While no profile exists the list cannot be closed
// and the add-player window opens on top of it. It is attached to the scene that shows it and detaches itself
// once hidden; the player's choices of volume and full screen take effect as it closes.

#include "CButtonWidget.h"
#include "CWindowWidget.h"

#include <functional>

class CPlayersWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr int kCloseButton = 100;
    static constexpr int kAddButton = 101;
    static constexpr int kRenameButton = 102;
    static constexpr int kDeleteButton = 103;
    // Rows 400 to 406, one per slot, each with its name text (tag 0) among its own children.
    static constexpr int kFirstRow = 400;
    static constexpr int kRowNameText = 0;
    static constexpr unsigned kCurrentRowAlpha = 255;
    static constexpr unsigned kOtherRowAlpha = 150;

    // The one instance, made on first use.
    static CPlayersWindow* GetInstance();
    static CPlayersWindow* Create();

    ~CPlayersWindow() override;

    void Init() override;
    // Each showing reads the profiles afresh.
    void OnShow() override;
    void OnHide() override;
    void OnHidden() override;

    // Rows, buttons, the cursor choice and whether the list may close, from the profiles as they stand.
    void Refresh();
    // Told whenever the current profile or its name may have changed (the title shows the name).
    void SetPlayerNameListener(std::function<void()> listener) { m_PlayerNameListener = std::move(listener); }

    QEL::veltrum::ui::CBaseWidget* GetRow(int slot);

  private:
    void OnAddButton();
    void OnEditButton();
    void OnDeleteButton();
    void OnDeleteConfirmed();
    QEL::veltrum::ui::ReturnCodes OnRowEvent(QEL::veltrum::ui::CBaseWidget* row,
                                             QEL::veltrum::ui::CBaseWidget_EventType type);
    void OpenAddPlayerWindow(bool rename);
    void ApplyCursorChoice();
    void EnableButton(int tag, bool enabled);
    // The scene the list is shown on: the add-player window and the questions join it there.
    QEL::veltrum::ui::CBaseWidget* HostScene() const;
    // The current slot, or -1 while the profile in use is no created slot's.
    int CurrentCreatedSlot() const;

    std::function<void()> m_PlayerNameListener;
};
