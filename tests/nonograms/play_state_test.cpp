// The play of a level with no renderer: cells without widgets, moves as the field makes them, and what each move
// leaves of the lives, the hint meter, the marks of finished lines, the win and the loss.
#include "nonograms/CNonogramsPlayState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Palette ids, chosen apart from the slots 0 and 1, so that confusing a slot with a colour id
// makes a test fail.
constexpr int kRed = 4, kBlue = 7;

// A level from rows of "." and "a" / "b" (top down), a = red and b = blue.
CNonogramsPlayState Level(const std::vector<std::string>& rows, int lives)
{
    CNonogramsPlayState play;
    // Start comes first because it sets the grid size that the loops below run over. The order of
    // the colours makes slot 0 red and slot 1 blue.
    play.Start(int(rows.front().size()), int(rows.size()), {kRed, kBlue}, lives);
    for (int y = 0; y < play.GetHeight(); ++y)
        for (int x = 0; x < play.GetWidth(); ++x)
        {
            const char cell = rows[size_t(y)][size_t(x)];
            play.GetCell(x, y)->colorId = cell == 'a' ? kRed : cell == 'b' ? kBlue : -1;
        }
    // Without this call the level could never be won, as the last test shows.
    play.SetHasPicture(true);
    return play;
}

// A move as the field makes it: refused when the cell cannot open; then the opening, the marks and the win.
struct Move
{
    int x, y;
    // An index into the colours given to Start, not a palette id.
    int slot;   // the colour selected
    int button; // kLeftButton or kRightButton
    // An opening not counted as the player's own: it costs no life and charges no hint, whatever
    // the slot and button.
    bool automatic = false;
};

struct PlayCase
{
    const char* name;
    std::vector<std::string> rows;
    int lives;
    std::vector<Move> moves;
    std::vector<CellOpening> openings; // one per move; Nothing for a refused one
    int errors;
    // Equals the number of PictureRight openings in the case, since the meter is brought to 0
    // before the first move.
    int hintCharge;
    bool won;
    bool lost;
    // Compared only when won is true; the other cases carry 0 as a filler.
    int stars; // of a won level
};

// GoogleTest finds this by argument-dependent lookup and prints the name in a failure instead of
// the raw bytes of the case.
void PrintTo(const PlayCase& play, std::ostream* out) { *out << play.name; }

class PlayStateTable : public testing::TestWithParam<PlayCase>
{
};

TEST_P(PlayStateTable, EachMoveLeavesLivesHintWinAndLossAsTheRulesSay)
{
    const PlayCase& c = GetParam();
    CNonogramsPlayState play = Level(c.rows, c.lives);
    // A ready hint spent: the meter counts the right openings from 0.
    play.SpendHint();
    play.ChargeHint();
    ASSERT_EQ(play.GetHintCharge(), 0);
    ASSERT_EQ(c.moves.size(), c.openings.size());
    bool won = false;
    for (size_t i = 0; i < c.moves.size(); ++i)
    {
        const Move& move = c.moves[i];
        SCOPED_TRACE("move " + std::to_string(i));
        play.SetSelectedColor(move.slot);
        SCell* cell = play.GetCell(move.x, move.y);
        // Stays Nothing when CanOpen refuses the cell, because Open is then not called at all.
        CellOpening kind = CellOpening::Nothing;
        if (play.CanOpen(cell))
            kind = play.Open(*cell, move.automatic, move.button).kind;
        EXPECT_EQ(kind, c.openings[i]);
        // Runs after every move, so the empty cells of a line just finished are already opened
        // when the next move asks CanOpen.
        play.MarkCompletedLines();
        // TakeWin stands before the ||, so it is called after each move even once the win has been
        // seen.
        won = play.TakeWin() || won;
    }
    EXPECT_EQ(play.GetErrors(), c.errors);
    EXPECT_EQ(play.GetHintCharge(), c.hintCharge);
    EXPECT_EQ(won, c.won);
    EXPECT_EQ(play.IsFinished(), c.won);
    EXPECT_EQ(play.IsLost(), c.lost);
    EXPECT_EQ(play.TakeGameOver(), c.lost) << "the loss is reported";
    EXPECT_FALSE(play.TakeGameOver()) << "and only once";
    if (c.won)
    {
        EXPECT_EQ(play.Stars(), c.stars);
    }
}

