#pragma once
// A wide-character text in a bitmap font, laid out as one image widget per visible character inside a glyph
// container: kerning, letter spacing, line breaks, wrapping at a maximum width (at spaces, or anywhere for
// Japanese and Chinese), alignment by the widget's hot spot, hidden spans between "^" characters and colour
// spans "<color:AARRGGBB>...</color>". Glyph images are reused by every later layout. Screens declare it as
// "text"; windows fill its set-up text's "%s" and set the result.

#include "CBaseWidget.h"
#include "CFontGlyph.h"
#include "CFontKerning.h"
#include "Color.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace QEL
{
class CFont;
class IResource;
class CTextureResource;
} // namespace QEL

namespace QEL::veltrum::ui
{
class CImageWidget;

class CTextWidget : public CBaseWidget
{
  public:
    // Class codes of the characters that have no glyph image; any other code is a glyph index.
    static constexpr int32_t kSpaceCode = 10000001;
    static constexpr int32_t kLineBreakCode = 10000002;
    static constexpr int32_t kHiddenCode = 10000003;
    static constexpr int32_t kMissingCode = -1;

    static CTextWidget* Create();

    // Gives back the font texture.
    ~CTextWidget() override;

    void Init() override;
    void OnColorChanged() override;
    void OnHotSpotChanged() override;
    // "font", "text" ("#" and a localisation key, or the text itself), then "letter_spacing", "space_size",
    // "line_height" and "max_width".
    void LoadFromXMLNode(const pugi::xml_node& element) override;

    // The first set-up: the container joins, the font's tables are copied, the text becomes the set-up text
    // and is laid out. A null font leaves a text that shows nothing.
    void SetFontAndText(CFont* font, const std::wstring& text);
    // Another font: its tables, its texture, new glyph images, the same text laid out again.
    void SetFont(CFont* font);
    // Lays the text out; nothing happens before a font with glyphs was given.
    void SetText(const std::wstring& text);
    // The text as shown: colour tags removed.
    const std::wstring& GetText() const { return m_DisplayedText; }
    // The text of the first set-up (a template keeps its "%s" here).
    const std::wstring& GetOriginalText() const { return m_SetUpText; }

    // The widest line of the characters first to end (exclusive) of the displayed text.
    float GetLineWidth(int first, int end) const;
    // The glyph index of a character code, or kMissingCode.
    int32_t FindGlyph(uint32_t code) const;
    int32_t GetKerning(int32_t first, int32_t second) const;

    // The metrics are kept within a font's range (FontMetrics.h); what is no number keeps the current value.
    void SetLetterSpacing(float spacing);
    float GetLetterSpacing() const { return m_LetterSpacing; }
    void SetSpaceWidth(int32_t width);
    int32_t GetSpaceWidth() const { return m_SpaceWidth; }
    void SetLineHeight(int32_t height);
    int32_t GetLineHeight() const { return m_LineHeight; }
    int32_t GetHalfSize() const { return m_HalfSize; }
    // 0: no wrapping. Takes effect at the next layout.
    void SetMaxWidth(float width) { m_MaxWidth = width; }
    float GetMaxWidth() const { return m_MaxWidth; }

    CFont* GetFont() const { return m_Font; }
    CBaseWidget* GetGlyphContainer() const { return m_GlyphContainer; }
    // Every glyph image made so far, in the order they are used; those past the used count are hidden.
    const std::vector<CImageWidget*>& GetGlyphImages() const { return m_GlyphImages; }
    int32_t GetUsedGlyphs() const { return m_UsedGlyphs; }
    const std::vector<int32_t>& GetCharacterCodes() const { return m_CharacterCodes; }
    const std::map<int32_t, Color>& GetColorSpans() const { return m_ColorSpans; }

  protected:
    CTextWidget() = default;

  private:
    struct LineLayout;

    void CopyFontTables(CFont* font);
    void ParseColorTags();
    void ClassifyCharacters();
    void PlaceLine(int64_t x0, int64_t y, int first, int end);
    void FinishLine(LineLayout& layout, int first, int end);
    void EndLine(LineLayout& layout, int first, int end);
    // Breaks the text into lines and places their glyphs; the tallest glyph's height.
    float LayOutLines(LineLayout& layout, bool breakAnywhere);
    // Anchors the laid-out lines by the hot spot and sizes the widget to them.
    void PlaceGlyphBlock(const LineLayout& layout, float tallest);
    CImageWidget* NextGlyphImage();
    void ReleaseFontTexture();
    int32_t CodeAt(int index) const { return m_CharacterCodes[size_t(index)]; }
    static bool IsGlyphCode(int32_t code) { return code >= 0 && code < kSpaceCode; }

    int32_t m_UsedGlyphs = 0;
    std::vector<CImageWidget*> m_GlyphImages;
    std::wstring m_DisplayedText;
    std::wstring m_SetUpText;
    // The text last given to SetText, tags included, so a later layout keeps its colour spans.
    std::wstring m_GivenText;
    float m_LineOffset = 0.0f;
    CFont* m_Font = nullptr;
    CBaseWidget* m_GlyphContainer = nullptr;
    std::vector<CFontGlyph> m_Glyphs;
    int32_t m_GlyphCount = 0;
    std::map<int32_t, std::vector<CFontKerning>> m_Kernings;
    float m_MaxWidth = 0.0f;
    std::vector<int32_t> m_CharacterCodes;
    std::string m_FontTexturePath;
    IResource* m_FontTexture = nullptr;
    float m_LetterSpacing = 0.0f;
    float m_LetterSpacingCopy = 10.0f;
    int32_t m_HalfSize = 10;
    int32_t m_SpaceWidth = 8;
    int32_t m_LineHeight = 22;
    int32_t m_LaidOutHotSpot = HS_MID;
    std::map<int32_t, Color> m_ColorSpans;
};
} // namespace QEL::veltrum::ui
