/*
 * Gathers what makes a level unfit into one list that the checks append to in turn, so the order
 * of the checks is the order of the problems. The size and the colour list are judged as read, the
 * clue counts and the coloured cells on the resolved picture. Only the refusesPlay flag, set for a
 * side that is not accepted or a picture without a coloured cell, decides whether the level can
 * still be played.
 */
#include "NonogramsLevelValidation.h"

#include "NonogramsSolver.h"

#include <algorithm>

namespace
{
using Problems = std::vector<NonogramsLevelProblem>;

bool IsInPalette(int id, const std::vector<QEL::Color>& palette)
{
    return id >= 0 && static_cast<std::size_t>(id) < palette.size();
}

void CheckColors(const NonogramsLevel& level, const std::vector<QEL::Color>& palette, Problems& problems)
{
    const std::vector<int>& colors = level.colors;
    if (colors.empty() || colors.size() > kNonogramsMaxLevelColors)
        problems.push_back({std::to_string(colors.size()) + " colours: a level has one to " +
                            std::to_string(kNonogramsMaxLevelColors)});
    // Colours are compared by value, so two palette entries that look the same count too. Each
    // pair is reported once: three equal colours give 0 and 1, 0 and 2, 1 and 2.
    for (std::size_t i = 0; i < colors.size(); ++i)
    {
        if (!IsInPalette(colors[i], palette))
        {
            problems.push_back({"colour " + std::to_string(colors[i]) + " is not in the palette"});
            // An index off the palette must not reach the lookup below; the inner loop tests the
            // earlier colours again for the same reason.
            continue;
        }
        // Two swatches of one colour could not be told apart.
        for (std::size_t j = 0; j < i; ++j)
            if (IsInPalette(colors[j], palette) && palette[std::size_t(colors[j])] == palette[std::size_t(colors[i])])
                problems.push_back({"colours " + std::to_string(j) + " and " + std::to_string(i) +
                                    " are the same colour"});
    }
}

void CheckClueCounts(const NonogramsPicture& picture, Problems& problems)
{
    // Clues are counted as the solver sees them, one for each run: a column of 4, 4, 7, -1, 4 has
    // three.
    const NonogramsPuzzle puzzle = PuzzleOfPicture(picture.width, picture.height, picture.colorIds);
    for (std::size_t x = 0; x < puzzle.columns.size(); ++x)
        if (puzzle.columns[x].size() > kNonogramsMaxColumnClues)
            problems.push_back({"column " + std::to_string(x) + " has " + std::to_string(puzzle.columns[x].size()) +
                                " clues, more than its panel holds (" + std::to_string(kNonogramsMaxColumnClues) +
                                ")"});
    for (std::size_t y = 0; y < puzzle.rows.size(); ++y)
        if (puzzle.rows[y].size() > kNonogramsMaxRowClues)
            problems.push_back({"row " + std::to_string(y) + " has " + std::to_string(puzzle.rows[y].size()) +
                                " clues, more than its panel holds (" + std::to_string(kNonogramsMaxRowClues) + ")"});
}
} // namespace

std::vector<NonogramsLevelProblem> ValidateNonogramsLevel(const NonogramsLevel& level,
                                                          const std::vector<QEL::Color>& palette)
{
    Problems problems;
    if (!IsNonogramsSideAccepted(level.width) || !IsNonogramsSideAccepted(level.height))
        problems.push_back({"size " + std::to_string(level.width) + " x " + std::to_string(level.height) + ": " +
                                NonogramsSideRule(),
                            true});
    CheckColors(level, palette, problems);
    // The background colour tints images only: which cells belong to the picture does not depend on it.
    const NonogramsPicture picture = ResolveNonogramsPicture(level, palette, -1, std::string(), true);
    CheckClueCounts(picture, problems);
    if (!picture.HasColoredCell())
        problems.push_back({"no coloured cell", true});
    return problems;
}

bool CanBePlayed(const std::vector<NonogramsLevelProblem>& problems)
{
    // An empty list passes, as does one whose problems all leave refusesPlay false.
    return std::none_of(problems.begin(), problems.end(),
                        [](const NonogramsLevelProblem& problem) { return problem.refusesPlay; });
}
