// The lessons of pack 1's first three levels: the question, the step table, the steps' texts, marks, arrows and
// input, the openings they accept, their end, and a walk through each level's lessons to its win.
#include "NonogramsScreen.h"

#include "nonograms/CNonogramsTutorial.h"

#include "shell/GameHooks.h"

#include "support/ConsoleCapture.h"

#include "CActionQueue.h"
#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CLocalization.h"
#include "CScenesManager.h"
#include "CTextWidget.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CImageWidget;
using qeltest::NonogramsScreenTest;

// An image every test tree has, standing in for the arrow.
constexpr const char* kStandInArrow = "images/nonograms/game/tiles/tutorial_cell.png";

// Flattens a step to one line, so the whole table can be compared as text and a mismatch reads
// clearly. Step 9 becomes "9 tut_1_10 open (1,1) empty 1 -> 10".
std::string Describe(const STutorialStep& step)
{
    std::string text = std::to_string(step.index) + " " + step.key + (step.clickToContinue ? " click" : " open");
    for (const TutorialCell& cell : step.cells)
        text += " (" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ")";
    // A click step waits for no cells, so its colour and count are left out and the table test
    // does not hold them to any value.
    if (!step.clickToContinue)
        text += std::string(step.wantsColor ? " coloured " : " empty ") + std::to_string(step.count);
    // Every negative `next` reads as "end", so the test does not depend on which negative number
    // marks the last step of a level.
    return text + " -> " + (step.next < 0 ? std::string("end") : std::to_string(step.next));
}

TEST(TutorialSteps, TwentyFourStepsOfThreeLevels)
{
    // The order of cells within a line matters too, since the comparison is of text. The links
    // stay within a level: steps 11, 17 and 23 end their lessons instead of running on into the
    // next level's.
    const std::vector<std::string> expected = {
        "0 tut_1_1 click -> 1",
        "1 tut_1_2 click -> 2",
        "2 tut_1_3 click -> 3",
        "3 tut_1_4 click -> 4",
        "4 tut_1_5 open (0,4) (1,4) (2,4) (3,4) (4,4) coloured 5 -> 5",
        "5 tut_1_6 click -> 6",
        "6 tut_1_7 open (3,3) (3,2) (3,1) coloured 3 -> 7",
        "7 tut_1_8 open (2,2) coloured 1 -> 8",
        "8 tut_1_9 open (2,3) coloured 1 -> 9",
        "9 tut_1_10 open (1,1) empty 1 -> 10",
        "10 tut_1_11 open (4,1) coloured 1 -> 11",
        "11 tut_1_12 click -> end",
        "12 tut_2_1 click -> 13",
        "13 tut_2_2 click -> 14",
        "14 tut_2_3 click -> 15",
        "15 tut_2_4 open (1,0) (1,1) (1,2) (1,4) coloured 4 -> 16",
        "16 tut_2_5 open (2,0) (2,1) (2,2) (2,3) (2,4) coloured 5 -> 17",
        "17 tut_2_6 click -> end",
        "18 tut_3_1 click -> 19",
        "19 tut_3_2 open (2,7) (2,8) (2,9) coloured 3 -> 20",
        "20 tut_3_3 open (2,4) (2,5) (2,6) coloured 3 -> 21",
        "21 tut_3_4 click -> 22",
        "22 tut_3_5 open (1,4) (1,5) (1,6) (3,4) (3,5) (3,6) coloured 6 -> 23",
        "23 tut_3_6 click -> end",
    };
    const std::vector<STutorialStep>& steps = NonogramsTutorialSteps();
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i)
    {
        // An index must equal its position: the walk and the drive below use GetStep() directly as
        // an index into this table.
        EXPECT_EQ(steps[i].index, static_cast<int>(i));
        EXPECT_EQ(Describe(steps[i]), expected[i]);
    }
    // Level 1 has twelve steps, so level 2 starts at 12; its six steps put level 3 at 18. Levels
    // without lessons, zero and negative ones included, give -1.
    EXPECT_EQ(TutorialFirstStep(1), 0);
    EXPECT_EQ(TutorialFirstStep(2), 12);
    EXPECT_EQ(TutorialFirstStep(3), 18);
    for (int level : {0, 4, 20, -1})
        EXPECT_EQ(TutorialFirstStep(level), -1) << level;
}

// What the console got while the function ran (a failing expectation inside would be captured as well).
std::string ConsoleOf(const std::function<void()>& run)
{
    // The capture lasts as long as this object, so the text has to be read before the function
    // returns.
    qeltest::ConsoleCapture console;
    run();
    return console.Text();
}

// Parses the text and reads one step's arrows from it. The load is checked with EXPECT because
// ASSERT cannot be used in a function that returns a value; after a failed parse the reader gets
// an empty node.
std::vector<TutorialArrow> ArrowsOf(const char* xml, int step, size_t maximum = 5)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(xml));
    return ReadTutorialArrows(document.child("arrows_list"), step, maximum);
}

