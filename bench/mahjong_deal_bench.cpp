// The deal builder on the last pack's 144-tile, five-floor level, the largest shipped: a whole deal as a level
// load makes it (faces kept, the file's distance; the tester's quiet console), and one search for a playable pair
// on the dealt board, as the hint and every removal make it. Plain data only: no window, no application.

#include "mahjong/CPathBuilder.h"
#include "mahjong/MahjongLevelFile.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct DealFixture
{
    std::vector<DealTile> tiles;
    MahjongBoard board;
    float distance = 0.0f;

    DealFixture()
    {
        const std::string path = MahjongLevelPath(6, 20);
        pugi::xml_document document;
        MahjongLevel level;
        if (!document.load_file((std::string(QEL_RESOURCES_DIR) + "/" + path).c_str()) ||
            !ParseMahjongLevel(document.document_element(), path, level))
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
        distance = static_cast<float>(level.distance);
        tiles = DealTilesOfLevel(level, CellGeometry(), board);
    }
};

void BM_BuildLargestLevel(benchmark::State& state)
{
    DealFixture fixture;
    std::srand(1);
    CPathBuilder& builder = CPathBuilder::GetInstance();
    state.counters["tiles"] = static_cast<double>(fixture.tiles.size());
    int randomDeals = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<DealTile> tiles = fixture.tiles;
        state.ResumeTiming();
        builder.Build(tiles, fixture.board, fixture.distance, false, true, true);
        randomDeals += builder.UsedRandomDeal() ? 1 : 0;
        benchmark::DoNotOptimize(tiles.data());
    }
    state.counters["random_deals"] = randomDeals;
}
BENCHMARK(BM_BuildLargestLevel)->Unit(benchmark::kMillisecond);

void BM_FindPairOnLargestLevel(benchmark::State& state)
{
    DealFixture fixture;
    std::srand(1);
    CPathBuilder& builder = CPathBuilder::GetInstance();
    builder.Build(fixture.tiles, fixture.board, fixture.distance, false, true, true);
    int found = 0;
    for (auto _ : state)
    {
        const TilePair pair = builder.FindPair(fixture.tiles);
        found += pair.first >= 0 ? 1 : 0;
        benchmark::DoNotOptimize(pair);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_FindPairOnLargestLevel)->Unit(benchmark::kMicrosecond);
} // namespace
