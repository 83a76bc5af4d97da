#include "MahjongScreen.h"

#include "CImageWidget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <cmath>
#include <vector>

namespace
{
using qeltest::MahjongScreenTest;

// No tile drawn after this one lies over the middle of its face.
bool IsFaceInSight(const std::vector<CGameTile*>& tiles, size_t index)
{
    const QEL::Vector face = MahjongScreenTest::PixelOfTile(tiles[index], 3.0f, -3.0f);
    for (size_t later = index + 1; later < tiles.size(); ++later)
    {
        const QEL::Vector centre = MahjongScreenTest::PixelOfTile(tiles[later]);
        const QEL::Vector half(tiles[later]->GetSize().x * 0.375f + 8, tiles[later]->GetSize().y * 0.375f + 8, 0);
        if (std::abs(face.x - centre.x) < half.x && std::abs(face.y - centre.y) < half.y)
            return false;
    }
    return true;
}

struct ShotCase
{
    const char* name;
    int pack, level, tileSet;
};

class MahjongShotTable : public MahjongScreenTest, public testing::WithParamInterface<ShotCase>
{
};

// Whole screens to look at: the first level and a five-floor level of the last pack in both tile sets.
TEST_P(MahjongShotTable, DrawsTheLevel)
{
    const ShotCase& c = GetParam();
    UseTileSet(c.tileSet);
    CSceneMahjong* scene = OpenLevel(c.pack, c.level);
    ASSERT_FALSE(scene->GetTiles().empty());
    EXPECT_EQ(scene->GetTileSet(), c.tileSet);
    ASSERT_TRUE(Screenshot(c.name));
    // Every tile shows on screen.
    for (CGameTile* tile : scene->GetTiles())
    {
        const QEL::Vector p = CentreOf(tile);
        EXPECT_TRUE(p.x > 0 && p.x < kWidth && p.y > 0 && p.y < kHeight) << tile->GetIndex();
    }
}

const ShotCase kShots[] = {
    {"mahjong_p1l1_set1", 1, 1, 1},
    {"mahjong_p1l1_set2", 1, 1, 2},
    {"mahjong_p6_set1", 6, 20, 1},
    {"mahjong_p6_set2", 6, 20, 2},
};

INSTANTIATE_TEST_SUITE_P(Screens, MahjongShotTable, testing::ValuesIn(kShots),
                         [](const testing::TestParamInfo<ShotCase>& info) { return std::string(info.param.name); });

// Suits 1 to 49 on three floors, fixed faces: blocked tiles are drawn shaded, free ones in full light.
TEST_F(MahjongScreenTest, AFixedFaceBoardShadesItsBlockedTiles)
{
    CSceneMahjong* scene = OpenEmptyScene();
    std::vector<TileCell> cells;
    for (int row = 0; row <= 8; row += 2)
        for (int column = 0; column <= 12; column += 2)
            cells.push_back({column, row, 0});
    for (const TileCell& cell : {TileCell{1, 1, 1}, TileCell{5, 1, 1}, TileCell{9, 1, 1}, TileCell{1, 5, 1},
                                 TileCell{5, 5, 1}, TileCell{9, 5, 1}, TileCell{3, 3, 1}, TileCell{7, 3, 1},
                                 TileCell{11, 3, 1}, TileCell{11, 7, 1}, TileCell{1, 1, 2}, TileCell{9, 1, 2},
                                 TileCell{5, 5, 2}, TileCell{11, 7, 2}})
        cells.push_back(cell);
    ASSERT_EQ(cells.size(), 49u);
    int minColumn = 99, maxColumn = -1, minRow = 99, maxRow = -1;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        ASSERT_NE(scene->AddTile(LevelTile{cells[i], 1, int(i) + 1}, int(i), 1), nullptr);
        minColumn = std::min(minColumn, cells[i].column);
        maxColumn = std::max(maxColumn, cells[i].column);
        minRow = std::min(minRow, cells[i].row);
        maxRow = std::max(maxRow, cells[i].row);
    }
    scene->LayoutTiles(minColumn, maxColumn, minRow, maxRow);
    scene->UpdateFreeStates(true, false);
    CloseGoals();
    RunFor(0.4);
    FinishAnimations();
    ASSERT_TRUE(Screenshot("mahjong_fixed_faces"));
    const std::vector<CGameTile*>& tiles = scene->GetTiles();
    std::vector<float> shaded;
    for (CGameTile* tile : tiles)
        shaded.push_back(FaceBrightness(tile));
    scene->ToggleDarken();
    RunFor(0.8);
    ASSERT_TRUE(Screenshot("mahjong_fixed_faces_plain"));