TEST(TutorialArrowsFile, TheFirstChildWithTheStepsIdGivesItsArrowsWithTheirDefaults)
{
    // The id finds the step, not the element's name: both a and b carry id 3, and the first wins,
    // giving two arrows and not three. Its child named other is not counted as an arrow, and c is
    // listed but has none.
    const char* xml = "<arrows_list><a id='3'><arrow x='12' y='-7' angle='45.5' anchor='HS_DR'/><arrow/>"
                      "<other x='1'/></a><b id='3'><arrow/><arrow/><arrow/></b><c id='4'/></arrows_list>";
    const std::vector<TutorialArrow> arrows = ArrowsOf(xml, 3);
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_EQ(arrows[0].x, 12);
    EXPECT_EQ(arrows[0].y, -7);
    EXPECT_FLOAT_EQ(arrows[0].angle, 45.5f);
    EXPECT_EQ(arrows[0].anchor, 8);
    EXPECT_EQ(arrows[1].x, 0);
    EXPECT_EQ(arrows[1].y, 0);
    EXPECT_FLOAT_EQ(arrows[1].angle, 0.0f);
    EXPECT_EQ(arrows[1].anchor, 4) << "an absent anchor is HS_MID";
    EXPECT_TRUE(ArrowsOf(xml, 4).empty()) << "a step without arrows";
    EXPECT_TRUE(ArrowsOf(xml, 5).empty()) << "a step the file does not list";
}

TEST(TutorialArrowsFile, ArrowsPastTheFifthAreDroppedWithALine)
{
    std::vector<TutorialArrow> arrows;
    const std::string console = ConsoleOf([&] {
        // The x values number the arrows, so finding 5 in the last place shows that the first five
        // were kept in order and the sixth was dropped.
        arrows = ArrowsOf("<arrows_list><s id='0'><arrow x='1'/><arrow x='2'/><arrow x='3'/><arrow x='4'/>"
                          "<arrow x='5'/><arrow x='6'/></s></arrows_list>",
                          0);
    });
    ASSERT_EQ(arrows.size(), 5u);
    EXPECT_EQ(arrows[4].x, 5);
    EXPECT_NE(console.find("6 arrows"), std::string::npos) << console;
}

// Shared by the tutorial tests. Some need real pointer input and open a level through the base
// class; others build a bare scene with MakeScene and drive the lessons by calls. Both ways leave
// the scene in m_Scene, which the helpers here read, so a level must be open before they are used.
class Tutorial : public NonogramsScreenTest
{
  protected:
    CNonogramsTutorial& Lessons() { return m_Scene->GetTutorial(); }
    // A scene with the level, the question declined, made current without a frame: for what needs no pointer.
    CSceneNonograms* MakeScene(int pack, int level)
    {
        m_Scene = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
        m_Scene->LoadLevel(pack, level);
        if (CConfirmWindow* question = ShownQuestion())
            question->Hide();
        if (g_MainScenesManager)
            g_MainScenesManager->SetScene(m_Scene);
        return m_Scene;
    }
    std::wstring Text(const std::string& key) { return application.GetLocalization().GetText(key); }
    // Without a text widget this gives "?", so a missing panel text fails a comparison with a real
    // text instead of crashing the test.
    std::wstring PanelText() { return m_Scene->GetTutorialText() ? m_Scene->GetTutorialText()->GetText() : L"?"; }
    // A panel that has faded to alpha 0 counts as gone even while it is still flagged visible, so
    // a test must let the fade run out before it expects false.
    bool PanelShows()
    {
        CBaseWidget* panel = m_Scene->GetTutorialPanel();
        return panel && panel->IsVisible() && panel->GetColor().GetA() > 0;
    }
    // Asks whether the button takes clicks, not whether it is seen: during an opening step it is
    // visible and still takes none.
    bool HintTakesInput() { return Field()->GetHintButton() && Field()->GetHintButton()->IsCatchTouch(); }
    // A left-button drag down or up column x, from row `from` to row `to`, cell by cell.
    void DragColumn(int x, int from, int to)
    {
        // The pointer has to be over the first cell before the button goes down, so that the drag
        // begins there.
        MoveTo(PixelOfCell(x, from).x, PixelOfCell(x, from).y);
        PressButton(kLeftButton);
        // y moves on before the pointer does, so the last cell is visited too: from 4 to 0 the
        // moves go to 3, 2, 1 and 0. With equal ends nothing is left but a press and a release.
        for (int y = from; y != to;)
        {
            y += to > from ? 1 : -1;
            MoveTo(PixelOfCell(x, y).x, PixelOfCell(x, y).y);
        }
        ReleaseButton(kLeftButton);
    }
    // Counts over the whole grid and not just the step's cells, so a mark left behind from an
    // earlier step would show up in the number.
    int VisibleMarks()
    {
        int count = 0;
        for (auto& column : Field()->GetColumns())
            for (SCell& cell : column)
                count += cell.tutorialMark->IsVisible() ? 1 : 0;
        return count;
    }
    // A place of the screen where no widget takes a click: the tutorial's click steps go on from there.
    void TapNowhere() { TapAt(8.0f, 384.0f); }
    // The arrows file written into the test's folder, named as the resource cache finds it.
    std::string WriteArrows(const std::string& body)
    {
        // The path is made absolute first because it is then expressed relative to the resources
        // folder. A second call writes over the same file.
        const std::filesystem::path file = std::filesystem::absolute("tutorial_arrows.xml");
        // The stream is a temporary: it closes at the end of this statement, so the file is
        // complete before its name is handed out.
        std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"utf-8\"?><arrows_list>" << body
                            << "</arrows_list>";
        const std::filesystem::path resources = application.GetSystemInfo().GetResourcesPathUtf8();
        return std::filesystem::relative(file, resources).generic_string();
    }
    // The steps walked with the player's own input: click steps by a click on no widget, opening steps by opening
    // each marked cell in its colour (left) or as empty (right).
    std::vector<int> WalkTheLessons()
    {
        std::vector<int> seen;
        // The guard allows 40 rounds, more than the 24 steps of all the lessons together, so a
        // step that never ends gives a list with repeats instead of a test that hangs.
        for (int guard = 0; Lessons().IsActive() && guard < 40; ++guard)
        {
            const STutorialStep& step = NonogramsTutorialSteps()[size_t(Lessons().GetStep())];
            seen.push_back(step.index);
            if (step.clickToContinue)
            {
                TapNowhere();
                continue;
            }
            // `step` still means the step the round began with, even when the last tap has already
            // moved the lessons on.
            for (const TutorialCell& place : step.cells)
            {
                SCell* cell = Cell(place.x, place.y);
                // Cells opened earlier, by the automatic marking for instance, already count for
                // the step and need no tap.
                if (!cell || cell->opened)
                    continue;
                // With true the colour is named by its palette id, as the cell stores it. A
                // coloured cell opens only in its own colour during a lesson, so the choice must
                // come before the tap.
                if (cell->colorId != -1)
                    Field()->SelectColor(cell->colorId, true);
                TapCell(place.x, place.y, cell->colorId != -1 ? kLeftButton : kRightButton);
            }
        }
        return seen;
    }
};

