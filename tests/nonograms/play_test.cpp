// The field played through the pointer on the shipped pack 1 levels and on small levels built for a test.
#include "NonogramsScreen.h"

#include "nonograms/CNonogramsNumbers.h"

#include "shell/GameHooks.h"
#include "shell/profiles/CMahjongPlayer.h"

#include "support/ConsoleCapture.h"
#include "support/PixelColour.h"
#include "support/TrophiesEarned.h"

#include "CButtonWidget.h"
#include "CImageWidget.h"
#include "CScenesManager.h"
#include "CTextWidget.h"

#include "CWidgetPool.h"

#include <gtest/gtest.h>

namespace
{
using qeltest::NonogramsScreenTest;
// Button numbers as the click, press and drag helpers take them: in these tests left colours a
// cell in and right marks it empty. Number 1 between them is neither, and ClassifyOpening answers
// it with Nothing.
constexpr int kLeft = 0;
constexpr int kRight = 2;
// The sailboat's coloured cells above its bottom row.
const int kSailCells[][2] = {{3, 1}, {4, 1}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};

// Adds to the screen fixture what the checks on stars, trophies and life icons need. The tests
// that read a profile call Profile() before they open a level, so that the level is played for the
// player whose results are read afterwards.
class Play : public NonogramsScreenTest
{
  protected:
    // The cast gives null when the current player is of another class; the sailboat and trophy
    // tests assert on that before they use the pointer.
    CMahjongPlayer* Profile() { return dynamic_cast<CMahjongPlayer*>(MakeCurrentPlayer()); }
    // A trophy without a record reads as -1, so a missing id cannot pass for a trophy that stands
    // at 0.
    static int Progress(const CMahjongPlayer* profile, const char* id)
    {
        const TrophyRecord* record = profile->FindTrophy(id);
        return record ? record->count : -1;
    }
    // Compares the whole packed colour, alpha included: a red that is still partly transparent
    // does not count as red.
    bool IsRed(QEL::veltrum::ui::CBaseWidget* widget) { return widget->GetColor().GetPackedColor() == 0xFFFF0000u; }
};

// The picture has twelve coloured cells: the seven of kSailCells and the five of the bottom row.
// The two right clicks on empty cells come first to show that a correct mark costs no error, and
// the bottom row is kept for last so that a single drag ends the level.
TEST_F(Play, TheSailboatPlayedByPointerEndsWithThreeStarsInTheProfile)
{
    CMahjongPlayer* profile = Profile();
    ASSERT_NE(profile, nullptr);
    OpenLevel(1, 1);
    CNonogramsField* field = Field();
    ASSERT_EQ(field->GetWidth(), 5);
    ASSERT_EQ(field->GetHeight(), 5);
    EXPECT_EQ(field->GetLives(), 3);
    // The empty top row was marked at once.
    for (int x = 0; x < 5; ++x)
        EXPECT_TRUE(Cell(x, 0)->opened && Cell(x, 0)->emptyMark->IsVisible()) << x;

    ClickCell(0, 2, kRight);
    ClickCell(4, 3, kRight);
    EXPECT_TRUE(Cell(0, 2)->emptyMark->IsVisible());
    for (const auto& cell : kSailCells)
        ClickCell(cell[0], cell[1], kLeft);
    // Seven of the twelve coloured cells are open here, so the field must not count as finished
    // before the drag.
    EXPECT_FALSE(field->IsFinished());
    DragCells(0, 4, 4, 4, kLeft);
    for (int x = 0; x < 5; ++x)
        EXPECT_TRUE(Cell(x, 4)->opened) << x;
    EXPECT_EQ(field->GetErrors(), 0);
    EXPECT_TRUE(field->IsFinished());
    // A win without errors is worth three stars. The scene and the profile are both read before
    // any time runs, so the result has to be stored with the last opening and not with the win
    // window.
    EXPECT_EQ(m_Scene->GetStars(), 3);
    EXPECT_EQ(profile->GetLevelStars(1), 3);
    RunFor(2.0);
    ASSERT_TRUE(Screenshot("nonograms_sailboat_solved"));
    // The boat in its blue, the empty cells in the pale background colour.
    const QEL::Vector boat = PixelOfCell(4, 4), sea = PixelOfCell(0, 0);
    EXPECT_TRUE(qeltest::Near(PixelAt(int(boat.x), int(boat.y) + 3), {0x1E, 0x88, 0xE5}, 8));
    EXPECT_TRUE(qeltest::Near(PixelAt(int(sea.x), int(sea.y) + 3), {0xBB, 0xDE, 0xFB}, 8));
    // After the win the clue panel is fully transparent, which leaves the finished picture alone
    // on the screen.
    EXPECT_EQ(Field()->GetRowCluePanel()->GetColor().GetA(), 0u);

    // The next release shows the win window once.
    ClickCell(2, 0, kLeft);
    // A second release on the finished field must not bring the window again; the count stays at 1
    // after both clicks.
    ClickCell(2, 0, kLeft);
    EXPECT_EQ(m_Scene->GetWinWindowCount(), 1);
    EXPECT_EQ(m_Scene->GetGameOverCount(), 0);
}

// Every trophy of the shipped list is earned by what a player does: the moves are made through the field, and only
// what they advanced on the profile is advanced further (a move the game stopped counting earns nothing).
TEST_F(Play, EveryShippedTrophyIsEarnedByThePlayersOwnMoves)
{
    CMahjongPlayer* profile = Profile();
    ASSERT_NE(profile, nullptr);
    ASSERT_GT(profile->GetTrophies(profile->GetCurrentMode()).size(), 10u) << "the shipped list";
    // Fifteen coloured cells in the three upper rows leave closed ones over after a hint and a
    // click, so these first moves do not finish the level.
    OpenBuiltLevel(LevelOfRows({"aaaaa", "aaaaa", "aaaaa", ".....", "....."}, {4}), {3, -1});
    QEL::veltrum::ui::CBaseWidget* hint = m_Scene->GetChildByTag(CNonogramsField::kHintButtonTag, true);
    ASSERT_NE(hint, nullptr);
    // The hint opens a cell of its choice: the cell coloured in is one still closed.
    const auto colourAClosedCell = [&] {
        // Row 0 is coloured from end to end, so whichever closed cell is found there is a right
        // one for the left button. The hint takes at most one of the five, and the return after
        // the click keeps this move to one cell.
        for (int x = 0; x < 5; ++x)
            if (!Cell(x, 0)->opened)
            {
                ClickCell(x, 0, kLeft);
                return;
            }
    };
    const std::vector<qeltest::GameMove> moves{{"a hint",
                                                [&] {
                                                    ClickWidget(hint);
                                                    // The hint's cell opens some time after the click.
                                                    // Without this wait the next move could take that
                                                    // cell for a closed one and click it.
                                                    RunFor(0.7);
                                                }},
                                               {"a right cell coloured in", colourAClosedCell}};
    // An empty string means that no trophy was left over; otherwise the failure prints the text
    // that came back.
    EXPECT_EQ(qeltest::TrophiesNotEarned(*profile, moves), "");
}

// Three lives allow three errors: the level is lost when the errors exceed the lives, here with
// the fourth.
TEST_F(Play, EachErrorReddensALifeAndTheFourthEndsTheLevelOnce)
{
    OpenLevel(1, 1);
    CNonogramsField* field = Field();
    const auto& icons = field->GetLifeIcons();
    // There are six icons whatever the level allows, and only as many are shown as it has lives.
    // With three lives icons 0 to 2 are visible and 3 to 5 hidden.
    ASSERT_EQ(icons.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(icons[i]->IsVisible(), i < 3) << i;
    const int empties[][2] = {{0, 1}, {1, 1}, {0, 2}, {4, 2}};
    // Error number i + 1 reddens icon i and leaves the earlier ones red. After the second error (i
    // = 1) icons 0 and 1 are red and icon 2 is not.
    for (int i = 0; i < 3; ++i)
    {
        ClickCell(empties[i][0], empties[i][1], kLeft);
        EXPECT_TRUE(Cell(empties[i][0], empties[i][1])->opened);
        EXPECT_EQ(field->GetErrors(), i + 1);
        for (int icon = 0; icon < 3; ++icon)
            EXPECT_EQ(IsRed(icons[size_t(icon)]), icon <= i) << "error " << i << " icon " << icon;
    }
    // All three lives are spent at this point and the level still goes on.
    EXPECT_EQ(m_Scene->GetGameOverCount(), 0);
    ClickCell(4, 2, kLeft);
    EXPECT_TRUE(field->IsLost());
    EXPECT_EQ(m_Scene->GetGameOverCount(), 1);
    // A lost field opens nothing more.
    ClickCell(3, 1, kLeft);
    RunFor(0.5);
    // Cell (3, 1) is coloured and the left button would have been right for it, so it stays closed
    // only because the field is lost.
    EXPECT_FALSE(Cell(3, 1)->opened);
    EXPECT_EQ(m_Scene->GetGameOverCount(), 1);
    RunFor(0.3);
    EXPECT_TRUE(Screenshot("nonograms_lives_lost"));
}

TEST_F(Play, ASpentLifeReadsAsAnEmptyHeartAndTheGameOverSaysTheLivesAreSpent)
{
    OpenLevel(1, 1);
    const auto& icons = Field()->GetLifeIcons();
    ClickCell(0, 1, kLeft);
    // The time passes before the frame is read back, so that the pixels show the heart as it stays
    // after the error and not a moment of its change.
    RunFor(0.6);
    ReadBack();
    // The red tint keeps only the red of the art: the blue body of a spent life goes dark, a life left stays blue.
    const QEL::Vector spent = CentreOf(icons[0]), left = CentreOf(icons[1]);
    const uint32_t spentPixel = PixelAt(int(spent.x), int(spent.y)), leftPixel = PixelAt(int(left.x), int(left.y));
    // The shifts take blue, green and red out of the packed pixel in turn. Each must stay below
    // 0x50, so a bright red heart would fail as well as a blue one.
    for (int shift : {0, 8, 16})
        EXPECT_LT((spentPixel >> shift) & 0xFF, 0x50u) << std::hex << spentPixel;
    // Blue has to lead red by more than 0x40: with a red of 0x20, blue must be above 0x60. This
    // tells an untouched life from one that is merely dark.
    EXPECT_GT(leftPixel & 0xFF, ((leftPixel >> 16) & 0xFF) + 0x40) << std::hex << leftPixel;

    // With the click on (0, 1) above these make four errors against three lives, which brings up
    // the game over dialog.
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{0, 2}, std::pair{4, 2}})
        ClickCell(x, y, kLeft);
    RunFor(0.6);
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    ASSERT_TRUE(dialog->IsShown());
    // Reads a text by the tag of its widget. The cast is unchecked, so the lambda may be used only
    // with tags of text widgets that the dialog has.
    const auto text = [dialog](int tag) {
        return static_cast<QEL::veltrum::ui::CTextWidget*>(dialog->GetChildByTag(tag, true))->GetText();
    };
    EXPECT_EQ(text(CConfirmWindow::kTitleText), L"Out of lives");
    EXPECT_EQ(text(CConfirmWindow::kBodyText), L"Every life is spent: the picture starts again from the beginning.");
    ASSERT_TRUE(Screenshot("nonograms_game_over_en"));
}

