/*
 * Drives the level editor's tile grid with simulated mouse and key input and reads the outcome
 * back from the grid, its cursor and the side panel. Most tests lay tiles directly with Put, then
 * act through PointAt, Press and Release, since a click picks its own floor while Put names one.
 * The plain fixtures open the editor in SetUp; the table tests open it as the first step of their
 * body. Between them the tests pin which floor a tile lands on, how drags and line ghosts behave,
 * and how counts, shading and visible floors follow each change.
 */
#include "EditorScreen.h"

#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using qeltest::EditorScreenTest;

class GridPlacing : public EditorScreenTest
{
  protected:
    void SetUp() override { OpenEditor(); }
};

// The new tile must show up in the grid's own counts and in the panel's counters alike, and it
// becomes the anchor that a later line fill starts from.
TEST_F(GridPlacing, FirstTileLandsOnFloorZeroAndCountsOne)
{
    ClickCell(4, 4);
    CEditorTile* tile = Grid()->GetTileAt(4, 4, 0);
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->IsGhost());
    EXPECT_EQ(Grid()->GetTileCount(), 1);
    EXPECT_EQ(Grid()->GetVisibleFloors(), 1);
    EXPECT_EQ(Grid()->GetFloorCount(), 1);
    EXPECT_EQ(Panel()->GetCounter(CEditorPanel::kTileCountTag), 1);
    EXPECT_EQ(Panel()->GetCounter(CEditorPanel::kFloorCountTag), 1);
    EXPECT_EQ(Grid()->GetAnchor(), tile);
}

// Tiles laid beforehand, the cell then clicked, and the floor on which the new tile must land.
struct RestCase
{
    const char* name;
    std::vector<TileCell> existing;
    int column, row;
    int floor;
};

class GridRestingFloor : public EditorScreenTest, public testing::WithParamInterface<RestCase>
{
};

// The click passes only a column and a row, so the floor is the grid's own choice. The count taken
// before the click shows that a tile was added, not that an old one was found.
TEST_P(GridRestingFloor, ATileRestsOnTheHighestTileBelowItOrOnFloorZero)
{
    OpenEditor();
    for (const TileCell& cell : GetParam().existing)
        Put(cell.column, cell.row, cell.floor);
    const int before = Grid()->GetTileCount();
    ClickCell(GetParam().column, GetParam().row);
    EXPECT_NE(Grid()->GetTileAt(GetParam().column, GetParam().row, GetParam().floor), nullptr);
    EXPECT_EQ(Grid()->GetTileCount(), before + 1);
}

// A tile covers two columns and two rows from its cell. One at (4, 4) fills columns 4 and 5 and
// rows 4 and 5, so a click at (5, 5) overlaps it by a quarter and goes up to floor 1, while a
// click at (6, 4) only touches its edge and stays on floor 0. One tile may also rest on two: (5,
// 4) overlaps both (4, 4) and (6, 4).
const RestCase kRestCases[] = {
    {"over a tile", {{4, 4, 0}}, 4, 4, 1},
    {"half over a tile", {{4, 4, 0}}, 5, 5, 1},
    {"bridging two tiles", {{4, 4, 0}, {6, 4, 0}}, 5, 4, 1},
    {"beside a tile", {{4, 4, 0}}, 6, 4, 0},
    {"on a stack of two", {{4, 4, 0}, {4, 4, 1}}, 4, 4, 2},
    {"beside a stack", {{4, 4, 0}, {4, 4, 1}}, 8, 4, 0},
};