// A level and whether loading it should bring up the tutorial question.
struct QuestionCase
{
    int pack, level;
    bool asked;
};

class TutorialQuestion : public Tutorial, public ::testing::WithParamInterface<QuestionCase>
{
};

TEST_P(TutorialQuestion, OnlyTheFirstThreeLevelsOfPackOneAskIt)
{
    m_Scene = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
    m_Scene->LoadLevel(GetParam().pack, GetParam().level);
    g_MainScenesManager->SetScene(m_Scene);
    // Not over the cover, whose fade a modal dialog would hold up, but as it has gone.
    EXPECT_EQ(ShownQuestion(), nullptr);
    // Levels that do not ask wait just as long, so a missing question there is a real answer and
    // not one looked for too early.
    RunFor(0.4);
    CConfirmWindow* question = ShownQuestion();
    EXPECT_EQ(question != nullptr, GetParam().asked);
    if (question)
    {
        auto* title = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(
            question->GetChildByTag(CConfirmWindow::kTitleText, true));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetText(), Text("dialog_tutorial_title"));
        EXPECT_EQ(question->GetParent(), m_Scene->GetWindowsLayer());
        // Hiding the question is not a yes: the lessons must still be idle afterwards.
        question->Hide();
    }
    EXPECT_FALSE(Lessons().IsActive());
}

INSTANTIATE_TEST_SUITE_P(Levels, TutorialQuestion,
                         ::testing::Values(QuestionCase{1, 1, true}, QuestionCase{1, 2, true},
                                           QuestionCase{1, 3, true}, QuestionCase{1, 4, false},
                                           QuestionCase{2, 1, false}),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) {
                             return "Pack" + std::to_string(info.param.pack) + "Level" +
                                    std::to_string(info.param.level);
                         });

TEST_F(Tutorial, DecliningTheQuestionLeavesTheLevelToPlayAsUsual)
{
    // Declines through the real button and then plays a wrong move, to show that the usual rules
    // hold again: a mistake costs a life here, while during a lesson the same tap would be
    // ignored.
    OpenLevelWithQuestion(1, 1);
    ASSERT_NE(ShownQuestion(), nullptr);
    ClickWidget(ShownQuestion()->GetChildByTag(CConfirmWindow::kNoButton, true));
    RunFor(0.4);
    EXPECT_EQ(ShownQuestion(), nullptr);
    EXPECT_FALSE(Lessons().IsActive());
    EXPECT_TRUE(Field()->IsCatchTouch());
    EXPECT_TRUE(HintTakesInput());
    EXPECT_FALSE(PanelShows());
    TapCell(0, 3); // an empty cell opened as coloured: a wrong mark and a life
    EXPECT_TRUE(Cell(0, 3)->opened);
    EXPECT_EQ(Field()->GetErrors(), 1);
    TapNowhere();
    EXPECT_FALSE(Lessons().IsActive());
}

TEST_F(Tutorial, AcceptingTheQuestionShowsTheFirstStepInThePanel)
{
    OpenTutorialLevel(1);
    EXPECT_TRUE(Lessons().IsActive());
    EXPECT_EQ(Lessons().GetStep(), 0);
    // A click step shows its own text, a space and the prompt to click; an opening step shows its
    // text alone.
    EXPECT_EQ(PanelText(), Text("tut_1_1") + L" " + Text("tutorial_click_to_continue"));
    EXPECT_TRUE(PanelShows());
}

// A level number and the step its lessons start at; -1 stands for a level without lessons.
struct StartCase
{
    int level;
    int first;
};