// Brings the two endings together on one click: the last coloured cell opens, and it opens as the
// error that exceeds the lives. The loss has to win, with no stars saved and no win window.
TEST_F(Play, AWrongLastCellAfterTheLastLifeLosesAndSavesNoStars)
{
    CMahjongPlayer* profile = Profile();
    OpenLevel(1, 1);
    CNonogramsField* field = Field();
    ClickCell(0, 1, kLeft);
    ClickCell(1, 1, kLeft);
    ClickCell(0, 2, kLeft);
    EXPECT_EQ(field->GetErrors(), 3);
    // Seven cells here and four of the bottom row below open eleven of the twelve coloured cells;
    // only (4, 4) stays closed.
    for (const auto& cell : kSailCells)
        ClickCell(cell[0], cell[1], kLeft);
    for (int x = 0; x < 4; ++x)
        ClickCell(x, 4, kLeft);
    EXPECT_FALSE(field->IsFinished());
    // The last coloured cell, marked empty: a fourth error.
    ClickCell(4, 4, kRight);
    EXPECT_TRUE(field->IsLost());
    EXPECT_FALSE(field->IsFinished());
    EXPECT_EQ(m_Scene->GetGameOverCount(), 1);
    EXPECT_EQ(profile->GetLevelStars(1), 0);
    // Gives a delayed win window or a second game over the time to appear before the counts are
    // read again.
    RunFor(1.0);
    EXPECT_EQ(m_Scene->GetGameOverCount(), 1);
    EXPECT_EQ(m_Scene->GetWinWindowCount(), 0);
}

