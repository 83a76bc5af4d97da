// The shipped comics over a plain scene of the headless program: what shows of its page, when the page's
// sound starts, how it closes, and that it holds the scene beneath still while it is up.
#include "support/ShellScreen.h"
#include "ui/widgets/WidgetFixture.h"

#include "CImageWidget.h"
#include "CLocalization.h"
#include "CTextWidget.h"
#include "shell/comics/CComics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CBaseWidget_EventData;
using QEL::veltrum::ui::CBaseWidget_EventType;
using QEL::veltrum::ui::CImageWidget;
using QEL::veltrum::ui::ReturnCodes;

// The update walks that reached the probe (it also notes its draws).
int Updates(const std::vector<std::string>& journal)
{
    return int(std::count(journal.begin(), journal.end(), "update beneath"));
}

class ComicsScreen : public qeltest::ShellScreenTest
{
  protected:
    // Made, loaded and added to the scene as the game scenes do it; Gone() once the pool has deleted it.
    CComics* Show(const std::string& file)
    {
        CComics* comics = CComics::Create();
        comics->Load(file);
        comics->SetFinishCallback([this] { ++finished; });
        // A comics still up when the test ends is deleted by the program's own clean-up, after this fixture.
        comics->SetDestroyCallback([deleted = m_Deleted] { *deleted = true; });
        Scene()->AddChild(comics);
        return comics;
    }

    bool Gone() const { return *m_Deleted; }

    int finished = 0;

  private:
    std::shared_ptr<bool> m_Deleted = std::make_shared<bool>(false);
};

struct ShippedComic
{
    const char* screenshot;
    const char* file;
    const char* language;
    const char* firstSubtitle;
    const char* firstSound;
};

void PrintTo(const ShippedComic& comic, std::ostream* out) { *out << comic.screenshot; }

class ShippedComics : public ComicsScreen, public testing::WithParamInterface<ShippedComic>
{
};

TEST_P(ShippedComics, ShowTheirOnePageWithItsSubtitleAndItsSoundAfterTheEntrance)
{
    const ShippedComic& comic = GetParam();
    UseLanguage(comic.language);
    StopSounds();
    CComics* comics = Show(comic.file);
    // Loaded, it waits invisible for its entrance. The player shows a comic's first page only: a shipped comic
    // has no page beyond it.
    ASSERT_EQ(comics->GetPages().size(), 1u);
    CImageWidget* image = comics->GetPages().front();
    EXPECT_EQ(image->GetParent(), comics->GetChildByTag(CComics::kPagesContainer, true));
    EXPECT_EQ(image->GetScale(), QEL::Vector(0.76f, 0.76f, 0.76f));
    // The picture is the comic's own, not the stand-in for a missing file.
    EXPECT_EQ(image->GetOriginalSize(), QEL::Vector(1280.0f, 720.0f, 0.0f));
    EXPECT_TRUE(image->IsVisible());
    EXPECT_EQ(image->GetOwnColor().GetA(), 255u);
    ASSERT_NE(comics->GetSubtitleText(), nullptr);
    EXPECT_EQ(comics->GetSubtitleText()->GetText(), application.GetLocalization().GetText(comic.firstSubtitle));
    EXPECT_NE(comics->GetSubtitleText()->GetText(), L"");
    EXPECT_EQ(comics->GetSoundNames().front(), comic.firstSound);

    // 0.4 s fade-in, 1 s pause, then the sound.
    RunFor(0.2);
    EXPECT_TRUE(comics->IsVisible());
    EXPECT_GT(comics->GetColor().GetA(), 0u);
    EXPECT_LT(comics->GetColor().GetA(), 255u);
    RunFor(0.3);
    EXPECT_EQ(comics->GetColor().GetA(), 255u);
    ASSERT_TRUE(Screenshot(comic.screenshot));
    RunFor(0.7);
    EXPECT_FALSE(IsPlaying(comic.firstSound)) << "1.2 s after joining";
    RunFor(0.3);
    EXPECT_TRUE(IsPlaying(comic.firstSound)) << "1.5 s after joining";
}

INSTANTIATE_TEST_SUITE_P(
    Comics, ShippedComics,
    testing::Values(ShippedComic{"comics_start_en", "xml/comics/start.xml", "en", "mahjong_comics_start", "tile_select"},
                    ShippedComic{"comics_start_ru", "xml/comics/start.xml", "ru", "mahjong_comics_start", "tile_select"},
                    ShippedComic{"comics_final_en", "xml/comics/final.xml", "en", "mahjong_comics_final", "trophy"}),
    [](const testing::TestParamInfo<ShippedComic>& info) { return std::string(info.param.screenshot); });

// One edge of the screen: where its pixels run, and the way inwards.
struct ScreenEdge
{
    const char* name;
    int x, y;       // the first pixel of the edge
    int alongX, alongY;
    int inX, inY;
};

void PrintTo(const ScreenEdge& edge, std::ostream* out) { *out << edge.name; }

class ComicEdges : public ComicsScreen, public testing::WithParamInterface<ScreenEdge>
{
};