class TutorialStart : public Tutorial, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(TutorialStart, EachLevelBeginsAtItsFirstStep)
{
    // The scene holds level 3 in every case while Start gets the number under test, so the first
    // step must come from the argument and not from the loaded level.
    MakeScene(1, 3);
    // The image has to be set before Start, which is when the arrows are made.
    Lessons().SetArrowImage(kStandInArrow);
    const std::wstring before = PanelText();
    Lessons().Start(GetParam().level);
    if (GetParam().first < 0)
    {
        EXPECT_FALSE(Lessons().IsActive());
        EXPECT_TRUE(Lessons().GetArrows().empty());
        EXPECT_EQ(PanelText(), before);
        EXPECT_TRUE(Field()->IsCatchTouch());
        // Progress without running lessons must not be taken for their end, so the finish count
        // stays at 0.
        Lessons().OnProgress();
        EXPECT_EQ(m_Scene->GetTutorialFinishCount(), 0);
        return;
    }
    EXPECT_TRUE(Lessons().IsActive());
    EXPECT_EQ(Lessons().GetStep(), GetParam().first);
    EXPECT_EQ(PanelText(), Text(NonogramsTutorialSteps()[size_t(GetParam().first)].key) + L" " +
                               Text("tutorial_click_to_continue"));
    // All five arrows are made at the start, whatever the first step needs; the steps then show,
    // place and hide these same widgets.
    ASSERT_EQ(Lessons().GetArrows().size(), 5u);
    for (CImageWidget* arrow : Lessons().GetArrows())
    {
        ASSERT_NE(arrow->GetParent(), nullptr);
        // Each arrow sits in a holder, and the holder in the field layer. The holder takes the
        // position, rotation and anchor from the arrows file, which leaves the scale and the
        // bobbing to the arrow inside.
        EXPECT_EQ(arrow->GetParent()->GetParent(), m_Scene->GetFieldLayer());
        EXPECT_FLOAT_EQ(arrow->GetScale().x, 0.75f);
        // The bobbing is recognised by an action queue among the arrow's children that repeats
        // without limit.
        bool bobs = false;
        for (CBaseWidget* child : arrow->GetChildren())
            if (auto* queue = dynamic_cast<QEL::veltrum::ui::CActionQueue*>(child))
                bobs = queue->GetRepeatType() == QEL::veltrum::ui::RepeatType_Unlimited;
        EXPECT_TRUE(bobs);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, TutorialStart,
                         ::testing::Values(StartCase{1, 0}, StartCase{2, 12}, StartCase{3, 18}, StartCase{4, -1}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// A level and the steps its lessons must pass through, in order.
struct DriveCase
{
    int level;
    std::vector<int> steps;
};

class TutorialDrive : public Tutorial, public ::testing::WithParamInterface<DriveCase>
{
};

// Each step's text, input and marks as it shows; an opening step goes on only at its count, a click step at once;
// the last one ends the lessons once.
TEST_P(TutorialDrive, StepsFollowOneAnotherToTheEnd)
{
    MakeScene(1, GetParam().level);
    Lessons().Start(GetParam().level);
    std::vector<int> seen;
    // Thirty rounds are more than the longest lesson's twelve steps, so a step that does not go on
    // ends up as a wrong list and not as an endless loop.
    for (int guard = 0; Lessons().IsActive() && guard < 30; ++guard)
    {
        const STutorialStep& step = NonogramsTutorialSteps()[size_t(Lessons().GetStep())];
        SCOPED_TRACE("step " + std::to_string(step.index));
        seen.push_back(step.index);
        std::wstring text = Text(step.key);
        if (step.clickToContinue)
            text += L" " + Text("tutorial_click_to_continue");
        EXPECT_EQ(PanelText(), text);
        // The board takes input in opening steps alone, the hint in neither kind. Both come back
        // after the last step, as checked below the loop.
        EXPECT_EQ(Field()->IsCatchTouch(), !step.clickToContinue);
        EXPECT_FALSE(HintTakesInput());
        EXPECT_EQ(Field()->IsTutorialMode(), !step.clickToContinue);
        if (step.clickToContinue)
        {
            EXPECT_EQ(VisibleMarks(), 0);
            Lessons().OnProgress();
            continue;
        }
        EXPECT_EQ(Field()->GetTutorialExpectsColor(), step.wantsColor);
        // No cell is really opened in this test, so every cell of the step must still carry its
        // mark.
        EXPECT_EQ(VisibleMarks(), static_cast<int>(step.cells.size()));
        for (const TutorialCell& place : step.cells)
        {
            EXPECT_TRUE(Cell(place.x, place.y)->tutorialMark->IsVisible());
            EXPECT_EQ(Cell(place.x, place.y)->tutorialMark->GetColor().GetA(), 255u);
        }
        // The count is set by hand to try both sides of the limit without touching the board. For
        // step 4, which wants five cells, a count of 4 must hold it and a count of 5 must let it
        // go.
        Field()->SetTutorialOpenCount(step.count - 1);
        Lessons().OnProgress();
        EXPECT_EQ(Lessons().GetStep(), step.index) << "not before its count";
        Field()->SetTutorialOpenCount(step.count);
        Lessons().OnProgress();
        EXPECT_NE(Lessons().GetStep(), step.index);
    }
    EXPECT_EQ(seen, GetParam().steps);
    EXPECT_FALSE(Lessons().IsActive());
    // The loop ended because the lessons did, and the scene must have been told of that exactly
    // once.
    EXPECT_EQ(m_Scene->GetTutorialFinishCount(), 1);
    EXPECT_EQ(VisibleMarks(), 0);
    EXPECT_TRUE(Field()->IsCatchTouch());
    EXPECT_TRUE(HintTakesInput());
    EXPECT_FALSE(Field()->IsTutorialMode());
}

INSTANTIATE_TEST_SUITE_P(Levels, TutorialDrive,
                         ::testing::Values(DriveCase{1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                                           DriveCase{2, {12, 13, 14, 15, 16, 17}},
                                           DriveCase{3, {18, 19, 20, 21, 22, 23}}),
                         [](const ::testing::TestParamInfo<DriveCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST_F(Tutorial, ClickStepsTakeNoBoardOrHintInputAndGoOnAtAClickNothingTakes)
{
    OpenTutorialLevel(1);
    ASSERT_EQ(Lessons().GetStep(), 0);
    EXPECT_FALSE(Field()->IsCatchTouch());
    EXPECT_FALSE(HintTakesInput());
    // This cell is wanted later, by step 4, but a click step has the board's input off. The tap
    // opens nothing and counts as a click nothing took, which moves step 0 to 1.
    TapCell(0, 4);
    EXPECT_FALSE(Cell(0, 4)->opened);
    EXPECT_EQ(Lessons().GetStep(), 1);
    // The same holds for the hint button: its charge stays full and the tap moves step 1 to 2.
    const QEL::Vector hint = CentreOf(Field()->GetHintButton());
    TapAt(hint.x, hint.y);
    EXPECT_EQ(Field()->GetHintCharge(), CNonogramsField::kHintMaximum) << "no hint was used";
    EXPECT_EQ(Lessons().GetStep(), 2);
    TapNowhere();
    EXPECT_EQ(Lessons().GetStep(), 3);
}

TEST_F(Tutorial, AnOpeningStepTakesOnlyItsMarkedCellsWithTheirButtonAndCostsNoLife)
{
    OpenTutorialLevel(1);
    // Jumps straight to the first opening step, which wants the five cells of row 4, without
    // clicking through the four before it.
    Lessons().ShowStep(4);
    ASSERT_TRUE(Field()->IsCatchTouch());
    TapCell(0, 3);                 // unmarked and empty
    TapCell(1, 3);                 // unmarked and coloured
    TapCell(0, 4, kRightButton);   // marked, but coloured cells take the left button
    EXPECT_FALSE(Cell(0, 3)->opened);
    EXPECT_FALSE(Cell(1, 3)->opened);
    EXPECT_FALSE(Cell(0, 4)->opened);
    EXPECT_EQ(Field()->GetErrors(), 0);
    EXPECT_EQ(Field()->GetTutorialOpenCount(), 0);
    // Four of the five cells: the count reaches 4 and the step has to stay. The fifth, tapped
    // further down, ends it and brings up a click step, which turns the board's input off again.
    for (int x = 0; x < 4; ++x)
        TapCell(x, 4);
    EXPECT_EQ(Field()->GetTutorialOpenCount(), 4);
    EXPECT_EQ(Lessons().GetStep(), 4);
    // The meter fills with the right openings, but the hint waits for the end of the lessons.
    EXPECT_GT(Field()->GetHintCharge(), CNonogramsField::kHintMaximum);
    EXPECT_TRUE(Field()->GetHintButton()->IsVisible());
    EXPECT_FALSE(HintTakesInput());
    TapCell(4, 4);
    EXPECT_EQ(Lessons().GetStep(), 5);
    EXPECT_TRUE(Cell(4, 4)->opened);
    EXPECT_EQ(VisibleMarks(), 0);
    EXPECT_FALSE(Field()->IsTutorialMode());
    EXPECT_FALSE(Field()->IsCatchTouch());
    EXPECT_EQ(Field()->GetErrors(), 0);
}

TEST_F(Tutorial, AColouredCellOpensOnlyInItsOwnColour)
{
    OpenLevel(1, 2);
    m_Scene->StartTutorial();
    // This step covers all of column 2, whose cells are of two colours: (2,3) is the one in the
    // level's second colour.
    Lessons().ShowStep(16);
    // These two lines secure the starting point: the first colour is selected and the cell is of
    // another one. Otherwise the tap that must fail would prove nothing.
    ASSERT_EQ(Field()->GetSelectedColor(), 0);
    ASSERT_NE(Cell(2, 3)->colorId, Field()->GetLevelColors()[0]);
    TapCell(2, 3);
    EXPECT_FALSE(Cell(2, 3)->opened);
    EXPECT_EQ(Field()->GetErrors(), 0);
    // With false the number is a position in the level's own colours and not a palette id.
    Field()->SelectColor(1, false);
    TapCell(2, 3);
    EXPECT_TRUE(Cell(2, 3)->opened);
    EXPECT_EQ(Field()->GetTutorialOpenCount(), 1);
}

TEST_F(Tutorial, StepNineTakesItsEmptyCellOnlyWithTheRightButton)
{
    OpenLevel(1, 1);
    m_Scene->StartTutorial();
    Lessons().ShowStep(9);
    // The cell is the marked one, but it is empty, and the left button opens cells as coloured.
    // The tap is ignored and costs nothing.
    TapCell(1, 1, kLeftButton);
    EXPECT_FALSE(Cell(1, 1)->opened);
    EXPECT_EQ(Field()->GetErrors(), 0);
    EXPECT_EQ(Lessons().GetStep(), 9);
    TapCell(1, 1, kRightButton);
    EXPECT_TRUE(Cell(1, 1)->opened);
    EXPECT_EQ(Lessons().GetStep(), 10);
    // The cell counts as opened at once; its marks are looked at after a little time has run. The
    // empty mark must show and the wrong mark must not.
    RunFor(0.35);
    EXPECT_TRUE(Cell(1, 1)->emptyMark->IsVisible());
    EXPECT_FALSE(Cell(1, 1)->wrongMark->IsVisible());
    EXPECT_EQ(Field()->GetErrors(), 0);
}

// A level and the steps a player's own clicks must lead through.
struct WalkCase
{
    int level;
    std::vector<int> steps;
};

class TutorialWalk : public Tutorial, public ::testing::WithParamInterface<WalkCase>
{
};

// The shipped level with the real rules and the automatic marks: the lessons run to their end, then the rest of
// the picture is opened by hand to the win without an error.
TEST_P(TutorialWalk, TheLessonsEndAndTheLevelIsWon)
{
    OpenTutorialLevel(GetParam().level);
    ASSERT_TRUE(Lessons().IsActive());
    EXPECT_EQ(WalkTheLessons(), GetParam().steps);
    EXPECT_FALSE(Lessons().IsActive());
    EXPECT_EQ(m_Scene->GetTutorialFinishCount(), 1);
    EXPECT_TRUE(Field()->IsCatchTouch());
    EXPECT_TRUE(HintTakesInput());
    EXPECT_EQ(Field()->GetErrors(), 0);
    // The lessons must leave coloured cells closed, or the loop below would have nothing to win
    // with.
    EXPECT_FALSE(Field()->IsFinished());
    // Opens what is left of the picture. Empty cells are passed over: the level is won once the
    // coloured ones are open.
    for (int x = 0; x < Field()->GetWidth(); ++x)
        for (int y = 0; y < Field()->GetHeight(); ++y)
            if (Cell(x, y)->colorId != -1 && !Cell(x, y)->opened)
            {
                Field()->SelectColor(Cell(x, y)->colorId, true);
                TapCell(x, y);
            }
    EXPECT_TRUE(Field()->IsFinished());
    EXPECT_EQ(Field()->GetErrors(), 0);
    EXPECT_EQ(m_Scene->GetStars(), 3);
    // A tap on the finished board must not bring a second win window, nor end the lessons again.
    TapCell(0, 0);
    EXPECT_EQ(m_Scene->GetWinWindowCount(), 1);
    EXPECT_EQ(m_Scene->GetTutorialFinishCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Shipped, TutorialWalk,
                         ::testing::Values(WalkCase{1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                                           WalkCase{2, {12, 13, 14, 15, 16, 17}},
                                           WalkCase{3, {18, 19, 20, 21, 22, 23}}),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// What happens to the level before its lessons start, so that their end meets a board in a
// different state.
enum class Before
{
    Nothing,
    Lost,
    Won,
    HintUsed,
};

// A state of the level with what must take input once the lessons are over, and how many win
// windows must have been shown by then.
struct EndCase
{
    const char* name;
    Before before;
    bool boardInput, hintInput;
    int winWindows;
};

class TutorialEnd : public Tutorial, public ::testing::WithParamInterface<EndCase>
{
};

// The last step ends the lessons once; the board and the hint take input as the level's state allows, and later
// clicks on no widget change nothing.
TEST_P(TutorialEnd, TheLastStepEndsTheLessonsOnce)
{
    OpenLevel(1, 1);
    switch (GetParam().before)
    {
    case Before::Nothing:
        break;
    case Before::Lost:
        for (int i = 0; i <= Field()->GetLives(); ++i)
            Field()->AddError();
        ASSERT_TRUE(Field()->IsLost());
        break;
    case Before::Won:
        // Opening everything wins the level, which accounts for the one win window this case
        // expects.
        Field()->OpenAllCells();
        ASSERT_TRUE(Field()->IsFinished());
        break;
    case Before::HintUsed:
        // A used hint leaves its charge below the maximum. The end of the lessons must not switch
        // the button back on then, so this case expects no hint input.
        ClickWidget(Field()->GetHintButton());
        ASSERT_LT(Field()->GetHintCharge(), CNonogramsField::kHintMaximum);
        break;
    }
    m_Scene->StartTutorial();
    // Step 11 is the last of level 1, a click step, so a single click on nothing ends the lessons.
    Lessons().ShowStep(11);
    // The panel is in.
    RunFor(0.4);
    ASSERT_TRUE(PanelShows());
    TapNowhere();
    EXPECT_FALSE(Lessons().IsActive());
    // The step number stays at 11 after the end, so whether lessons are running has to be asked of
    // IsActive and not read from the step.
    EXPECT_EQ(Lessons().GetStep(), 11);
    // The first round looks at the state right after the end, the next two after one and two
    // further clicks. None of them may count a second finish or change the input.
    for (int click = 0; click < 3; ++click)
    {
        SCOPED_TRACE(click);
        EXPECT_EQ(m_Scene->GetTutorialFinishCount(), 1);
        EXPECT_EQ(Field()->IsCatchTouch(), GetParam().boardInput);
        EXPECT_EQ(HintTakesInput(), GetParam().hintInput);
        EXPECT_EQ(m_Scene->GetWinWindowCount(), GetParam().winWindows);
        TapNowhere();
    }
    // The panel fades out once and is gone (behind a win window, whose updates come first, once it has closed).
    RunFor(0.4);
    if (GetParam().winWindows == 0)
    {
        EXPECT_FALSE(PanelShows());
    }
}

INSTANTIATE_TEST_SUITE_P(States, TutorialEnd,
                         ::testing::Values(EndCase{"InPlay", Before::Nothing, true, true, 0},
                                           EndCase{"Lost", Before::Lost, false, true, 0},
                                           EndCase{"Won", Before::Won, false, true, 1},
                                           EndCase{"HintUsed", Before::HintUsed, true, false, 0}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(Tutorial, AWantedCellAlreadyOpenCountsAtOnce)
{
    MakeScene(1, 1);
    m_Scene->StartTutorial();
    // A click step, so the board takes no pointer input; the cell is opened by a direct call
    // instead.
    Lessons().ShowStep(5);
    // Opened before its step (as the hint would): the step that wants it has nothing left to wait for.
    Field()->OpenCell(Cell(4, 1), true, 0.0f);
    ASSERT_TRUE(Cell(4, 1)->opened);
    // Step 10 wants (4,1) alone, which is open, so showing it leads straight on to step 11.
    Lessons().ShowStep(10);
    EXPECT_EQ(Lessons().GetStep(), 11);
    // Of two wanted cells one is open: the step waits for the other alone.
    Field()->OpenCell(Cell(3, 3), true, 0.0f);
    // Step 6 lists three cells, (3,3), (3,2) and (3,1). With the first already open the count
    // starts at 1 of 3 and the step stays.
    Lessons().ShowStep(6);
    EXPECT_EQ(Lessons().GetStep(), 6);
    EXPECT_EQ(Field()->GetTutorialOpenCount(), 1);
}

TEST_F(Tutorial, AnEmptyCellTheMarkingOpenedEndsItsStepAtOnce)
{
    // Row 1 has no coloured cell: the marking opens it, (1,1) with it, as the level loads.
    OpenBuiltLevel(LevelOfRows({".....", ".....", "..aa.", ".aaa.", "aaaaa"}, {7}), {3, -1}, 1, 1);
    ASSERT_TRUE(Cell(1, 1)->opened);
    m_Scene->StartTutorial();
    // Step 9 wants (1,1) as an empty cell. It is open already, so the step passes in the same call
    // and the panel shows step 10, an opening step whose text comes without the prompt.
    Lessons().ShowStep(9);
    EXPECT_EQ(Lessons().GetStep(), 10);
    EXPECT_EQ(PanelText(), Text("tut_1_11"));
}

TEST_F(Tutorial, ADragThatEndsAStepOpensNothingPastIt)
{
    OpenLevel(1, 1);
    m_Scene->StartTutorial();
    Lessons().ShowStep(10);
    // Down column 4 from the marked (4,1): (4,2) and (4,3) are empty, (4,4) coloured and unmarked.
    DragColumn(4, 1, 4);
    EXPECT_TRUE(Cell(4, 1)->opened);
    EXPECT_EQ(Lessons().GetStep(), 11);
    for (int y = 2; y <= 4; ++y)
        EXPECT_FALSE(Cell(4, y)->opened) << y;
    EXPECT_EQ(Field()->GetErrors(), 0);
    // Time passes before the second look, so an error or a lost game that came with a delay would
    // be noticed as well.
    RunFor(0.5);
    EXPECT_EQ(m_Scene->GetGameOverCount(), 0);
    EXPECT_EQ(Field()->GetErrors(), 0);
}

TEST_F(Tutorial, ADragInAStepOpensItsMarkedCellsOnly)
{
    OpenLevel(1, 1);
    m_Scene->StartTutorial();
    Lessons().ShowStep(6);
    // Up column 3 from (3,4), opened in no step yet: unmarked, so it stays closed.
    DragColumn(3, 4, 0);
    for (int y = 1; y <= 3; ++y)
        EXPECT_TRUE(Cell(3, y)->opened) << y;
    // (3,0) may be open, as the automatic marking can do that by itself, but then it must show the
    // empty mark.
    EXPECT_FALSE(Cell(3, 0)->opened && !Cell(3, 0)->emptyMark->IsVisible());
    EXPECT_FALSE(Cell(3, 4)->opened);
    EXPECT_EQ(Lessons().GetStep(), 7);
    EXPECT_EQ(Field()->GetErrors(), 0);
}

TEST_F(Tutorial, ArrowsTakeTheirPlacesFromTheFileAndHideWithTheirStep)
{
    // Covers several rules at once: step 0 has a sixth arrow to drop, step 1 is listed without
    // arrows, and step 2 sits in an element of another name and is found by its id.
    const std::string file = WriteArrows(
        "<step id='0'><arrow x='10' y='20' angle='370' anchor='HS_UL'/><arrow angle='-30'/><arrow/><arrow/>"
        "<arrow/><arrow x='99'/></step><step id='1'/><other id='2'><arrow x='5' y='6'/></other>");
    MakeScene(1, 1);
    // Both settings go in before the lessons start, since the arrows are made and first placed
    // then.
    Lessons().SetArrowsFile(file);
    Lessons().SetArrowImage(kStandInArrow);
    const std::string console = ConsoleOf([this] { m_Scene->StartTutorial(); });
    // A reference will do, because the same five widgets serve every step and are only placed
    // anew.
    const std::vector<CImageWidget*>& arrows = Lessons().GetArrows();
    ASSERT_EQ(arrows.size(), 5u);
    for (CImageWidget* arrow : arrows)
        EXPECT_TRUE(arrow->IsVisible());
    CBaseWidget* first = arrows[0]->GetParent();
    EXPECT_FLOAT_EQ(first->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(first->GetPosition().y, 20.0f);
    // Angles are brought into one full turn: 370 becomes 10, and -30 becomes 330 below.
    EXPECT_FLOAT_EQ(first->GetRotation(), 10.0f);
    EXPECT_EQ(first->GetAnchor(), QEL::veltrum::ui::HS_UL);
    EXPECT_FLOAT_EQ(arrows[1]->GetParent()->GetRotation(), 330.0f);
    EXPECT_EQ(arrows[1]->GetParent()->GetAnchor(), QEL::veltrum::ui::HS_MID);
    EXPECT_NE(console.find("6 arrows"), std::string::npos) << console;
    Lessons().OnProgress();
    ASSERT_EQ(Lessons().GetStep(), 1);
    for (CImageWidget* arrow : arrows)
        EXPECT_FALSE(arrow->IsVisible()) << "a step without arrows";
    Lessons().OnProgress();
    ASSERT_EQ(Lessons().GetStep(), 2);
    // Step 2 has one arrow: the first widget takes its new place, and the four others must be
    // hidden, not left where step 0 put them.
    EXPECT_TRUE(arrows[0]->IsVisible());
    EXPECT_FLOAT_EQ(arrows[0]->GetParent()->GetPosition().x, 5.0f);
    for (size_t i = 1; i < arrows.size(); ++i)
        EXPECT_FALSE(arrows[i]->IsVisible()) << i;
}

TEST_F(Tutorial, WithoutTheArrowImageOrFileTheStepsShowTheirTextsAlone)
{
    MakeScene(1, 1);
    // Without the image no arrow is made at all. The console names the missing file, and the
    // lessons go on with their texts.
    Lessons().SetArrowImage("images/nonograms/no_such_arrow.png");
    const std::string console = ConsoleOf([this] { m_Scene->StartTutorial(); });
    EXPECT_TRUE(Lessons().GetArrows().empty());
    EXPECT_NE(console.find("no_such_arrow"), std::string::npos) << console;
    EXPECT_EQ(PanelText(), Text("tut_1_1") + L" " + Text("tutorial_click_to_continue"));
    Lessons().OnProgress();
    EXPECT_EQ(Lessons().GetStep(), 1);

    // A second scene for the other half: the image is there, so the arrows are made, but with no
    // file to place them they stay hidden.
    MakeScene(1, 2);
    Lessons().SetArrowImage(kStandInArrow);
    Lessons().SetArrowsFile("xml/screens/nonograms/no_such_arrows.xml");
    const std::string text = ConsoleOf([this] {
        // Two steps are shown here, 12 and then 13. Both need the missing file, and the first and
        // last mention in the console must be the same one.
        m_Scene->StartTutorial();
        Lessons().OnProgress();
    });
    EXPECT_EQ(Lessons().GetStep(), 13);
    for (CImageWidget* arrow : Lessons().GetArrows())
        EXPECT_FALSE(arrow->IsVisible());
    EXPECT_NE(text.find("no_such_arrows"), std::string::npos) << text;
    EXPECT_EQ(text.find("no_such_arrows"), text.rfind("no_such_arrows")) << "told once: " << text;
}

TEST_F(Tutorial, CellsOffTheGridAreSkippedWithALine)
{
    // Two columns: of step 4's row only (0,4) and (1,4) lie on the grid, and they end the step.
    OpenBuiltLevel(LevelOfRows({"a.", "..", "..", "..", "aa"}, {7}), {3, -1}, 1, 1);
    m_Scene->StartTutorial();
    const std::string console = ConsoleOf([this] { Lessons().ShowStep(4); });
    EXPECT_NE(console.find("(2, 4)"), std::string::npos) << console;
    EXPECT_EQ(VisibleMarks(), 2);
    TapCell(0, 4);
    TapCell(1, 4);
    EXPECT_EQ(Lessons().GetStep(), 5);
}

TEST_F(Tutorial, ShiftRDuringAStepStartsTheLevelAfreshWithoutTheOldArrows)
{
    SetConfigValue("cheats", "bool", "true");
    // Arrows for step 4 alone, so that some are on the screen at the moment the level starts
    // again.
    const std::string file = WriteArrows("<step id='4'><arrow x='10'/><arrow x='20'/></step>");
    OpenLevel(1, 1);
    Lessons().SetArrowsFile(file);
    Lessons().SetArrowImage(kStandInArrow);
    m_Scene->StartTutorial();
    Lessons().ShowStep(4);
    ASSERT_TRUE(Lessons().GetArrows()[0]->IsVisible());
    constexpr int kKeyShift = 16, kKeyR = 82;
    // Shift is held as a state of the input manager while the R key is sent, and released
    // afterwards so that nothing later is read with Shift down.
    application.GetInputManager().SetKeyDown(kKeyShift, true);
    Key(kKeyR);
    application.GetInputManager().SetKeyDown(kKeyShift, false);
    RunFor(0.4);
    // The scene object is the same one; its contents were built anew. Pointers into the old field
    // or to its arrows must not be kept across the restart.
    ASSERT_EQ(g_SceneNonograms, m_Scene);
    EXPECT_FALSE(Lessons().IsActive());
    EXPECT_TRUE(Lessons().GetArrows().empty());
    EXPECT_FALSE(Field()->IsTutorialMode());
    EXPECT_TRUE(Field()->IsCatchTouch());
    // The old arrows went with the old tree: nothing that follows may reach them.
    Lessons().Advance();
    Lessons().OnProgress();
    TapNowhere();
    Frames(2);
    EXPECT_FALSE(Lessons().IsActive());
    // The level asks again; its answer counts once the question has opened.
    ASSERT_NE(ShownQuestion(), nullptr);
    RunFor(0.2);
    ClickWidget(ShownQuestion()->GetChildByTag(CConfirmWindow::kYesButton, true));
    RunFor(0.4);
    EXPECT_TRUE(Lessons().IsActive());
    EXPECT_EQ(Lessons().GetStep(), 0);
    Lessons().ShowStep(4);
    // A click on nothing does not move an opening step. Advance then goes from 4 to 5; had the
    // click counted too, the lessons would now be at step 6.
    TapNowhere();
    Lessons().Advance();
    RunFor(0.2);
    EXPECT_EQ(Lessons().GetStep(), 5);
}
} // namespace
