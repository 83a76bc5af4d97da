// Font descriptors and text attributes with wild numbers: each gives a clear console line, its metrics are
// clamped to what a font page can hold, and a text in that font lays out with finite positions (the UBSan build
// runs the same cases).
#include "ui/imagetext/ImageTextFixture.h"

#include "CFontManager.h"
#include "CImageWidget.h"
#include "CTextWidget.h"
#include "FontMetrics.h"
#include "support/ConsoleCapture.h"

#include <cmath>
#include <filesystem>

namespace
{
using namespace QEL::veltrum::ui;
using imagetexttest::WriteText;
using QEL::kMaxFontMetric;

struct DamagedFontCase
{
    const char* file; // under tests/fixtures/text/damaged_fonts
    std::vector<std::string> lines;
    float widthOfAB; // the measure of "AB" in the clamped font
};

std::string Clamped(const std::string& file)
{
    return "ERROR: Font descriptor with metrics out of range, clamped - fonts/" + file;
}

class DamagedFonts : public imagetexttest::ImageTextTest, public testing::WithParamInterface<DamagedFontCase>
{
  protected:
    // Copies the fixture in as the descriptor of the font "damaged" and loads it.
    QEL::CFont* LoadDamaged(const std::string& file, std::vector<std::string>* lines)
    {
        std::filesystem::create_directories("fonts");
        std::filesystem::copy_file(std::string(QEL_FIXTURES_DIR) + "/text/damaged_fonts/" + file, "fonts/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
        imagetexttest::WriteSolidPng("fonts/damaged.png", 64, 64, 0xFFFFFFFFu);
        WriteText("xml/fonts.xml", "<fonts><font name='damaged' descPath='fonts/" + file +
                                       "' texturePath='fonts/damaged.png'/></fonts>");
        qeltest::ConsoleCapture console;
        application.GetFontManager().LoadFonts("xml/fonts.xml");
        *lines = console.Lines();
        return application.GetFontManager().GetFont("damaged");
    }

    static void ExpectFinitePlacement(CTextWidget* text)
    {
        EXPECT_TRUE(std::isfinite(text->GetSize().x) && std::isfinite(text->GetSize().y));
        for (int i = 0; i < text->GetUsedGlyphs(); ++i)
        {
            const QEL::Vector position = text->GetGlyphImages()[size_t(i)]->GetPosition();
            EXPECT_TRUE(std::isfinite(position.x) && std::isfinite(position.y)) << "glyph " << i;
        }
    }
};

TEST_P(DamagedFonts, LoadClampedAndLayOutWithFinitePositions)
{
    const DamagedFontCase& c = GetParam();
    std::vector<std::string> lines;
    QEL::CFont* font = LoadDamaged(c.file, &lines);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(lines, c.lines);

    const auto inRange = [](int32_t value) { return value >= -kMaxFontMetric && value <= kMaxFontMetric; };
    EXPECT_GE(font->GetLineHeight(), 0);
    EXPECT_LE(font->GetLineHeight(), kMaxFontMetric);
    EXPECT_TRUE(inRange(font->GetHalfSize()));
    EXPECT_TRUE(inRange(font->GetSpaceWidth()));
    EXPECT_LE(std::abs(font->GetLetterSpacing()), float(kMaxFontMetric));
    for (const QEL::CFontGlyph& glyph : font->GetGlyphs())
    {
        EXPECT_TRUE(inRange(glyph.xoffset) && inRange(glyph.yoffset) && inRange(glyph.xadvance)) << glyph.code;
        EXPECT_TRUE(glyph.width >= 0.0f && glyph.width <= float(kMaxFontMetric)) << glyph.code;
        EXPECT_TRUE(glyph.height >= 0.0f && glyph.height <= float(kMaxFontMetric)) << glyph.code;
    }
    for (const auto& [first, pairs] : font->GetKerningTable())
        for (const QEL::CFontKerning& pair : pairs)
            EXPECT_TRUE(inRange(pair.amount)) << first << " " << pair.second;

    // Every hot spot kind, with and without wrapping, a few lines, and a line long enough that clamped metrics
    // still carry its pen past what an int holds.
    const std::wstring longLine = std::wstring(300000, L' ') + L"AB";
    for (int hotSpot : {HS_UL, HS_MID, HS_DR, HS_CUSTOM})
        for (float maxWidth : {0.0f, 100.0f})
            for (const std::wstring& words : {std::wstring(L"AB BA\nABAB AB BA\n\nB"), longLine})
            {
                SCOPED_TRACE("hot spot " + std::to_string(hotSpot) + ", max width " + std::to_string(maxWidth) +
                             ", " + std::to_string(words.size()) + " characters");
                CTextWidget* text = Keep(CTextWidget::Create());
                text->SetHotSpot(hotSpot, QEL::Vector());
                text->SetMaxWidth(maxWidth);
                text->SetFontAndText(font, words);
                ExpectFinitePlacement(text);
            }

    CTextWidget* measured = Keep(CTextWidget::Create());
    measured->SetFontAndText(font, L"AB");
    EXPECT_EQ(measured->GetLineWidth(0, 2), c.widthOfAB);
}

// A glyph's share of a line: xoffset + xadvance + letter spacing, and the kerning before the second.
constexpr float kMax = float(kMaxFontMetric);

INSTANTIATE_TEST_SUITE_P(
    Descriptors, DamagedFonts,
    testing::Values(DamagedFontCase{"sane.xml", {}, (-1.0f + 10.0f - 1.5f) + (10.0f - 1.5f) - 2.0f},
                    DamagedFontCase{"huge_advances.xml", {Clamped("huge_advances.xml")}, 2 * kMax + 3 * kMax},
                    // Below 0 a line measures 0.
                    DamagedFontCase{"negative_extremes.xml", {Clamped("negative_extremes.xml")}, 0.0f},
                    DamagedFontCase{"wild_line_height.xml", {Clamped("wild_line_height.xml")}, 20.0f},
                    DamagedFontCase{"not_numbers.xml", {Clamped("not_numbers.xml")}, 20.0f},
                    DamagedFontCase{"huge_letter_spacing.xml", {Clamped("huge_letter_spacing.xml")},
                                    20.0f + 2 * kMax}),
    [](const testing::TestParamInfo<DamagedFontCase>& info) {
        const std::string file = info.param.file;
        return file.substr(0, file.find('.'));
    });

// The screen's own metrics of a text: numbers a text can use are taken (truncated), others are clamped to that
// range with a console line, and what is no number leaves the font's value.
struct MetricAttributeCase
{
    const char* name;
    const char* attribute;
    const char* value;
    float expected;
    bool reported;
};

class TextMetricAttributes : public imagetexttest::ImageTextTest,
                             public testing::WithParamInterface<MetricAttributeCase>
{
};

TEST_P(TextMetricAttributes, AreTakenClampedOrRefused)
{
    const MetricAttributeCase& c = GetParam();
    ASSERT_NE(LoadTestFont(), nullptr);
    WriteText("xml/screen.xml", std::string("<screen><object type='text' font='test' text='AB AB AB' hot_spot='HS_MID' ") +
                                    c.attribute + "='" + c.value + "'/></screen>");
    CBaseWidget* root = MakeRoot();
    qeltest::ConsoleCapture console;
    root->LoadFromXML("xml/screen.xml");
    const std::vector<std::string> lines = console.Lines();
    ASSERT_EQ(root->GetChildren().size(), 1u);
    auto* text = dynamic_cast<CTextWidget*>(root->GetChildren()[0]);
    ASSERT_NE(text, nullptr);
    const std::string attribute = c.attribute;
    const float taken = attribute == "space_size"    ? float(text->GetSpaceWidth())
                        : attribute == "line_height" ? float(text->GetLineHeight())
                                                     : text->GetLetterSpacing();
    EXPECT_EQ(taken, c.expected);
    if (c.reported)
        EXPECT_EQ(lines, std::vector<std::string>{"ERROR: Text " + attribute + " " + c.value + " is out of range " +
                                                  (attribute == "letter_spacing" ? "-8192" : "0") + " to 8192"});
    else
        EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_TRUE(std::isfinite(text->GetSize().x) && std::isfinite(text->GetSize().y));
}

// The test font has a space of 8, lines of 22 and no letter spacing.
INSTANTIATE_TEST_SUITE_P(
    Attributes, TextMetricAttributes,
    testing::Values(MetricAttributeCase{"SpaceTruncated", "space_size", "12.7", 12, false},
                    MetricAttributeCase{"SpaceHuge", "space_size", "1e20", 8192, true},
                    MetricAttributeCase{"SpaceNegative", "space_size", "-5", 0, true},
                    MetricAttributeCase{"SpaceNotANumber", "space_size", "nan", 8, true},
                    MetricAttributeCase{"SpaceInfinite", "space_size", "-inf", 0, true},
                    MetricAttributeCase{"LineTruncated", "line_height", "30.9", 30, false},
                    MetricAttributeCase{"LineHuge", "line_height", "1e20", 8192, true},
                    MetricAttributeCase{"LineAtTheLimit", "line_height", "8192", 8192, false},
                    MetricAttributeCase{"LineNegative", "line_height", "-3e9", 0, true},
                    MetricAttributeCase{"LineNotANumber", "line_height", "nan", 22, true},
                    MetricAttributeCase{"SpacingNegative", "letter_spacing", "-1.5", -1.5f, false},
                    MetricAttributeCase{"SpacingHuge", "letter_spacing", "1e30", 8192, true},
                    MetricAttributeCase{"SpacingHugeNegative", "letter_spacing", "-1e30", -8192, true},
                    MetricAttributeCase{"SpacingNotANumber", "letter_spacing", "nan", 0, true}),
    [](const testing::TestParamInfo<MetricAttributeCase>& info) { return std::string(info.param.name); });
} // namespace
