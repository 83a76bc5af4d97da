/*
 * Drives the mahjong scene as a player would and reads its state back. Each test opens a level or
 * an empty scene through the fixture, sends pointer input or calls the scene, lets frames run, and
 * then compares tiles, selection, container position and background with expected values. The
 * running scene is reachable through g_SceneMahjong, which changes when a level starts, so a
 * pointer taken earlier is good only until the switch. Dragging is checked from a table of scale
 * and distance, the other behaviour by single tests on fixed cells of level 1-1.
 */
#include "MahjongScreen.h"

#include "shell/GameHooks.h"

#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include "CImageWidget.h"
#include "CScenesManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using qeltest::MahjongScreenTest;

// A missing tile is reported with its cell but still returned as null, because gtest's ASSERT
// macros cannot be used in a function that returns a value. Callers use the result at once, so the
// cells they name must exist in the level.
CGameTile* TileAt(CSceneMahjong* scene, int column, int row, int floor)
{
    CGameTile* tile = scene->GetTileAt(column, row, floor);
    EXPECT_NE(tile, nullptr) << column << "," << row << "," << floor;
    return tile;
}

using MahjongSceneTest = MahjongScreenTest;

TEST_F(MahjongSceneTest, TheFirstLevelStandsInItsFloorsWithItsPacksBackground)
{
    CSceneMahjong* scene = OpenLevel(1, 1);
    ASSERT_EQ(g_SceneMahjong, scene);
    EXPECT_EQ(scene->GetTiles().size(), 36u);
    EXPECT_EQ(scene->GetHighestFloor(), 2);
    EXPECT_EQ(scene->GetGoldTotal(), 4);
    EXPECT_EQ(scene->GetBackground()->GetTexturePath(), "images/game/backgrounds/1.jpg");
    for (size_t i = 0; i < scene->GetTiles().size(); ++i)
    {
        CGameTile* tile = scene->GetTiles()[i];
        EXPECT_EQ(tile->GetIndex(), int(i));
        EXPECT_TRUE(tile->IsVisible());
        // The board stores a tile's place in the list, so looking up the tile's own cell must lead
        // back to the same number.
        EXPECT_EQ(scene->GetBoard().At(tile->GetCell().column, tile->GetCell().row, tile->GetCell().floor), int(i));
    }
    // The lessons' fixed faces.
    EXPECT_EQ(TileAt(scene, 0, 10, 1)->GetSuit(), 5);
    EXPECT_EQ(TileAt(scene, 24, 10, 1)->GetSuit(), 23);
    ASSERT_NE(scene->GetHintMarker(), nullptr);
    EXPECT_EQ(scene->GetHintMarker()->GetParent(), scene->GetTilesContainer());
    // An overlay that caught touches here would keep the pointer from the tiles.
    EXPECT_FALSE(scene->GetOverlay()->IsCatchTouch());
}

TEST_F(MahjongSceneTest, TilesAreCentredInTheContainerTwentyUnitsLow)
{
    CSceneMahjong* scene = OpenLevel(1, 1);
    const QEL::Vector size = scene->GetTilesContainer()->GetSize();
    EXPECT_FLOAT_EQ(size.x, 16.0f * 46.0f);
    EXPECT_FLOAT_EQ(size.y, 10.0f * 66.0f);
    // Columns 0-24 and rows 9-11: the middle cell is (12, 10).
    const QEL::Vector centre = scene->CellToPosition(12, 10, 0);
    EXPECT_FLOAT_EQ(scene->GetLayoutCentre().x, centre.x);
    EXPECT_FLOAT_EQ(scene->GetLayoutCentre().y, centre.y);
    for (CGameTile* tile : scene->GetTiles())
    {
        const TileCell cell = tile->GetCell();
        const QEL::Vector p = scene->CellToPosition(cell.column, cell.row, cell.floor);
        // A tile's home is the container's middle plus its offset from the layout centre. With a
        // container of 736 by 660, a tile at cell (12, 10) on floor 0 would rest at (368, 350),
        // the last 20 being the downward shift. The centre is taken on floor 0, so any offset that
        // a higher floor adds stays in p.
        EXPECT_FLOAT_EQ(tile->GetHomePosition().x, size.x / 2 - centre.x + p.x);
        EXPECT_FLOAT_EQ(tile->GetHomePosition().y, size.y / 2 - centre.y + p.y + 20.0f);
        EXPECT_FLOAT_EQ(tile->GetPosition().x, tile->GetHomePosition().x);
    }
}

