/*
 * Lays out a string as one image per visible glyph, all held by one container widget.
 * SetFontAndText takes over the font's tables and calls SetText, which strips the colour tags,
 * gives each character a code, breaks the text into lines and places every line as it ends. The
 * container is then positioned by hot spot and the widget takes the size of the text. Glyph images
 * are kept from one layout to the next and the surplus is hidden. The metric setters only store
 * their value, so SetText must run again before it shows.
 */
#include "CTextWidget.h"

#include "CFont.h"
#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CTextureResource.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"
#include "FontMetrics.h"

#include <pugixml.hpp>

#include <algorithm>
#include <climits>

namespace QEL::veltrum::ui
{
namespace
{
const std::wstring kColorOpen = L"<color:";
const std::wstring kColorClose = L"</color>";
// "<color:", eight hexadecimal digits and ">".
constexpr size_t kColorTagLength = 16;
// No character code minus 10000 gives it, so a new glyph image always takes its glyph's rectangle.
constexpr int kUnsetGlyphTag = INT_MIN;

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return int(c - L'0');
    if (c >= L'a' && c <= L'f')
        return int(c - L'a') + 10;
    if (c >= L'A' && c <= L'F')
        return int(c - L'A') + 10;
    return -1;
}

// Eight hexadecimal digits AARRGGBB at the position; false when any is no digit.
bool ParseHexColor(const std::wstring& text, size_t at, Color* color)
{
    // Each digit moves the earlier ones up four bits, so eight fill the 32 bits exactly:
    // "80FF0000" gives 0x80FF0000. The caller makes sure that eight characters follow the
    // position.
    uint32_t packed = 0;
    for (size_t i = 0; i < 8; ++i)
    {
        const int digit = HexDigit(text[at + i]);
        if (digit < 0)
            return false;
        packed = packed << 4 | uint32_t(digit);
    }
    *color = Color(packed);
    return true;
}

// A metric of the screen file, truncated to an integer when asked. A value outside [low, kMaxFontMetric] is
// clamped into it, and what is no number keeps the current value; both are reported.
float ReadMetricAttribute(const pugi::xml_attribute& attribute, int32_t low, float current, bool truncate)
{
    bool inRange = true;
    const float taken =
        truncate ? float(ClampFontMetric(attribute.as_double(), low, kMaxFontMetric, int32_t(current), inRange))
                 : ClampFontMetric(attribute.as_float(), float(low), float(kMaxFontMetric), current, inRange);
    if (!inRange)
    {
        const std::string line = std::string("Text ") + attribute.name() + " " + attribute.as_string() +
                                 " is out of range " + std::to_string(low) + " to " + std::to_string(kMaxFontMetric);
        if (g_GameApplication)
            g_GameApplication->GetLog().Error(line);
        else
            ConsoleError(line);
    }
    return taken;
}

bool IsTopRow(int kind) { return kind == HS_UL || kind == HS_MU || kind == HS_UR; }
bool IsMiddleRow(int kind) { return kind == HS_ML || kind == HS_MID || kind == HS_MR; }

// Where a line that has grown too wide ends: it is [lineStart, breakAt) and the next one starts at nextStart;
// breakAt -1 when it cannot end here. A character that overflows an empty line stays on it, and a word without a
// space before it is never cut.
struct LineBreak
{
    int breakAt = -1;
    int nextStart = -1;
};

// In "ab cd ef", if the line proves too wide at the second space (index 5), the last space is 2:
// the line is [0, 2) and the next starts at 3, so the space belongs to neither. Without an earlier
// space in the line, the line ends at the current one.
LineBreak ChooseLineBreak(bool breakAnywhere, bool atSpace, int index, int lineStart, int lastSpace)
{
    LineBreak lineBreak;
    if (breakAnywhere)
    {
        // Breaking at the line's own first character would start the next line at the same index,
        // and the layout would never advance.
        if (index > lineStart)
            lineBreak.breakAt = lineBreak.nextStart = index;
    }
    else if (lastSpace >= lineStart)
    {
        lineBreak.breakAt = lastSpace;
        lineBreak.nextStart = lastSpace + 1;
    }
    else if (atSpace)
    {
        lineBreak.breakAt = index;
        lineBreak.nextStart = index + 1;
    }
    return lineBreak;
}
} // namespace