    int blocked = 0, seen = 0;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        CGameTile* tile = tiles[i];
        ASSERT_TRUE(tile->IsVisible());
        EXPECT_EQ(tile->IsBlocked(), !IsTileFree(scene->GetBoard(), tile->GetCell())) << tile->GetIndex();
        blocked += tile->IsBlocked() ? 1 : 0;
        if (!IsFaceInSight(tiles, i))
            continue;
        ++seen;
        const float plain = FaceBrightness(tile);
        if (tile->IsBlocked())
            EXPECT_LT(shaded[i], plain * 0.8f) << "blocked tile " << i << " is not shaded";
        else
            EXPECT_NEAR(shaded[i], plain, 2.0f) << "free tile " << i << " is shaded";
    }
    EXPECT_GT(blocked, 10);
    EXPECT_GT(seen, 12);
}

// The colour channels of two window pixels lie within tolerance of each other.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

class TileSetPreviewTable : public MahjongScreenTest, public testing::WithParamInterface<int>
{
};

// The options window shows each tile set by a small picture of three tiles: its faces and edges are those of the
// set's tiles in play, side by side here on one screen.
TEST_P(TileSetPreviewTable, ThePreviewShowsTheFaceAndTheEdgeOfTheTilesInPlay)
{
    const int tileSet = GetParam();
    auto* preview = QEL::veltrum::ui::CImageWidget::Create();
    preview->SetTexture("images/ui/tiles/set_" + std::to_string(tileSet) + ".png");
    preview->SetPosition(QEL::Vector(-200.0f, 0.0f, 0.0f));
    Scene()->AddChild(preview);
    CGameTile* tile = CGameTile::Create(tileSet);
    tile->SetScaleF(1.0f, 1.0f, 1.0f);
    // A tile is placed by its upper-left anchor: right of the screen's middle.
    tile->SetPosition(QEL::Vector(kWidth / 2.0f + 200.0f, kHeight / 2.0f, 0.0f));
    Scene()->AddChild(tile);
    Frames(2);
    ASSERT_TRUE(Screenshot("mahjong_tile_set_preview_" + std::to_string(tileSet)));
    const QEL::Vector picture = CentreOf(preview), bone = CentreOf(tile);
    const QEL::Vector pictureSize = preview->GetSize(), boneSize = tile->GetSize();
    // The preview's first tile: its face's upper left, clear of the symbol, and its edge below the face.
    const uint32_t previewFace = PixelAt(int(picture.x - pictureSize.x / 2 + 19), int(picture.y - pictureSize.y / 2 + 16));
    const uint32_t previewEdge = PixelAt(int(picture.x - pictureSize.x / 2 + 24), int(picture.y - pictureSize.y / 2 + 60));
    // The blank tile's face near its middle, and its edge along the bottom.
    const uint32_t tileFace = PixelAt(int(bone.x + 4), int(bone.y - 20));
    const uint32_t tileEdge = PixelAt(int(bone.x), int(bone.y + boneSize.y / 2 - 3));
    EXPECT_TRUE(Near(previewFace, tileFace, 40)) << std::hex << previewFace << " against " << tileFace;
    EXPECT_TRUE(Near(previewEdge, tileEdge, 48)) << std::hex << previewEdge << " against " << tileEdge;
}

INSTANTIATE_TEST_SUITE_P(Sets, TileSetPreviewTable, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return "Set" + std::to_string(info.param); });
} // namespace