TEST_F(MahjongSceneTest, BlockedTilesAreShadedAndTheDarkenSwitchClearsThem)
{
    CSceneMahjong* scene = OpenLevel(1, 1);
    // The first two tiles share column 0 but stand on different floors: the upper one is free, the
    // one at row 9 below it is blocked.
    CGameTile* edge = TileAt(scene, 0, 10, 1);
    CGameTile* under = TileAt(scene, 0, 9, 0);
    CGameTile* middle = TileAt(scene, 12, 9, 0);
    EXPECT_FALSE(edge->IsBlocked());
    EXPECT_FALSE(edge->IsShadowed());
    EXPECT_TRUE(under->IsBlocked());
    EXPECT_TRUE(middle->IsBlocked());
    EXPECT_EQ(under->GetShadowImage()->GetColor().GetA(), 255);
    scene->ToggleDarken();
    EXPECT_FALSE(scene->IsDarkenBlocked());
    // The shade's alpha gets half a second to go from 255 to 0. The switch changes only the look:
    // the tile stays blocked while it is no longer shadowed.
    RunFor(0.5);
    EXPECT_TRUE(under->IsBlocked());
    EXPECT_FALSE(under->IsShadowed());
    EXPECT_EQ(under->GetShadowImage()->GetColor().GetA(), 0);
}

TEST_F(MahjongSceneTest, PanLimitsSpanTheHomePositions)
{
    CSceneMahjong* scene = OpenLevel(1, 1);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    scene->GetPanLimits(minX, minY, maxX, maxY);
    // The starting values lie far outside any tile position, so the first tile replaces all four.
    float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
    for (CGameTile* tile : scene->GetTiles())
    {
        lowX = std::min(lowX, tile->GetHomePosition().x);
        highX = std::max(highX, tile->GetHomePosition().x);
        lowY = std::min(lowY, tile->GetHomePosition().y);
        highY = std::max(highY, tile->GetHomePosition().y);
    }
    // The limits are symmetric: the board may move either way by the distance between its
    // outermost home positions, on each axis separately.
    EXPECT_FLOAT_EQ(maxX, highX - lowX);
    EXPECT_FLOAT_EQ(minX, -(highX - lowX));
    EXPECT_FLOAT_EQ(maxY, highY - lowY);
    EXPECT_FLOAT_EQ(minY, -(highY - lowY));
}

TEST_F(MahjongSceneTest, OnlyTheFreeTileUnderThePointerIsLit)
{
    CSceneMahjong* scene = OpenLevel(1, 1);
    CGameTile* first = TileAt(scene, 0, 10, 1);
    CGameTile* second = TileAt(scene, 24, 10, 1);
    CGameTile* blocked = TileAt(scene, 12, 9, 0);
    QEL::Vector p = PixelOfTile(first);
    MoveTo(p.x, p.y);
    Frames();
    EXPECT_TRUE(first->GetHoverImage()->IsVisible());
    EXPECT_EQ(scene->GetHoveredTile(), first);
    p = PixelOfTile(second);
    MoveTo(p.x, p.y);
    Frames();
    EXPECT_FALSE(first->GetHoverImage()->IsVisible());
    EXPECT_TRUE(second->GetHoverImage()->IsVisible());
    EXPECT_EQ(scene->GetHoveredTile(), second);
    // The lower half of the middle tile of the bottom row shows below the row above it.
    p = PixelOfTile(TileAt(scene, 12, 11, 0), 0, 30);
    MoveTo(p.x, p.y);
    Frames();
    EXPECT_FALSE(second->GetHoverImage()->IsVisible());
    // Over a blocked tile the hovered tile becomes null; it does not stay at the last free one.
    EXPECT_EQ(scene->GetHoveredTile(), nullptr);
    for (CGameTile* tile : scene->GetTiles())
        EXPECT_FALSE(tile->GetHoverImage()->IsVisible());
    EXPECT_FALSE(blocked->GetHoverImage()->IsVisible());
}

TEST_F(MahjongSceneTest, AClickSelectsAFreeTileAndAReleaseBesideTheBoardClearsIt)
{
    CSceneMahjong* scene = OpenLevel(1, 1);
    CGameTile* tile = TileAt(scene, 0, 10, 1);
    const QEL::Vector p = PixelOfTile(tile);
    Click(p.x, p.y);
    EXPECT_EQ(scene->GetSelected(), tile->GetIndex());
    EXPECT_TRUE(tile->GetActiveLightImage()->IsVisible());
    // This point hits no tile, so the selection returns to -1, the value for nothing selected.
    Click(683.0f, 740.0f);
    EXPECT_EQ(scene->GetSelected(), -1);
    EXPECT_FALSE(tile->GetActiveLightImage()->IsVisible());
    // A blocked tile is not selected.
    const QEL::Vector q = PixelOfTile(TileAt(scene, 12, 11, 0), 0, 30);
    Click(q.x, q.y);
    EXPECT_EQ(scene->GetSelected(), -1);
}

