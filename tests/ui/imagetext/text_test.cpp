/*
 * Checks how a text widget turns a string into placed glyph images: wrapping, alignment, kerning,
 * hidden spans, colour tags, and the reuse of images between texts. Most tests build a widget
 * through MakeText and compare glyph positions or sizes with sums worked out from the metrics of
 * the small test font. The fixture loads that font first, and the locale must be chosen before a
 * text is laid out because it decides where lines may break. Later tests load widgets from XML,
 * with strings and templates, and fill placeholders in wide strings.
 */
#include "ui/imagetext/ImageTextFixture.h"

#include "CImageWidget.h"
#include "CTextWidget.h"
#include "support/ConsoleCapture.h"

#include <pugixml.hpp>

#include <cmath>

namespace
{
using namespace QEL::veltrum::ui;
using imagetexttest::WriteText;
using QEL::Color;
using QEL::Vector;

class TextTest : public imagetexttest::ImageTextTest
{
  protected:
    TextTest() { font = LoadTestFont(); }

    // Hot spot and width limit are set before the text, so the first layout already uses them. A
    // width of 0 means no limit: lines then end only at line breaks.
    CTextWidget* MakeText(const std::wstring& text, int hotSpot = HS_UL, float maxWidth = 0.0f)
    {
        CTextWidget* widget = Keep(CTextWidget::Create());
        widget->SetHotSpot(hotSpot, Vector());
        widget->SetMaxWidth(maxWidth);
        widget->SetFontAndText(font, text);
        return widget;
    }

    // The visible glyph images in use: their logical positions in the glyph container.
    static std::vector<Vector> GlyphPositions(CTextWidget* text)
    {
        std::vector<Vector> positions;
        // The list of images can be longer than the current text, since images of an earlier,
        // longer text are kept. Only the first GetUsedGlyphs() entries belong to what is shown.
        for (int i = 0; i < text->GetUsedGlyphs(); ++i)
            positions.push_back(text->GetGlyphImages()[size_t(i)]->GetPosition());
        return positions;
    }

    // The glyph rows: for each glyph image in use, the line it sits on (glyph offsets stay within a line).
    static std::vector<int> GlyphLines(CTextWidget* text, int lineHeight = 22)
    {
        std::vector<int> lines;
        for (const Vector& position : GlyphPositions(text))
            lines.push_back(int(std::floor(position.y / float(lineHeight))));
        return lines;
    }

    QEL::CFont* font = nullptr;
};

// The sums in the tests below rest on these values, together with plain letters that are 10 wide
// and 12 high and sit 4 below the top of their line. Changing the test font changes the expected
// numbers throughout.
TEST_F(TextTest, TheTestFontIsLoaded)
{
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetHalfSize(), 10);
    EXPECT_EQ(font->GetLineHeight(), 22);
    EXPECT_EQ(font->GetSpaceWidth(), 8);
}

TEST_F(TextTest, WrappingMovesTheWordThatOverflowsAndLosesNoCharacter)
{
    // Two words take 40 + 8 + 40 = 88 units. The third would need 88 + 8 + 40 = 136, more than
    // 100, so it moves down, and the space before it does not count in the width of 88.
    CTextWidget* text = MakeText(L"AAAA BBBB CCCC", HS_UL, 100.0f);
    EXPECT_EQ(text->GetUsedGlyphs(), 12);
    EXPECT_EQ(GlyphLines(text), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
    const std::vector<Vector> positions = GlyphPositions(text);
    EXPECT_EQ(positions[4].x, 48.0f); // the first B, after the first word and a space
    EXPECT_EQ(positions[8].x, 0.0f);  // the third word starts the second line
    EXPECT_EQ(positions[8].y, 22.0f + 4.0f);
    EXPECT_EQ(text->GetSize().x, 88.0f);
    EXPECT_EQ(text->GetSize().y, 2 * 10.0f + 22.0f);
}

// Six kana of 20 units in 50: Japanese and Chinese break before the character that overflows.
const std::wstring kKana = L"\u3042\u3043\u3044\u3045\u3046\u3047";

struct WrapCase
{
    std::wstring text;
    float maxWidth;
    // One entry for each glyph shown. Spaces and line breaks have no glyph, so "AAAAAAAA BB" has
    // 11 characters but 10 entries.
    std::vector<int> lines;
};

class WrapTest : public TextTest
{
  protected:
    void ExpectLines(const std::vector<WrapCase>& cases)
    {
        for (const WrapCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.maxWidth << " " << c.text.size());
            EXPECT_EQ(GlyphLines(MakeText(c.text, HS_UL, c.maxWidth)), c.lines);
        }
    }
};

