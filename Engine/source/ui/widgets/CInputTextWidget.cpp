/*
 * A one-line text field that keeps the typed string and a caret index, and shows them through an
 * inner text widget with a second one, a "|", as its caret child. Events arrive through the
 * callback set in Init: a release inside gives focus, a release outside takes it away, and key
 * presses reach OnKey only while focused. OnKey edits a copy of the string and passes it to
 * SetText, which stores it, clamps the caret and tells the callback. FinishEdit then places the
 * caret and restarts the blink that Update runs. SetFont creates both inner widgets, so nothing is
 * drawn for the text before its first call.
 */
#include "CInputTextWidget.h"

#include "CGameApplication.h"
#include "CTextWidget.h"
#include "CWidgetPool.h"
#include "EngineUtils.h"
#include "FramePasses.h"
#include "IntegerAttribute.h"

#include <pugixml.hpp>

#include <algorithm>

namespace QEL::veltrum::ui
{
namespace
{
// The set holds no blank, so by default the space key inserts nothing.
std::wstring MakeDefaultAllowedChars()
{
    std::wstring allowed;
    for (wchar_t c = L'0'; c <= L'9'; ++c)
        allowed += c;
    for (wchar_t c = L'a'; c <= L'z'; ++c)
        allowed += c;
    for (wchar_t c = L'A'; c <= L'Z'; ++c)
        allowed += c;
    // U+0430 to U+044F is the run from а to я. The letter ё, U+0451, lies outside it and is not in
    // the set; the capitals below follow the same pattern.
    for (wchar_t c = L'\u0430'; c <= L'\u044F'; ++c)
        allowed += c;
    for (wchar_t c = L'\u0410'; c <= L'\u042F'; ++c)
        allowed += c;
    // The Ukrainian і, ї and є, small and capital, lie outside both runs.
    allowed += L"\u0456\u0406\u0457\u0407\u0454\u0404";
    return allowed;
}

constexpr IntegerRange kMaxSymbolsRange{0, CInputTextWidget::kMaxSymbolsLimit};
} // namespace

// The set is built on the first call, and later calls return a reference to the same string.
const std::wstring& CInputTextWidget::GetDefaultAllowedChars()
{
    static const std::wstring allowed = MakeDefaultAllowedChars();
    return allowed;
}

CInputTextWidget* CInputTextWidget::Create()
{
    auto* field = new CInputTextWidget();
    field->Init();
    CWidgetPool::GetInstance().Add(field);
    return field;
}

CInputTextWidget::~CInputTextWidget() = default;

// A value out of range leaves the old limit in place. Text already longer than a new limit is not
// cut, as the limit is tested only when a character is typed.
void CInputTextWidget::SetMaxSymbols(int maxSymbols)
{
    if (IsIntegerInRange(maxSymbols, kMaxSymbolsRange, "Input text max_symbols", SetterSource(GetName())))
        m_MaxSymbols = maxSymbols;
}

void CInputTextWidget::Init()
{
    m_AllowedChars = GetDefaultAllowedChars();
    m_Text.clear();
    m_CaretIndex = 0;
    m_BlinkTimer = 0.0f;
    m_Focused = false;
    m_MaxSymbols = 10;
    SetCatchTouch(true);
    SetCatchKeyboard(true);
    SetUpdatable(true);
    SetCascadeColorChange(true);
    CBaseWidget::SetEventCallback([this](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData data) {
        return OnInput(type, data.code);
    });
}

// The first call builds the inner text and the caret; later calls only swap the font on both.
void CInputTextWidget::SetFont(CFont* font)
{
    if (m_InnerText)
    {
        m_InnerText->SetFont(font);
        m_Caret->SetFont(font);
        return;
    }
    m_InnerText = CTextWidget::Create();
    m_InnerText->SetFontAndText(font, L"");
    m_Caret = CTextWidget::Create();
    m_Caret->SetFontAndText(font, L"|");
    AddChild(m_InnerText);
    ShowCaret(false);
    m_Caret->SetAnchor(HS_ML);
    m_InnerText->AddChild(m_Caret);
    // A hot spot or colour set before the first font had no inner widgets to reach, so both are
    // applied now.
    OnHotSpotChanged();
    OnColorChanged();
}

// Neither the allowed set nor the length limit is checked here; those rules belong to typing. The
// caret is clamped after the new text is stored: at index 8, a new text of 3 characters moves it
// to 3.
void CInputTextWidget::SetText(const std::wstring& text)
{
    if (m_InnerText)
        m_InnerText->SetText(text);
    m_Text = text;
    m_CaretIndex = std::clamp(m_CaretIndex, 0, int(m_Text.size()));
    if (m_Callback)
    {
        // The copy keeps the running function alive if the callback replaces m_Callback.
        const Callback callback = m_Callback;
        callback(CInputTextWidget_EventType_TextChanged, this);
    }
}

void CInputTextWidget::SetCaretIndex(int index) { m_CaretIndex = std::clamp(index, 0, int(m_Text.size())); }

void CInputTextWidget::SetFocused(bool focused)
{
    m_Focused = focused;
    if (!focused)
        ShowCaret(false);
}

bool CInputTextWidget::IsCaretShown() const { return m_Caret && m_Caret->IsVisible(); }

// The wish is remembered even with no caret widget, because Update flips m_CaretShown and not the
// widget's own state.
void CInputTextWidget::ShowCaret(bool shown)
{
    m_CaretShown = shown;
    if (m_Caret)
        m_Caret->SetVisible(shown);
}

void CInputTextWidget::UpdateCaret()
{
    if (!m_Focused || !m_InnerText)
        return;
    // Only the shown text gets the blank. m_Text stays empty, so the length limit and the
    // callback's view of the text are unaffected.
    if (m_InnerText->GetText().empty())
        m_InnerText->SetText(L" ");
    // The measured width is multiplied by the text's scale, then half of the caret's own scaled
    // width is added. An offset of 40 at scale 1.5 with a caret 6 wide at scale 1 gives 63.
    const float offset = m_InnerText->GetLineWidth(0, m_CaretIndex);
    const float x = offset * m_InnerText->GetScale().x + m_Caret->GetSize().x * 0.5f * m_Caret->GetScale().x;
    m_Caret->SetPositionF(x, m_InnerText->GetPosition().y, 0.0f);
    ShowCaret(true);
}

// Returns 0 when there is no character for this key. OnKey needs no separate test for it, since 0
// is below the blank.
wchar_t CInputTextWidget::TypedCharOfThisKey() const
{
    if (!g_GameApplication)
        return 0;
    const CInputManager& input = g_GameApplication->GetInputManager();
    if (!input.IsTypedCharOfCurrentKey() || input.GetTypedChar().empty())
        return 0;
    return input.GetTypedChar()[0];
}

// The caret stays visible for a full blink period after each edit or move. The typed character is
// cleared so that it cannot be taken a second time.
ReturnCodes CInputTextWidget::FinishEdit()
{
    ShowCaret(true);
    m_BlinkTimer = kBlinkSeconds;
    UpdateCaret();
    if (g_GameApplication)
        g_GameApplication->GetInputManager().SetTypedChar(0);
    return ReturnCodes_Handled;
}

ReturnCodes CInputTextWidget::OnKey(int key)
{
    switch (key)
    {
    case kKeyBackspace:
        if (m_CaretIndex > 0)
        {
            std::wstring text = m_Text;
            text.erase(size_t(m_CaretIndex - 1), 1);
            // The caret moves before SetText so that the callback sees it in its final place. With
            // "abcd" and the caret at 4, index 3 is erased and the caret becomes 3.
            --m_CaretIndex;
            SetText(text);
        }
        return FinishEdit();
    case kKeyDelete:
        if (m_CaretIndex < int(m_Text.size()))
        {
            std::wstring text = m_Text;
            text.erase(size_t(m_CaretIndex), 1);
            SetText(text);
        }
        return FinishEdit();
    case kKeyLeft:
        m_CaretIndex = std::max(m_CaretIndex - 1, 0);
        return FinishEdit();
    case kKeyRight:
        m_CaretIndex = std::min(m_CaretIndex + 1, int(m_Text.size()));
        return FinishEdit();
    case kKeySpace:
        // A blank goes in only where the allowed set holds one; elsewhere the key only shows the caret.
        if (m_AllowedChars.find(L' ') == std::wstring::npos)
            return FinishEdit();
        break;
    default:
        break;
    }
    const wchar_t typed = TypedCharOfThisKey();
    // Control characters and keys with no character are passed on, not reported as refused.
    if (typed < L' ')
        return ReturnCodes_None;
    if (m_AllowedChars.find(typed) == std::wstring::npos)
        return Refuse(CInputTextWidget_EventType_CharRefused, typed);
    // The new text is built before the limits are tested because m_FitCheck judges the text as it
    // would become. The count uses the old text: with a limit of 10 the eleventh character is
    // refused, and m_FitCheck is then not asked.
    std::wstring text = m_Text;
    text.insert(size_t(m_CaretIndex), 1, typed);
    if (int(m_Text.size()) >= m_MaxSymbols || (m_FitCheck && !m_FitCheck(text)))
        return Refuse(CInputTextWidget_EventType_TextFull, typed);
    ++m_CaretIndex;
    SetText(text);
    return FinishEdit();
}

ReturnCodes CInputTextWidget::Refuse(CInputTextWidget_EventType why, wchar_t typed)
{
    if (m_RefusalCallback)
    {
        const RefusalCallback callback = m_RefusalCallback;
        callback(why, typed);
    }
    // Passed on, so that a window still hears keys the field does not take.
    return ReturnCodes_None;
}

ReturnCodes CInputTextWidget::OnInput(CBaseWidget_EventType type, int code)
{
    switch (type)
    {
    case CBaseWidget_EventType_MouseUpInside: {
        const bool hadFocus = m_Focused;
        m_Focused = true;
        UpdateCaret();
        ShowCaret(m_Focused);
        // The click that brings focus is passed on; clicks on a field that already has it are
        // consumed.
        return hadFocus ? ReturnCodes_Handled : ReturnCodes_None;
    }
    case CBaseWidget_EventType_MouseUpOutside:
        m_Focused = false;
        ShowCaret(false);
        return ReturnCodes_None;
    case CBaseWidget_EventType_KeyDown:
        return m_Focused ? OnKey(code) : ReturnCodes_None;
    default:
        return ReturnCodes_None;
    }
}

ReturnCodes CInputTextWidget::Update(float dt)
{
    const ReturnCodes walked = CBaseWidget::Update(dt);
    // A base result above Skipped ends the pass here, so the blink timer does not run in it.
    if (walked > ReturnCodes_Skipped)
        return walked;
    if (m_Focused)
    {
        m_BlinkTimer -= dt;
        if (m_BlinkTimer <= 0.0f)
        {
            m_BlinkTimer = kBlinkSeconds;
            ShowCaret(!m_CaretShown);
        }
        // The caret blinks on time on a still screen too.
        RequestPassWithin(m_BlinkTimer);
    }
    return walked;
}

void CInputTextWidget::OnColorChanged()
{
    if (m_Caret)
        m_Caret->SetColor(GetColor(), true);
}

// The hot spot also serves as the text's anchor, so the text keeps to the same side of the field
// that the field is placed by.
void CInputTextWidget::OnHotSpotChanged()
{
    if (!m_InnerText)
        return;
    m_InnerText->SetHotSpot(GetHotSpot(), Vector());
    m_InnerText->SetAnchor(GetHotSpot());
}

void CInputTextWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    if (const pugi::xml_attribute font = element.attribute("font"))
    {
        CFont* found = g_GameApplication ? g_GameApplication->GetFontManager().GetFont(font.as_string()) : nullptr;
        if (!found && g_GameApplication)
            g_GameApplication->GetLog().Error(std::string("No such font - ") + font.as_string());
        SetFont(found);
    }
    if (const pugi::xml_attribute maxSymbols = element.attribute("max_symbols"))
        SetMaxSymbols(ReadIntegerAttribute(maxSymbols, kMaxSymbolsRange, m_MaxSymbols, "Input text max_symbols",
                                           LoadingScreenFile()));
    // A mask beginning with '#' names a localised text, looked up without the '#', that holds the
    // allowed characters. Any other mask is itself the list of characters, in UTF-8.
    if (const pugi::xml_attribute mask = element.attribute("mask"))
    {
        const std::string value = mask.as_string();
        if (!value.empty() && value[0] == '#')
        {
            if (g_GameApplication)
                m_AllowedChars = g_GameApplication->GetLocalization().GetText(value.substr(1));
        }
        else
            m_AllowedChars = Utf8ToWide(value);
    }
    SetHotSpot(GetHotSpot(), Vector());
}
} // namespace QEL::veltrum::ui
