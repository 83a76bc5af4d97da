#pragma once
// A button made of four texts (normal, over, clicked, disabled), one of them visible at a time, that can
// underline its text while hovered or pressed. A release inside after a press plays the click sound, calls the
// user callback with CTextButtonWidget_EventType_Click and posts CEvent kind 0. Screens declare it as
// "text_button".

#include "CBaseWidget.h"

#include <cstdint>
#include <functional>
#include <string>

namespace QEL::veltrum::ui
{
class CTextWidget;

enum CTextButtonWidget_EventType : int32_t
{
    CTextButtonWidget_EventType_Click = 0,
};

class CTextButtonWidget : public CBaseWidget
{
  public:
    using Callback = std::function<void(CBaseWidget*, CTextButtonWidget_EventType)>;

    static CTextButtonWidget* Create();

    ~CTextButtonWidget() override;

    void Init() override;
    // "sound", "line_y", "color_normal", "color_over", "color_clicked", "color_disabled", "text" (a
    // localisation key) and "font".
    void LoadFromXMLNode(const pugi::xml_node& element) override;
    // The disabled text shows while the flag is set.
    void OnDisabledChanged() override;
    // The underline, while a text other than the normal one shows.
    ReturnCodes DrawSelf(CRenderState& state) override;

    virtual const std::string& GetSound() const { return m_Sound; }
    virtual void SetSound(const std::string& sound) { m_Sound = sound; }
    virtual float GetLineY() const { return m_LineY; }
    virtual void SetLineY(float lineY) { m_LineY = lineY; }
    virtual bool IsUnderline() const { return m_Underline; }
    virtual void SetUnderline(bool underline) { m_Underline = underline; }

    void SetCallback(Callback callback) { m_Callback = std::move(callback); }

    CTextWidget* GetNormalText() const { return m_NormalText; }
    CTextWidget* GetOverText() const { return m_OverText; }
    CTextWidget* GetDisabledText() const { return m_DisabledText; }
    CTextWidget* GetClickedText() const { return m_ClickedText; }
    CTextWidget* GetCurrentText() const { return m_CurrentText; }

  protected:
    CTextButtonWidget() = default;

  private:
    ReturnCodes OnEvent(CBaseWidget_EventType type);
    void Show(CTextWidget* text);

    std::string m_Sound = "button_click";
    float m_LineY = 8.0f;
    bool m_Underline = true;
    CTextWidget* m_NormalText = nullptr;
    CTextWidget* m_OverText = nullptr;
    CTextWidget* m_DisabledText = nullptr;
    CTextWidget* m_ClickedText = nullptr;
    CTextWidget* m_CurrentText = nullptr;
    Callback m_Callback;
};
} // namespace QEL::veltrum::ui
