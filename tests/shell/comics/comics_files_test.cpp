// The comics over screen and comic files written into the test's own folder, whole or with parts missing: it
// shows what it has, closes (by its button, or by Esc when it has none) and calls its finish function, and says
// on the console what was missing. Elements of the comic file are found by name, in any order.
#include "ui/widgets/WidgetFixture.h"

#include "CImageWidget.h"
#include "CTextWidget.h"
#include "shell/comics/CComics.h"
#include "support/ConsoleCapture.h"
#include "support/HeadlessRender.h"
#include "support/ImageFiles.h"
#include "support/TestFont.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using QEL::Vector;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CImageWidget;

// The tags here (300 for the container, 100 for the button, 400 for the text) are the numbers the
// expected console messages quote, so both must change together.
constexpr const char* kPages = "<object type='container' tag='300' name='pages' y='-40'/>";
constexpr const char* kClose = "<object type='button' tag='100' name='close' texture='close' x='300' y='-200'/>";
// Starts with an empty text, so whatever the test later reads from it was put there by the comics.
constexpr const char* kSubtitle = "<object type='text' tag='400' name='subtitle' font='test' y='250' text=''/>";

// Only the first page carries a sound and a time; the test expects that 2.5 back as the first page
// time.
constexpr const char* kImages = "<images><image path='pages/1.png' audio='beep' time='2.5'/>"
                                "<image path='pages/2.png'/><image path='pages/3.png'/></images>";
// The ids are keys of the strings file the fixture writes, so 'first' shows as "The first page".
constexpr const char* kSubtitles = "<subtitles><subtitle id='first'/><subtitle id='second'/></subtitles>";

// One case: what to write to disk, and what the comics must then show and report.
struct ComicFiles
{
    const char* name;
    std::string screen;       // the screen file's objects; null-like "-" for no screen file at all
    std::string comic;        // the comic file; "-" for no file
    size_t pages;
    // Compared only when the screen has a subtitle widget, so its value plays no part in a case
    // without one.
    std::wstring subtitle;    // shown first
    // Messages without their "ERROR: " prefix. Each must appear; other messages on the console do
    // not fail the case.
    std::vector<std::string> reported;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const ComicFiles& files, std::ostream* out) { *out << files.name; }

class DamagedComics : public qeltest::WidgetTest, public testing::WithParamInterface<ComicFiles>
{
  protected:
    // Prepares what is the same for every case: button and page pictures, strings and font. The
    // screen and comic files differ by case, so the test body writes them.
    DamagedComics()
    {
        m_Window = qeltest::StartHeadlessRender(application, false, 1366, 768);
        // The button's texture='close' names this folder, which holds one picture for each button
        // state.
        for (const char* state : {"normal", "over", "clicked", "disabled"})
            qeltest::WriteSolidPng(std::string("close/") + state + ".png", 40, 40, 0xFFC8553Du);
        for (int page = 1; page <= 3; ++page)
            qeltest::WriteSolidPng("pages/" + std::to_string(page) + ".png", 64, 36, 0xFF4F7CA8u);
        qeltest::WriteText("xml/strings.xml", "<texts version='QEV'><languages><language name='en'/></languages><strings>"
                                              "<s key='first' en='The first page'/><s key='second' en='Second'/>"
                                              "</strings></texts>");
        application.GetLocalization().Load("xml/strings.xml");
        std::vector<qeltest::TestGlyph> glyphs;
        // Each distinct character of "The first page" once, the space included. A longer first
        // subtitle needs its new letters added here.
        for (wchar_t code : std::wstring(L"The firstpag"))
            glyphs.push_back({uint32_t(code), 8, 12, 0, 10});
        qeltest::LoadTestFont(application, glyphs);
    }

    // Frames of a sixtieth of a second: the update walk and the end of the frame.
    void RunFor(CBaseWidget* root, float seconds)
    {
        // Counts up until the time is reached, so it runs at least the asked time, rounded up to a
        // whole frame: 0.2 s takes about twelve frames.
        for (float passed = 0.0f; passed < seconds; passed += 1.0f / 60.0f)
        {
            root->Update(1.0f / 60.0f);
            EndOfFrame(root);
        }
    }