// The running state of one layout pass.
struct CTextWidget::LineLayout
{
    int kind = HS_MID;
    // False for a hot spot outside HS_UL to HS_DR: the text is then measured but gets no images.
    bool placesGlyphs = false;
    // Pens and line positions are sums over the whole text: 64 bits hold them for any text that fits in memory.
    int64_t lineY = 0;
    // Counts the lines that another line follows, so it is 0 for a text of one line.
    int finishedLines = 0;
    float longestWidth = 0.0f;
};

CTextWidget* CTextWidget::Create()
{
    auto* text = new CTextWidget();
    text->Init();
    CWidgetPool::GetInstance().Add(text);
    return text;
}

CTextWidget::~CTextWidget()
{
    ReleaseFontTexture();
    // Until SetFontAndText attaches it, the container has no parent, so it has to be destroyed
    // here.
    if (m_GlyphContainer && m_GlyphContainer->GetParent() != this && !m_GlyphContainer->IsMarkedForDeletion())
        m_GlyphContainer->Destroy();
}

void CTextWidget::Init()
{
    // These metrics hold until a font is set; CopyFontTables then replaces them with the font's
    // own.
    m_LetterSpacing = 0.0f;
    m_LetterSpacingCopy = 10.0f;
    m_HalfSize = 10;
    m_SpaceWidth = 8;
    m_LineHeight = 22;
    m_MaxWidth = 0.0f;
    m_LineOffset = 0.0f;
    m_LaidOutHotSpot = GetHotSpot();
    m_GlyphContainer = CBaseWidget::Create();
    m_GlyphContainer->SetCascadeColorChange(true);
    m_GlyphContainer->SetBulkUpdate(true);
    // Glyphs all share one layer; sorting them on every add would only cost time.
    m_GlyphContainer->SetSortMode(kSortByInsertion);
    // Glyph tags are character codes, not the screen's tags: lookups from outside must not find them.
    m_GlyphContainer->SetChildTagsPrivate(true);
}

void CTextWidget::ReleaseFontTexture()
{
    if (m_FontTexture)
        m_FontTexture->Release();
    m_FontTexture = nullptr;
}

// A font brings its own letter spacing, space width and line height, which overwrite those set
// earlier through the setters. Custom values must therefore be applied after the font. A null font
// empties the glyph table, which makes SetText return at once, and leaves the metrics as they
// were.
void CTextWidget::CopyFontTables(CFont* font)
{
    m_Font = font;
    ReleaseFontTexture();
    if (!font)
    {
        m_Glyphs.clear();
        m_GlyphCount = 0;
        m_Kernings.clear();
        m_FontTexturePath.clear();
        return;
    }
    m_Glyphs = font->GetGlyphs();
    // FindGlyph searches this many entries, so the count may not exceed the table: 300 characters
    // claimed for 256 glyphs gives 256.
    m_GlyphCount = std::min<int32_t>(font->GetCharsCount(), int32_t(m_Glyphs.size()));
    m_Kernings = font->GetKerningTable();
    m_LetterSpacing = font->GetLetterSpacing();
    m_LetterSpacingCopy = font->GetLetterSpacing();
    m_HalfSize = font->GetHalfSize();
    m_SpaceWidth = font->GetSpaceWidth();
    m_LineHeight = font->GetLineHeight();
    m_FontTexturePath = font->GetTexturePath();
    if (g_GameApplication && !m_FontTexturePath.empty())
        m_FontTexture = g_GameApplication->GetResourceManager().GetResource(m_FontTexturePath);
}

