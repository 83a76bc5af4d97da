// The game's two particle effects, as built into the Resources folder, load cleanly and play on a real frame.
#include "ui/effects/EffectsFixture.h"

#include "CTextureResource.h"
#include "support/ConsoleCapture.h"

#include <pugixml.hpp>

#include <algorithm>

namespace
{
using QEL::veltrum::particles::CEmmiterWidget;
using Backend = qeltest::RenderTestApplication::Backend;

class ShippedEffects : public qeltest::EffectsTest, public testing::WithParamInterface<const char*>
{
  protected:
    // Effect and texture paths are relative, so the built files are copied to the same relative
    // places in the working folder.
    ShippedEffects() : EffectsTest(Backend::GL, qeltest::SquareWindow(128))
    {
        const auto options =
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
        // A directory copy creates only the last level of its target, so the parent folders have
        // to exist first.
        std::filesystem::create_directories("xml");
        std::filesystem::create_directories("images");
        std::filesystem::copy(qeltest::BuiltResourcesPath("xml/effects"), "xml/effects", options);
        std::filesystem::copy(qeltest::BuiltResourcesPath("images/particles"), "images/particles", options);
    }
};

TEST_P(ShippedEffects, LoadWithoutAConsoleErrorAndPlayHeadless)
{
    // The capture starts before the load, so messages from parsing and from texture loading both
    // count.
    qeltest::ConsoleCapture console;
    pugi::xml_document document;
    document.load_string(
        (std::string("<object type='particle' play_from_start='true' path='") + GetParam() + "'/>").c_str());
    CEmmiterWidget* emitter = Keep(CEmmiterWidget::Create());
    QEL::veltrum::ui::LoadWidgetTree(emitter, document.first_child(), nullptr);
    EXPECT_EQ(console.Text(), "");
    ASSERT_NE(emitter->GetTextureResource(), nullptr);
    // A texture that fails to load is replaced by a fallback resource, so the null check above
    // would not notice it.
    EXPECT_FALSE(emitter->GetTextureResource()->IsFallback());
    EXPECT_EQ(emitter->GetTextureResource()->GetWidth(), 64);
    EXPECT_EQ(emitter->GetBlendMode(), 0);
    EXPECT_FALSE(emitter->IsStopped());

    for (int frame = 0; frame < 30; ++frame)
    {
        emitter->Update(1.0f / 60.0f);
        Renderer().DrawFrame([&](QEL::CRender&) { emitter->Draw(Application().GetRenderState()); });
    }
    EXPECT_GT(emitter->GetLiveCount(), 10);
    // Pixels are stored row by row, 128 to a row, so index 64 * 128 + 64 is the centre. They show
    // the last of the 30 frames, half a second into the effect.
    const std::vector<uint32_t> pixels = Renderer().ReadPixels();
    // The mask drops the top byte, so an opaque black pixel counts as dark.
    const auto lit = std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
    EXPECT_GT(lit, 200) << "the effect drew next to nothing";
    // Lit around the centre, where the emitter stands, and dark in the corners.
    EXPECT_NE(pixels[64 * 128 + 64] & 0xFFFFFF, 0u);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0u);
    // Checked a second time to catch messages from updating and drawing.
    EXPECT_EQ(console.Text(), "");
}

// The names follow the order of the values, because the paths hold slashes and dots, which test
// names may not contain.
INSTANTIATE_TEST_SUITE_P(Effects, ShippedEffects,
                         testing::Values("xml/effects/mahjong_fly_tile.xml", "xml/effects/nonograms_fly_emmiter.xml"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("mahjong") : std::string("nonograms");
                         });
} // namespace
