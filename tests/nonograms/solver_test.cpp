// The line solver: single lines narrowed to what their clues allow, and whole pictures solved line by line to a
// fixpoint, or refused when they have two solutions or need a guess.
#include "nonograms/NonogramsSolver.h"

#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A line's cells from text: "?" anything, "." empty, "a" to "c" colours 0 to 2, "A" colour 0 or empty.
std::vector<CellOptions> CellsOf(const std::string& text)
{
    std::vector<CellOptions> cells;
    for (char c : text)
        cells.push_back(c == '?'   ? 0xFu
                        : c == '.' ? 1u
                        : c == 'A' ? 3u
                                   : CellOptions(1u) << (c - 'a' + 1));
    return cells;
}

// "." empty, a letter for a single colour, "?" for a cell with more than one option.
std::string TextOf(const std::vector<CellOptions>& cells)
{
    std::string text;
    for (CellOptions cell : cells)
    {
        char c = '?';
        if (cell == 1u)
            c = '.';
        for (int color = 0; color < 3; ++color)
            if (cell == CellOptions(1u) << (color + 1))
                c = char('a' + color);
        text += c;
    }
    return text;
}

struct LineCase
{
    const char* name;
    std::vector<LineClue> clues;
    const char* cells;
    bool fits;
    const char* narrowed;
};

class NarrowLineTable : public testing::TestWithParam<LineCase>
{
};

TEST_P(NarrowLineTable, KeepsWhatSomePlacementAllows)
{
    const LineCase& c = GetParam();
    std::vector<CellOptions> cells = CellsOf(c.cells);
    EXPECT_EQ(NarrowLine(c.clues, cells), c.fits);
    EXPECT_EQ(TextOf(cells), c.narrowed);
}

const LineCase kLines[] = {
    {"a long run overlaps in the middle", {{0, 4}}, "??????", true, "??aa??"},
    {"two runs of one colour need a gap", {{0, 2}, {0, 2}}, "?????", true, "aa.aa"},
    {"two runs of two colours may touch", {{0, 2}, {1, 2}}, "????", true, "aabb"},
    {"runs of one colour that cannot part", {{0, 2}, {0, 2}}, "????", false, "????"},
    {"no clue leaves only empty cells", {}, "???", true, "..."},
    {"a known empty cell pushes the run aside", {{0, 3}}, "?.???", true, "..aaa"},
    {"a cell that allows no run colour", {{0, 1}}, "bbb", false, "bbb"},
    {"a known colour cell anchors its run", {{0, 2}}, "??a???", true, ".?a?.."},
    {"a cell of colour or empty", {{0, 1}}, "A..", true, "a.."},
};
INSTANTIATE_TEST_SUITE_P(Lines, NarrowLineTable, testing::ValuesIn(kLines),
                         [](const testing::TestParamInfo<LineCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

// A picture from rows of "." and "a" to "c" (top down), column by column with palette indexes 4, 7 and 9.
std::vector<int> PictureOf(const std::vector<std::string>& rows)
{
    const int palette[] = {4, 7, 9};
    std::vector<int> ids;
    for (size_t x = 0; x < rows.front().size(); ++x)
        for (const std::string& row : rows)
            ids.push_back(row[x] == '.' ? -1 : palette[row[x] - 'a']);
    return ids;
}

struct PictureCase
{
    const char* name;
    std::vector<std::string> rows;
    bool solved;
    int openCells;
};

class SolveTable : public testing::TestWithParam<PictureCase>
{
};

TEST_P(SolveTable, SolvesOnlyPicturesWithOneSolutionReachedWithoutGuessing)
{
    const PictureCase& c = GetParam();
    const int width = int(c.rows.front().size()), height = int(c.rows.size());
    const std::vector<int> picture = PictureOf(c.rows);
    const NonogramsSolution solution = SolveByLines(PuzzleOfPicture(width, height, picture));
    EXPECT_EQ(solution.solved, c.solved);
    EXPECT_FALSE(solution.contradiction);
    EXPECT_EQ(solution.openCells, c.openCells);
    if (c.solved)
    {
        EXPECT_EQ(solution.cells, picture);
        EXPECT_GE(solution.sweeps, 1);
    }
    // What it knows is always the picture's own.
    for (size_t i = 0; i < picture.size(); ++i)
    {
        if (solution.cells[i] != -2)
        {
            EXPECT_EQ(solution.cells[i], picture[i]) << i;
        }
    }
}

const PictureCase kPictures[] = {
    {"the sailboat", {".....", "...aa", "..aa.", ".aaa.", "aaaaa"}, true, 0},
    {"touching colours", {"aab", "abb", "bbc"}, true, 0},
    {"an empty row and column", {"a.a", "...", "a.a"}, true, 0},
    // Both diagonals give the same clues.
    {"two solutions", {"a.", ".a"}, false, 4},
    // One solution, but no single line tells anything about these cells.
    {"needs a guess", {"a..a", ".aa.", "....", "aaaa"}, false, 8},
    // The colours tell the diagonals apart.
    {"the diagonals in two colours", {"a.", ".b"}, true, 0},
};
INSTANTIATE_TEST_SUITE_P(Pictures, SolveTable, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PictureCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST(SolveByLines, CluesThatNoPictureMeetsAreAContradiction)
{
    NonogramsPuzzle puzzle;
    puzzle.width = puzzle.height = 2;
    puzzle.colors = {4};
    // Two cells across the rows, one down the columns.
    puzzle.rows = {{{0, 2}}, {}};
    puzzle.columns = {{}, {{0, 1}}};
    const NonogramsSolution solution = SolveByLines(puzzle);
    EXPECT_TRUE(solution.contradiction);
    EXPECT_FALSE(solution.solved);
}

TEST(LineClues, TheRunsInGridOrderWithTheirPaletteColours)
{
    const std::vector<LineClue> clues = LineClues({-1, 4, 4, 7, -1, 4});
    ASSERT_EQ(clues.size(), 3u);
    EXPECT_EQ(clues[0].color, 4);
    EXPECT_EQ(clues[0].length, 2);
    EXPECT_EQ(clues[1].color, 7);
    EXPECT_EQ(clues[1].length, 1);
    EXPECT_EQ(clues[2].color, 4);
    EXPECT_EQ(clues[2].length, 1);
}
} // namespace

namespace
{
TEST(FirstDifferingCell, TheSolvedCellsAreComparedWithThePicture)
{
    const struct
    {
        const char* name;
        std::vector<int> solved;
        std::vector<int> picture;
        int differs;
    } cases[] = {
        {"the same picture", {-1, 3, 3, -1}, {-1, 3, 3, -1}, -1},
        {"a colour swapped", {-1, 3, 4, -1}, {-1, 3, 3, -1}, 2},
        {"a cell left empty", {-1, 3, 3, -1}, {3, 3, 3, -1}, 0},
        {"a cell left open", {-1, 3, 3, -2}, {-1, 3, 3, -1}, 3},
        {"a smaller grid", {-1, 3}, {-1, 3, 3, -1}, 2},
        {"no cells at all", {}, {}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstDifferingCell(c.solved, c.picture), c.differs) << c.name;
}
} // namespace
