// The trophies window over a plain scene of the headless program: which trophy each place shows and how, the
// summary, paging with the page tabs and previous and next, the mode tabs of mahjong, and screens of other
// shapes (a single page, no tabs, the window's buttons after the places).
#include "support/ShellScreen.h"
#include "support/TestNames.h"

#include "CConfig.h"
#include "CLocalization.h"
#include "CTextWidget.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CGameModeWindow.h"
#include "shell/windows/CTrophiesWindow.h"
#include "shell/windows/CTrophyWindow.h"
#include "shell/windows/ShellWindows.h"

#include <filesystem>
#include <fstream>

namespace
{
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using QEL::veltrum::ui::CTextWidget;

// The show and hide animations last 0.2 s; their end hook runs on the frame after.
constexpr double kPastTheAnimation = 0.25;

// A place of the fixture screens: its tag, its name and its page (-1: directly in the window).
std::string PlaceXml(int tag, const std::string& name)
{
    // The name is pasted in unescaped, so it must hold no XML special characters. The text
    // children reuse tags 100 and 101, which kButtonsXml also gives to the window's buttons; a
    // lookup therefore has to say whether it means a place's own child or the window's.
    return "<object type=\"container\" tag=\"" + std::to_string(tag) + "\" name=\"" + name + "\">"
           "<object type=\"text\" tag=\"100\" font=\"body\" text=\"\"/>"
           "<object type=\"text\" tag=\"101\" font=\"small\" text=\"\"/>"
           "<object type=\"container\" tag=\"1\"/><object type=\"container\" tag=\"2\"/>"
           "<object type=\"text\" tag=\"3\" font=\"body\" text=\"\"/></object>";
}

// The window's buttons last: found depth-first, the places' own tags 100 and 101 would come first.
const std::string kButtonsXml =
    "<object type=\"button\" tag=\"100\" texture=\"images/ui/close\" x=\"400\" y=\"-300\"/>"
    "<object type=\"button\" tag=\"101\" texture=\"images/ui/button\" x=\"-300\" y=\"300\"/>"
    "<object type=\"button\" tag=\"102\" texture=\"images/ui/button\" x=\"300\" y=\"300\"/>";

// Fixture of the trophies window tests. A test makes its profile and adds progress, closes the
// notices that this raises, and then calls Show, because an open notice would still be in front of
// the window under test.
class TrophiesWindow : public qeltest::ShellScreenTest
{
  protected:
    // The default argument is evaluated anew at each call, so the shared window is fetched after
    // the test has chosen its game, language and profile. A test with its own screen passes the
    // result of MakeWindow instead.
    CTrophiesWindow* Show(CTrophiesWindow* window = CTrophiesWindow::GetInstance())
    {
        // Closing detaches the window from its parent once the hide animation has ended, so a
        // repeated showing has to add it to the scene again.
        Scene()->AddChild(window);
        // As the title's trophies button does.
        window->SetGameType(GameType());
        // The game type is set before this call because it decides whether the mode tabs show.
        window->Show();
        // 0.25 s covers the 0.2 s animation and the frame after it that runs the end hook, so the
        // caller gets a settled window.
        RunFor(kPastTheAnimation);
        return window;
    }
    // A screen file written into the test's folder, named as the resource cache finds it from the resources.
    std::string WriteScreen(const std::string& name, const std::string& objects)
    {
        // The file lands in the working directory, so two screens written by one run need
        // different names or the later one replaces the earlier.
        const std::filesystem::path file = std::filesystem::absolute(name + ".xml");
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before its name is handed to the window.
        std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"utf-8\"?><screen width=\"900\" height=\"700\" "
                               "is_modal=\"1\" esc=\"1\">"
                            << objects << "</screen>";
        const std::filesystem::path resources = application.GetSystemInfo().GetResourcesPathUtf8();
        // The result climbs out of the resources folder with forward slashes on every platform.
        // Between two Windows drives no relative path exists and the result would be empty, so the
        // tests must run on the drive that holds the resources.
        return std::filesystem::relative(file, resources).generic_string();
    }
    // Made like the shipped window, and destroyed with it between tests.
    static CTrophiesWindow* MakeWindow(const std::string& screen)
    {
        // The pointer is static because RememberShellWindow is given its address and uses it after
        // this function has returned. There is one such pointer, so a test makes at most one
        // window this way; a second call would overwrite the first window's pointer.
        static QEL::veltrum::ui::CWindowWidget* made = nullptr;
        made = CTrophiesWindow::Create(screen);
        RememberShellWindow(&made);
        // The downcast is unchecked and relies on Create having built a CTrophiesWindow.
        return static_cast<CTrophiesWindow*>(made);
    }
    // The current profile is asked for at each call and not kept, so the tests go on working after
    // LoadAll has read the profiles again.
    CMahjongPlayer* Player() { return GetCurrentGamePlayer(application); }
    // Trophies earned before the window opens announce themselves first: each notice is closed and the next
    // one let in, until none is waiting.
    void DismissNotices()
    {
        // A notice stays busy until its hide animation has ended, so each pass must run frames
        // after Hide; without them the loop would spin on the same notice. With no notice up the
        // body is skipped, which lets tests call this whether or not their progress earned
        // something.
        while (CTrophyWindow::IsNoticeBusy())
        {
            CTrophyWindow::GetInstance()->Hide();
            RunFor(kPastTheAnimation);
        }
    }
    // The lookup stops at the place's direct children. The same tag numbers occur in the other
    // places and on the window's buttons.
    static CBaseWidget* Part(CBaseWidget* place, int tag) { return place->GetChildByTag(tag, false); }
    // The cast is unchecked: the caller must pass a text widget that exists, since a failed lookup
    // yields null.
    static std::wstring TextOf(CBaseWidget* widget) { return static_cast<CTextWidget*>(widget)->GetText(); }
    // This compares pictures and so tells what the player sees, not whether the button takes
    // clicks. The chosen page or mode tab wears the disabled picture too. A null or a widget of
    // another type gives false, so a false result alone does not prove that the button is there.
    static bool LooksDisabled(CBaseWidget* widget)
    {
        auto* button = dynamic_cast<CButtonWidget*>(widget);
        return button && button->GetCurrentImage() == button->GetDisabledImage();
    }
    // Direct children only: a deep search for tag 100 or 101 could stop at the title or
    // description of a place.
    static CBaseWidget* Own(CTrophiesWindow* window, int tag) { return window->GetChildByTag(tag, false); }
    // Previous and next as their looks show them.
    static std::pair<bool, bool> Paging(CTrophiesWindow* window)
    {
        // The pair is previous, then next, with true for a usable look. On the first of three
        // pages it is {false, true}, on the middle one {true, true} and on the last {false, true}
        // reversed.
        return {!LooksDisabled(Own(window, CTrophiesWindow::kPreviousButton)),
                !LooksDisabled(Own(window, CTrophiesWindow::kNextButton))};
    }
    // The window reads the game from the configuration, so this has to run before the window is
    // shown.
    void SetGameType(const std::string& game) { SetConfigValue("game_type", "string", game); }
};

TEST_F(TrophiesWindow, TheShippedPlacesShowTheDefinedTrophiesWithTheirTexts)
{
    MakeCurrentPlayer();
    CTrophiesWindow* window = Show();
    const auto& places = window->GetPlaces();
    // The checks below index the places, so a wrong count ends the test here.
    ASSERT_EQ(places.size(), 19u);
    QEL::CLocalization& texts = application.GetLocalization();
    for (size_t index = 0; index < places.size(); ++index)
    {
        // Index 0 gives trophy_1 and index 17 gives trophy_18; the last place, index 18, jumps to
        // trophy_29.
        const std::string id = index < 18 ? "trophy_" + std::to_string(index + 1) : "trophy_29";
        EXPECT_EQ(window->GetPlaceTrophy(index), id);
        // The tags run on without gaps across the pages, so the last place has the tag kFirstPlace
        // + 18 whichever page holds it.
        EXPECT_EQ(places[index]->GetTag(), CTrophiesWindow::kFirstPlace + int(index));
        EXPECT_EQ(TextOf(Part(places[index], CTrophiesWindow::kPlaceTitle)), texts.GetText(id + "_title")) << id;
        EXPECT_EQ(TextOf(Part(places[index], CTrophiesWindow::kPlaceDescription)), texts.GetText(id + "_description"));
        // A missing key yields the default text on both sides of the comparisons above, which
        // would then agree. This check makes sure that the title has a text of its own.
        EXPECT_NE(texts.GetText(id + "_title"), texts.GetDefaultText()) << id;
    }
    EXPECT_EQ(TextOf(window->GetChildByTag(CTrophiesWindow::kSummaryText, true)), L"0 of 19 trophies earned");
    // Every place belongs to one page, and each page holds six or seven.
    ASSERT_EQ(window->GetPageCount(), 3);
    for (int page = 0; page < 3; ++page)
    {
        // A place counts for a page only when the page's container is its direct parent. With all
        // 19 places on the three pages, the limits allow just the split 7, 6 and 6 in some order.
        CBaseWidget* holder = window->GetChildByTag(CTrophiesWindow::kFirstPage + page, true);
        int held = 0;
        for (CBaseWidget* place : places)
            held += place->GetParent() == holder ? 1 : 0;
        EXPECT_GE(held, 6) << page;
        EXPECT_LE(held, 7) << page;
    }
}

// One case of trophy_13: the progress added to it, whether that completes it, and the summary line
// expected afterwards.
struct Progress
{
    // Becomes part of the test's name through CaseName.
    const char* name;
    int count;
    bool done;
    // Points to a string literal; the comparison with the widget's std::wstring is by content.
    const wchar_t* summary;
};

class TrophyProgress : public TrophiesWindow, public testing::WithParamInterface<Progress>
{
};

TEST_P(TrophyProgress, ShowsTheMarkOfItsStateAndItsCountUntilDone)
{
    const Progress& progress = GetParam();
    MakeCurrentPlayer();
    // trophy_13 needs 5; completing it also advances trophy_29 by one.
    Player()->AddTrophyProgress("trophy_13", progress.count);
    // With 5 of 5 the trophy is earned and its notice comes up before the window does.
    DismissNotices();
    CTrophiesWindow* window = Show();
    // Place 12 shows trophy_13, since the first 18 places are numbered one below their trophies.
    CBaseWidget* place = window->GetPlaces()[12];
    EXPECT_EQ(Part(place, CTrophiesWindow::kDoneMark)->IsVisible(), progress.done);
    EXPECT_EQ(Part(place, CTrophiesWindow::kNotDoneMark)->IsVisible(), !progress.done);
    EXPECT_EQ(Part(place, CTrophiesWindow::kProgressText)->IsVisible(), !progress.done);
    // The count is checked in the done case too, where the widget is hidden: its text is still
    // expected to read 5/5.
    EXPECT_EQ(TextOf(Part(place, CTrophiesWindow::kProgressText)), std::to_wstring(progress.count) + L"/5");
    EXPECT_EQ(TextOf(window->GetChildByTag(CTrophiesWindow::kSummaryText, true)), progress.summary);
    // Place 18 is trophy_29, which counts the other trophies: its goal of 18 is the 19 places less
    // itself. A finished trophy_13 moves it from 0/18 to 1/18, which does not earn it, so the
    // summary says 1 and not 2.
    EXPECT_EQ(TextOf(Part(window->GetPlaces()[18], CTrophiesWindow::kProgressText)),
              progress.done ? L"1/18" : L"0/18");
}

INSTANTIATE_TEST_SUITE_P(Counts, TrophyProgress,
                         testing::Values(Progress{"FiveOfFiveIsDone", 5, true, L"1 of 19 trophies earned"},
                                         Progress{"FourOfFiveShowsItsCount", 4, false, L"0 of 19 trophies earned"},
                                         Progress{"NoneYet", 0, false, L"0 of 19 trophies earned"}),
                         [](const testing::TestParamInfo<Progress>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

// Walks the pages 0, 1, 2 with next, jumps to 0 and then 1 with the tabs, and returns to 0 with
// previous, comparing the looks of the buttons with the page at the stops on the way.
TEST_F(TrophiesWindow, PagingKeepsPreviousAndNextTrueToThePageShown)
{
    MakeCurrentPlayer();
    CTrophiesWindow* window = Show();
    // Looks the page's container up at each call, so it reports the present visibility. The page
    // must exist, as the result is dereferenced.
    const auto pageShown = [window](int page) {
        return window->GetChildByTag(CTrophiesWindow::kFirstPage + page, true)->IsVisible();
    };
    EXPECT_EQ(window->GetCurrentPage(), 0);
    EXPECT_TRUE(pageShown(0));
    EXPECT_FALSE(pageShown(1));
    EXPECT_EQ(Paging(window), std::make_pair(false, true));
    // The tab of the page shown wears the disabled picture; that is how the tabs mark the current
    // page.
    EXPECT_TRUE(LooksDisabled(window->GetChildByTag(CTrophiesWindow::kFirstPageTab, true)));

    ClickWidget(Own(window, CTrophiesWindow::kNextButton));
    EXPECT_EQ(window->GetCurrentPage(), 1);
    EXPECT_EQ(Paging(window), std::make_pair(true, true));
    ClickWidget(Own(window, CTrophiesWindow::kNextButton));
    EXPECT_EQ(window->GetCurrentPage(), 2);
    EXPECT_TRUE(pageShown(2));
    EXPECT_FALSE(pageShown(1));
    EXPECT_EQ(Paging(window), std::make_pair(true, false));
    // Next already looks disabled here. The click checks that the page also stays at 2 and neither
    // grows to 3 nor wraps to 0.
    ClickWidget(Own(window, CTrophiesWindow::kNextButton));
    EXPECT_EQ(window->GetCurrentPage(), 2) << "next went past the last page";

    ClickWidget(window->GetChildByTag(CTrophiesWindow::kFirstPageTab, true));
    EXPECT_EQ(window->GetCurrentPage(), 0);
    EXPECT_EQ(Paging(window), std::make_pair(false, true));
    // A tab click on the middle page leaves both ways open.
    ClickWidget(window->GetChildByTag(CTrophiesWindow::kFirstPageTab + 1, true));
    EXPECT_EQ(window->GetCurrentPage(), 1);
    EXPECT_EQ(Paging(window), std::make_pair(true, true));
    EXPECT_TRUE(LooksDisabled(window->GetChildByTag(CTrophiesWindow::kFirstPageTab + 1, true)));
    EXPECT_FALSE(LooksDisabled(window->GetChildByTag(CTrophiesWindow::kFirstPageTab, true)));
    ClickWidget(Own(window, CTrophiesWindow::kPreviousButton));
    EXPECT_EQ(window->GetCurrentPage(), 0);

    // Each showing starts from the first page.
    ClickWidget(Own(window, CTrophiesWindow::kNextButton));
    // The window is closed while on page 1, so finding page 0 after the next showing proves a
    // reset and not a page that was 0 anyway.
    ClickWidget(Own(window, CTrophiesWindow::kCloseButton));
    RunFor(kPastTheAnimation);
    // The parent is cleared when the hide animation ends, hence the frames run before this check.
    EXPECT_EQ(window->GetParent(), nullptr);
    Show();
    // Show fetched the same shared window again, so the pointer taken at the start is still the
    // one to ask.
    EXPECT_EQ(window->GetCurrentPage(), 0);
}

TEST_F(TrophiesWindow, TheModeTabsShowThatModesTrophiesAndLeaveTheProfileInIt)
{
    MakeCurrentPlayer();
    // Progress goes to the mode that is current when it is added. The trophy is earned in normal
    // mode and the profile is then put back to relaxed, so the two tabs have different things to
    // show.
    Player()->SetCurrentMode(GameMode_Normal);
    Player()->AddTrophyProgress("trophy_13", 5);
    Player()->SetCurrentMode(GameMode_Relaxed);
    DismissNotices();
    CTrophiesWindow* window = Show();
    // The pointer is used again after the tab click: switching the mode refreshes the existing
    // places and must not rebuild them.
    CBaseWidget* shuffles = window->GetPlaces()[12];
    EXPECT_TRUE(LooksDisabled(Own(window, CTrophiesWindow::kRelaxedTab)));
    EXPECT_FALSE(LooksDisabled(Own(window, CTrophiesWindow::kNormalTab)));
    EXPECT_FALSE(Part(shuffles, CTrophiesWindow::kDoneMark)->IsVisible());

    // Leaves page 0 first, so that the later check for page 0 shows that choosing a mode tab goes
    // back to the start.
    ClickWidget(Own(window, CTrophiesWindow::kNextButton));
    ClickWidget(Own(window, CTrophiesWindow::kNormalTab));
    // The tab changes the mode of the profile itself and not just the list shown, and closing the
    // window does not put the old mode back.
    EXPECT_EQ(Player()->GetCurrentMode(), GameMode_Normal);
    EXPECT_TRUE(Part(shuffles, CTrophiesWindow::kDoneMark)->IsVisible());
    EXPECT_TRUE(LooksDisabled(Own(window, CTrophiesWindow::kNormalTab)));
    EXPECT_FALSE(LooksDisabled(Own(window, CTrophiesWindow::kRelaxedTab)));
    EXPECT_EQ(window->GetCurrentPage(), 0);
    EXPECT_EQ(TextOf(window->GetChildByTag(CTrophiesWindow::kSummaryText, true)), L"1 of 19 trophies earned");

    ClickWidget(Own(window, CTrophiesWindow::kCloseButton));
    RunFor(kPastTheAnimation);
    EXPECT_EQ(Player()->GetCurrentMode(), GameMode_Normal);
}

TEST_F(TrophiesWindow, InNonogramsTheModeTabsAreHiddenAndNothingSwitchesTheMode)
{
    // The mahjong screen, with its tabs, shown in nonograms.
    SetGameType("nonograms");
    MakeCurrentPlayer();
    // The screen is named outright instead of taking the shared window, so the mode tabs exist
    // here and can be seen to be hidden.
    CTrophiesWindow* window = Show(MakeWindow(CTrophiesWindow::kScreenFile));
    for (int tab : {CTrophiesWindow::kRelaxedTab, CTrophiesWindow::kNormalTab})
        EXPECT_FALSE(Own(window, tab)->IsVisible()) << tab;
    // A tab that showed anyway switches nothing.
    Own(window, CTrophiesWindow::kNormalTab)->SetVisible(true);
    ClickWidget(Own(window, CTrophiesWindow::kNormalTab));
    // A new profile is in relaxed mode, so a click that took effect would show up as normal.
    EXPECT_EQ(Player()->GetCurrentMode(), GameMode_Relaxed);
}

// The order normal, relaxed, normal changes the mode in both directions on the same shared window,
// so a tab look left over from the previous showing would be caught.
TEST_F(TrophiesWindow, InMahjongTheWindowOpensOnTheTabOfTheModeChosenLast)
{
    MakeCurrentPlayer();
    for (GameMode mode : {GameMode_Normal, GameMode_Relaxed, GameMode_Normal})
    {
        SCOPED_TRACE(GameModeToString(mode));
        Player()->SetCurrentMode(mode);
        CTrophiesWindow* window = Show();
        EXPECT_TRUE(Own(window, CTrophiesWindow::kNormalTab)->IsVisible());
        // Both sides are booleans, so the tab of the chosen mode must look disabled and the other
        // one must not.
        EXPECT_EQ(LooksDisabled(Own(window, CTrophiesWindow::kNormalTab)), mode == GameMode_Normal);
        EXPECT_EQ(LooksDisabled(Own(window, CTrophiesWindow::kRelaxedTab)), mode == GameMode_Relaxed);
        ClickWidget(Own(window, CTrophiesWindow::kCloseButton));
        RunFor(kPastTheAnimation);
    }
}

TEST_F(TrophiesWindow, ASinglePageOffersNoPagingAndAnUndefinedTrophysPlaceIsHidden)
{
    MakeCurrentPlayer();
    Player()->AddTrophyProgress("trophy_3", 300);
    DismissNotices();
    // The three places stand on a single page with a single tab. Trophy_99 has no definition, and
    // the place tagged 1002 ends up showing trophy_3. The summary text is a pattern of its own, so
    // the result can be compared without the localisation.
    const std::string screen = WriteScreen(
        "one_page", "<object type=\"container\" tag=\"300\">" + PlaceXml(1000, "trophy_1") + PlaceXml(1001, "trophy_99") +
                        PlaceXml(1002, "") + "</object>" +
                        "<object type=\"button\" tag=\"250\" texture=\"images/ui/page_tab\" y=\"250\"/>" +
                        "<object type=\"text\" tag=\"400\" font=\"body\" text=\"%s/%v\"/>" + kButtonsXml);
    CTrophiesWindow* window = Show(MakeWindow(screen));
    // The hidden place still counts among the places and keeps its index; it drops out only of the
    // summary, where %s becomes the 1 earned and %v the 2 shown.
    ASSERT_EQ(window->GetPlaces().size(), 3u);
    EXPECT_EQ(window->GetPageCount(), 1);
    EXPECT_EQ(Paging(window), std::make_pair(false, false));
    EXPECT_EQ(window->GetPlaceTrophy(2), "trophy_3");
    EXPECT_TRUE(window->GetPlaces()[0]->IsVisible());
    EXPECT_FALSE(window->GetPlaces()[1]->IsVisible()) << "a trophy without a definition was shown";
    EXPECT_TRUE(window->GetPlaces()[2]->IsVisible());
    EXPECT_TRUE(Part(window->GetPlaces()[2], CTrophiesWindow::kDoneMark)->IsVisible());
    EXPECT_EQ(TextOf(window->GetChildByTag(CTrophiesWindow::kSummaryText, true)), L"1/2");
    // Looking a trophy up in order to show it must not add it to the profile.
    EXPECT_EQ(Player()->FindTrophy("trophy_99"), nullptr) << "showing made a record";

    ClickWidget(Own(window, CTrophiesWindow::kNextButton));
    EXPECT_EQ(window->GetCurrentPage(), 0);
    // The window's own close button, not a place's title of the same tag.
    ClickWidget(Own(window, CTrophiesWindow::kCloseButton));
    // The shown flag falls as soon as hiding starts, so no frames are needed here.
    EXPECT_FALSE(window->IsShown());
}

TEST_F(TrophiesWindow, WithoutPageTabsThereIsNoPaging)
{
    MakeCurrentPlayer();
    const std::string screen = WriteScreen("no_tabs", PlaceXml(1000, "") + PlaceXml(1001, "") + kButtonsXml);
    CTrophiesWindow* window = Show(MakeWindow(screen));
    EXPECT_EQ(window->GetPageCount(), 0);
    EXPECT_EQ(Paging(window), std::make_pair(false, false));
    // With no pages even 0 is out of range; the call must leave the current page at 0 and the two
    // places showing.
    window->SelectPage(0);
    ClickWidget(Own(window, CTrophiesWindow::kNextButton));
    EXPECT_EQ(window->GetCurrentPage(), 0);
    EXPECT_EQ(window->GetShownCount(), 2);
}

class TrophiesScreenshots : public TrophiesWindow, public testing::WithParamInterface<const char*>
{
};

TEST_P(TrophiesScreenshots, APageWithEarnedAndUnearnedTrophies)
{
    const std::string language = GetParam();
    UseLanguage(language);
    MakeCurrentPlayer();
    // 30 completes trophy_1 and 1 completes trophy_4, while 42 leaves trophy_2 unfinished, so the
    // first page holds both marks and a running count.
    Player()->AddTrophyProgress("trophy_1", 30);
    Player()->AddTrophyProgress("trophy_4", 1);
    Player()->AddTrophyProgress("trophy_2", 42);
    DismissNotices();
    CTrophiesWindow* window = Show();
    EXPECT_EQ(window->GetEarnedCount(), 2);
    ASSERT_TRUE(Screenshot("trophies_page_1_" + language));
    // Two clicks lead from page 0 to page 2, the third page, which is what the file name counts
    // from one.
    ClickWidget(Own(window, CTrophiesWindow::kNextButton));
    ClickWidget(Own(window, CTrophiesWindow::kNextButton));
    ASSERT_TRUE(Screenshot("trophies_page_3_" + language));
}

// The language code doubles as the test's name, where GoogleTest accepts only letters, digits and
// underscores and wants no repeats.
INSTANTIATE_TEST_SUITE_P(Languages, TrophiesScreenshots, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace

namespace
{
class NonogramsTrophies : public TrophiesWindow, public testing::WithParamInterface<const char*>
{
};

TEST_P(NonogramsTrophies, ListOnlyTheTrophiesNonogramsAwardsInItsOwnWords)
{
    const std::string language = GetParam();
    // The game is chosen before the profile and the window are made, so the window fetched by Show
    // is the one for nonograms.
    UseGame("nonograms");
    UseLanguage(language);
    MakeCurrentPlayer();
    Player()->AddTrophyProgress("trophy_13", 5);
    Player()->AddTrophyProgress("trophy_10", 42);
    DismissNotices();
    CTrophiesWindow* window = Show();
    std::vector<std::string> shown;
    // The ids are gathered in place order, so the comparison below also fixes the order and not
    // just the set.
    for (size_t place = 0; place < window->GetPlaces().size(); ++place)
        shown.push_back(window->GetPlaceTrophy(place));
    std::vector<std::string> awarded;
    // Fifteen numbered trophies and trophy_29 make the 16 of the summary.
    for (int number = 1; number <= 15; ++number)
        awarded.push_back("trophy_" + std::to_string(number));
    awarded.push_back("trophy_29");
    EXPECT_EQ(shown, awarded);
    QEL::CLocalization& texts = application.GetLocalization();
    for (size_t index = 0; index < shown.size(); ++index)
    {
        CBaseWidget* place = window->GetPlaces()[index];
        EXPECT_TRUE(place->IsVisible()) << shown[index];
        // The texts have keys of their own, such as nonograms_trophy_13_title.
        EXPECT_EQ(TextOf(Part(place, CTrophiesWindow::kPlaceTitle)), texts.GetText("nonograms_" + shown[index] + "_title"));
        EXPECT_EQ(TextOf(Part(place, CTrophiesWindow::kPlaceDescription)),
                  texts.GetText("nonograms_" + shown[index] + "_description"));
    }
    // The 5 complete trophy_13, while 42 is not enough for trophy_10, so one trophy is earned.
    EXPECT_EQ(TextOf(window->GetChildByTag(CTrophiesWindow::kSummaryText, true)),
              language == "ru" ? L"Получено наград: 1 из 16" : L"1 of 16 trophies earned");
    // Here the window's own screen has no mode tabs at all, unlike the mahjong screen shown in
    // nonograms, where they exist but are hidden.
    EXPECT_EQ(Own(window, CTrophiesWindow::kNormalTab), nullptr);
    EXPECT_EQ(Own(window, CTrophiesWindow::kRelaxedTab), nullptr);
    EXPECT_EQ(window->GetPageCount(), 3);
    ASSERT_TRUE(Screenshot("trophies_nonograms_page_1_" + language));
    ClickWidget(Own(window, CTrophiesWindow::kNextButton));
    ClickWidget(Own(window, CTrophiesWindow::kNextButton));
    ASSERT_TRUE(Screenshot("trophies_nonograms_page_3_" + language));
}

INSTANTIATE_TEST_SUITE_P(Languages, NonogramsTrophies, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(TrophiesWindow, ANewPlayerWhoChoseTheNormalModeFindsItsTabChosenAlsoAfterARestart)
{
    MakeCurrentPlayer(L"Newcomer");
    CGameModeWindow* modes = CGameModeWindow::GetInstance();
    Scene()->AddChild(modes);
    modes->Show();
    RunFor(kPastTheAnimation);
    ClickWidget(modes->GetChildByTag(CGameModeWindow::kNormalButton, true));
    // Lets the mode window finish hiding before the trophies window is added to the scene.
    RunFor(kPastTheAnimation);
    ASSERT_EQ(Player()->GetCurrentMode(), GameMode_Normal);
    for (const bool restarted : {false, true})
    {
        SCOPED_TRACE(restarted ? "after a restart" : "at once");
        // Reading the profiles again takes the place of a restart. The test saves nothing itself,
        // so the second round passes only if choosing the mode has already stored it.
        if (restarted)
            application.GetPlayersManager().LoadAll();
        CTrophiesWindow* window = Show();
        EXPECT_TRUE(LooksDisabled(Own(window, CTrophiesWindow::kNormalTab)));
        EXPECT_FALSE(LooksDisabled(Own(window, CTrophiesWindow::kRelaxedTab)));
        ClickWidget(Own(window, CTrophiesWindow::kCloseButton));
        RunFor(kPastTheAnimation);
    }
}

TEST_F(TrophiesWindow, TheMahjongTabsShowWhichModeIsChosen)
{
    MakeCurrentPlayer();
    Player()->SetCurrentMode(GameMode_Normal);
    Show();
    ASSERT_TRUE(Screenshot("trophies_mahjong_normal_tab"));
}
} // namespace