const Move kRedAt00{0, 0, 0, kLeftButton}, kRedAt10{1, 0, 0, kLeftButton}, kBlueAt21{2, 1, 1, kLeftButton};

// With three lives, 0, 1 and 2 errors give 3, 2 and 1 stars. Errors may equal the lives without a
// loss: with one life the first wrong mark leaves play open, the second makes 2 errors against 1
// life and loses, and the third move is refused. A coloured cell opened wrongly still counts as
// opened, so a level with two such errors is won by its last right cell.
INSTANTIATE_TEST_SUITE_P(
    Moves, PlayStateTable,
    testing::Values(
        PlayCase{"every_cell_right_wins_three_stars",
                 {"aa.", "..b"},
                 3,
                 {kRedAt00, kRedAt10, kBlueAt21},
                 {CellOpening::PictureRight, CellOpening::PictureRight, CellOpening::PictureRight},
                 0, 3, true, false, 3},
        PlayCase{"a_cell_opened_twice_is_refused",
                 {"aa.", "..b"},
                 3,
                 {kRedAt00, kRedAt00},
                 {CellOpening::PictureRight, CellOpening::Nothing},
                 0, 1, false, false, 0},
        PlayCase{"wrong_colour_and_right_button_on_colour_are_errors_that_still_open",
                 {"aa.", "..b"},
                 3,
                 {{0, 0, 1, kLeftButton}, {1, 0, 0, kRightButton}, kBlueAt21},
                 {CellOpening::PictureError, CellOpening::PictureError, CellOpening::PictureRight},
                 2, 1, true, false, 1},
        PlayCase{"an_empty_cell_marked_empty_is_no_error_and_no_charge",
                 {"aa.", "..b"},
                 3,
                 {{0, 1, 0, kRightButton}},
                 {CellOpening::EmptyMark},
                 0, 0, false, false, 0},
        PlayCase{"one_error_of_three_lives_leaves_two_stars",
                 {"aa.", "..b"},
                 3,
                 {{2, 0, 0, kLeftButton}, kRedAt00, kRedAt10, kBlueAt21},
                 {CellOpening::WrongMark, CellOpening::PictureRight, CellOpening::PictureRight,
                  CellOpening::PictureRight},
                 1, 3, true, false, 2},
        PlayCase{"an_error_past_the_last_life_loses_and_then_nothing_opens",
                 {"aa.", "..b"},
                 1,
                 {{2, 0, 0, kLeftButton}, {0, 1, 0, kLeftButton}, kRedAt00},
                 {CellOpening::WrongMark, CellOpening::WrongMark, CellOpening::Nothing},
                 2, 0, false, true, 0},
        PlayCase{"automatic_openings_never_count_an_error_or_charge_the_hint",
                 {"aa.", "..b"},
                 0,
                 {{0, 0, 1, kRightButton, true}, {1, 0, 1, kRightButton, true}, {2, 1, 0, kRightButton, true}},
                 {CellOpening::PictureAutomatic, CellOpening::PictureAutomatic, CellOpening::PictureAutomatic},
                 0, 0, true, false, 3},
        PlayCase{"a_line_finished_marks_its_empty_cells_so_they_no_longer_open",
                 {"a..", "..b"},
                 3,
                 {kRedAt00, {1, 0, 0, kLeftButton}},
                 {CellOpening::PictureRight, CellOpening::Nothing},
                 0, 1, false, false, 0}),
    [](const testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

TEST(PlayState, TheHintMeterFillsByRightOpeningsAndNamesTheClosedColouredCells)
{
    // Two cells more than the ten that fill the meter, so that some hint candidates remain at the
    // end.
    std::vector<std::string> rows(1, std::string(12, 'a'));
    CNonogramsPlayState play = Level(rows, 3);
    EXPECT_TRUE(play.IsHintReady()) << "ready at the start";
    EXPECT_EQ(play.HintCandidates().size(), 12u);
    play.SpendHint();
    EXPECT_FALSE(play.ChargeHint()) << "the hint's own charge brings the meter to 0";
    EXPECT_FALSE(play.IsHintReady());
    for (int x = 0; x < 10; ++x)
    {
        const SOpening opening = play.Open(*play.GetCell(x, 0), false, kLeftButton);
        EXPECT_TRUE(opening.hintCharged);
        // The flag marks the moment of filling: false for x from 0 to 8 and true at x = 9.
        EXPECT_EQ(opening.hintFull, x == 9) << "the tenth right opening fills it, x " << x;
    }
    EXPECT_TRUE(play.IsHintReady());
    // Only cells 10 and 11 are still closed. The size must hold before front() is called.
    ASSERT_EQ(play.HintCandidates().size(), 2u);
    EXPECT_EQ(play.HintCandidates().front(), play.GetCell(10, 0));
}

TEST(PlayState, EveryEmptyCellOfALineWithNoClosedColouredCellIsMarkedOnceItIsFinished)
{
    CNonogramsPlayState play = Level({"a.", "..", ".b"}, 3);
    // Row 1 has no coloured cell: its two cells are marked at the start.
    std::vector<SCell*> marked = play.MarkCompletedLines();
    // One finished line is enough: (0, 1) is marked for row 1 although column 0 still has its red
    // cell closed.
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0], play.GetCell(0, 1));
    EXPECT_EQ(marked[1], play.GetCell(1, 1));
    // Both lines of this cell are unfinished: row 0 waits for the red cell and column 1 for the
    // blue one.
    EXPECT_FALSE(play.GetCell(1, 0)->opened);
    play.Open(*play.GetCell(0, 0), false, kLeftButton);
    marked = play.MarkCompletedLines();
    // Column 0 and row 0 are finished: (0, 1), (0, 2) and (1, 0) are marked.
    for (const auto& [x, y] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 0}})
        EXPECT_TRUE(play.GetCell(x, y)->opened) << x << ", " << y;
    // Marking opens empty cells only, and row 2 and column 1 both still wait for this one.
    EXPECT_FALSE(play.GetCell(1, 2)->opened) << "the blue cell stays closed";
}