// One drag to the left over a tile, with the board's scale and the expected outcome.
struct DragCase
{
    const char* name;
    float scale;
    float distance;
    // True when the container must follow the pointer; false when it must stay where it was.
    bool pans;
};

// The base is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test.
class DragTable : public MahjongScreenTest, public testing::WithParamInterface<DragCase>
{
};

TEST_P(DragTable, AnEnlargedBoardFollowsALongDragAndItsReleaseIsNoClick)
{
    const DragCase& c = GetParam();
    CSceneMahjong* scene = OpenLevel(1, 1);
    QEL::veltrum::ui::CBaseWidget* container = scene->GetTilesContainer();
    container->SetScaleF(c.scale, c.scale, 1.0f);
    Frames();
    CGameTile* tile = TileAt(scene, 24, 10, 1);
    const QEL::Vector start = container->GetPosition();
    // Scaling moves the tile on screen, so its pixel is taken only after the new scale has had a
    // frame.
    const QEL::Vector p = PixelOfTile(tile);
    MoveTo(p.x, p.y);
    Frames();
    Press();
    Frames();
    // The pointer travels in two steps with a frame after each, for example 60 and then 120
    // pixels, so the scene sees movement while the button is held.
    MoveTo(p.x - c.distance / 2, p.y);
    Frames();
    MoveTo(p.x - c.distance, p.y);
    Frames();
    Release();
    Frames();
    EXPECT_EQ(scene->IsDragging(), false);
    if (c.pans)
    {
        // The container moves by the pointer's own distance, not multiplied by the scale: 120
        // pixels at scale 1.5 still shift it by 120.
        EXPECT_FLOAT_EQ(container->GetPosition().x, start.x - c.distance);
        EXPECT_EQ(scene->GetSelected(), -1) << "the release that ends a pan reached a tile";
    }
    else
    {
        EXPECT_FLOAT_EQ(container->GetPosition().x, start.x);
        // The release lands on the tile only when the pointer is still over it.
        if (c.distance < 20.0f)
        {
            // After 12 pixels the pointer is still over the tile and the release counts as a
            // click. The 120 pixel drag at scale one makes no claim about the selection.
            EXPECT_EQ(scene->GetSelected(), tile->GetIndex());
        }
    }
}

const DragCase kDragCases[] = {
    {"short drag enlarged", 1.5f, 12.0f, false},
    {"long drag at scale one", 1.0f, 120.0f, false},
    {"long drag enlarged", 1.5f, 120.0f, true},
};