void CTextWidget::SetFontAndText(CFont* font, const std::wstring& text)
{
    if (m_GlyphContainer->GetParent() != this)
        AddChild(m_GlyphContainer);
    // PlaceLine leaves an image's texture and rectangle alone when its tag already matches the
    // character. Images made for another font would pass that test and show the old glyphs, so
    // they are dropped here. m_GlyphImages points to the container's children, so both are emptied
    // together.
    if (font != m_Font && !m_GlyphImages.empty())
    {
        m_GlyphContainer->RemoveAllChildren();
        m_GlyphImages.clear();
    }
    CopyFontTables(font);
    // Stored apart from m_GivenText, because SetText keeps nothing while there are no glyphs.
    // LoadFromXMLNode falls back on this text.
    m_SetUpText = text;
    SetText(text);
}

// Drops the images even when the font is the same, then lays out the last text SetText accepted.
void CTextWidget::SetFont(CFont* font)
{
    CopyFontTables(font);
    m_GlyphContainer->RemoveAllChildren();
    m_GlyphImages.clear();
    SetText(m_GivenText);
}

// A value out of range is clamped without a report. Spacing may be negative, which draws glyphs
// closer together, while space width and line height stop at 0.
void CTextWidget::SetLetterSpacing(float spacing)
{
    bool inRange = true;
    m_LetterSpacing = ClampFontMetric(spacing, -float(kMaxFontMetric), float(kMaxFontMetric), m_LetterSpacing, inRange);
    m_LetterSpacingCopy = m_LetterSpacing;
}

void CTextWidget::SetSpaceWidth(int32_t width)
{
    bool inRange = true;
    m_SpaceWidth = ClampFontMetric(width, 0, kMaxFontMetric, m_SpaceWidth, inRange);
}

void CTextWidget::SetLineHeight(int32_t height)
{
    bool inRange = true;
    m_LineHeight = ClampFontMetric(height, 0, kMaxFontMetric, m_LineHeight, inRange);
}

// Returns an index into m_Glyphs, not a character code. The binary search needs the table sorted
// by ascending code.
int32_t CTextWidget::FindGlyph(uint32_t code) const
{
    if (code > 0xFFFFu)
        return kMissingCode;
    const auto begin = m_Glyphs.begin();
    const auto end = begin + m_GlyphCount;
    const auto found = std::lower_bound(begin, end, code,
                                        [](const CFontGlyph& glyph, uint32_t wanted) { return glyph.code < wanted; });
    // The search stops at the first glyph whose code is not below the wanted one, so a match must
    // be confirmed: with codes 65 and 67, a search for 66 lands on 67 and counts as missing.
    if (found == end || found->code != code)
        return kMissingCode;
    return int32_t(found - begin);
}

// Both arguments are character codes, not glyph indices. A pair without an entry gives 0.
int32_t CTextWidget::GetKerning(int32_t first, int32_t second) const
{
    const auto pairs = m_Kernings.find(first);
    if (pairs == m_Kernings.end())
        return 0;
    for (const CFontKerning& pair : pairs->second)
    {
        if (pair.second == second)
            return pair.amount;
    }
    return 0;
}

// Colours are stored by index into the text without its tags. "a<color:FFFF0000>bc</color>d"
// becomes "abcd", with red at 1 and 2.
void CTextWidget::ParseColorTags()
{
    m_ColorSpans.clear();
    size_t from = 0;
    for (;;)
    {
        const size_t tag = m_DisplayedText.find(kColorOpen, from);
        if (tag == std::wstring::npos)
            return;
        Color color;
        // A tag cut short by the end of the text, or without its digits and ">", stays as written.
        if (tag + kColorTagLength > m_DisplayedText.size() || m_DisplayedText[tag + kColorTagLength - 1] != L'>' ||
            !ParseHexColor(m_DisplayedText, tag + kColorOpen.size(), &color))
        {
            // Steps past this "<", or the same unusable tag would be found forever.
            from = tag + 1;
            continue;
        }
        m_DisplayedText.erase(tag, kColorTagLength);
        size_t close = m_DisplayedText.find(kColorClose, tag);
        // Without a closing tag the colour runs to the end of the text.
        if (close == std::wstring::npos)
            close = m_DisplayedText.size();
        else
            m_DisplayedText.erase(close, kColorClose.size());
        for (size_t index = tag; index < close; ++index)
            m_ColorSpans[int32_t(index)] = color;
        // The text behind the erased tag has moved up to this index, so the search goes on from
        // here and not after it.
        from = tag;
    }
}

