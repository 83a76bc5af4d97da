#pragma once
// Asks for a player's name, for a new profile or to rename the current one. An empty name and a name that
// another profile bears (in any case) are refused with a message, and the window stays open. The name field
// takes the name characters that the fonts draw (PlayerNames.h), blanks included, as long as the name fits the
// title's name box; a character it refuses shows a hint under the field and sounds "error".

#include "CButtonWidget.h"
#include "CInputTextWidget.h"
#include "CWindowWidget.h"

#include <functional>
#include <string>

namespace QEL::veltrum::ui
{
class CTextWidget;
} // namespace QEL::veltrum::ui

class CAddPlayerWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr int kOkButton = 100;
    static constexpr int kCancelButton = 101;
    static constexpr int kTitleText = 400;
    static constexpr int kInputText = 401;
    // Where a refused character is explained.
    static constexpr int kHintText = 402;

    // The one instance, made on first use.
    static CAddPlayerWindow* GetInstance();
    static CAddPlayerWindow* Create();

    ~CAddPlayerWindow() override;

    void Init() override;
    // An empty field, ready for typing.
    void OnShow() override;
    void OnShown() override;
    void OnHidden() override;
    // Enter takes the typed name as OK does.
    bool OnEnterKey() override;
    virtual void Open();
    virtual void Close();

    void OpenForAdd();
    // Shows the current profile's name for editing.
    void OpenForEdit();
    // Runs after a name has been accepted, before the window closes.
    void SetDoneCallback(std::function<void()> callback) { m_DoneCallback = std::move(callback); }

    bool IsEditMode() const { return m_EditMode; }
    QEL::veltrum::ui::CInputTextWidget* GetInput() const { return m_Input; }

    QEL::veltrum::ui::CTextWidget* GetHint() const { return m_Hint; }

  private:
    void PrepareNameField();
    bool FitsTheNameBox(const std::wstring& name) const;
    void OnRefused(QEL::veltrum::ui::CInputTextWidget_EventType why, wchar_t refused);
    std::wstring RefusedCharacterHint(wchar_t refused) const;
    void ShowHint(const std::wstring& hint);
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
    QEL::veltrum::ui::CTextWidget* m_Hint = nullptr;
    QEL::veltrum::ui::CTextWidget* m_NameMeasure = nullptr;
};
