/*
 * Runs the window that plays a level many times and reports wins and step counts. The fixture lays
 * a small layout, saves it through F6 into a pack of the test's own and hands back the window
 * opened over the editor. Tests then type a run count, tick boxes and click Run, or pass made-up
 * results straight to ShowResults, and read the texts by widget tag. OpenOnDeadEnd has to come
 * first in each screen test, as the helpers look the window's parts up on the single instance.
 */
#include "EditorScreen.h"

#include "mahjong/editor/CTestLevelWindow.h"

#include "support/TestNames.h"

#include "CCheckboxWidget.h"
#include "CInputTextWidget.h"
#include "CTextWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TestWindowScreen : public qeltest::EditorScreenTest
{
  protected:
    void SetUp() override { OpenEditor(); }

    // Two stacks whose free tops never pair, on gold bottoms: won in two steps after one shuffle, lost without.
    void PutDeadEndLayout()
    {
        // The tops show 2 and 1, and the match of each lies beneath the other stack's top. No pair
        // is free, so without a shuffle the first move is already impossible.
        Put(4, 4, 0, 1, 3);
        Put(4, 4, 1, 2);
        Put(12, 4, 0, 2, 3);
        Put(12, 4, 1, 1);
    }

    // F6 on the layout saved as level 1 of the test's own pack: the window over the editor.
    CTestLevelWindow* OpenOnDeadEnd()
    {
        // Kept in the member so that a test can compare it with the window's pack and find the
        // saved file.
        m_Pack = OwnPack();
        PutDeadEndLayout();
        TypeInto(CEditorPanel::kPackFieldTag, std::to_wstring(m_Pack));
        TypeInto(CEditorPanel::kLevelFieldTag, L"1");
        PressKey(CSceneMahjongEditor::kKeyF6);
        // Gives the window time to open before a test reads it.
        RunFor(0.5);
        return CTestLevelWindow::GetInstance();
    }

    static CTestLevelWindow* Window() { return CTestLevelWindow::GetInstance(); }
    static QEL::veltrum::ui::CBaseWidget* Part(int tag) { return Window()->GetChildByTag(tag, true); }
    static std::wstring Text(int tag)
    {
        // The cast gives null both for a missing part and for a widget of another kind. The text
        // returned then names the tag, so a failed comparison shows which part was meant.
        auto* text = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(Part(tag));
        return text ? text->GetText() : L"<no text " + std::to_wstring(tag) + L">";
    }
    static bool ResultsShown() { return Part(CTestLevelWindow::kResultsContainer)->IsVisible(); }
    void SetRuns(const std::wstring& runs)
    {
        dynamic_cast<QEL::veltrum::ui::CInputTextWidget*>(Part(CTestLevelWindow::kRunsField))->SetText(runs);
    }
    // The frames after the click let the runs finish before their results are read.
    void ClickRun()
    {
        ClickWidget(Part(CTestLevelWindow::kRunButton));
        Frames();
    }

    int m_Pack = 0;
};

TEST_F(TestWindowScreen, FSixSavesTheLayoutAndOpensTheWindowOnIt)
{
    CTestLevelWindow* window = OpenOnDeadEnd();
    EXPECT_FALSE(IsDialogShown());
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetParent(), g_SceneMahjongEditor);
    EXPECT_EQ(window->GetPack(), m_Pack);
    EXPECT_EQ(window->GetLevel(), 1);
    EXPECT_FALSE(ResultsShown());
    // The saved file proves that F6 wrote the layout before opening the window, which tests the
    // file and not the grid.
    EXPECT_FALSE(ReadFile(LevelFile(m_Pack, 1)).empty());

    ClickWidget(Part(CTestLevelWindow::kCloseButton));
    RunFor(0.5);
    EXPECT_FALSE(window->IsShown());
    // Closing takes the window off the scene as well as hiding it, once the time above has passed.
    EXPECT_EQ(window->GetParent(), nullptr);
}

TEST_F(TestWindowScreen, ALayoutThatNeedsShufflesIsLostEveryRunWithNoShuffleAndWonWithShuffles)
{
    OpenOnDeadEnd();
    // The same layout is run twice, with only the no-shuffle box changed, so the difference in
    // wins comes from shuffling alone.
    SetRuns(L"10");
    ClickWidget(Part(CTestLevelWindow::kNoShuffleCheckbox));
    ASSERT_TRUE(Window()->IsNoShuffle());
    ClickRun();
    EXPECT_EQ(Text(CTestLevelWindow::kWinsText), L"0/10");
    EXPECT_FALSE(ResultsShown());

    ClickWidget(Part(CTestLevelWindow::kNoShuffleCheckbox));
    ASSERT_FALSE(Window()->IsNoShuffle());
    ClickRun();
    EXPECT_EQ(Text(CTestLevelWindow::kWinsText), L"10/10");
    EXPECT_TRUE(ResultsShown());
    // Four tiles make two pairs, so each win takes two steps. Fewest and most are therefore equal,
    // and a single count holds 100% of the wins.
    EXPECT_EQ(Text(CTestLevelWindow::kFewestText), L"2");
    EXPECT_EQ(Text(CTestLevelWindow::kMostText), L"2");
    EXPECT_EQ(Text(CTestLevelWindow::kFrequentText), L"steps 2: 10 (100%)");
    EXPECT_EQ(Text(CTestLevelWindow::kFewestShareText), L"2 (100%)");
    EXPECT_EQ(Window()->GetFewestSteps(), 2);
    EXPECT_EQ(Window()->GetMostSteps(), 2);
    EXPECT_FALSE(Part(CTestLevelWindow::kRunButton)->IsDisabled());
    Screenshot("mahjong_test_level_window");
}