// Gives one code per character of m_DisplayedText, so the indices stay in step with m_ColorSpans.
// In "a^x y^b" characters 1 to 5 are hidden, both carets included, and the space among them
// neither advances the pen nor offers a line break.
void CTextWidget::ClassifyCharacters()
{
    const size_t count = m_DisplayedText.size();
    m_CharacterCodes.assign(count, kMissingCode);
    for (size_t index = 0; index < count; ++index)
    {
        const wchar_t c = m_DisplayedText[index];
        if (c == L'^')
        {
            // A span that is never closed hides the rest of the text.
            size_t close = m_DisplayedText.find(L'^', index + 1);
            if (close == std::wstring::npos)
                close = count - 1;
            std::fill(m_CharacterCodes.begin() + ptrdiff_t(index), m_CharacterCodes.begin() + ptrdiff_t(close) + 1,
                      kHiddenCode);
            // The loop's increment then moves past the closing caret, which would otherwise open a
            // new span.
            index = close;
        }
        else if (c == L' ')
            m_CharacterCodes[index] = kSpaceCode;
        else if (c == L'\n')
            m_CharacterCodes[index] = kLineBreakCode;
        else
            m_CharacterCodes[index] = FindGlyph(uint32_t(c));
    }
}

// Width of the longest line in [first, end). Two glyphs with offset 1 and advances 10 and 12,
// letter spacing 2 and kerning -1 give 13 + 15 - 1 = 27. The spacing after the last glyph counts
// too.
float CTextWidget::GetLineWidth(int first, int end) const
{
    end = std::min(end, int(m_CharacterCodes.size()));
    float longest = 0.0f;
    float measure = 0.0f;
    int32_t previous = -1;
    for (int index = std::max(first, 0); index < end; ++index)
    {
        const int32_t code = CodeAt(index);
        const int32_t character = int32_t(m_DisplayedText[size_t(index)]);
        if (code == kLineBreakCode)
        {
            longest = std::max(longest, measure);
            measure = 0.0f;
            // Kerning must not pair the last character of one line with the first of the next.
            previous = -1;
            continue;
        }
        if (code == kSpaceCode)
            measure += float(m_SpaceWidth);
        else if (IsGlyphCode(code))
        {
            const CFontGlyph& glyph = m_Glyphs[size_t(code)];
            measure += float(glyph.xoffset + glyph.xadvance) + m_LetterSpacing;
            if (previous >= 0)
                measure += float(GetKerning(previous, character));
        }
        previous = character;
    }
    return std::max(longest, measure);
}

// Images are handed out in order, and m_UsedGlyphs counts those taken in this layout. If the last
// text left five images and the new one needs three, 0 to 2 are reused and SetText hides 3 and 4.
CImageWidget* CTextWidget::NextGlyphImage()
{
    if (size_t(m_UsedGlyphs) < m_GlyphImages.size())
    {
        CImageWidget* image = m_GlyphImages[size_t(m_UsedGlyphs++)];
        image->SetVisible(true);
        return image;
    }
    CImageWidget* image = CImageWidget::Create();
    image->SetBulkUpdate(true);
    image->SetTag(kUnsetGlyphTag);
    m_GlyphImages.push_back(image);
    ++m_UsedGlyphs;
    return image;
}

