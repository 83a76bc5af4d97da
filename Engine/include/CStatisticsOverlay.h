#pragma once
// The scene manager's statistics text: draw calls, triangles, frames a second, memory and the update and draw
// times, filled into a template once a second while it is shown. Its text widget shows it in the given font,
// and nothing without one.

#include "CBaseWidget.h"

#include <string>

namespace QEL::veltrum::ui
{
class CTextWidget;

class CStatisticsOverlay : public CBaseWidget
{
  public:
    static constexpr const wchar_t* kTemplate =
        L"Draw Calls: %s\nPoly Count: %s\nFPS: %s\nMemory: %smb\nUpdate: %s\nDraw: %s";

    // Entered in the widget pool, with the template as its set-up text and the given font (empty: none).
    static CStatisticsOverlay* Create(const std::string& fontName);

    // An unknown font is reported; the overlay then keeps no font and shows no text.
    bool SetFont(const std::string& fontName);
    bool HasFont() const { return !m_FontName.empty(); }
    const std::string& GetFontName() const { return m_FontName; }

    // Without a font the text is kept but not shown.
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return m_Text; }
    const std::wstring& GetOriginalText() const { return m_OriginalText; }

    // The template with its six "%s" filled in order.
    static std::wstring FormatFigures(const std::wstring& templateText, int drawCalls, int polyCount, float fps,
                                      unsigned memoryMegabytes, float averageUpdate, float averageDraw);

    // The text widget that draws the figures (a child of the overlay).
    CTextWidget* GetTextWidget() const { return m_TextWidget; }

  private:
    CTextWidget* m_TextWidget = nullptr;
    std::wstring m_OriginalText = kTemplate;
    std::wstring m_Text = kTemplate;
    std::string m_FontName;
};
} // namespace QEL::veltrum::ui