    // The mean of the four hit corners, which is the middle even for a scaled or turned widget.
    // The corners are refreshed first, since the click must land where the widget is now. The
    // division by 4 relies on the polygon being a quad.
    static Vector CentreOf(CBaseWidget* widget)
    {
        widget->UpdateCornerQuad();
        Vector sum;
        for (const Vector& corner : widget->GetHitPolygon())
            sum = sum + corner;
        return Vector(sum.x / 4.0f, sum.y / 4.0f, 0.0f);
    }

  private:
    std::unique_ptr<platform::gfx::OffscreenWindow> m_Window;
};

TEST_P(DamagedComics, ShowWhatTheyHaveAndStillCloseAndCallTheirFinishFunction)
{
    const ComicFiles& files = GetParam();
    // "-" writes no file at all, which is a different case from an empty string: that one writes a
    // file with nothing in it.
    if (files.screen != "-")
        qeltest::WriteText(CComics::kScreenFile, "<screen name='comics' width='1366' height='768'>" + files.screen + "</screen>");
    if (files.comic != "-")
        qeltest::WriteText("comic.xml", files.comic);

    CBaseWidget* root = MakeRoot();
    root->SetSizeF(1366.0f, 768.0f, 0.0f);
    root->SetCatchTouch(true);
    CComics* comics = CComics::Create();
    std::string console;
    {
        // The capture lives only for this block, so the text holds what loading printed and
        // nothing from the later frames.
        qeltest::ConsoleCapture capture;
        comics->Load("comic.xml");
        console = capture.Text();
    }
    int finished = 0;
    // Shared, since a comics left by a failed check is deleted after the test's own variables.
    const auto gone = std::make_shared<bool>(false);
    comics->SetFinishCallback([&] { ++finished; });
    comics->SetDestroyCallback([gone] { *gone = true; });
    root->AddChild(comics);
    // The prefix and the line break are part of the search, so a message that carries on past the
    // expected words does not match.
    for (const std::string& line : files.reported)
        EXPECT_NE(console.find("ERROR: " + line + "\n"), std::string::npos) << line << "\n" << console;

    // Stops the test on a wrong count, since the checks below index pages and page times by it.
    ASSERT_EQ(comics->GetPages().size(), files.pages);
    if (!comics->GetPages().empty())
    {
        CImageWidget* first = comics->GetPages().front();
        EXPECT_TRUE(first->IsVisible());
        EXPECT_EQ(first->GetTexturePath(), "pages/1.png");
        // Without the container the pages still show, on the comics itself.
        CBaseWidget* container = comics->GetChildByTag(CComics::kPagesContainer, true);
        // In the case without a container the lookup gives null, and the parent must then be the
        // comics.
        EXPECT_EQ(first->GetParent(), container ? container : comics);
        EXPECT_EQ(comics->GetPageTimes().front(), 2.5f);
        // Nothing turns a page: the ones after the first stay hidden.
        for (size_t page = 1; page < comics->GetPages().size(); ++page)
        {
            EXPECT_FALSE(comics->GetPages()[page]->IsVisible()) << page;
            EXPECT_EQ(comics->GetPages()[page]->GetOwnColor().GetA(), 0u) << page;
        }
    }
    if (comics->GetSubtitleText())
    {
        EXPECT_EQ(comics->GetSubtitleText()->GetText(), files.subtitle);
    }

    // Past the entrance and the page's sound; Esc does not close a comics that has its button.
    RunFor(root, 1.6f);
    // The fade-in takes 0.4 s and the sound follows 1 s later, so 1.6 s lies beyond both, at 1.4
    // s.
    EXPECT_EQ(comics->GetColor().GetA(), 255u);
    root->OnKeyDown(CComics::kEscapeKey);
    root->OnKeyUp(CComics::kEscapeKey);
    // One check for both kinds of screen: with a button Esc must have done nothing, without one it
    // must have started the close.
    EXPECT_EQ(comics->IsClosing(), comics->GetCloseButton() == nullptr);
    if (CBaseWidget* close = comics->GetCloseButton())
    {
        // The click goes through the root like a player's, moving there first, so it also proves
        // that the button can be hit.
        const Vector centre = CentreOf(close);
        root->OnMouseMove(centre);
        root->OnMouseDown(centre, 0);
        root->OnMouseUp(centre, 0);
    }
    ASSERT_TRUE(comics->IsClosing());
    // The close has an end of its own: 0.3 s in, the finish function must not have been called
    // yet.
    RunFor(root, 0.3f);
    EXPECT_EQ(finished, 0);
    // A second Esc in the middle of the close must neither restart it nor finish it twice: 0.3 s
    // and 0.2 s later the count is exactly one.
    root->OnKeyUp(CComics::kEscapeKey);
    RunFor(root, 0.2f);
    EXPECT_EQ(finished, 1);
    // The comics has deleted itself by now, so its pointer must not be used from here on; the
    // shared flag and the root's children tell the outcome.
    EXPECT_TRUE(*gone);
    EXPECT_TRUE(root->GetChildren().empty());
}

