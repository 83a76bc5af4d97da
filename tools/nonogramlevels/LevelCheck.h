#pragma once
// nonogramlevels check RESOURCES: every nonograms level of a Resources folder read with the game's own reader and
// solved by line logic, with the rules the field and its clue panels rely on.

#include "nonograms/NonogramsSolver.h"

#include <filesystem>
#include <functional>

// What solves a level's clues: the game's line solver, or a stand-in of the tests.
using NonogramsLineSolver = std::function<NonogramsSolution(const NonogramsPuzzle&)>;

// Prints one line per level (size, colours, lives, difficulty) and what is wrong with it; 0 when every level
// passes, 1 otherwise.
int CheckLevels(const std::filesystem::path& resources, const NonogramsLineSolver& solve = SolveByLines);
