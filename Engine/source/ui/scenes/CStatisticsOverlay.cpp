/*
 * Shows a line of statistics through a text widget of its own. Create builds that child before
 * choosing a font, because SetFont writes to it. SetText remembers the text even without a font,
 * and FormatFigures only builds a string and touches no overlay.
 */
#include "CStatisticsOverlay.h"

#include "CFontManager.h"
#include "CGameApplication.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "WidgetDrawing.h"

#include <sstream>

namespace QEL::veltrum::ui
{
namespace
{
// A stream prints 60 as 60 and 59.94 as 59.94, where std::to_wstring would pad both to six
// decimals.
std::wstring FloatText(float value)
{
    std::wostringstream stream;
    stream << value;
    return stream.str();
}
} // namespace

CStatisticsOverlay* CStatisticsOverlay::Create(const std::string& fontName)
{
    auto* overlay = new CStatisticsOverlay();
    overlay->Init();
    CWidgetPool::GetInstance().Add(overlay);
    overlay->m_TextWidget = CTextWidget::Create();
    overlay->m_TextWidget->SetAnchor(HS_UL);
    overlay->m_TextWidget->SetHotSpot(HS_UL, Vector());
    overlay->AddChild(overlay->m_TextWidget);
    if (fontName.empty())
        ConsoleError("No font is loaded - the statistics overlay shows no text");
    else
        overlay->SetFont(fontName);
    return overlay;
}

bool CStatisticsOverlay::SetFont(const std::string& fontName)
{
    // On failure the name is cleared, while the texts stay for a later font.
    if (!IsFontLoaded(fontName))
    {
        ConsoleError("Font not found: " + fontName + " - the statistics overlay shows no text");
        m_FontName.clear();
        return false;
    }
    m_FontName = fontName;
    m_TextWidget->SetFontAndText(g_GameApplication->GetFontManager().GetFont(fontName), m_OriginalText);
    // The line above sets the original text together with the font, so the current text has to be
    // put back after it.
    m_TextWidget->SetText(m_Text);
    return true;
}

void CStatisticsOverlay::SetText(const std::wstring& text)
{
    m_Text = text;
    if (HasFont())
        m_TextWidget->SetText(text);
}

std::wstring CStatisticsOverlay::FormatFigures(const std::wstring& templateText, int drawCalls, int polyCount,
                                               float fps, unsigned memoryMegabytes, float averageUpdate,
                                               float averageDraw)
{
    // The figures go into the template in this order, so its placeholders must follow it.
    const std::wstring figures[] = {std::to_wstring(drawCalls),       std::to_wstring(polyCount),
                                    FloatText(fps),                   std::to_wstring(memoryMegabytes),
                                    FloatText(averageUpdate),         FloatText(averageDraw)};
    std::wstring text = templateText;
    for (const std::wstring& figure : figures)
        text = ReplaceAll(text, L"%s", figure, false);
    return text;
}
} // namespace QEL::veltrum::ui