// Eight lives are more than the six icons can show. The seventh and eighth error therefore have no
// icon to redden, and the field must count them without reaching past the end of the icon list.
TEST_F(Play, PastTheSixthLifeErrorsRedenNoIconAndStillEndTheLevel)
{
    // A cross: every row and column keeps a closed coloured cell, so no empty cell is marked by itself.
    OpenBuiltLevel(LevelOfRows({"a...a", ".a.a.", "..a..", ".a.a.", "a...a"}, {4}), {8, -1});
    CNonogramsField* field = Field();
    const auto& icons = field->GetLifeIcons();
    for (const auto* icon : icons)
        EXPECT_TRUE(icon->IsVisible());
    // Gathers the cells with colour -1, which are the empty ones. The cross colours 9 of its 25
    // cells, which leaves 16, more than the nine errors needed.
    std::vector<SCell*> empties;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (Cell(x, y)->colorId == -1)
                empties.push_back(Cell(x, y));
    ASSERT_EQ(empties.size(), 16u);
    for (size_t i = 0; i < 8; ++i)
        ClickCell(empties[i]->x, empties[i]->y, kLeft);
    EXPECT_EQ(field->GetErrors(), 8);
    for (const auto* icon : icons)
        EXPECT_EQ(icon->GetColor().GetPackedColor(), 0xFFFF0000u);
    EXPECT_EQ(m_Scene->GetGameOverCount(), 0);
    // The ninth error exceeds the eight lives. That ends the level although the icons have been
    // red since the sixth.
    ClickCell(empties[8]->x, empties[8]->y, kLeft);
    EXPECT_EQ(m_Scene->GetGameOverCount(), 1);
}

