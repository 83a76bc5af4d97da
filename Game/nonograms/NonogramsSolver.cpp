/*
 * Solves a nonogram by elimination alone, without guessing. A picture is first turned into clue
 * lists for its columns and rows, whose colours are indexes into one shared list. Each cell then
 * holds a bit mask of what it may still be, and lines are narrowed against their clues until a
 * round changes nothing. Options are only ever removed, so the rounds must end. A cell left with
 * several options is reported as open, and a line that no placement fits is a contradiction.
 */
#include "NonogramsSolver.h"

#include "NonogramsRules.h"

#include <algorithm>

namespace
{
constexpr CellOptions kEmpty = 1u;

// Colours are shifted up by one because bit 0 means empty: colour 0 is 2, colour 1 is 4, and a
// mask of 3 means empty or colour 0.
CellOptions ColorBit(int color) { return CellOptions(1u) << (color + 1); }

// Which placements of the clues fit the line, from either end. ended[i][j]: the first i cells hold the first j
// clues and the last of them ends at cell i - 1; open[i][j]: the same with cell i - 1 empty (or nothing placed).
// The suffix tables read the same from cell i to the line's end, with clues j onwards.
class LinePlacements
{
  public:
    // Both arguments are kept by reference and must outlive this object. The misfit counts come
    // first, since both fills test runs with them.
    LinePlacements(const std::vector<LineClue>& clues, const std::vector<CellOptions>& cells)
        : m_Clues(clues), m_Cells(cells), m_Size(int(cells.size())), m_Count(int(clues.size())),
          m_PrefixOpen(Table()), m_PrefixEnded(Table()), m_SuffixOpen(Table()), m_SuffixStarted(Table())
    {
        CountMisfits();
        FillPrefix();
        FillSuffix();
    }

    // All cells used and all clues placed, the last cell being either empty or the end of the last
    // run.
    bool Fits() const { return At(m_PrefixOpen, m_Size, m_Count) || At(m_PrefixEnded, m_Size, m_Count); }

    // The options some placement gives each cell.
    std::vector<CellOptions> Options() const
    {
        std::vector<CellOptions> options(size_t(m_Size), 0u);
        // Per colour, +1 where a fitting run may start and -1 past its end: a running sum marks the cells covered.
        std::vector<std::vector<int>> cover(m_Misfits.size(), std::vector<int>(size_t(m_Size) + 1, 0));
        // A cell's option counts only if the clues before it fit on its left and the rest on its
        // right. A clue of 3 in five free cells may start at 0, 1 or 2, which covers every cell,
        // but cell 2 can never be empty and so is settled.
        for (int i = 0; i < m_Size; ++i)
            for (int j = 0; j <= m_Count; ++j)
            {
                if (AllowsEmpty(i) && (At(m_PrefixOpen, i, j) || At(m_PrefixEnded, i, j)) &&
                    (At(m_SuffixOpen, i + 1, j) || At(m_SuffixStarted, i + 1, j)))
                    options[size_t(i)] |= kEmpty;
                if (j < m_Count && MayStart(i, j) && MayFollow(i + m_Clues[size_t(j)].length, j))
                {
                    std::vector<int>& colour = cover[size_t(m_Clues[size_t(j)].color)];
                    ++colour[size_t(i)];
                    // A run may end exactly at the line's end, which is why each row has one entry
                    // more than there are cells. For the clue of 3 in five cells the running sum
                    // is 1, 2, 3, 2, 1.
                    --colour[size_t(i + m_Clues[size_t(j)].length)];
                }
            }
        for (size_t color = 0; color < cover.size(); ++color)
        {
            int depth = 0;
            for (int i = 0; i < m_Size; ++i)
            {
                depth += cover[color][size_t(i)];
                if (depth > 0)
                    options[size_t(i)] |= ColorBit(int(color));
            }
        }
        return options;
    }

  private:
    // One row and one column more than cells and clues, for the states with nothing or everything
    // placed.
    std::vector<char> Table() const { return std::vector<char>(size_t(m_Size + 1) * size_t(m_Count + 1), 0); }
    size_t Index(int i, int j) const { return size_t(i) * size_t(m_Count + 1) + size_t(j); }
    bool At(const std::vector<char>& table, int i, int j) const { return table[Index(i, j)] != 0; }
    void Set(std::vector<char>& table, int i, int j) { table[Index(i, j)] = 1; }
    bool AllowsEmpty(int i) const { return (m_Cells[size_t(i)] & kEmpty) != 0; }

    // Entry i counts how many of the first i cells rule the colour out, so a run is tested by
    // comparing two entries. If only cell 0 of three rules it out, the counts are 0, 1, 1, 1: a
    // run over cells 1 and 2 fits, one from cell 0 does not. Clue colours must be indexes from 0
    // up.
    void CountMisfits()
    {
        int colors = 0;
        for (const LineClue& clue : m_Clues)
            colors = std::max(colors, clue.color + 1);
        m_Misfits.assign(size_t(colors), std::vector<int>(size_t(m_Size) + 1, 0));
        for (int color = 0; color < colors; ++color)
            for (int i = 0; i < m_Size; ++i)
                m_Misfits[size_t(color)][size_t(i) + 1] =
                    m_Misfits[size_t(color)][size_t(i)] + ((m_Cells[size_t(i)] & ColorBit(color)) ? 0 : 1);
    }

