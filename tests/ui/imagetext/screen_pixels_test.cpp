/*
 * Draws a whole screen of images and texts on a real device and compares single pixels with known
 * colours. The fixture's constructor first puts pictures, an atlas and strings into the working
 * directory, because the screen is loaded by relative path. A test then builds the root, loads the
 * screen, draws a frame and reads it back, in that order, before it looks up pixels.
 */
#include "ui/imagetext/ImageTextFixture.h"

#include "CImageWidget.h"
#include "CTextWidget.h"
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>

namespace
{
using namespace QEL::veltrum::ui;
using imagetexttest::Argb;
using imagetexttest::WritePng;
using imagetexttest::WriteSolidPng;
using imagetexttest::WriteText;

constexpr int kWidth = 240;
constexpr int kHeight = 160;

// A real frame on the GL device of a hidden window, one design unit a pixel.
class ScreenPixelsTest : public imagetexttest::ImageTextTest
{
  protected:
    ScreenPixelsTest() : ImageTextTest(true, kWidth, kHeight)
    {
        // The copy comes before the writes below because, without an overwrite option, it throws
        // on a file that already exists.
        std::filesystem::copy(qeltest::FixturePath("imagetext"), ".", std::filesystem::copy_options::recursive);
        LoadTestFont();
        UseLocale("de");
        WriteText("showcase_strings.xml", "<texts version='QEV'><languages><language name='en'/><language name='de'/>"
                                 "</languages><strings><s key='greeting' en='Hello' de='Hi'/></strings></texts>");
        application.GetLocalization().Load("showcase_strings.xml");
        application.GetTextureAtlases().LoadAtlas("atlases", "atlases/showcase.xml", "showcase");

        WriteSolidPng("images/red.png", 20, 20, Argb(255, 255, 0, 0));
        WriteSolidPng("images/grey.png", 10, 10, Argb(255, 64, 64, 64));
        WriteSolidPng("images/de/bar.png", 40, 10, Argb(255, 255, 255, 0));
        // A clear sheet with a green block of 60 x 40 whose first 10 x 10 pixels stay clear: (9,
        // 9), at index 9 * 128 + 9 = 1161, keeps 0, while (10, 0), at index 10, turns green.
        std::vector<uint32_t> sheet(128 * 128, 0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                sheet[size_t(y) * 128 + size_t(x)] = (x < 10 && y < 10) ? 0u : Argb(255, 0, 255, 0);
        WritePng("atlases/sheet.png", 128, 128, sheet);
        // A blue frame 4 pixels thick around a white middle of 24 x 24: x = 3 is blue, x = 4 is
        // white.
        std::vector<uint32_t> border(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                border[size_t(y) * 32 + size_t(x)] =
                    (x < 4 || x >= 28 || y < 4 || y >= 28) ? Argb(255, 0, 0, 255) : Argb(255, 255, 255, 255);
        WritePng("images/border32.png", 32, 32, border);
    }
};

struct ExpectedPixel
{
    const char* what;
    int x, y;
    uint32_t color;
};

bool Near(uint32_t actual, uint32_t expected, int tolerance)
{
    // Channels are compared one by one, since a difference of 1 in alpha alone moves the packed
    // value by 2^24. At tolerance 8, 0xF7 still passes for 0xFF and 0xF6 does not.
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = int((actual >> shift) & 0xFF);
        const int e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return false;
    }
    return true;
}

TEST_F(ScreenPixelsTest, AScreenOfImagesAndTextsDrawsTheExpectedPixels)
{
    CBaseWidget* root = MakeRoot();
    root->LoadFromXML("xml/showcase.xml");
    ASSERT_EQ(root->GetChildren().size(), 7u);
    DrawFrame(root);
    ReadBack();

    const uint32_t black = Argb(255, 0, 0, 0);
    const uint32_t white = Argb(255, 255, 255, 255);
    const uint32_t red = Argb(255, 255, 0, 0);
    const uint32_t green = Argb(255, 0, 255, 0);
    const uint32_t blue = Argb(255, 0, 0, 255);
    // The additive entry is grey 64 laid over red: red stays capped at 255, green and blue rise
    // from 0 to 64. Glyphs stand 10 pixels apart, so the label's three are probed at 14, 24 and
    // 34, and 44 lies past its end.
    const ExpectedPixel expected[] = {
        {"plain image", 12, 28, red},
        {"additive image over it", 20, 20, Argb(255, 255, 64, 64)},
        {"trimmed atlas frame", 80, 40, green},
        {"frame's transparent corner", 54, 24, black},
        {"frame's box before the trimmed part", 45, 10, black},
        {"nine-slice left edge", 152, 30, blue},
        {"nine-slice top edge", 182, 12, blue},
        {"nine-slice right edge", 212, 30, blue},
        {"nine-slice bottom edge", 182, 48, blue},
        {"nine-slice stretched centre", 182, 30, white},
        {"nine-slice corner's inside", 158, 18, white},
        {"localised image", 170, 65, Argb(255, 255, 255, 0)},
        {"first glyph", 14, 110, white},
        {"second glyph", 24, 110, white},
        {"coloured glyph", 34, 110, red},
        {"after the text", 44, 110, black},
        {"centred text's first glyph", 174, 125, green},
        {"centred text's second glyph", 184, 125, green},
        {"left of the centred text", 166, 125, black},
        {"background", 120, 100, black},
    };
    for (const ExpectedPixel& pixel : expected)
    {
        EXPECT_TRUE(Near(PixelAt(pixel.x, pixel.y), pixel.color, 8))
            << pixel.what << " at " << pixel.x << ", " << pixel.y << ": " << std::hex << PixelAt(pixel.x, pixel.y)
            << " instead of " << pixel.color;
    }
}

TEST_F(ScreenPixelsTest, ANewTextRedrawsWithItsGlyphsMovedAndHidden)
{
    CBaseWidget* root = MakeRoot();
    root->LoadFromXML("xml/showcase.xml");
    auto* label = dynamic_cast<CTextWidget*>(root->GetChildByName("label", false));
    ASSERT_NE(label, nullptr);
    // One blue glyph replaces the three at x 14, 24 and 34. The last two places must be black,
    // which fails if glyph images of the longer text stay visible.
    label->SetText(L"<color:FF0000FF>A</color>");
    DrawFrame(root);
    ReadBack();
    EXPECT_TRUE(Near(PixelAt(14, 110), Argb(255, 0, 0, 255), 8)) << std::hex << PixelAt(14, 110);
    EXPECT_TRUE(Near(PixelAt(24, 110), Argb(255, 0, 0, 0), 8)) << std::hex << PixelAt(24, 110);
    EXPECT_TRUE(Near(PixelAt(34, 110), Argb(255, 0, 0, 0), 8)) << std::hex << PixelAt(34, 110);
}
} // namespace
