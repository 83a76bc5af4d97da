// The level check's line solver over the shipped nonograms levels of the built Resources folder: the largest level
// alone, and every level one after another.

#include "nonograms/NonogramsLevelFile.h"
#include "nonograms/NonogramsSolver.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct ShippedPuzzle
{
    // Relative to the Resources folder; it also labels the result.
    std::string path;
    NonogramsPuzzle puzzle;
};

// Every level file of packs 1 to 9, as the game reads it.
const std::vector<ShippedPuzzle>& Shipped()
{
    // The files are read on the first call only. Both benchmarks call this before their timed
    // loops, so loading is never measured, and references into the list stay valid between runs.
    static const std::vector<ShippedPuzzle> shipped = [] {
        std::vector<ShippedPuzzle> puzzles;
        pugi::xml_document paletteDocument;
        paletteDocument.load_file((std::string(QEL_RESOURCES_DIR) + "/" + kNonogramsPalettePath).c_str());
        const std::vector<QEL::Color> palette = ParseNonogramsPalette(paletteDocument.document_element());
        for (int pack = 1; pack <= 9; ++pack)
            for (int number = 1; number <= 99; ++number)
            {
                const std::string path = NonogramsLevelPath(pack, number);
                const std::string file = std::string(QEL_RESOURCES_DIR) + "/" + path;
                // A missing number is skipped rather than ending the pack, so gaps in the
                // numbering are allowed and all 99 numbers are tried.
                if (!std::filesystem::exists(file))
                    continue;
                pugi::xml_document document;
                NonogramsLevel level;
                // A file that fails to load is not parsed, and either failure drops the level, so
                // the list may be shorter than the set of files.
                if (!document.load_file(file.c_str()) || !ParseNonogramsLevel(document, path, level))
                    continue;
                const NonogramsPicture picture = ResolveNonogramsPicture(level, palette, -1, path);
                puzzles.push_back({path, PuzzleOfPicture(picture.width, picture.height, picture.colorIds)});
            }
        return puzzles;
    }();
    return shipped;
}

void BM_SolveLargestShippedLevel(benchmark::State& state)
{
    const std::vector<ShippedPuzzle>& shipped = Shipped();
    // front() below needs at least one level.
    if (shipped.empty())
    {
        state.SkipWithError("no shipped levels in " QEL_RESOURCES_DIR);
        return;
    }
    // Size is the cell count, and the strict comparison keeps the earlier level on a tie: of 20 x
    // 30 and 30 x 20, both 600 cells, the first found stays.
    const ShippedPuzzle* largest = &shipped.front();
    for (const ShippedPuzzle& candidate : shipped)
        if (candidate.puzzle.width * candidate.puzzle.height > largest->puzzle.width * largest->puzzle.height)
            largest = &candidate;
    int sweeps = 0;
    for (auto _ : state)
    {
        const NonogramsSolution solution = SolveByLines(largest->puzzle);
        // Copied out because the solution is destroyed at the end of each iteration, which is also
        // part of the measured time.
        sweeps = solution.sweeps;
        benchmark::DoNotOptimize(solution.cells.data());
    }
    state.SetLabel(largest->path + " " + std::to_string(largest->puzzle.width) + " x " +
                   std::to_string(largest->puzzle.height));
    state.counters["sweeps"] = double(sweeps);
}
BENCHMARK(BM_SolveLargestShippedLevel)->Unit(benchmark::kMillisecond);

void BM_SolveEveryShippedLevel(benchmark::State& state)
{
    const std::vector<ShippedPuzzle>& shipped = Shipped();
    int solved = 0;
    for (auto _ : state)
    {
        // Reset for each pass, so the count can't exceed the number of levels.
        solved = 0;
        for (const ShippedPuzzle& level : shipped)
            solved += SolveByLines(level.puzzle).solved ? 1 : 0;
        benchmark::DoNotOptimize(solved);
    }
    // When solved is below this, SolveByLines left some of the loaded levels unsolved.
    state.counters["levels"] = double(shipped.size());
    state.counters["solved"] = double(solved);
}
BENCHMARK(BM_SolveEveryShippedLevel)->Unit(benchmark::kMillisecond);
} // namespace