TEST_F(Play, StarsFollowTheErrorsOfTheWin)
{
    struct
    {
        // Against three lives, for example, one error is below the half of 1.5 and leaves two
        // stars, while two errors are above it and leave one.
        int errors, stars;
    } cases[] = {{1, 2}, {2, 1}};
    for (const auto& c : cases)
    {
        // The player is made anew for each case, ahead of its level, so the stars read at the end
        // belong to this win and not to the better one of the case before.
        CMahjongPlayer* profile = Profile();
        OpenLevel(1, 2);
        const int empties[][2] = {{0, 0}, {0, 1}};
        for (int i = 0; i < c.errors; ++i)
            ClickCell(empties[i][0], empties[i][1], kLeft);
        // Opens what is left without adding errors, so the stars depend on the wrong clicks alone.
        Field()->OpenAllCells();
        EXPECT_TRUE(Field()->IsFinished());
        EXPECT_EQ(m_Scene->GetStars(), c.stars) << c.errors;
        EXPECT_EQ(profile->GetLevelStars(2), c.stars) << c.errors;
    }
}

// The cells of a dragged line are decided at once on release, but they appear one after another.
// The loss is known immediately, while the game over has to hold back until the wave has played.
TEST_F(Play, ALineOpensAsAWaveAndTheGameOverTestWaitsForIt)
{
    OpenLevel(1, 1);
    CNonogramsField* field = Field();
    // Four right-button errors along the coloured bottom row: the fourth loses, the fifth cell stays closed.
    DragCells(0, 4, 4, 4, kRight);
    // The line holds five coloured cells, each an error for the right button. The count stops at 4
    // because the field is lost before it gets to the fifth.
    EXPECT_EQ(field->GetErrors(), 4);
    EXPECT_TRUE(field->IsLost());
    EXPECT_TRUE(Cell(3, 4)->opened);
    EXPECT_FALSE(Cell(4, 4)->opened);
    EXPECT_EQ(m_Scene->GetGameOverCount(), 0);
    // The game over falls between 0.34 and 0.44 seconds after the release: the first check would
    // catch one that comes too early, the second one that never comes, and the last a repeated
    // one.
    RunFor(0.34);
    EXPECT_EQ(m_Scene->GetGameOverCount(), 0);
    RunFor(0.1);
    EXPECT_EQ(m_Scene->GetGameOverCount(), 1);
    RunFor(0.5);
    EXPECT_EQ(m_Scene->GetGameOverCount(), 1);
}

TEST_F(Play, ADragShowsTheRunningCountsAndAReleaseWithoutAPressedCellOpensOneCell)
{
    OpenLevel(1, 1);
    // The press on (4, 4) fixes the start of the line. The pointer then leaves the row and ends on
    // (1, 3), so the test shows that the line stays in the row of its start.
    MoveToCell(4, 4);
    PressButton(kLeft);
    Frames();
    MoveToCell(3, 4);
    MoveToCell(1, 3);
    // |dx| 3 > |dy| 1: the row of the start, counted from the start leftwards.
    for (int x = 1; x <= 4; ++x)
    {
        EXPECT_TRUE(Cell(x, 4)->countLabel->IsVisible()) << x;
        // Cell 4, the start, shows 1 and cell 1, the far end, shows 4.
        EXPECT_EQ(Cell(x, 4)->countLabel->GetText(), std::to_wstring(5 - x)) << x;
    }
    ReleaseButton(kLeft);
    Frames();
    for (int x = 1; x <= 4; ++x)
        EXPECT_TRUE(Cell(x, 4)->opened) << x;
    // The cell under the pointer at the release is off the line and stays closed, although it is a
    // coloured one.
    EXPECT_FALSE(Cell(1, 3)->opened);
    EXPECT_FALSE(Cell(4, 4)->countLabel->IsVisible());

    // Pressed off the grid, released on a cell: that cell alone.
    MoveTo(20.0f, 20.0f);
    Frames();
    // No cell lies under this press, so there is no start for a line. The pointer crosses (2, 2)
    // on its way to (2, 3); both are coloured, and only the cell of the release may open.
    PressButton(kLeft);
    Frames();
    MoveToCell(2, 2);
    MoveToCell(2, 3);
    ReleaseButton(kLeft);
    Frames();
    EXPECT_TRUE(Cell(2, 3)->opened);
    EXPECT_FALSE(Cell(2, 2)->opened);
    EXPECT_EQ(Field()->GetErrors(), 0);
}