void CTextWidget::PlaceLine(int64_t x0, int64_t y, int first, int end)
{
    auto* texture = dynamic_cast<CTextureResource*>(m_FontTexture);
    int64_t pen = x0;
    int32_t previous = -1;
    for (int index = first; index < end; ++index)
    {
        const int32_t code = CodeAt(index);
        const int32_t character = int32_t(m_DisplayedText[size_t(index)]);
        if (code == kSpaceCode)
            pen += int64_t(m_LetterSpacing) + m_SpaceWidth;
        if (!IsGlyphCode(code))
        {
            previous = character;
            continue;
        }
        const CFontGlyph& glyph = m_Glyphs[size_t(code)];
        // Must be read before NextGlyphImage, which appends the new image and raises the count.
        const bool isNew = size_t(m_UsedGlyphs) >= m_GlyphImages.size();
        CImageWidget* image = NextGlyphImage();
        const auto span = m_ColorSpans.find(index);
        // A glyph inside a colour span ignores the parent's colour, so the one OnColorChanged
        // gives the container does not change it.
        image->SetIgnoreParentColor(span != m_ColorSpans.end());
        image->SetColor(span != m_ColorSpans.end() ? span->second : Color(), true);
        // The tag records which character the image shows: "A", code 65, has the tag -9935. When
        // it matches, the texture, rectangle and size are already right and setting them is
        // skipped.
        if (image->GetTag() != character - 10000)
        {
            image->SetTextureResource(texture);
            image->SetTextureRect(glyph.u1, glyph.v1, glyph.u2, glyph.v2);
            image->SetSizeF(glyph.width, glyph.height, 0.0f);
            image->SetHotSpot(HS_UL, Vector());
        }
        image->SetTag(character - 10000);
        if (previous >= 0)
            pen += GetKerning(previous, character);
        image->SetPositionF(float(pen), float(glyph.yoffset + y), 0.0f);
        // The pen stays a whole number, dropping the fraction after every glyph: from 10, with
        // offset and advance adding 9 and a spacing of 1.5, it moves to 20, not 20.5.
        pen = int64_t(float(glyph.xoffset + glyph.xadvance) + m_LetterSpacing + float(pen));
        previous = character;
        // A reused image is already a child of the container, so only a new one is added, once it
        // is fully set up.
        if (isNew)
            m_GlyphContainer->AddChild(image);
    }
}

void CTextWidget::FinishLine(LineLayout& layout, int first, int end)
{
    const float width = GetLineWidth(first, end);
    if (layout.placesGlyphs)
    {
        int64_t x0 = 0;
        if (layout.kind == HS_MU || layout.kind == HS_MID || layout.kind == HS_MD)
            x0 = -(int64_t(width) / 2);
        else if (layout.kind == HS_UR || layout.kind == HS_MR || layout.kind == HS_DR)
            x0 = -int64_t(width);
        const int64_t y = IsTopRow(layout.kind) ? layout.lineY : layout.lineY - m_HalfSize;
        PlaceLine(x0, y, first, end);
    }
    layout.longestWidth = std::max(layout.longestWidth, width);
}

// For lines that another one follows; the last line goes through FinishLine alone. The line is
// placed before lineY moves on to the next.
void CTextWidget::EndLine(LineLayout& layout, int first, int end)
{
    FinishLine(layout, first, end);
    layout.lineY += m_LineHeight;
    ++layout.finishedLines;
    // Outside the top row each ended line moves the offset up by half a line height: with a height
    // of 22, two of them give -22. PlaceGlyphBlock uses it for hot spots in none of the three
    // rows.
    m_LineOffset = IsTopRow(layout.kind) ? 0.0f : m_LineOffset - float(m_LineHeight) / 2.0f;
}

