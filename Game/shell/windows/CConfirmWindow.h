#pragma once
// The program's one modal message box: a title, a body text and either one OK button (mode 0) or yes and no
// (mode 1). The caller sets it up with its accept and decline functions, attaches it to its own scene or window
// and shows it; once the dialog has finished hiding it calls one of them: accept after OK or yes, decline after
// no or Esc. Then it detaches itself, ready for the next question.

#include "CButtonWidget.h"
#include "CWindowWidget.h"

#include <functional>
#include <map>
#include <string>

class CConfirmWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr int kOkButton = 100;
    static constexpr int kYesButton = 101;
    static constexpr int kNoButton = 102;
    static constexpr int kTitleText = 400;
    static constexpr int kBodyText = 401;
    static constexpr int kNoButtonPressed = -1;

    // The one instance, made on first use.
    static CConfirmWindow* GetInstance();
    static CConfirmWindow* Create();

    ~CConfirmWindow() override;

    void Init() override;
    void OnHidden() override;
    // Enter answers as OK or yes would.
    bool OnEnterKey() override;

    // Shows the buttons of the mode (0: OK, 1: yes and no, any other: none) and replaces both functions; an
    // empty one is not called.
    void Setup(int mode, std::function<void()> accept, std::function<void()> decline);
    // The localised texts of the two keys as title and body.
    void SetTextKeys(const std::string& titleKey, const std::string& textKey);
    void SetTexts(const std::wstring& title, const std::wstring& text);
    // Labels for this question's buttons in place of OK or yes and no; the next Setup brings those back.
    void SetButtonTexts(const std::wstring& accept, const std::wstring& decline = {});

    int GetMode() const { return m_Mode; }
    int GetPressedButton() const { return m_PressedButton; }

  private:
    void OnButton(QEL::veltrum::ui::CBaseWidget* sender, QEL::veltrum::ui::CButtonWidget_EventType event);
    void ShowPart(int tag, bool shown);
    void SetText(int tag, const std::wstring& text);
    void SetButtonLabel(int tag, const std::wstring& text);
    void RestoreButtonLabels();

    int m_PressedButton = kNoButtonPressed;
    int m_Mode = 0;
    // Each button's label as the screen file gives it.
    std::map<int, std::wstring> m_ButtonLabels;
    std::function<void()> m_Accept;
    std::function<void()> m_Decline;
};