TEST_F(Play, AWrongMarkTurnsIntoAnEmptyMarkWhenItsRowIsDone)
{
    OpenLevel(1, 1);
    // Row 3 has its colours in columns 1 to 3, so this cell is empty and the left button makes it
    // an error.
    ClickCell(0, 3, kLeft);
    EXPECT_TRUE(Cell(0, 3)->wrongMark->IsVisible());
    EXPECT_EQ(Field()->GetErrors(), 1);
    // These three are all the coloured cells of the row. With the last of them the row is done:
    // the wrong mark at (0, 3) is replaced, and the untouched empty cell (4, 3) opens with a mark
    // by itself.
    for (int x = 1; x <= 3; ++x)
        ClickCell(x, 3, kLeft);
    EXPECT_FALSE(Cell(0, 3)->wrongMark->IsVisible());
    EXPECT_TRUE(Cell(0, 3)->emptyMark->IsVisible());
    EXPECT_TRUE(Cell(4, 3)->opened);
    EXPECT_TRUE(Cell(4, 3)->emptyMark->IsVisible());
    // A right click on a coloured cell counts an error and shows its colour.
    ClickCell(0, 4, kRight);
    EXPECT_EQ(Field()->GetErrors(), 2);
    RunFor(0.4);
    EXPECT_TRUE(Cell(0, 4)->picture->IsVisible());
}

// Follows the charge through one round: full at the start, emptied by the click, raised by each
// right opening of the player, and full again after ten. Button and meter take turns, with one of
// them visible at a time.
TEST_F(Play, TheHintOpensOneCellAndTheMeterRefillsWithTenRightOpenings)
{
    CMahjongPlayer* profile = Profile();
    // Of these fifteen cells the hint opens one and the clicks ten. Four stay closed, so the level
    // is not won before the meter is full.
    const auto level = LevelOfRows({"aaaaa", "aaaaa", "aaaaa", ".....", "....."}, {4});
    OpenBuiltLevel(level, {3, -1});
    CNonogramsField* field = Field();
    auto* hint = m_Scene->GetChildByTag(CNonogramsField::kHintButtonTag, true);
    auto* meter = m_Scene->GetChildByTag(CNonogramsField::kHintMeterBackTag, true);
    auto* fill = dynamic_cast<QEL::veltrum::ui::CImageWidget*>(m_Scene->GetChildByTag(CNonogramsField::kHintMeterFillTag, true));
    // Checked together because every later line uses the three pointers; the cast passes a null
    // through, so a missing fill is caught here too.
    ASSERT_TRUE(hint && meter && fill);
    EXPECT_EQ(field->GetHintCharge(), 10);
    EXPECT_TRUE(hint->IsVisible());
    EXPECT_FALSE(meter->IsVisible());
    ClickWidget(hint);
    EXPECT_EQ(field->GetHintCharge(), 0);
    EXPECT_FALSE(hint->IsVisible());
    EXPECT_TRUE(meter->IsVisible() && fill->IsVisible());
    EXPECT_EQ(fill->GetCropY(), 0.0f);
    // The charge drops with the click, but the cell opens only after a while, so the openings are
    // counted after this wait.
    RunFor(0.7);
    int opened = 0;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 3; ++y)
            opened += Cell(x, y)->opened;
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(field->GetErrors(), 0);
    EXPECT_EQ(field->GetHintCharge(), 0) << "an automatic opening charges nothing";
    // The hint advances trophy_13 alone. The cell it opened must not count for trophy_10, which
    // follows the ten openings by hand below.
    EXPECT_EQ(Progress(profile, "trophy_13"), 1);
    EXPECT_EQ(Progress(profile, "trophy_10"), 0);

    // Silences what the hint started, so that a "shuffle_ready" heard below comes from the
    // recharging.
    StopSounds();
    int right = 0;
    // Both loops test the limit, since leaving the inner one alone would go on with the next
    // column. Cells opened already are skipped, as a click there would be counted in right without
    // charging the meter.
    for (int x = 0; x < 5 && right < 10; ++x)
        for (int y = 0; y < 3 && right < 10; ++y)
            if (!Cell(x, y)->opened)
            {
                ClickCell(x, y, kLeft);
                ++right;
                if (right == 1)
                {
                    // One charge of ten fills 0.1 + 0.8 * 1 / 10 = 0.18, the value that
                    // HintMeterFill gives.
                    EXPECT_NEAR(fill->GetCropY(), 0.18f, 1e-5f);
                }
                if (right < 10)
                {
                    EXPECT_FALSE(IsPlaying("shuffle_ready")) << right;
                }
            }
    EXPECT_TRUE(IsPlaying("shuffle_ready"));
    EXPECT_TRUE(hint->IsVisible());
    EXPECT_FALSE(meter->IsVisible());
    EXPECT_EQ(Progress(profile, "trophy_10"), 10);
}