    // Clue j's run fits the cells from `start` on.
    bool RunFits(int start, int j) const
    {
        const LineClue& clue = m_Clues[size_t(j)];
        const int end = start + clue.length;
        // Tested before the lookup, which would otherwise read past the row.
        if (end > m_Size)
            return false;
        const std::vector<int>& misfits = m_Misfits[size_t(clue.color)];
        return misfits[size_t(end)] == misfits[size_t(start)];
    }

    bool SameColorAs(int j, int other) const { return m_Clues[size_t(j)].color == m_Clues[size_t(other)].color; }

    // Clue j's run may start at cell i after the clues before it (a run of its own colour must not touch it).
    bool MayStart(int i, int j) const
    {
        if (!RunFits(i, j))
            return false;
        // After an empty cell any clue may start; directly after a run only one of another colour.
        return At(m_PrefixOpen, i, j) || (j > 0 && At(m_PrefixEnded, i, j) && !SameColorAs(j - 1, j));
    }

    // The clues after clue j may fill the line from cell `end`, just after clue j's run.
    bool MayFollow(int end, int j) const
    {
        // The count is tested first because the last clue has no successor to compare colours
        // with.
        return At(m_SuffixOpen, end, j + 1) ||
               (j + 1 < m_Count && At(m_SuffixStarted, end, j + 1) && !SameColorAs(j + 1, j));
    }

    void FillPrefix()
    {
        Set(m_PrefixOpen, 0, 0);
        // Entries are written only for later cells, as runs are at least one cell long, so those
        // for cell i are complete when they are read.
        for (int i = 0; i < m_Size; ++i)
            for (int j = 0; j <= m_Count; ++j)
            {
                if (AllowsEmpty(i) && (At(m_PrefixOpen, i, j) || At(m_PrefixEnded, i, j)))
                    Set(m_PrefixOpen, i + 1, j);
                if (j < m_Count && MayStart(i, j))
                    Set(m_PrefixEnded, i + m_Clues[size_t(j)].length, j + 1);
            }
    }

    void FillSuffix()
    {
        Set(m_SuffixOpen, m_Size, m_Count);
        // Runs backwards for the same reason: each entry depends only on those further right.
        for (int i = m_Size - 1; i >= 0; --i)
            for (int j = m_Count; j >= 0; --j)
            {
                if (AllowsEmpty(i) && (At(m_SuffixOpen, i + 1, j) || At(m_SuffixStarted, i + 1, j)))
                    Set(m_SuffixOpen, i, j);
                // What stands before the run is not asked here; Options joins this table with the
                // prefix side.
                if (j < m_Count && RunFits(i, j) && MayFollow(i + m_Clues[size_t(j)].length, j))
                    Set(m_SuffixStarted, i, j);
            }
    }

    const std::vector<LineClue>& m_Clues;
    const std::vector<CellOptions>& m_Cells;
    int m_Size;
    int m_Count;
    std::vector<std::vector<int>> m_Misfits;
    std::vector<char> m_PrefixOpen, m_PrefixEnded, m_SuffixOpen, m_SuffixStarted;
};

// Adds an unknown colour at the end, so indexes follow the order of first appearance and those
// already given stay valid.
int IndexOf(std::vector<int>& colors, int color)
{
    const auto found = std::find(colors.begin(), colors.end(), color);
    if (found != colors.end())
        return int(found - colors.begin());
    colors.push_back(color);
    return int(colors.size()) - 1;
}

int PopCount(CellOptions options)
{
    int count = 0;
    // Each step clears the lowest set bit: 6 becomes 4, then 0, which counts two.
    for (; options; options &= options - 1)
        ++count;
    return count;
}
} // namespace

std::vector<LineClue> LineClues(const std::vector<int>& colors)
{
    std::vector<LineClue> clues;
    const std::vector<ClueRun> runs = LineRuns(colors);
    // LineRuns gives the run at the line's end first; the placements need the clues in grid order.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        clues.push_back({run->color, run->length});
    return clues;
}

// On false the cells are left as they were. On true options are only taken away, and each cell
// keeps at least one, since some placement fits.
bool NarrowLine(const std::vector<LineClue>& clues, std::vector<CellOptions>& cells)
{
    const LinePlacements placements(clues, cells);
    if (!placements.Fits())
        return false;
    std::vector<CellOptions> options = placements.Options();
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] &= options[i];
    return true;
}