INSTANTIATE_TEST_SUITE_P(Cells, GridRestingFloor, testing::ValuesIn(kRestCases),
                         [](const testing::TestParamInfo<RestCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(GridPlacing, AfterPageDownTheCursorIsRedOnTheHiddenFloorAndPlacesNothing)
{
    Put(4, 4, 0);
    Put(4, 4, 1);
    PressKey(CEditorGrid::kKeyPageDown);
    EXPECT_EQ(Grid()->GetVisibleFloors(), 1);
    EXPECT_FALSE(Grid()->GetFloorContainer(1)->IsVisible());
    // Hidden tiles do not lift the cursor. It rests on the shown tile of floor 0 and so aims at
    // floor 1, not at floor 2 above the hidden tile; floor 1 is itself hidden, hence the refusal.
    PointAt(5, 4);
    EXPECT_EQ(Grid()->GetCursor()->GetCell().floor, 1);
    EXPECT_TRUE(Grid()->GetCursor()->IsRefused());
    EXPECT_EQ(Grid()->GetCursor()->GetShownColor(), CEditorTile::kRefusalColor);
    Press();
    Release();
    EXPECT_EQ(Grid()->GetTileCount(), 2);
    EXPECT_TRUE(Grid()->GetCursor()->IsRefused()) << "the release keeps the red of a hidden floor";
    // Beside the stack the tile goes to floor 0 as ever.
    PointAt(10, 4);
    EXPECT_FALSE(Grid()->GetCursor()->IsRefused());
    PressKey(CEditorGrid::kKeyPageUp);
    EXPECT_EQ(Grid()->GetVisibleFloors(), 2);
}

// The loop fills the stack from floor 0 to floor 19, and all twenty tiles stay. The refused place
// is floor 20, one past the top of the board.
TEST_F(GridPlacing, NoTileGoesOnFloorNineteen)
{
    for (int floor = 0; floor < kBoardFloors; ++floor)
        Put(4, 4, floor);
    EXPECT_EQ(Grid()->GetVisibleFloors(), 20);
    PointAt(4, 4);
    EXPECT_EQ(Grid()->GetCursor()->GetCell().floor, 20);
    EXPECT_TRUE(Grid()->GetCursor()->IsRefused());
    // A refused cursor must make the whole click a no-op, so the count below stays at 20.
    Press();
    Release();
    EXPECT_EQ(Grid()->GetTileCount(), 20);
    EXPECT_EQ(Grid()->GetTileAt(4, 4, 20), nullptr);
}

TEST_F(GridPlacing, LeftDragPaintsOneFloorOnly)
{
    // This tile stands in the path of the drag, to show what happens when the stroke reaches an
    // occupied cell.
    Put(10, 2, 0);
    PointAt(2, 2);
    Press();
    // The stroke keeps the floor it was pressed on, here 0. Columns 3 and 5 overlap the tiles just
    // painted at 2 and 4, so they add nothing; 4, 6 and 8 are clear. At 10 a fresh click would go
    // up to floor 1, but the drag adds none, which leaves four painted tiles and the one laid
    // before.
    for (int column : {3, 4, 5, 6, 8, 10})
        PointAt(column, 2);
    Release();
    for (int column : {2, 4, 6, 8, 10})
        EXPECT_NE(Grid()->GetTileAt(column, 2, 0), nullptr) << column;
    EXPECT_EQ(Grid()->GetTileAt(10, 2, 1), nullptr) << "a drag does not climb onto a tile";
    EXPECT_EQ(Grid()->GetTileCount(), 5);
    EXPECT_EQ(Grid()->GetFloorCount(), 1);
}

TEST_F(GridPlacing, RightDragErasesOneFloorAndSparesCoveredTiles)
{
    for (int column : {2, 4, 6, 10})
        Put(column, 2, 0);
    Put(10, 2, 1);
    // The erase happens on the press, before any movement, and the cursor stays red until the
    // button is let go.
    PointAt(2, 2);
    RightPress();
    EXPECT_EQ(Grid()->GetTileAt(2, 2, 0), nullptr);
    EXPECT_TRUE(Grid()->GetCursor()->IsRefused());
    // The stroke works on floor 0 only. At column 10 the lower tile is covered and the upper one
    // lies on another floor, so both stay: five tiles less three leaves two.
    for (int column : {4, 6, 10})
        PointAt(column, 2);
    RightRelease();
    EXPECT_EQ(Grid()->GetTileAt(4, 2, 0), nullptr);
    EXPECT_EQ(Grid()->GetTileAt(6, 2, 0), nullptr);
    EXPECT_NE(Grid()->GetTileAt(10, 2, 0), nullptr) << "the covered tile stays";
    EXPECT_NE(Grid()->GetTileAt(10, 2, 1), nullptr);
    EXPECT_EQ(Grid()->GetTileCount(), 2);
    EXPECT_FALSE(Grid()->GetCursor()->IsRefused());
}

TEST_F(GridPlacing, CoveredAndSidewaysBlockedTilesAreShaded)
{
    Put(4, 4, 0);
    Put(6, 4, 0);
    Put(8, 4, 0);
    Put(6, 4, 1);
    // Blocked and shadowed differ: a cover sets both, while two side neighbours set only the
    // shadow. Once the cover is gone, the tiles at columns 4 and 8 still hold the middle one, so
    // it stays shaded without being blocked. The tile at column 4 has an open left side and is
    // never shaded here.
    EXPECT_TRUE(Grid()->GetTileAt(6, 4, 0)->IsBlocked());
    EXPECT_TRUE(Grid()->GetTileAt(6, 4, 0)->IsShadowed());
    EXPECT_FALSE(Grid()->GetTileAt(4, 4, 0)->IsShadowed());
    EXPECT_FALSE(Grid()->GetTileAt(6, 4, 1)->IsShadowed());
    Grid()->RemoveTile(6, 4, 1);
    EXPECT_FALSE(Grid()->GetTileAt(6, 4, 0)->IsBlocked());
    EXPECT_TRUE(Grid()->GetTileAt(6, 4, 0)->IsShadowed()) << "both sides held";
}

// Each change of shade starts a fade; a tile erased while an earlier fade still waits for deletion must leave
// nothing that calls back into it (the sanitizers watch this one).
TEST_F(GridPlacing, ATileShadedBackAndForthThenErasedLeavesNoFadeBehind)
{
    CEditorTile* tile = Put(4, 4, 0);
    ASSERT_NE(tile, nullptr);
    // No frame runs between the three changes, so the earlier fades cannot have played out by the
    // time the tile is erased.
    tile->SetShadowed(true);
    tile->SetShadowed(false);
    tile->SetShadowed(true);
    Grid()->RemoveTile(4, 4, 0);
    // Anything still tied to the erased tile would fire during these frames, after the tile has
    // left the grid.
    Frames(3);
    EXPECT_EQ(Grid()->GetTileCount(), 0);
}

class GridLineFill : public EditorScreenTest
{
  protected:
    void SetUp() override { OpenEditor(); }

    // Sorted, so that the tests compare which columns hold ghosts and not the order in which the
    // grid keeps them.
    std::vector<int> GhostColumns() const
    {
        std::vector<int> columns;
        for (const CEditorTile* tile : Grid()->GetLineGhosts())
            columns.push_back(tile->GetCell().column);
        std::sort(columns.begin(), columns.end());
        return columns;
    }
};

// Ghosts fill the gap at tile width: between the anchor at 0 and the cursor at 8 they stand at 2,
// 4 and 6. The total count includes them (1 + 3 = 4) but the count of real tiles does not. The
// click adds the tile at 8 and turns the three ghosts real, which makes five.
TEST_F(GridLineFill, ShiftShowsGhostsBetweenAnchorAndCursorAndAClickMakesThemReal)
{
    ClickCell(0, 4);
    HoldShift();
    PointAt(8, 4);
    EXPECT_EQ(GhostColumns(), (std::vector<int>{2, 4, 6}));
    for (const CEditorTile* ghost : Grid()->GetLineGhosts())
        EXPECT_EQ(ghost->GetShownColor(), CEditorTile::kGhostColor);
    EXPECT_EQ(Grid()->GetTileCount(), 4) << "ghosts count while they stand";
    EXPECT_EQ(Grid()->CountRealTiles(false), 1);
    Press();
    Release();
    ReleaseShift();
    for (int column : {0, 2, 4, 6, 8})
    {
        const CEditorTile* tile = Grid()->GetTileAt(column, 4, 0);
        ASSERT_NE(tile, nullptr) << column;
        EXPECT_FALSE(tile->IsGhost()) << column;
    }
    EXPECT_EQ(Grid()->CountRealTiles(false), 5);
    EXPECT_EQ(Grid()->GetTileCount(), 5);
}

TEST_F(GridLineFill, ReleasingShiftDropsTheGhosts)
{
    ClickCell(0, 0);
    HoldShift();
    // From (0, 0) this point lies one row down for every two columns, and (6, 6) below lies one
    // row down per column; both slopes get ghosts. The point (8, 3) fits neither, and moving there
    // must also clear the ghosts of the previous line.
    PointAt(8, 4);
    EXPECT_EQ(GhostColumns(), (std::vector<int>{2, 4, 6}));
    PointAt(8, 3);
    EXPECT_TRUE(Grid()->GetLineGhosts().empty()) << "no preview for another slope";
    PointAt(6, 6);
    EXPECT_EQ(GhostColumns(), (std::vector<int>{2, 4}));
    ReleaseShift();
    EXPECT_TRUE(Grid()->GetLineGhosts().empty());
    EXPECT_EQ(Grid()->GetTileCount(), 1);
}

TEST_F(GridLineFill, ShiftReleasedWithoutAnAnchorDoesNothing)
{
    // Nothing was clicked before, so there is no anchor and shift has no line to draw.
    PointAt(8, 4);
    HoldShift();
    ReleaseShift();
    EXPECT_EQ(Grid()->GetTileCount(), 0);
    EXPECT_EQ(Grid()->GetAnchor(), nullptr);
}

TEST_F(GridLineFill, GhostsGoWhenTheAnchorWasErasedUnderThem)
{
    ClickCell(0, 4);
    HoldShift();
    PointAt(8, 4);
    ASSERT_EQ(Grid()->GetLineGhosts().size(), 3u);
    // The anchor goes while its ghosts still stand. Letting shift go must then remove them without
    // the anchor, and the floor count must fall to 0 with the last ghost.
    Grid()->RemoveTile(0, 4, 0);
    EXPECT_EQ(Grid()->GetAnchor(), nullptr);
    ReleaseShift();
    EXPECT_TRUE(Grid()->GetLineGhosts().empty());
    EXPECT_EQ(Grid()->GetTileCount(), 0);
    EXPECT_EQ(Grid()->GetFloorCount(), 0);
}

TEST_F(GridLineFill, AClickCommitsGhostsWhoseAnchorWasErased)
{
    ClickCell(0, 4);
    HoldShift();
    PointAt(8, 4);
    Grid()->RemoveTile(0, 4, 0);
    Press();
    Release();
    ReleaseShift();
    // Three former ghosts at 2, 4 and 6 and the clicked tile at 8. The clicked tile also becomes
    // the new anchor in place of the erased one.
    EXPECT_EQ(Grid()->CountRealTiles(false), 4);
    EXPECT_EQ(Grid()->GetAnchor(), Grid()->GetTileAt(8, 4, 0));
}

// One arrow key, the step it makes in cells, and a cell on the edge it moves towards.
struct ArrowCase
{
    const char* name;
    int key;
    int dx, dy;
    TileCell onEdge;
};

class GridShift : public EditorScreenTest, public testing::WithParamInterface<ArrowCase>
{
};

// Runs in two stages: the first press finds every edge clear and moves all three tiles; then a
// tile is laid on the edge, and the second press must move none of them.
TEST_P(GridShift, AnArrowMovesEveryTileOneCellUnlessATileLiesOnThatEdge)
{
    OpenEditor();
    const std::vector<TileCell> cells = {{4, 4, 0}, {4, 4, 1}, {10, 6, 0}};
    for (const TileCell& cell : cells)
        Put(cell.column, cell.row, cell.floor, 5);
    PressKey(GetParam().key);
    for (const TileCell& cell : cells)
    {
        const CEditorTile* tile = Grid()->GetTileAt(cell.column + GetParam().dx, cell.row + GetParam().dy, cell.floor);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->GetCell(), (TileCell{cell.column + GetParam().dx, cell.row + GetParam().dy, cell.floor}));
        // The drawn position is checked besides the cell, because a move has to change both
        // together.
        EXPECT_EQ(tile->GetPosition(), EditorCellToPosition(cell.column + GetParam().dx, cell.row + GetParam().dy));
    }
    EXPECT_EQ(Grid()->GetTileCount(), 3);

    const TileCell edge = GetParam().onEdge;
    Put(edge.column, edge.row, edge.floor);
    PressKey(GetParam().key);
    EXPECT_NE(Grid()->GetTileAt(edge.column, edge.row, edge.floor), nullptr);
    // The upper tile of the stack is looked for where the first press left it.
    EXPECT_NE(Grid()->GetTileAt(4 + GetParam().dx, 4 + GetParam().dy, 1), nullptr) << "nothing moved";
}

// Column 30 and row 18 are the last ones a tile can take, so the right and down cases put their
// edge tile there; left and up use column 0 and row 0.
const ArrowCase kArrowCases[] = {
    {"left", 37, -1, 0, {0, 12, 0}},
    {"up", 38, 0, -1, {20, 0, 0}},
    {"right", 39, 1, 0, {30, 12, 0}},
    {"down", 40, 0, 1, {20, 18, 0}},
};

INSTANTIATE_TEST_SUITE_P(Arrows, GridShift, testing::ValuesIn(kArrowCases),
                         [](const testing::TestParamInfo<ArrowCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(GridPlacing, RemovingTheOnlyTopTileLowersTheFloorCountAndTheVisibleFloors)
{
    Put(4, 4, 0);
    Put(4, 4, 1);
    Put(10, 4, 0);
    Put(4, 4, 2);
    EXPECT_EQ(Grid()->GetFloorCount(), 3);
    Grid()->RemoveTile(4, 4, 2);
    EXPECT_EQ(Grid()->GetFloorCount(), 2);
    EXPECT_EQ(Grid()->GetVisibleFloors(), 2);
    // Floor 0 still holds the tile at (4, 4), and the floor count follows the highest occupied
    // floor, so it stays at 2. It falls only when a top floor empties.
    Grid()->RemoveTile(10, 4, 0);
    EXPECT_EQ(Grid()->GetFloorCount(), 2) << "a lower floor's tile leaves the count";
    Grid()->RemoveTile(4, 4, 1);
    Grid()->RemoveTile(4, 4, 0);
    EXPECT_EQ(Grid()->GetFloorCount(), 0);
    EXPECT_EQ(Grid()->GetVisibleFloors(), 0);
    EXPECT_EQ(Panel()->GetCounter(CEditorPanel::kVisibleFloorsTag), 0);
}

TEST_F(GridPlacing, PairingCountsHiddenFloorsAndLeavesGhostsOut)
{
    Put(4, 4, 0, 5);
    Put(8, 4, 0, 5);
    Put(4, 4, 1, 7);
    Put(8, 4, 1, 7);
    EXPECT_FALSE(Grid()->HasUnpairedTiles());
    // This leaves a single tile of face 7, and Page Down then hides its floor. The check must
    // still find it.
    Grid()->RemoveTile(8, 4, 1);
    PressKey(CEditorGrid::kKeyPageDown);
    ASSERT_EQ(Grid()->GetVisibleFloors(), 1);
    EXPECT_TRUE(Grid()->HasUnpairedTiles()) << "the odd face lies on a hidden floor";
    PressKey(CEditorGrid::kKeyPageUp);
    // The last argument makes this a ghost. A real tile of face 7 would complete the pair; the
    // ghost must leave it open.
    Grid()->PlaceTile({12, 4, 0}, 1, 7, true);
    EXPECT_TRUE(Grid()->HasUnpairedTiles()) << "a ghost pairs nothing";
}
} // namespace