TEST_F(Play, ColoursAreChosenByTheirButtonsAndTheirClues)
{
    OpenLevel(1, 2); // yellow shade (palette 2), brown stand (palette 11)
    CNonogramsField* field = Field();
    const auto& holders = field->GetColorHolders();
    const auto& buttons = field->GetColorButtons();
    // There is a button for each of three slots, but this level has two colours, so the holder of
    // the third is hidden.
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_FALSE(holders[2]->IsVisible());
    EXPECT_TRUE(holders[1]->IsVisible());
    EXPECT_EQ(buttons[1]->GetColor().GetPackedColor(), field->GetPalette()[11].GetPackedColor());
    StopSounds();
    field->SelectColor(0, false);
    EXPECT_FALSE(IsPlaying("tile_fly"));
    ClickWidget(buttons[1]);
    EXPECT_EQ(field->GetSelectedColor(), 1);
    EXPECT_TRUE(IsPlaying("tile_fly"));
    // The button of the chosen colour stops taking touches while the other one takes them, so the
    // colour in use cannot be clicked again.
    EXPECT_FALSE(buttons[1]->IsCatchTouch());
    EXPECT_TRUE(buttons[0]->IsCatchTouch());
    RunFor(0.6);
    // The holders swapped places.
    EXPECT_NEAR(holders[1]->GetPosition().x, -535.0f, 0.5f);
    // The stand in brown: right; the shade in brown: an error.
    ClickCell(2, 3, kLeft);
    EXPECT_EQ(field->GetErrors(), 0);
    ClickCell(2, 0, kLeft);
    EXPECT_EQ(field->GetErrors(), 1);

    qeltest::ConsoleCapture console;
    // Slot 2 is without a colour in this level and slot 9 does not exist. Both calls must leave
    // the selection at 1; the capture is set up first so that it holds the line they write.
    field->SelectColor(2, false);
    field->SelectColor(9, true);
    EXPECT_EQ(field->GetSelectedColor(), 1);
    EXPECT_NE(console.Text().find("colour 2 has no colour slot"), std::string::npos) << console.Text();
    // A yellow clue number selects the yellow slot.
    const SClue& yellow = field->GetNumbers()->GetRowClues()[0][0];
    // The label's tag is the palette number and not the slot: yellow is 2 in the palette but
    // stands in slot 0, which the click has to find.
    ASSERT_EQ(yellow.label->GetTag(), 2);
    RunFor(0.3);
    ClickWidget(yellow.label);
    EXPECT_EQ(field->GetSelectedColor(), 0);
}

TEST_F(Play, CluesAreTheRunsOfTheShippedLampAndAreDoneWithTheirCells)
{
    OpenLevel(1, 2);
    CNonogramsNumbers* numbers = Field()->GetNumbers();
    ASSERT_NE(numbers, nullptr);
    // Column 2 top down: shade, shade, shade, stand, base (yellow): 1 yellow, 1 brown, 3 yellow from the grid.
    const auto& column = numbers->GetColumnClues()[2];
    ASSERT_EQ(column.size(), 3u);
    // Clue 0 is the one nearest the grid, so the column is read from the bottom up: the base first
    // and the three cells of the shade last.
    EXPECT_EQ(column[0].label->GetText(), L"1");
    EXPECT_EQ(column[0].label->GetTag(), 2);
    EXPECT_EQ(column[1].label->GetTag(), 11);
    EXPECT_EQ(column[2].label->GetText(), L"3");
    EXPECT_FLOAT_EQ(column[0].label->GetPosition().y, -20.0f);
    // Numbers over a column are stacked upwards in steps of 33: -20, then -53. Their x is the
    // centre of the column, 20 + 2 * 40 = 100.
    EXPECT_FLOAT_EQ(column[1].label->GetPosition().y, -53.0f);
    EXPECT_FLOAT_EQ(column[0].label->GetPosition().x, 100.0f);
    // Row 3: the stand alone, one cell long.
    const auto& row = numbers->GetRowClues()[3];
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].label->GetText(), L"1");
    EXPECT_FLOAT_EQ(row[0].label->GetPosition().x, -15.0f);
    // The height is the centre of row 3, 20 + 3 * 40 = 140.
    EXPECT_FLOAT_EQ(row[0].label->GetPosition().y, 140.0f);
    // Column 0: only the shade's full row.
    ASSERT_EQ(numbers->GetColumnClues()[0].size(), 1u);

    EXPECT_FALSE(column[0].completionMark->IsVisible());
    // The base is a run of one cell, so this click completes clue 0 and must leave the two clues
    // above it open.
    ClickCell(2, 4, kLeft);
    EXPECT_TRUE(column[0].completionMark->IsVisible());
    EXPECT_FALSE(column[1].completionMark->IsVisible());
    EXPECT_FALSE(column[2].completionMark->IsVisible());
    ClickCell(2, 3, kLeft); // in yellow: an error, but the cell is open and its run done
    EXPECT_EQ(Field()->GetErrors(), 1);
    EXPECT_TRUE(column[1].completionMark->IsVisible());
    // A finished clue is also dimmed: its number drops to an alpha of 150.
    EXPECT_EQ(column[1].label->GetColor().GetA(), 150u);
    EXPECT_FALSE(column[2].completionMark->IsVisible());
}

