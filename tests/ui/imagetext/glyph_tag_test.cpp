// A text's glyph images carry tags of their own bookkeeping (the character code less 10000); a lookup by tag from
// a window or screen passes over them and finds the control that carries the tag.
#include "ui/imagetext/ImageTextFixture.h"

#include "CImageWidget.h"
#include "CTextWidget.h"
#include "support/TestFont.h"

#include <gtest/gtest.h>

namespace
{
using namespace QEL::veltrum::ui;

class GlyphTagTest : public imagetexttest::ImageTextTest
{
};

TEST_F(GlyphTagTest, LookupsByTagPassOverAGlyphWhoseCodeMapsOntoTheTag)
{
    // U+2711 to U+2714 are glyphs tagged 1 to 4.
    std::vector<qeltest::TestGlyph> glyphs = {{'A', 8, 12, 4, 10}};
    for (uint32_t code = 0x2711; code <= 0x2714; ++code)
        glyphs.push_back({code, 8, 12, 4, 10});
    QEL::CFont* font = qeltest::LoadTestFont(application, glyphs);
    ASSERT_NE(font, nullptr);

    CBaseWidget* window = MakeRoot();
    CTextWidget* label = CTextWidget::Create();
    label->SetFontAndText(font, L"A\u2712\u2713");
    window->AddChild(label);
    ASSERT_EQ(label->GetUsedGlyphs(), 3);
    ASSERT_EQ(label->GetGlyphImages()[1]->GetTag(), 2) << "the glyph keeps its tag";
    CBaseWidget* button = CBaseWidget::Create();
    button->SetTag(2);
    window->AddChild(button);

    EXPECT_EQ(window->GetChildByTag(2, true), button);
    EXPECT_EQ(window->GetChildByTag(3, true), nullptr);
    // A text tagged itself is still found, and so is a control nested below another one.
    label->SetTag(7);
    EXPECT_EQ(window->GetChildByTag(7, true), label);
    CBaseWidget* nested = CBaseWidget::Create();
    nested->SetTag(3);
    button->AddChild(nested);
    EXPECT_EQ(window->GetChildByTag(3, true), nested);
}
} // namespace
