#pragma once
// The line solver of nonograms pictures: each row and column narrowed to what its clues allow, over and over until
// nothing changes. A picture it completes has exactly one solution, reached without guessing; the level check
// refuses every shipped picture it does not complete.

#include <cstdint>
#include <vector>

// One clue of a line in grid order (top down, left to right): a run of `length` cells of colour `color`. Runs of
// one colour need an empty cell between them; runs of different colours may touch.
struct LineClue
{
    int color = -1;
    int length = 0;
};

// The clues of a line of palette indexes (-1 empty), in grid order, their colours palette indexes.
std::vector<LineClue> LineClues(const std::vector<int>& colors);

// What a cell may still be: bit 0 empty, bit k + 1 the k-th colour of the puzzle's colour list.
using CellOptions = uint32_t;
constexpr int kSolverMaxColors = 31;

// Narrows the options of one line's cells to those some placement of its clues allows (clue colours as indexes
// into the puzzle's colour list). False when no placement fits: the cells are then left as they were.
bool NarrowLine(const std::vector<LineClue>& clues, std::vector<CellOptions>& cells);

struct NonogramsPuzzle
{
    int width = 0;
    int height = 0;
    // The palette indexes the clues use, in order of first use; the clues' colours are indexes into this list.
    std::vector<int> colors;
    std::vector<std::vector<LineClue>> columns;
    std::vector<std::vector<LineClue>> rows;
};

// The clues of a picture given column by column (index x * height + y), palette indexes or -1.
NonogramsPuzzle PuzzleOfPicture(int width, int height, const std::vector<int>& colorIds);

struct NonogramsSolution
{
    // Every cell known: the picture is the clues' only solution.
    bool solved = false;
    // The clues allow no picture at all.
    bool contradiction = false;
    // Passes over the lines whose cells changed, until none changed: the level's difficulty.
    int sweeps = 0;
    // Column by column: the palette index (-1 empty) of each known cell, -2 for a cell left open.
    std::vector<int> cells;
    int openCells = 0;
};

NonogramsSolution SolveByLines(const NonogramsPuzzle& puzzle);

// The first cell, column by column, where the solver's cells differ from the picture's palette indexes (-1
// empty); -1 when they agree everywhere. Grids of different sizes differ at the first cell past the shorter one.
int FirstDifferingCell(const std::vector<int>& solved, const std::vector<int>& picture);