TEST_F(Play, TheFieldScalesToItsRoomAndTheTreeSitsLowerAfterARelayout)
{
    OpenLevel(1, 1);
    QEL::veltrum::ui::CImageWidget* container = m_Scene->GetFieldContainer();
    // A grid of 5 x 5 has room to spare, so the scale stops at its upper limit of 0.75. The
    // container is 204 wide, the size of one block of five cells.
    EXPECT_FLOAT_EQ(container->GetScale().x, 0.75f);
    EXPECT_EQ(container->GetSize().x, 204.0f);
    EXPECT_EQ(m_Scene->GetChildByTag(CNonogramsField::kLevelNameTag, true)->GetScale().x, 1.0f);
    UseLanguage("en");

    OpenLevel(1, 3);
    // The container is fetched again after each opened level, so that the checks read the one of
    // the level now shown.
    container = m_Scene->GetFieldContainer();
    EXPECT_EQ(container->GetSize().y, 408.0f);
    const float panel = Field()->GetColumnCluePanel()->GetSize().y;
    // Half the height of the column clue panel at the field's scale, less 60. A panel 170 high,
    // for instance, would give 63.75 - 60 = 3.75.
    const float expected = panel * 0.5f * 0.75f - 60.0f;
    EXPECT_FLOAT_EQ(container->GetPosition().y, expected);
    // The layout runs a second time here. Shifting the field from where it already stands would
    // move it further with each reset, so both its position and its layout position must come out
    // unchanged.
    m_Scene->OnRenderChange(RenderChangeType_AfterReset);
    EXPECT_FLOAT_EQ(container->GetPosition().y, expected);
    EXPECT_FLOAT_EQ(container->GetLayoutPosition().y, expected);
    RunFor(0.1);
    EXPECT_TRUE(Screenshot("nonograms_tree_5x10"));

    // 12 x 7 cells: the block of five repeated 2.4 times across and 1.4 times down, under every cell; and a grid
    // larger than the room.
    std::vector<std::string> rows(7, std::string(12, 'a'));
    OpenBuiltLevel(LevelOfRows(rows, {4}), {3, -1}, 2, 1);
    container = m_Scene->GetFieldContainer();
    EXPECT_FLOAT_EQ(container->GetSize().x, 2.4f * 204.0f);
    EXPECT_FLOAT_EQ(container->GetSize().y, 1.4f * 204.0f);
    std::vector<std::string> big(30, std::string(30, 'a'));
    OpenBuiltLevel(LevelOfRows(big, {4}), {3, -1}, 2, 2);
    const float scale = m_Scene->GetFieldContainer()->GetScale().x;
    EXPECT_LT(scale, 0.75f);
    // The name and the win picture grow by as much as the field shrinks below 0.75. At a field
    // scale of 0.5 they would stand at 1.25, and at 0.75 at exactly 1.
    EXPECT_FLOAT_EQ(m_Scene->GetChildByTag(CNonogramsField::kLevelNameTag, true)->GetScale().x, 1.75f - scale);
    EXPECT_FLOAT_EQ(m_Scene->GetChildByTag(CNonogramsField::kWinPictureTag, true)->GetScale().x, 1.75f - scale);
}

TEST_F(Play, TheLampInRussianShowsItsNameCluesAndTwoColourSlots)
{
    UseLanguage("ru");
    OpenLevel(1, 2);
    auto* name = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(m_Scene->GetChildByTag(CNonogramsField::kLevelNameTag, true));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), L"Настольная лампа");
    ClickCell(1, 0, kLeft);
    ClickCell(2, 0, kLeft);
    ClickCell(0, 0, kRight);
    // The full row: its clue and those of the two outer columns are done.
    DragCells(0, 2, 4, 2, kLeft);
    EXPECT_TRUE(Field()->GetNumbers()->GetRowClues()[2][0].completionMark->IsVisible());
    EXPECT_TRUE(Field()->GetNumbers()->GetColumnClues()[0][0].completionMark->IsVisible());
    ClickCell(0, 3, kLeft);
    MoveToCell(2, 1);
    RunFor(0.4);
    EXPECT_TRUE(Screenshot("nonograms_lamp_ru"));
}