NonogramsPuzzle PuzzleOfPicture(int width, int height, const std::vector<int>& colorIds)
{
    NonogramsPuzzle puzzle;
    puzzle.width = width;
    puzzle.height = height;
    // The ids must hold width times height values, column by column.
    const auto colorAt = [&](int x, int y) { return colorIds[size_t(x) * size_t(height) + size_t(y)]; };
    // Columns and rows share one colour list, so an index means the same colour where the lines
    // cross.
    const auto toList = [&puzzle](std::vector<LineClue> clues) {
        for (LineClue& clue : clues)
            clue.color = IndexOf(puzzle.colors, clue.color);
        return clues;
    };
    for (int x = 0; x < width; ++x)
    {
        std::vector<int> line;
        for (int y = 0; y < height; ++y)
            line.push_back(colorAt(x, y));
        puzzle.columns.push_back(toList(LineClues(line)));
    }
    for (int y = 0; y < height; ++y)
    {
        std::vector<int> line;
        for (int x = 0; x < width; ++x)
            line.push_back(colorAt(x, y));
        puzzle.rows.push_back(toList(LineClues(line)));
    }
    return puzzle;
}

NonogramsSolution SolveByLines(const NonogramsPuzzle& puzzle)
{
    NonogramsSolution solution;
    const int width = puzzle.width, height = puzzle.height;
    // The clue lists must match the grid, and the colours must fit the mask. A refused puzzle
    // returns with no cells at all.
    if (width <= 0 || height <= 0 || int(puzzle.columns.size()) != width || int(puzzle.rows.size()) != height ||
        int(puzzle.colors.size()) > kSolverMaxColors)
    {
        solution.contradiction = true;
        return solution;
    }
    CellOptions all = kEmpty;
    for (size_t color = 0; color < puzzle.colors.size(); ++color)
        all |= ColorBit(int(color));
    // Column by column, as the pictures are kept.
    std::vector<CellOptions> grid(size_t(width) * size_t(height), all);
    // Every line starts dirty, so each is narrowed at least once unless a contradiction ends the
    // solving first.
    std::vector<char> columnDirty(size_t(width), 1), rowDirty(size_t(height), 1);
    const auto cell = [&](int x, int y) -> CellOptions& { return grid[size_t(x) * size_t(height) + size_t(y)]; };

    // One pass over the dirty lines of one direction; false on a contradiction.
    const auto pass = [&](bool rows, bool& changed) {
        const int lines = rows ? height : width, length = rows ? width : height;
        std::vector<char>& dirty = rows ? rowDirty : columnDirty;
        std::vector<char>& crossing = rows ? columnDirty : rowDirty;
        std::vector<CellOptions> line(static_cast<size_t>(length));
        for (int l = 0; l < lines; ++l)
        {
            if (!dirty[size_t(l)])
                continue;
            // Cleared before narrowing; the line's own result does not mark it again, because
            // narrowing it twice gains nothing. Only a change from a crossing line can.
            dirty[size_t(l)] = 0;
            for (int i = 0; i < length; ++i)
                line[size_t(i)] = rows ? cell(i, l) : cell(l, i);
            if (!NarrowLine(rows ? puzzle.rows[size_t(l)] : puzzle.columns[size_t(l)], line))
                return false;
            for (int i = 0; i < length; ++i)
            {
                CellOptions& target = rows ? cell(i, l) : cell(l, i);
                if (target == line[size_t(i)])
                    continue;
                target = line[size_t(i)];
                // Cell i of this line lies on crossing line i, which now has something new to work
                // with.
                crossing[size_t(i)] = 1;
                changed = true;
            }
        }
        return true;
    };

    for (bool changed = true; changed;)
    {
        changed = false;
        // Rows go first, and the columns then already use what the rows found. A contradiction
        // among the rows skips the columns.
        if (!pass(true, changed) || !pass(false, changed))
        {
            solution.contradiction = true;
            break;
        }
        // The last round, which only confirms that nothing changes, is not counted.
        if (changed)
            ++solution.sweeps;
    }

    // Filled after a contradiction too, with whatever was settled by then.
    solution.cells.resize(grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
    {
        if (PopCount(grid[i]) != 1)
        {
            solution.cells[i] = -2;
            ++solution.openCells;
            continue;
        }
        int bit = 0;
        while (!(grid[i] & (CellOptions(1u) << bit)))
            ++bit;
        // Back from bits to palette indexes: bit 0 is empty, bit 2 is the second colour of the
        // list.
        solution.cells[i] = bit == 0 ? -1 : puzzle.colors[size_t(bit - 1)];
    }
    solution.solved = !solution.contradiction && solution.openCells == 0;
    return solution;
}

// The index counts column by column, so with a height of 5 index 7 is column 1, row 2. When one
// list only continues the other, the first extra index is returned: lengths 2 and 3 give 2.
int FirstDifferingCell(const std::vector<int>& solved, const std::vector<int>& picture)
{
    const size_t common = std::min(solved.size(), picture.size());
    for (size_t index = 0; index < common; ++index)
        if (solved[index] != picture[index])
            return static_cast<int>(index);
    return solved.size() == picture.size() ? -1 : static_cast<int>(common);
}
