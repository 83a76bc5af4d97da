// Where two recorded frames differ, primitive by primitive: draws of pixel quads on a 320 x 240 target, each
// frame a list of draws as the device records them.
#include "gfx/FrameDifference.h"

#include "gfx/Matrix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using platform::gfx::DrawCommand;
using platform::gfx::Rect;

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;
const Rect kTarget{0, 0, int32_t(kWidth), int32_t(kHeight)};

struct Quad
{
    float left, top, right, bottom;
};

// One draw of quads in pixels; `look` stands for what else sets draws apart (a texture's pixels).
DrawCommand Draw(const std::vector<Quad>& quads, uint64_t look = 1)
{
    DrawCommand draw;
    draw.states.SetDefaults(kWidth, kHeight);
    platform::gfx::MatrixIdentity(&draw.states.world);
    platform::gfx::MatrixIdentity(&draw.states.view);
    platform::gfx::MatrixIdentity(&draw.states.projection);
    draw.states.viewport = platform::gfx::Viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f};
    draw.states.streamStride = 12;
    draw.textureRevision = look;
    const auto vertex = [&draw](float x, float y) {
        const float position[3] = {x / (kWidth / 2.0f) - 1.0f, 1.0f - y / (kHeight / 2.0f), 0.5f};
        const size_t at = draw.vertices.size();
        draw.vertices.resize(at + sizeof position);
        std::memcpy(draw.vertices.data() + at, position, sizeof position);
    };
    for (const Quad& quad : quads)
    {
        const auto first = uint16_t(draw.vertices.size() / 12);
        vertex(quad.left, quad.top);
        vertex(quad.right, quad.top);
        vertex(quad.right, quad.bottom);
        vertex(quad.left, quad.bottom);
        for (int corner : {0, 1, 2, 0, 2, 3})
            draw.indices.push_back(uint16_t(first + corner));
    }
    return draw;
}

// A row of tiles, 40 pixels apart, as one batch.
std::vector<Quad> Tiles(int from, int to)
{
    std::vector<Quad> tiles;
    for (int i = from; i < to; ++i)
        tiles.push_back(Quad{10.0f + 40.0f * float(i), 100.0f, 40.0f + 40.0f * float(i), 140.0f});
    return tiles;
}

bool Within(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

int64_t TotalArea(const std::vector<Rect>& areas)
{
    int64_t total = 0;
    for (const Rect& area : areas)
        total += platform::gfx::AreaOf(area);
    return total;
}

struct DifferenceCase
{
    const char* name;
    std::vector<DrawCommand> shown;
    std::vector<DrawCommand> frame;
    // Each must lie within the changed areas, which together stay within the area given.
    std::vector<Rect> mustCover;
    int64_t mostArea;
};

void PrintTo(const DifferenceCase& c, std::ostream* out) { *out << c.name; }

class FrameDifferenceTable : public testing::TestWithParam<DifferenceCase>
{
};

TEST_P(FrameDifferenceTable, CoversWhatChangedAndLittleElse)
{
    const DifferenceCase& c = GetParam();
    const std::vector<Rect> areas = platform::gfx::ChangedAreas(c.shown, c.frame, kTarget);
    for (const Rect& changed : c.mustCover)
    {
        bool covered = false;
        for (const Rect& area : areas)
            covered = covered || Within(changed, area);
        EXPECT_TRUE(covered) << "the change at " << changed.left << ", " << changed.top << " is left out";
    }
    EXPECT_LE(TotalArea(areas), c.mostArea);
}

// A tile's own pixels with the two of margin on every side that a changed primitive is given.
Rect AroundTile(int i)
{
    return Rect{10 + 40 * i - 2, 98, 40 + 40 * i + 2, 142};
}

std::vector<DifferenceCase> DifferenceCases()
{
    const int64_t oneTile = 36 * 46;
    const DrawCommand background = Draw({Quad{0, 0, 320, 240}}, 7);
    return {
        {"the_same_frame", {background, Draw(Tiles(0, 7))}, {background, Draw(Tiles(0, 7))}, {}, 0},
        // The batch split in three around the lit tile: only that tile changes.
        {"a_tile_lit_apart_from_its_batch",
         {background, Draw(Tiles(0, 7))},
         {background, Draw(Tiles(0, 3)), Draw(Tiles(3, 4), 2), Draw(Tiles(4, 7))},
         {Rect{10 + 120, 100, 40 + 120, 140}},
         oneTile},
        {"the_lit_tile_back_in_its_batch",
         {background, Draw(Tiles(0, 3)), Draw(Tiles(3, 4), 2), Draw(Tiles(4, 7))},
         {background, Draw(Tiles(0, 7))},
         {Rect{10 + 120, 100, 40 + 120, 140}},
         oneTile},
        // Two changes apart: another tile lit and a cursor moved at the end of the frame.
        {"a_tile_lit_and_the_cursor_moved",
         {background, Draw(Tiles(0, 7)), Draw({Quad{200, 200, 210, 210}}, 3)},
         {background, Draw(Tiles(0, 1)), Draw(Tiles(1, 2), 2), Draw(Tiles(2, 7)), Draw({Quad{204, 202, 214, 212}}, 3)},
         {Rect{50, 100, 80, 140}, Rect{200, 200, 214, 212}},
         oneTile + 20 * 20},
        {"a_caret_drawn_between_two_draws",
         {background, Draw(Tiles(0, 3)), Draw(Tiles(3, 7))},
         {background, Draw(Tiles(0, 3)), Draw({Quad{150, 20, 152, 40}}, 4), Draw(Tiles(3, 7))},
         {Rect{150, 20, 152, 40}},
         8 * 26},
        // Every tile moved: each changes where it was and where it is.
        {"the_board_panned",
         {background, Draw(Tiles(0, 7))},
         {background, [] {
              std::vector<Quad> moved = Tiles(0, 7);
              for (Quad& quad : moved)
                  quad.top += 5.0f, quad.bottom += 5.0f;
              return Draw(moved);
          }()},
         {AroundTile(0), AroundTile(6)},
         int64_t(kWidth) * kHeight},
    };
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameDifferenceTable, testing::ValuesIn(DifferenceCases()),
                         [](const testing::TestParamInfo<DifferenceCase>& info) { return std::string(info.param.name); });

TEST(FrameDifference, FramesTooUnlikeToPairDifferEverywhere)
{
    std::vector<Quad> many;
    std::vector<Quad> others;
    for (int i = 0; i < 400; ++i)
    {
        many.push_back(Quad{float(i % 20) * 15.0f, float(i / 20) * 11.0f, float(i % 20) * 15.0f + 4.0f,
                            float(i / 20) * 11.0f + 4.0f});
        others.push_back(Quad{float(i % 20) * 15.0f + 1.0f, float(i / 20) * 11.0f, float(i % 20) * 15.0f + 5.0f,
                              float(i / 20) * 11.0f + 4.0f});
    }
    const std::vector<Rect> areas = platform::gfx::ChangedAreas({Draw(many)}, {Draw(others)}, kTarget);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_TRUE(Within(kTarget, areas.front()));
}
} // namespace