TEST_F(Play, AGeometryOfNoSizeKeepsTheDefaultWithAConsoleLine)
{
    // The values are set before the level opens, because the field takes its geometry while it
    // loads. The two zeros are refused one by one and the defaults 5 and 40 stay, while the valid
    // offset of 7 beside them is still taken.
    SetConfigValue("one_section_count", "int", "0");
    SetConfigValue("cell_width", "float", "0");
    SetConfigValue("one_section_offset_x", "int", "7");
    qeltest::ConsoleCapture console;
    OpenLevel(1, 1);
    EXPECT_EQ(Field()->GetSectionCount(), 5);
    EXPECT_EQ(Field()->GetCellWidth(), 40.0f);
    EXPECT_EQ(Field()->GetSectionOffsetX(), 7);
    EXPECT_NE(console.Text().find("\"one_section_count\" must be above 0"), std::string::npos) << console.Text();
    EXPECT_NE(console.Text().find("\"cell_width\" must be above 0"), std::string::npos) << console.Text();
    // The hit test has to work with the mixed geometry too, so a click must still find its cell.
    ClickCell(3, 1, kLeft);
    EXPECT_TRUE(Cell(3, 1)->opened);
}

TEST_F(Play, LevelsWithoutColouredCellsOrWithoutAGridAndDamagedScreensAreReported)
{
    CMahjongPlayer* profile = Profile();
    {
        // Nothing to find: neither won nor recorded, and the field takes no click (the scene tells the player).
        qeltest::ConsoleCapture console;
        OpenBuiltLevel(LevelOfRows({".....", ".....", ".....", ".....", "....."}, {4}), {3, -1});
        EXPECT_NE(console.Text().find("no cell of its picture is left"), std::string::npos) << console.Text();
    }
    EXPECT_FALSE(Field()->IsFinished());
    EXPECT_FALSE(Field()->IsCatchTouch());
    // Opening everything in a picture without coloured cells must not pass for a win, or the level
    // would be recorded with stars.
    Field()->OpenAllCells();
    RunFor(0.5);
    EXPECT_FALSE(Field()->IsFinished());
    EXPECT_EQ(profile->GetLevelStars(1), 0);

    // A level without a grid gives a field of width 0. The pointer then moves and clicks over it
    // with no check behind, as it is enough that the hit test copes with having no cells.
    OpenBuiltLevel(NonogramsLevel(), {3, -1});
    EXPECT_FALSE(Field()->IsFinished());
    EXPECT_EQ(Field()->GetWidth(), 0);
    MoveTo(683.0f, 384.0f);
    Frames();
    Click(683.0f, 384.0f);

    qeltest::ConsoleCapture console;
    // A dialog's layout has neither the field container nor the colour holders. Loading a level
    // into it must name the missing tags on the console and go on. The scene is handed to the
    // widget pool and ended through Destroy, not deleted.
    auto* scene = new CSceneNonograms("xml/screens/common/dialog.xml");
    scene->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(scene);
    scene->LoadLevel(1, 1);
    EXPECT_NE(console.Text().find("no field container (tag 202)"), std::string::npos) << console.Text();
    EXPECT_NE(console.Text().find("no colour holder (tag 310)"), std::string::npos) << console.Text();
    scene->Destroy();
}
} // namespace

// A field tells the scene that made it of its end, also while a newer scene stands ready to take over.
TEST_F(Play, TheFieldTellsItsOwnSceneOfItsEndNotTheNewestOne)
{
    for (const bool win : {true, false})
    {
        OpenBuiltLevel(LevelOfRows({"a...a", ".a.a.", "..a..", ".a.a.", "a...a"}, {4}), {3, -1});
        // Kept before the next line, since creating another scene moves g_SceneNonograms on to it.
        // A field that reported through that global would tell the wrong scene, which the sum of
        // the newer scene's counters would show.
        CSceneNonograms* own = m_Scene;
        auto* newer = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
        ASSERT_EQ(g_SceneNonograms, newer);
        CNonogramsField* field = own->GetField();
        if (win)
        {
            field->OpenAllCells();
            // The win window waits for the next release, which is given to the field directly
            // here.
            field->OnMouseUp(QEL::Vector(), kLeft);
        }
        else
        {
            // Four errors against three lives.
            for (const auto& [x, y] : {std::pair{1, 0}, {2, 0}, {3, 0}, {0, 1}})
                field->OpenCell(field->GetCell(x, y), false, 0.0f);
            // Asks for the game over at once instead of letting the time of the opening wave pass.
            field->CheckGameOver();
        }
        EXPECT_EQ(own->GetWinWindowCount(), win ? 1 : 0) << win;
        EXPECT_EQ(own->GetStars(), win ? 3 : 0) << win;
        EXPECT_EQ(own->GetGameOverCount(), win ? 0 : 1) << win;
        EXPECT_EQ(newer->GetWinWindowCount() + newer->GetStars() + newer->GetGameOverCount(), 0) << win;
        ASSERT_NE(g_MainScenesManager, nullptr);
        // Hands the screen over to the newer scene, so that the second round does not begin with
        // it still waiting.
        g_MainScenesManager->SetScene(newer);
        RunFor(0.1);
    }
}
