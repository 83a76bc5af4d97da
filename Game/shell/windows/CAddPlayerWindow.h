#pragma once
// Asks for a player's name, for a new profile or to rename the current one. An empty name and a name that
// another profile bears (in any case) are refused with a message, and the window stays open; the name field
// takes no character that text markup would read.

#include "CButtonWidget.h"
#include "CWindowWidget.h"

#include <functional>
#include <string>

namespace QEL::veltrum::ui
{
class CInputTextWidget;
class CTextWidget;
} // namespace QEL::veltrum::ui

class CAddPlayerWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr int kOkButton = 100;
    static constexpr int kCancelButton = 101;
    static constexpr int kTitleText = 400;
    static constexpr int kInputText = 401;

    // The one instance, made on first use.
    static CAddPlayerWindow* GetInstance();
    static CAddPlayerWindow* Create();

    ~CAddPlayerWindow() override;

    void Init() override;
    // An empty field, ready for typing.
    void OnShow() override;
    void OnShown() override;
    void OnHidden() override;
    virtual void Open();
    virtual void Close();

    void OpenForAdd();
    // Shows the current profile's name for editing.
    void OpenForEdit();
    // Runs after a name has been accepted, before the window closes.
    void SetDoneCallback(std::function<void()> callback) { m_DoneCallback = std::move(callback); }

    bool IsEditMode() const { return m_EditMode; }
    QEL::veltrum::ui::CInputTextWidget* GetInput() const { return m_Input; }

  private:
    void OnButton(QEL::veltrum::ui::CBaseWidget* sender, QEL::veltrum::ui::CButtonWidget_EventType event);
    void AcceptName();
    void ShowEmptyNameDialog();
    void ShowDuplicateNameDialog();
    void ShowNameDialog(const std::string& titleKey, const std::string& textKey);
    void FocusInput();
    void SetTitle(const std::string& key);

    bool m_EditMode = false;
    std::function<void()> m_DoneCallback;
    QEL::veltrum::ui::CInputTextWidget* m_Input = nullptr;
    QEL::veltrum::ui::CTextWidget* m_Title = nullptr;
};

// A player's name as a text widget should show it: the characters that text markup reads ("^" spans and
// "<color:" tags) are left out, so a name from an older profile cannot hide or recolour what surrounds it.
std::wstring PlainPlayerName(const std::wstring& name);
// The allowed characters without those that text markup reads.
std::wstring WithoutMarkupCharacters(const std::wstring& characters);