// Measures characters into x and hands over each line as soon as its end is known. Returns the
// height of the tallest glyph in the whole text.
float CTextWidget::LayOutLines(LineLayout& layout, bool breakAnywhere)
{
    const int count = int(m_CharacterCodes.size());
    int64_t x = 0;
    int lineStart = 0;
    int lastSpace = -1;
    float tallest = 0.0f;
    for (int index = 0; index < count; ++index)
    {
        const int32_t code = CodeAt(index);
        const bool isGlyph = IsGlyphCode(code);
        if (isGlyph)
            tallest = std::max(tallest, m_Glyphs[size_t(code)].height);
        // With a maximum width of 0 or less nothing wraps, and only line breaks end a line.
        if (m_MaxWidth > 0.0f)
        {
            if (code == kSpaceCode)
                x += m_SpaceWidth;
            else if (isGlyph)
            {
                const CFontGlyph& glyph = m_Glyphs[size_t(code)];
                x = int64_t(float(glyph.xoffset + glyph.xadvance) + m_LetterSpacing + float(x));
            }
            // Inside a word the width is not tested unless lines may break anywhere, so an
            // overflow shows at the next space, line break or end of text.
            const bool tested =
                code == kSpaceCode || code == kLineBreakCode || breakAnywhere || index == count - 1;
            // x already includes the current character, and reaching the limit exactly counts as
            // too wide.
            if (tested && float(x) >= m_MaxWidth)
            {
                const LineBreak lineBreak =
                    ChooseLineBreak(breakAnywhere, code == kSpaceCode, index, lineStart, lastSpace);
                // When the line cannot end here, the character is handled as usual below, so a
                // line break still ends its line and a long word runs past the width.
                if (lineBreak.breakAt >= 0)
                {
                    EndLine(layout, lineStart, lineBreak.breakAt);
                    lineStart = lineBreak.nextStart;
                    lastSpace = -1;
                    x = 0;
                    // The loop's increment lands on nextStart, so characters already measured
                    // behind the break are measured again for the new line. The walk may go back,
                    // but lineStart grows with each break, so it ends.
                    index = lineBreak.nextStart - 1;
                    continue;
                }
            }
        }
        if (code == kSpaceCode)
            lastSpace = index;
        else if (code == kLineBreakCode)
        {
            EndLine(layout, lineStart, index);
            lineStart = index + 1;
            lastSpace = -1;
            x = 0;
        }
    }
    // The last line has nothing after it to end it, and it may be empty.
    FinishLine(layout, lineStart, count);
    return tallest;
}

void CTextWidget::PlaceGlyphBlock(const LineLayout& layout, float tallest)
{
    const float blockWidth = layout.longestWidth;
    // With the default metrics and three lines, two are finished: 10 + 2 * 22 = 54. The middle row
    // then puts the container at -27, and the widget becomes 10 + 54 = 64 high.
    const float blockHeight = float(m_HalfSize + int64_t(layout.finishedLines) * m_LineHeight);
    const int kind = layout.kind;
    if (IsTopRow(kind))
    {
        m_GlyphContainer->SetAnchor(kind);
        m_GlyphContainer->SetPositionF(0.0f, 0.0f, 0.0f);
    }
    else if (IsMiddleRow(kind))
    {
        m_GlyphContainer->SetAnchor(kind);
        m_GlyphContainer->SetPositionF(0.0f, -blockHeight / 2.0f, 0.0f);
    }
    else if (kind == HS_DL)
        m_GlyphContainer->SetPositionF(-blockWidth / 2.0f, -blockHeight / 2.0f, 0.0f);
    else if (kind == HS_MD)
        m_GlyphContainer->SetPositionF(0.0f, -blockHeight / 2.0f, 0.0f);
    else if (kind == HS_DR)
        m_GlyphContainer->SetPositionF(blockWidth / 2.0f, -blockHeight / 2.0f, 0.0f);
    else
        m_GlyphContainer->SetPositionF(0.0f, m_LineOffset, 0.0f);

    // A single line takes the height of its tallest glyph instead of the font's line metrics.
    const float height = layout.finishedLines == 0 ? tallest : float(m_HalfSize) + blockHeight;
    SetSizeF(blockWidth, height, 0.0f);
}

