#pragma once
// A one-line text field: it shows its text through an inner text widget, draws a blinking "|" caret, accepts
// only characters of an allowed set (a blank only when the set holds one) up to a maximum length, tells a
// refusal callback of what it refused, and supports backspace, delete and the left and right arrows. It takes the
// keyboard focus when clicked and loses it when a button is released outside it.
// Screens declare it as "input_text".

#include "CBaseWidget.h"

#include <cstdint>
#include <functional>
#include <string>

namespace QEL
{
class CFont;
}

namespace QEL::veltrum::ui
{
class CTextWidget;

enum CInputTextWidget_EventType : int32_t
{
    CInputTextWidget_EventType_TextChanged = 0,
    // For the refusal callback: a typed character outside the allowed set.
    CInputTextWidget_EventType_CharRefused = 1,
    // For the refusal callback: a typed character the field has no room for (the maximum is reached or the
    // fit check says no).
    CInputTextWidget_EventType_TextFull = 2,
};

class CInputTextWidget : public CBaseWidget
{
  public:
    using Callback = std::function<void(CInputTextWidget_EventType, void*)>;
    using RefusalCallback = std::function<void(CInputTextWidget_EventType why, wchar_t character)>;

    // Each edit shows the caret for this long, then it blinks with this half-period.
    static constexpr float kBlinkSeconds = 0.7f;
    static constexpr int kKeyBackspace = 8;
    static constexpr int kKeySpace = 32;
    static constexpr int kKeyLeft = 37;
    static constexpr int kKeyRight = 39;
    static constexpr int kKeyDelete = 46;

    // Digits, Latin letters, the Russian letters without the two with diaeresis, and the Ukrainian і, ї, є.
    static const std::wstring& GetDefaultAllowedChars();

    static CInputTextWidget* Create();

    ~CInputTextWidget() override;

    void Init() override;
    void OnColorChanged() override;
    // The inner text aligns inside the field as the field's hot spot says.
    void OnHotSpotChanged() override;
    // "font", "max_symbols", "mask" ("#" and a localisation key, or the characters themselves).
    void LoadFromXMLNode(const pugi::xml_node& element) override;
    // The caret blinks while the field has the focus.
    ReturnCodes Update(float dt) override;

    virtual const std::wstring& GetAllowedChars() const { return m_AllowedChars; }
    virtual void SetAllowedChars(const std::wstring& allowed) { m_AllowedChars = allowed; }
    // What a screen file may ask for; a field takes no more than a line of text.
    static constexpr int kMaxSymbolsLimit = 1000;
    virtual int GetMaxSymbols() const { return m_MaxSymbols; }
    // A count out of range is refused, the widget keeping its own.
    virtual void SetMaxSymbols(int maxSymbols);

    // Makes the inner text and the caret in the font (without a font the field shows nothing).
    void SetFont(CFont* font);
    // Shows and stores the text; the caret stays within it. The change callback hears of it.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return m_Text; }
    void SetEventCallback(Callback callback) { m_Callback = std::move(callback); }
    // Hears of each typed character the field refuses, and why; the change callback hears only of changes.
    void SetRefusalCallback(RefusalCallback callback) { m_RefusalCallback = std::move(callback); }
    // Asked with the text a typed character would make; false refuses the character as beyond the maximum
    // (a field whose room is a width rather than a count).
    void SetFitCheck(std::function<bool(const std::wstring&)> check) { m_FitCheck = std::move(check); }
    // Places the caret after the character before the caret index (only while focused).
    void UpdateCaret();
    // Kept within the text; UpdateCaret shows it there.
    void SetCaretIndex(int index);

    int GetCaretIndex() const { return m_CaretIndex; }
    bool IsFocused() const { return m_Focused; }
    // Gives or takes the keyboard focus as a click would, for a window that opens ready for typing; losing it
    // hides the caret.
    void SetFocused(bool focused);
    bool IsCaretShown() const;
    float GetBlinkTimer() const { return m_BlinkTimer; }
    CTextWidget* GetInnerText() const { return m_InnerText; }
    CTextWidget* GetCaret() const { return m_Caret; }

  protected:
    CInputTextWidget() = default;

  private:
    ReturnCodes OnInput(CBaseWidget_EventType type, int code);
    ReturnCodes OnKey(int key);
    ReturnCodes FinishEdit();
    ReturnCodes Refuse(CInputTextWidget_EventType why, wchar_t typed);
    // The character this key press typed, or 0 when it typed none.
    wchar_t TypedCharOfThisKey() const;
    void ShowCaret(bool shown);

    int m_CaretIndex = 0;
    float m_BlinkTimer = 0.0f;
    bool m_CaretShown = false;
    CTextWidget* m_InnerText = nullptr;
    CTextWidget* m_Caret = nullptr;
    std::wstring m_Text;
    std::wstring m_AllowedChars;
    Callback m_Callback;
    RefusalCallback m_RefusalCallback;
    std::function<bool(const std::wstring&)> m_FitCheck;
    bool m_Focused = false;
    int m_MaxSymbols = 10;
};
} // namespace QEL::veltrum::ui