// Both flags are read after each click, to show that one box never changes the other.
TEST_F(TestWindowScreen, TheTwoBoxesSetRelaxedModeAndNoShuffle)
{
    OpenOnDeadEnd();
    EXPECT_FALSE(Window()->IsRelaxed());
    EXPECT_FALSE(Window()->IsNoShuffle());
    ClickWidget(Part(CTestLevelWindow::kRelaxedCheckbox));
    EXPECT_TRUE(Window()->IsRelaxed());
    EXPECT_FALSE(Window()->IsNoShuffle());
    ClickWidget(Part(CTestLevelWindow::kNoShuffleCheckbox));
    EXPECT_TRUE(Window()->IsNoShuffle());
    ClickWidget(Part(CTestLevelWindow::kRelaxedCheckbox));
    EXPECT_FALSE(Window()->IsRelaxed());
    EXPECT_TRUE(Window()->IsNoShuffle());
}

// The text typed as the run count, the wins text expected afterwards, and whether the results part
// appears.
struct RunsCase
{
    const char* name;
    std::wstring runs;
    std::wstring wins;
    bool shown;
};

class RunsTable : public TestWindowScreen, public testing::WithParamInterface<RunsCase>
{
};

// The runs text as a decimal count; no count, a negative one or one past 100000 runs nothing.
TEST_P(RunsTable, TheRunsTextGivesTheCountOrIsRefused)
{
    const RunsCase& c = GetParam();
    OpenOnDeadEnd();
    // A marker in the wins text tells a click that writes nothing from one that writes a count or
    // a refusal.
    dynamic_cast<QEL::veltrum::ui::CTextWidget*>(Part(CTestLevelWindow::kWinsText))->SetText(L"untouched");
    SetRuns(c.runs);
    ClickRun();
    EXPECT_EQ(Text(CTestLevelWindow::kWinsText), c.wins);
    EXPECT_EQ(ResultsShown(), c.shown);
}

// Reading stops at the first character that is no digit, so "12 ab" gives 12, while text without a
// leading number is refused. Empty and zero differ: empty leaves the marker in place, zero writes
// "0/0". A number too long for an int is refused, not wrapped into range.
const RunsCase kRunsCases[] = {
    {"empty does nothing", L"", L"untouched", false},
    {"zero runs nothing", L"0", L"0/0", false},
    {"digits then letters", L"12 ab", L"12/12", true},
    {"leading blanks", L"  3", L"3/3", true},
    {"negative", L"-5", CTestLevelWindow::kRunsRefused, false},
    {"letters", L"abc", CTestLevelWindow::kRunsRefused, false},
    {"past the most", L"999999", CTestLevelWindow::kRunsRefused, false},
    {"past the int range", L"99999999999999999999", CTestLevelWindow::kRunsRefused, false},
};

INSTANTIATE_TEST_SUITE_P(Texts, RunsTable, testing::ValuesIn(kRunsCases),
                         [](const testing::TestParamInfo<RunsCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST(TestWindowRuns, TheMostRunsAreAccepted)
{
    // Starts at a value that neither call gives, so both writes show: the accepted count, then the
    // 0 that a refusal leaves behind.
    int runs = -1;
    EXPECT_TRUE(CTestLevelWindow::ParseRuns(L"100000", runs));
    EXPECT_EQ(runs, 100000);
    EXPECT_FALSE(CTestLevelWindow::ParseRuns(L"100001", runs));
    EXPECT_EQ(runs, 0);
}

TEST_F(TestWindowScreen, SevenWinsOfTenShowTheStepsAndTheirShares)
{
    OpenOnDeadEnd();
    const auto won = [](int steps) { return TestRunResult{true, steps, 0, false, 0, {}}; };
    const TestRunResult lost;
    // Shares are taken of the wins, not of the runs, and are cut to whole percents: 5 of 7 is 71.4
    // and shows as 71, 2 of 7 is 28.57 and shows as 28.
    Window()->ShowResults(
        {won(26), won(24), lost, won(24), won(24), lost, won(26), won(24), lost, won(24)});
    EXPECT_EQ(Text(CTestLevelWindow::kWinsText), L"7/10");
    EXPECT_EQ(Text(CTestLevelWindow::kFewestText), L"24");
    EXPECT_EQ(Text(CTestLevelWindow::kMostText), L"26");
    EXPECT_EQ(Text(CTestLevelWindow::kFrequentText), L"steps 24: 5 (71%)\nsteps 26: 2 (28%)");
    EXPECT_EQ(Text(CTestLevelWindow::kFewestShareText), L"24 (71%)");
    EXPECT_TRUE(ResultsShown());

    // At most three counts, equal counts in the order first seen.
    Window()->ShowResults({won(40), won(41), won(42), won(43), won(41)});
    // Five wins: 41 came twice, while 40, 42 and 43 came once each. 43 was seen last, so it is the
    // one dropped.
    EXPECT_EQ(Text(CTestLevelWindow::kFrequentText), L"steps 41: 2 (40%)\nsteps 40: 1 (20%)\nsteps 42: 1 (20%)");

    // Without a win there are no steps to report, so the results part shown by the previous call
    // has to hide again.
    Window()->ShowResults({lost, lost});
    EXPECT_EQ(Text(CTestLevelWindow::kWinsText), L"0/2");
    EXPECT_FALSE(ResultsShown());
}
} // namespace