void CTextWidget::SetText(const std::wstring& text)
{
    // Without glyphs nothing changes, and the text is not remembered either.
    if (m_Glyphs.empty())
        return;
    m_GlyphContainer->SetPositionF(0.0f, 0.0f, 0.0f);
    m_UsedGlyphs = 0;
    m_LineOffset = 0.0f;
    // Keeps the tags, which ParseColorTags removes from m_DisplayedText, so a later layout can
    // find the colours again. Callers also pass m_GivenText itself, so it must not be cleared
    // before this assignment.
    m_GivenText = text;
    m_DisplayedText = text;
    // The tags go first, because the codes must match the characters that remain.
    ParseColorTags();
    ClassifyCharacters();
    m_LaidOutHotSpot = GetHotSpot();
    // Chinese and Japanese are written without spaces between words, so a line may end at any
    // character.
    const bool breakAnywhere = g_GameApplication && g_GameApplication->GetLocalization().IsJapaneseOrChinese();

    LineLayout layout;
    layout.kind = GetHotSpot();
    layout.placesGlyphs = layout.kind >= HS_UL && layout.kind <= HS_DR;
    const float tallest = LayOutLines(layout, breakAnywhere);
    PlaceGlyphBlock(layout, tallest);

    for (size_t index = size_t(m_UsedGlyphs); index < m_GlyphImages.size(); ++index)
        m_GlyphImages[index]->SetVisible(false);
}

void CTextWidget::OnColorChanged()
{
    // The container's alpha stays whole: the opacity cascade then applies the text's alpha once, not twice.
    Color color = GetColor();
    color.SetA(255);
    m_GlyphContainer->SetColor(color, true);
}

// The hot spot decides both the alignment of the lines and the position of the container, so a new
// one needs a full layout.
void CTextWidget::OnHotSpotChanged()
{
    if (GetHotSpot() == m_LaidOutHotSpot)
        return;
    // SetText records this too, but not when it returns early for lack of glyphs.
    m_LaidOutHotSpot = GetHotSpot();
    SetText(m_GivenText);
}

void CTextWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    // An element that names no font or text keeps the ones its template gave.
    CFont* font = m_Font;
    if (const pugi::xml_attribute name = element.attribute("font"))
    {
        font = g_GameApplication ? g_GameApplication->GetFontManager().GetFont(name.as_string()) : nullptr;
        if (!font && g_GameApplication)
            g_GameApplication->GetLog().Error(std::string("No such font - ") + name.as_string());
    }
    std::wstring text = m_SetUpText;
    if (const pugi::xml_attribute value = element.attribute("text"))
    {
        const std::string written = value.as_string();
        // "#menu_ok" looks up the key "menu_ok"; other text is taken literally as UTF-8. Without a
        // game application the "#" form is shown as written.
        if (!written.empty() && written[0] == '#' && g_GameApplication)
            text = g_GameApplication->GetLocalization().GetText(written.substr(1));
        else
            text = Utf8ToWide(written);
    }
    // Must come before the metric attributes, since taking over the font resets the spacing, space
    // width and line height.
    SetFontAndText(font, text);

    // All the attributes below share one repeated layout at the end.
    bool relayout = false;
    if (const pugi::xml_attribute spacing = element.attribute("letter_spacing"))
    {
        SetLetterSpacing(ReadMetricAttribute(spacing, -kMaxFontMetric, m_LetterSpacing, false));
        relayout = true;
    }
    if (const pugi::xml_attribute space = element.attribute("space_size"))
    {
        SetSpaceWidth(int32_t(ReadMetricAttribute(space, 0, float(m_SpaceWidth), true)));
        relayout = true;
    }
    if (const pugi::xml_attribute lineHeight = element.attribute("line_height"))
    {
        SetLineHeight(int32_t(ReadMetricAttribute(lineHeight, 0, float(m_LineHeight), true)));
        relayout = true;
    }
    if (const pugi::xml_attribute maxWidth = element.attribute("max_width"))
    {
        // Not clamped like the other metrics; 0 or less turns wrapping off.
        m_MaxWidth = maxWidth.as_float();
        relayout = true;
    }
    if (relayout)
        SetText(m_GivenText);
}
} // namespace QEL::veltrum::ui