// The comic's dim reaches the screen's every edge in its own shade: over the light title backdrop, no line of the
// scene beneath shows through at the edge (the dim's outermost pixels are as dark as those a few pixels in).
TEST_P(ComicEdges, TheDimReachesTheEdgeInItsOwnShade)
{
    const ScreenEdge& edge = GetParam();
    CImageWidget* backdrop = CImageWidget::Create();
    backdrop->SetTexture("images/backgrounds/shell.jpg");
    Scene()->AddChild(backdrop);
    Show("xml/comics/start.xml");
    RunFor(0.6);
    ASSERT_TRUE(Screenshot(std::string("comics_edge_") + edge.name));
    ReadBack();
    const int length = edge.alongX ? kWidth : kHeight;
    int differing = 0;
    std::string first;
    for (int step = 0; step < length; step += 7)
    {
        const int x = edge.x + step * edge.alongX, y = edge.y + step * edge.alongY;
        const uint32_t outer = PixelAt(x, y), inner = PixelAt(x + 3 * edge.inX, y + 3 * edge.inY);
        bool near = true;
        for (int shift : {16, 8, 0})
            near = near && std::abs(int((outer >> shift) & 0xFF) - int((inner >> shift) & 0xFF)) <= 6;
        if (!near && differing++ == 0)
        {
            char text[96];
            std::snprintf(text, sizeof text, "(%d, %d) is %08x, three pixels in %08x", x, y, outer, inner);
            first = text;
        }
    }
    EXPECT_EQ(differing, 0) << "first " << first;
}

INSTANTIATE_TEST_SUITE_P(Edges, ComicEdges,
                         testing::Values(ScreenEdge{"top", 0, 0, 1, 0, 0, 1},
                                         ScreenEdge{"bottom", 0, 767, 1, 0, 0, -1},
                                         ScreenEdge{"left", 0, 0, 0, 1, 1, 0},
                                         ScreenEdge{"right", 1365, 0, 0, 1, -1, 0}),
                         [](const testing::TestParamInfo<ScreenEdge>& info) { return std::string(info.param.name); });

class ComicsOrderTable : public ComicsScreen, public testing::WithParamInterface<bool>
{
};

// A scene may add the comics outside its own walk, where the addition is at once, before loading it: the entrance
// waits for the load, so the comics still fades in, and its close still leads on.
TEST_P(ComicsOrderTable, FadesInAndClosesWhetherAddedBeforeOrAfterItIsLoaded)
{
    const bool addedFirst = GetParam();
    CComics* comics = CComics::Create();
    if (addedFirst)
        Scene()->AddChild(comics);
    comics->Load("xml/comics/final.xml");
    comics->SetFinishCallback([this] { ++finished; });
    if (!addedFirst)
        Scene()->AddChild(comics);
    RunFor(0.6);
    EXPECT_TRUE(comics->IsVisible());
    EXPECT_EQ(comics->GetColor().GetA(), 255u);
    ClickWidget(comics->GetCloseButton());
    RunFor(0.6);
    EXPECT_EQ(finished, 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, ComicsOrderTable, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "AddedThenLoaded" : "LoadedThenAdded");
});

TEST_F(ComicsScreen, ASecondCloseClickDuringTheFadeOutChangesNothing)
{
    CComics* comics = Show("xml/comics/start.xml");
    RunFor(1.0);
    CBaseWidget* close = comics->GetCloseButton();
    ASSERT_NE(close, nullptr);
    ClickWidget(close);
    EXPECT_TRUE(comics->IsClosing());
    Frames();
    EXPECT_LT(comics->GetColor().GetA(), 255u);
    EXPECT_EQ(comics->GetCloseButton()->GetCurrentImage(), comics->GetCloseButton()->GetDisabledImage());
    ClickWidget(close);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(Gone());
    RunFor(0.4);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Gone());
    RunFor(0.5);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Scene()->GetChildren().empty());
}

// Entering, shown and closing, the scene's widgets before the comics are neither updated nor reached by the
// pointer or the keys; once it is gone they are again.
TEST_F(ComicsScreen, WidgetsBeneathGetNoUpdateAndNoInputWhileItIsUp)
{
    std::vector<std::string> journal;
    auto* beneath = qeltest::ProbeWidget::Make(&journal, "beneath");
    beneath->SetSizeF(float(kWidth), float(kHeight), 0.0f);
    beneath->SetCatchTouch(true);
    std::vector<int> events;
    beneath->SetEventCallback([&](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData) {
        events.push_back(type);
        return QEL::veltrum::ui::ReturnCodes_None;
    });
    Scene()->AddChild(beneath);
    Frames();
    ASSERT_FALSE(journal.empty());

    CComics* comics = Show("xml/comics/final.xml");
    const auto stillBeneath = [&](const char* phase) {
        SCOPED_TRACE(phase);
        journal.clear();
        events.clear();
        Click(200.0f, 600.0f);
        Key('A', L'a');
        EXPECT_EQ(Updates(journal), 0);
        EXPECT_TRUE(events.empty());
    };
    stillBeneath("entering");
    RunFor(2.0);
    stillBeneath("shown");
    ClickWidget(comics->GetCloseButton());
    ASSERT_TRUE(comics->IsClosing());
    stillBeneath("closing");
    RunFor(0.5);
    ASSERT_TRUE(Gone());
    ASSERT_EQ(finished, 1);

    journal.clear();
    Click(200.0f, 600.0f);
    EXPECT_EQ(Updates(journal), 3);
    EXPECT_FALSE(events.empty());
}
} // namespace