const std::string kWholeScreen = std::string(kPages) + kClose + kSubtitle;
const std::string kWholeComic = std::string(kImages) + kSubtitles;

// Each case removes or spoils one part, and the last removes both files. CloseTagOnAnImage shows
// that the tag alone is not enough: an image with tag 100 is no close button, so Esc must close.
// An empty comic file reports both pages and subtitles, while for a missing or broken one only the
// pages message is required. The names become part of the test names, so they may hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Comics, DamagedComics,
    testing::Values(
        ComicFiles{"Whole", kWholeScreen, kWholeComic, 3, L"The first page", {}},
        ComicFiles{"SubtitlesBeforeImages", kWholeScreen, std::string(kSubtitles) + kImages, 3, L"The first page", {}},
        ComicFiles{"NoPages", kWholeScreen, kSubtitles, 0, L"The first page", {"comic.xml has no pages"}},
        ComicFiles{"NoSubtitles", kWholeScreen, kImages, 3, L"", {"comic.xml has no subtitles"}},
        ComicFiles{"EmptyComicFile", kWholeScreen, "", 0, L"", {"comic.xml has no pages", "comic.xml has no subtitles"}},
        ComicFiles{"MissingComicFile", kWholeScreen, "-", 0, L"", {"comic.xml has no pages"}},
        ComicFiles{"BrokenComicFile", kWholeScreen, "<images><image path='pages/1.png'", 0, L"", {"comic.xml has no pages"}},
        ComicFiles{"NoPagesContainer", std::string(kClose) + kSubtitle, kWholeComic, 3, L"The first page",
                   {"xml/screens/comics/comics.xml has no pages container (tag 300) - the pages go on the comics itself"}},
        ComicFiles{"NoCloseButton", std::string(kPages) + kSubtitle, kWholeComic, 3, L"The first page",
                   {"xml/screens/comics/comics.xml has no close button (tag 100) - Esc closes the comics"}},
        ComicFiles{"CloseTagOnAnImage", std::string(kPages) + kSubtitle + "<object type='image' tag='100' texture='close/normal.png'/>",
                   kWholeComic, 3, L"The first page",
                   {"xml/screens/comics/comics.xml has no close button (tag 100) - Esc closes the comics"}},
        ComicFiles{"NoSubtitleText", std::string(kPages) + kClose, kWholeComic, 3, L"",
                   {"xml/screens/comics/comics.xml has no subtitle text (tag 400)"}},
        ComicFiles{"NoScreenFileAndNoComicFile", "-", "-", 0, L"",
                   {"comic.xml has no pages", "xml/screens/comics/comics.xml has no close button (tag 100) - Esc closes the comics"}}),
    [](const testing::TestParamInfo<ComicFiles>& info) { return std::string(info.param.name); });
} // namespace