// In the tutorial a click is taken only if the cell's mark is shown, the cell is of the kind the
// step wants, and the click is right for it: the matching colour with the left button, or the
// right button on an empty cell.
TEST(PlayState, TheTutorialTakesOnlyTheMarkedCellsItsStepWants)
{
    struct Case
    {
        const char* name;
        int x, y;
        bool markShown, expectsColor;
        int slot, button;
        bool taken;
    };
    // The cases use (0, 0), which is red, and (0, 1), which is empty. No cell is opened in
    // between, so one play serves them all.
    CNonogramsPlayState play = Level({"ab", ".."}, 3);
    for (const Case& c : {Case{"a red cell in red, left", 0, 0, true, true, 0, kLeftButton, true},
                          Case{"a red cell without its mark", 0, 0, false, true, 0, kLeftButton, false},
                          Case{"a red cell in blue", 0, 0, true, true, 1, kLeftButton, false},
                          Case{"a red cell with the right button", 0, 0, true, true, 0, kRightButton, false},
                          Case{"a red cell in a step of empty cells", 0, 0, true, false, 0, kLeftButton, false},
                          Case{"an empty cell, right, in a step of empty cells", 0, 1, true, false, 0, kRightButton,
                               true},
                          Case{"an empty cell, left, in a step of empty cells", 0, 1, true, false, 0, kLeftButton,
                               false},
                          Case{"an empty cell in a step of colour", 0, 1, true, true, 0, kRightButton, false}})
    {
        SCOPED_TRACE(c.name);
        play.SetTutorialMode(true);
        play.SetTutorialExpectsColor(c.expectsColor);
        play.SetSelectedColor(c.slot);
        EXPECT_EQ(play.TutorialTakes(*play.GetCell(c.x, c.y), c.markShown, c.button), c.taken);
        play.SetTutorialMode(false);
        // With the mode off the same click must be taken in every case, including those just
        // refused.
        EXPECT_TRUE(play.TutorialTakes(*play.GetCell(c.x, c.y), c.markShown, c.button)) << "outside the tutorial";
    }
}

TEST(PlayState, ALevelWithoutAPictureIsNeverWon)
{
    CNonogramsPlayState play;
    // No cell is given a colour and SetHasPicture is left out, so there is nothing to find; that
    // must not pass for a finished picture.
    play.Start(2, 2, {kRed}, 3);
    play.MarkCompletedLines();
    EXPECT_FALSE(play.TakeWin());
    EXPECT_FALSE(play.IsFinished());
}
} // namespace