INSTANTIATE_TEST_SUITE_P(Drags, DragTable, testing::ValuesIn(kDragCases),
                         [](const testing::TestParamInfo<DragCase>& info) {
                             // A gtest name may hold only letters, digits and underscores, so the
                             // names with spaces go through CaseName.
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(MahjongSceneTest, PanningStopsAtTheLimits)
{
    CSceneMahjong* scene = OpenLevel(1, 1);
    QEL::veltrum::ui::CBaseWidget* container = scene->GetTilesContainer();
    container->SetScaleF(2.0f, 2.0f, 1.0f);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    scene->GetPanLimits(minX, minY, maxX, maxY);
    MoveTo(683, 384);
    Press();
    // The pointer goes 1300 to the right and 700 up, beyond the range on both axes. Up is
    // negative, so x must stop at its maximum and y at its minimum.
    MoveTo(683 + 1300, 384 - 700);
    Frames();
    EXPECT_FLOAT_EQ(container->GetPosition().x, maxX);
    EXPECT_FLOAT_EQ(container->GetPosition().y, minY);
    Release();
}

TEST_F(MahjongSceneTest, TheTestLevelKeepsTheScreensBackground)
{
    // The capture starts before the level opens, so that a complaint about a background named
    // after pack -1 would be seen.
    qeltest::ConsoleCapture console;
    CSceneMahjong* scene = OpenLevel(-1, -1);
    EXPECT_EQ(scene->GetBackground()->GetTexturePath(), "images/game/backgrounds/1.jpg");
    EXPECT_EQ(console.Text().find("-1.jpg"), std::string::npos) << console.Text();
    // No test level on disk: a scene without tiles.
    EXPECT_TRUE(scene->GetTiles().empty());
    EXPECT_EQ(scene->GetHintMarker(), nullptr);
}

TEST_F(MahjongSceneTest, EachPackShowsItsOwnBackground)
{
    CSceneMahjong* scene = OpenLevel(4, 2);
    // The background follows the pack and not the level: level 2 of pack 4 shows 4.jpg.
    EXPECT_EQ(scene->GetBackground()->GetTexturePath(), "images/game/backgrounds/4.jpg");
}

TEST_F(MahjongSceneTest, AScreenWithoutTheTaggedWidgetsIsReportedOnceEachAndStillPlays)
{
    std::string text;
    CSceneMahjong* scene = nullptr;
    {
        // Only the messages from opening the scene count, so the capture ends with this block and
        // its text is copied out first.
        qeltest::ConsoleCapture console;
        scene = OpenEmptyScene("xml/screens/mahjong/missing.xml");
        text = console.Text();
    }
    for (const char* missing : {"tiles container can't find", "no background (tag 200)", "no overlay (tag 201)",
                                "no step counter (tag 202)", "no pause button (tag 100)", "no darken button (tag 102)",
                                "no tutorial panel (tag 206)"})
    {
        const size_t first = text.find(missing);
        EXPECT_NE(first, std::string::npos) << missing << "\n" << text;
        // If the first search failed, first + 1 wraps round to 0 and this search fails too, so a
        // missing message is reported once and not also as a repeat.
        EXPECT_EQ(text.find(missing, first + 1), std::string::npos) << missing << " twice";
    }
    scene->LoadLevel(1, 1, false);
    CloseGoals();
    RunFor(0.1);
    EXPECT_EQ(scene->GetTiles().size(), 36u);
    scene->ToggleDarken();
    // This replaces the scene, so the checks below go through g_SceneMahjong and no longer through
    // the old pointer.
    scene->StartLevel(1, 2);
    RunFor(0.5);
    ASSERT_NE(g_SceneMahjong, nullptr);
    EXPECT_EQ(g_SceneMahjong->GetLevel(), 2);
}

TEST_F(MahjongSceneTest, AnObjectOffTheBoardIsSkipped)
{
    CSceneMahjong* scene = OpenEmptyScene();
    qeltest::ConsoleCapture console;
    // The first tile has a column off the board, the second a floor. Both are passed index 0, the
    // number that appears in the message.
    EXPECT_EQ(scene->AddTile(LevelTile{{31, 2, 0}, 1, 0}, 0, 1), nullptr);
    EXPECT_EQ(scene->AddTile(LevelTile{{2, 2, 20}, 1, 0}, 0, 1), nullptr);
    EXPECT_TRUE(console.Contains("ERROR: Scene mahjong game: tile 0 lies off the board: skipped")) << console.Text();
    EXPECT_TRUE(scene->GetTiles().empty());
}

TEST_F(MahjongSceneTest, StartingALevelFadesTheOverlayInAndBuildsANewScene)
{
    CSceneMahjong* scene = OpenLevel(1, 1, true);
    scene->StartLevel(2, 3);
    // After three frames the overlay is showing but the old scene is still the current one; the
    // switch comes within the next 0.4 seconds.
    Frames(3);
    EXPECT_TRUE(scene->GetOverlay()->IsVisible());
    EXPECT_EQ(g_SceneMahjong, scene);
    RunFor(0.4);
    CSceneMahjong* next = g_SceneMahjong;
    ASSERT_NE(next, nullptr);
    // From here the old pointer is only compared, not followed.
    EXPECT_NE(next, scene);
    EXPECT_EQ(next->GetPack(), 2);
    EXPECT_EQ(next->GetLevel(), 3);
    // The relaxed mode chosen when the first level was opened carries over to the next scene.
    EXPECT_TRUE(next->IsRelaxed());
    EXPECT_EQ(g_MainScenesManager->GetCurrentScene(), next);
    EXPECT_EQ(next->GetBackground()->GetTexturePath(), "images/game/backgrounds/2.jpg");
    RunFor(0.5);
    // Another half second must not bring a second switch.
    EXPECT_EQ(g_SceneMahjong, next);
}

TEST_F(MahjongSceneTest, TheSceneIsRegisteredAsMahjong)
{
    // Switching by name alone, with no level given, must build the scene and set its global
    // pointer.
    g_MainScenesManager->SwitchScene("mahjong");
    Frames(2);
    ASSERT_NE(g_SceneMahjong, nullptr);
    EXPECT_EQ(g_MainScenesManager->GetCurrentScene(), g_SceneMahjong);
}
} // namespace
