#pragma once
// The one check of a nonograms level against the palette: what the field asks before it takes clicks, what the
// loader asks before a level starts and what the level tool asks before a level ships. Pure: no files, no console.

#include "NonogramsLevelFile.h"

#include <cstddef>
#include <string>
#include <vector>

// A level offers at most three colour swatches; the clue panels hold six numbers above a column and eight left of
// a row.
constexpr std::size_t kNonogramsMaxLevelColors = 3;
constexpr std::size_t kNonogramsMaxColumnClues = 6;
constexpr std::size_t kNonogramsMaxRowClues = 8;

struct NonogramsLevelProblem
{
    std::string text;
    // The game cannot play the level at all; every other problem only makes it unfit to ship.
    bool refusesPlay = false;
};

// Every problem of the level with this palette, in a fixed order; none for a level fit to ship. Entries the
// picture skips (off the grid, the level's colours or the palette) are no problem of their own: only what is
// left of the picture counts.
std::vector<NonogramsLevelProblem> ValidateNonogramsLevel(const NonogramsLevel& level,
                                                          const std::vector<QEL::Color>& palette);
// No problem among them refuses play.
bool CanBePlayed(const std::vector<NonogramsLevelProblem>& problems);