TEST_F(WrapTest, JapaneseBreaksAnywhere)
{
    // The locale has to be set before ExpectLines builds its widgets. Two kana take 40 of the 50
    // units and a third would reach 60, hence two on each line.
    UseLocale("jp");
    ExpectLines({
        {kKana, 50.0f, {0, 0, 1, 1, 2, 2}},
        // A character wider than the whole line keeps a line of its own.
        {L"\u3042\u3043", 10.0f, {0, 1}},
    });
}

TEST_F(WrapTest, ChineseBreaksAnywhere)
{
    UseLocale("zh");
    ExpectLines({{kKana, 50.0f, {0, 0, 1, 1, 2, 2}}});
}

TEST_F(WrapTest, OtherLanguagesBreakOnlyAtSpacesAndLineBreaks)
{
    UseLocale("de");
    // The eight letters take 80 units and overflow 50, but with no space to break at they stay on
    // one line. The next word after a space then moves down.
    ExpectLines({
        // A text without a space stays whole.
        {kKana, 50.0f, {0, 0, 0, 0, 0, 0}},
        {L"AAAAAAAA BB", 50.0f, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
        // A line break ends a line at once; a long word without a space before it is not cut.
        {L"AB\nCDEFGHIJ K", 50.0f, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
        {L"AB\nCD", 0.0f, {0, 0, 1, 1}},
    });
}

TEST_F(TextTest, HotSpotsAlignEachLine)
{
    // Ten letters and a dot: one line 101 units wide.
    const std::wstring line = L"AAAAAAAAAA.";
    struct Case
    {
        int hotSpot;
        float firstX;
        float firstY;
    };
    // Half of the width 101 counts as 50, not 50.5, so centred lines start at -50. The y value is
    // the glyph offset 4, less the half size 10 for middle and lower hot spots. Both are positions
    // inside the glyph container; a shift of the container itself does not show here.
    const Case cases[] = {
        {HS_UL, 0, 4},   {HS_MU, -50, 4},  {HS_UR, -101, 4},  {HS_ML, 0, -6},  {HS_MID, -50, -6},
        {HS_MR, -101, -6}, {HS_DL, 0, -6}, {HS_MD, -50, -6}, {HS_DR, -101, -6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hotSpot);
        CTextWidget* text = MakeText(line, c.hotSpot);
        ASSERT_EQ(text->GetUsedGlyphs(), 11);
        EXPECT_EQ(GlyphPositions(text)[0].x, c.firstX);
        EXPECT_EQ(GlyphPositions(text)[0].y, c.firstY);
        EXPECT_EQ(text->GetSize().x, 101.0f);
    }
    // The custom hot spot lays out no glyphs.
    CTextWidget* custom = MakeText(line, HS_CUSTOM);
    EXPECT_EQ(custom->GetUsedGlyphs(), 0);
}

TEST_F(TextTest, ACentredTextSitsAroundItsPivotOnScreen)
{
    CBaseWidget* root = MakeRoot();
    CTextWidget* text = CTextWidget::Create();
    text->SetAnchor(HS_UL);
    text->SetPositionF(200.0f, 100.0f, 0.0f);
    root->AddChild(text);
    text->SetFontAndText(font, L"AAAAAAAAAA.");
    CImageWidget* first = text->GetGlyphImages()[0];
    // No frame is drawn in this test, so the corners are brought up to date by hand before they
    // are read.
    first->UpdateCornerQuad();
    // The root's top-left corner is the screen's; x: 200 - 50; y: 100, minus half the block, minus half size,
    // plus the glyph's offset.
    EXPECT_FLOAT_EQ(first->GetHitPolygon()[0].x + 683.0f, 150.0f);
    EXPECT_FLOAT_EQ(first->GetHitPolygon()[0].y + 384.0f, 100.0f - 5.0f - 10.0f + 4.0f);
}

TEST_F(TextTest, HeightsFollowTheTallestGlyphAndTheLineHeight)
{
    struct Case
    {
        std::wstring text;
        float height;
    };
    // A single line is as high as its tallest glyph: 12 for plain letters, 16 once a W is among
    // them. With more lines the glyphs no longer count, and the height is twice the half size plus
    // one line height for each further line, so three lines give 20 + 44 = 64.
    const Case cases[] = {
        {L"AB", 12.0f},
        {L"AWB", 16.0f},
        {L"AB\nCD", 2 * 10.0f + 22.0f},
        {L"A\nB\nC", 2 * 10.0f + 2 * 22.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeText(c.text)->GetSize().y, c.height);
}

TEST_F(TextTest, HiddenSpansShowNothingOfThemselvesOrTheirCarets)
{
    struct Case
    {
        std::wstring text;
        int glyphs;
        float width;
    };
    const Case cases[] = {
        {L"a^hidden^b", 2, 20.0f},
        {L"^x^", 0, 0.0f},
        // Never closed: the rest of the text is hidden, and the scan stops at its end.
        {L"ab^cd", 2, 20.0f},
        {L"ab^", 2, 20.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        CTextWidget* text = MakeText(c.text);
        EXPECT_EQ(text->GetUsedGlyphs(), c.glyphs);
        EXPECT_EQ(text->GetSize().x, c.width);
        // Unlike colour tags, hidden spans stay in the stored text; they are left out only when
        // glyphs are made.
        EXPECT_EQ(text->GetText(), c.text);
    }
    CTextWidget* text = MakeText(L"a^hidden^b");
    // The second glyph follows the first directly, so the hidden characters do not move the pen.
    EXPECT_EQ(GlyphPositions(text)[1].x, 10.0f);
}

TEST_F(TextTest, ColourTagsLeaveTheTextAndColourTheirSpan)
{
    CTextWidget* text = MakeText(L"x<color:FFFF0000>red</color>y");
    EXPECT_EQ(text->GetText(), L"xredy");
    ASSERT_EQ(text->GetUsedGlyphs(), 5);
    text->SetColor(Color(0xFF00FF00u), true);
    const auto& images = text->GetGlyphImages();
    // The widget's colour reaches the untagged glyphs, 0 and 4, while 1 to 3 keep the red of their
    // tag. Glyphs are counted in the text without its tags.
    EXPECT_EQ(images[0]->GetColor(), Color(0xFF00FF00u));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(images[size_t(i)]->GetColor(), Color(0xFFFF0000u)) << i;
    EXPECT_EQ(images[4]->GetColor(), Color(0xFF00FF00u));
    EXPECT_EQ(GlyphPositions(text)[4].x, 40.0f);
}

TEST_F(TextTest, MalformedColourTagsNeverReachPastTheText)
{
    struct Case
    {
        std::wstring text;
        std::wstring shown;
        std::vector<int> redIndexes;
    };
    const Case cases[] = {
        // No closing tag: coloured to the end.
        {L"a<color:FFFF0000>bc", L"abc", {1, 2}},
        // Cut short, no ">" or not hexadecimal: left as written.
        {L"ab<color:FF", L"ab<color:FF", {}},
        {L"<color:FFFF0000", L"<color:FFFF0000", {}},
        {L"<color:FFFF0000x>a", L"<color:FFFF0000x>a", {}},
        {L"<color:GGFF0000>a", L"<color:GGFF0000>a", {}},
        // A good tag after a bad one still works.
        {L"<color:zz><color:FFFF0000>b</color>", L"<color:zz>b", {10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        CTextWidget* text = MakeText(c.text);
        EXPECT_EQ(text->GetText(), c.shown);
        std::vector<int> red;
        // Spans are keyed by the index of the character in the shown text, so they can be checked
        // without looking at glyph images.
        for (const auto& [index, color] : text->GetColorSpans())
            if (color == Color(0xFFFF0000u))
                red.push_back(index);
        EXPECT_EQ(red, c.redIndexes);
    }
}

TEST_F(TextTest, AFadingTextGivesItsGlyphsItsAlphaOnce)
{
    CTextWidget* text = MakeText(L"AB<color:FFFF0000>C</color>");
    text->SetColor(Color(0x80FFFFFFu), true);
    // The tagged glyph, red with alpha 255, takes the widget's alpha like the untagged one. If the
    // alpha were applied twice, 128 * 128 / 255 would give about 64.
    EXPECT_EQ(text->GetGlyphImages()[0]->GetColor().GetA(), 128u);
    EXPECT_EQ(text->GetGlyphImages()[2]->GetColor().GetA(), 128u);
    text->SetOpacity(64.0f);
    // The new opacity replaces the alpha 128 and is not multiplied with it, which would give about
    // 32.
    EXPECT_EQ(text->GetGlyphImages()[0]->GetColor().GetA(), 64u);
}

TEST_F(TextTest, KerningMovesThePenAndCountsInTheWidth)
{
    EXPECT_EQ(MakeText(L"VA")->GetSize().x, 20.0f);
    CTextWidget* kerned = MakeText(L"AV");
    // The pair A, V pulls the second letter back by 2, so it starts at 10 - 2 = 8 and the text
    // ends at 18. Kerning depends on the order: V followed by A has none.
    EXPECT_EQ(GlyphPositions(kerned)[1].x, 8.0f);
    EXPECT_EQ(kerned->GetSize().x, 18.0f);
    EXPECT_EQ(kerned->GetKerning('A', 'V'), -2);
    EXPECT_EQ(kerned->GetKerning('V', 'A'), 0);
}

TEST_F(TextTest, MissingCharactersAreSkippedWithoutAdvance)
{
    // Neither the accented letter nor the emoji is in the font. They leave no gap, so B starts at
    // 10, right after A.
    CTextWidget* text = MakeText(L"A\u00e9B\U0001F600C");
    EXPECT_EQ(text->GetUsedGlyphs(), 3);
    EXPECT_EQ(GlyphPositions(text)[1].x, 10.0f);
    EXPECT_EQ(text->FindGlyph(0x00e9), CTextWidget::kMissingCode);
    EXPECT_EQ(text->FindGlyph(0x1F600), CTextWidget::kMissingCode);
}

TEST_F(TextTest, NewTextsReuseTheGlyphImages)
{
    CTextWidget* text = MakeText(L"0123456789");
    // Counted after the first layout, so the ten glyph images are already in it and further growth
    // would mean that images were not reused.
    const size_t live = CWidgetPool::GetInstance().GetLiveCount();
    const std::vector<CImageWidget*> images = text->GetGlyphImages();
    text->SetText(L"9876543210");
    EXPECT_EQ(CWidgetPool::GetInstance().GetLiveCount(), live);
    EXPECT_EQ(text->GetGlyphImages(), images);
    // The eight spare images are hidden, not deleted, so the return to ten characters needs no new
    // ones.
    text->SetText(L"12");
    EXPECT_EQ(text->GetUsedGlyphs(), 2);
    for (size_t i = 2; i < images.size(); ++i)
        EXPECT_FALSE(images[i]->IsVisible()) << i;
    text->SetText(L"0123456789");
    EXPECT_EQ(CWidgetPool::GetInstance().GetLiveCount(), live);
    for (CImageWidget* image : images)
        EXPECT_TRUE(image->IsVisible());
    // The glyph image keeps its tag, and with it its texture rectangle, while its character stays.
    EXPECT_EQ(images[0]->GetTag(), int('0') - 10000);
}

TEST_F(TextTest, ATextWithoutAFontShowsNothing)
{
    CTextWidget* text = Keep(CTextWidget::Create());
    text->SetText(L"abc");
    // Without a font SetText stores nothing, whereas SetFontAndText with a null font keeps the
    // original text but makes no glyphs.
    EXPECT_EQ(text->GetText(), L"");
    text->SetFontAndText(nullptr, L"abc");
    EXPECT_EQ(text->GetOriginalText(), L"abc");
    EXPECT_EQ(text->GetUsedGlyphs(), 0);
}

TEST_F(TextTest, ChangingTheHotSpotLaysTheTextOutAgainWithItsColours)
{
    CTextWidget* text = MakeText(L"AB<color:FFFF0000>C</color>");
    text->SetHotSpot(HS_UR, Vector());
    // Three letters of 10 units, aligned to the right, start at -30. The tag's red must survive
    // this second layout.
    EXPECT_EQ(GlyphPositions(text)[0].x, -30.0f);
    EXPECT_EQ(text->GetGlyphImages()[2]->GetColor(), Color(0xFFFF0000u));
}

TEST_F(TextTest, TheScreenReaderTakesFontTextAndMetrics)
{
    WriteText("strings.xml", "<texts version='QEV'><languages><language name='en'/></languages><strings>"
                             "<s key='title' en='Level %s'/></strings></texts>");
    application.GetLocalization().Load("strings.xml");
    WriteText("xml/screen.xml",
              "<screen>"
              "<object type='text' font='test' text='#title' hot_spot='HS_UL'/>"
              "<object type='text' font='test' text='AAAA BBBB CCCC' max_width='100' line_height='30'"
              " space_size='4' hot_spot='HS_UL'/>"
              "<object type='text' font='nothing' text='abc'/>"
              "</screen>");
    CBaseWidget* root = MakeRoot();
    // The capture has to exist before the screen is loaded, since the message about the unknown
    // font is written during loading. That widget is still created, so the root has three
    // children.
    qeltest::ConsoleCapture console;
    root->LoadFromXML("xml/screen.xml");
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"ERROR: No such font - nothing"});
    ASSERT_EQ(root->GetChildren().size(), 3u);
    auto* title = dynamic_cast<CTextWidget*>(root->GetChildren()[0]);
    auto* wrapped = dynamic_cast<CTextWidget*>(root->GetChildren()[1]);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(title->GetOriginalText(), L"Level %s");
    // The template is filled from the original text, which still holds its placeholder, so a later
    // value could be put in the same way.
    title->SetText(ReplaceAll(title->GetOriginalText(), L"%s", L"7", false));
    EXPECT_EQ(title->GetText(), L"Level 7");
    EXPECT_EQ(wrapped->GetSpaceWidth(), 4);
    EXPECT_EQ(wrapped->GetLineHeight(), 30);
    // 40 + 4 + 40 + 4 + 40 = 128: the third word wraps; its line is 30 further down.
    EXPECT_EQ(GlyphPositions(wrapped)[8].y, 30.0f + 4.0f);
    EXPECT_EQ(wrapped->GetSize().x, 84.0f);
}

TEST_F(TextTest, WideTemplatesAreFilledFirstOrEverywhere)
{
    EXPECT_EQ(ReplaceAll(std::wstring(L"%s of %s"), L"%s", L"3", false), L"3 of %s");
    EXPECT_EQ(ReplaceAll(std::wstring(L"%s of %s"), L"%s", L"3", true), L"3 of 3");
    // The inserted text contains the placeholder itself. The search must go on behind it, or the
    // replacement would never end.
    EXPECT_EQ(ReplaceAll(std::wstring(L"%s"), L"%s", L"%s%s", true), L"%s%s");
    EXPECT_EQ(ReplaceAll(std::wstring(L"\u3042%s"), L"%s", L"\u3044", true), L"\u3042\u3044");
}
} // namespace

namespace
{
TEST_F(TextTest, EveryLineOfACentredTextIsCentredOnItsOwn)
{
    CTextWidget* text = MakeText(L"AAAA\nBB", HS_MID);
    const std::vector<Vector> positions = GlyphPositions(text);
    ASSERT_EQ(positions.size(), 6u);
    // Each line is shifted by half of its own width: 40 / 2 = 20 for the first and 20 / 2 = 10 for
    // the second. The size reports the wider one.
    EXPECT_EQ(positions[0].x, -20.0f);
    EXPECT_EQ(positions[4].x, -10.0f);
    // Line k at k x line height less half the size, plus the glyph's offset.
    EXPECT_EQ(positions[0].y, -10.0f + 4.0f);
    EXPECT_EQ(positions[4].y, 22.0f - 10.0f + 4.0f);
    // The block is lifted by half of half size plus the finished lines.
    EXPECT_EQ(text->GetGlyphContainer()->GetPosition().y, -(10.0f + 22.0f) / 2.0f);
    EXPECT_EQ(text->GetSize().x, 40.0f);
}

TEST_F(TextTest, AnotherFontMakesNewGlyphImagesForTheSameText)
{
    CTextWidget* text = MakeText(L"A<color:FFFF0000>B</color>");
    const std::vector<CImageWidget*> old = text->GetGlyphImages();
    // Setting a font discards the glyph images even when it is the same font again. The old image
    // is only marked for deletion, so it can still be asked here and its address cannot be taken
    // by a new one.
    text->SetFont(font);
    ASSERT_EQ(text->GetUsedGlyphs(), 2);
    EXPECT_NE(text->GetGlyphImages()[0], old[0]);
    EXPECT_TRUE(old[0]->IsMarkedForDeletion());
    EXPECT_EQ(text->GetGlyphImages()[1]->GetColor(), Color(0xFFFF0000u));
}

TEST_F(TextTest, AnElementWithoutFontOrTextKeepsWhatItsTemplateGave)
{
    WriteText("xml/templates/label.xml", "<label font='test' text='Tpl' hot_spot='HS_UL'/>");
    WriteText("xml/labels.xml", "<screen><object type='text' template='xml/templates/label.xml' hot_spot='HS_UL'/>"
                                "<object type='text' template='xml/templates/label.xml' text='Own'"
                                " hot_spot='HS_UL'/></screen>");
    CBaseWidget* root = MakeRoot();
    root->LoadFromXML("xml/labels.xml");
    ASSERT_EQ(root->GetChildren().size(), 2u);
    auto* kept = dynamic_cast<CTextWidget*>(root->GetChildren()[0]);
    auto* own = dynamic_cast<CTextWidget*>(root->GetChildren()[1]);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(own, nullptr);
    // The template's font name leads to the very font object that the fixture loaded.
    EXPECT_EQ(kept->GetFont(), font);
    EXPECT_EQ(kept->GetText(), L"Tpl");
    EXPECT_EQ(kept->GetUsedGlyphs(), 3);
    // The second element's own text replaces the template's, in both the shown and the original
    // text, while the font still comes from the template.
    EXPECT_EQ(own->GetText(), L"Own");
    EXPECT_EQ(own->GetOriginalText(), L"Own");
}
} // namespace
