/*
 * Brings the editor into typical states, an empty grid, several floors, a line preview, the
 * pickers and a dialog, and saves a screenshot of each. The pictures are for a person to judge;
 * the checks beside them cover only state that can be read from the grid, the panel and the
 * windows.
 */
#include "EditorScreen.h"

#include "mahjong/editor/CChooseMarkWindow.h"
#include "mahjong/editor/CChooseTileWindow.h"

#include "CImageWidget.h"

#include <gtest/gtest.h>

namespace
{
using qeltest::EditorScreenTest;

// The editor's screens, written to the screenshots folder for a look; each also checks what it shows.
class EditorScreens : public EditorScreenTest
{
  protected:
    void SetUp() override { OpenEditor(); }

    void BuildThreeFloors()
    {
        // Suits vary with column plus row: 2, 2 gives 5 and 20, 10 gives 31, so no blank appears.
        // Column 10 is gold in all three rows.
        for (int column = 2; column <= 20; column += 2)
            for (int row : {2, 6, 10})
                Put(column, row, 0, 1 + (column + row) % 34, column == 10 ? 3 : 1);
        for (int column = 4; column <= 18; column += 2)
            Put(column, 6, 1, 5);
        // Odd columns put these two tiles half a cell off the floor below: the one at 9 rests
        // across columns 8 and 10.
        Put(9, 6, 2, 45);
        Put(11, 6, 2, 48);
        RunFor(0.4);
    }
};

TEST_F(EditorScreens, EmptyEditor)
{
    PointAt(10, 8);
    ASSERT_TRUE(Screenshot("editor_empty"));
    EXPECT_TRUE(Grid()->GetCursor()->IsVisible());
    EXPECT_EQ(Panel()->GetCounter(CEditorPanel::kTileCountTag), 0);
}

TEST_F(EditorScreens, TilesOnSeveralFloors)
{
    BuildThreeFloors();
    PointAt(14, 12);
    ASSERT_TRUE(Screenshot("editor_three_floors"));
    EXPECT_EQ(Grid()->GetFloorCount(), 3);
    // The tile at 6, 6 on floor 1 lies right above it.
    EXPECT_TRUE(Grid()->GetTileAt(6, 6, 0)->IsShadowed());
    PressKey(CEditorGrid::kKeyPageDown);
    PointAt(9, 6);
    RunFor(0.4);
    ASSERT_TRUE(Screenshot("editor_top_floor_hidden"));
    // The tile at 9, 6 on floor 2 is hidden but still there, and the cursor is refused over it.
    EXPECT_TRUE(Grid()->GetCursor()->IsRefused());
}

TEST_F(EditorScreens, LineFillGhosts)
{
    ClickCell(2, 14);
    HoldShift();
    PointAt(14, 14);
    ASSERT_TRUE(Screenshot("editor_line_ghosts"));
    // From column 2 to 14 the ghosts stand at 4, 6, 8, 10 and 12.
    EXPECT_EQ(Grid()->GetLineGhosts().size(), 5u);
    ReleaseShift();
}

TEST_F(EditorScreens, ThePickers)
{
    ClickWidget(Panel()->GetPreviewTile());
    ASSERT_TRUE(g_SceneMahjongEditor->GetTileChooser()->IsShown());
    ASSERT_TRUE(Screenshot("editor_tile_picker"));
    // Suit 12 lies in the second row, third cell.
    const QEL::Vector corner = CentreOf(g_SceneMahjongEditor->GetTileChooser()->GetPicture()) -
                               QEL::Vector(459.0f / 2.0f, 350.0f / 2.0f, 0.0f);
    // The picture is nine cells of 51 by five of 70, which gives the 459 and 350 halved above.
    // Adding 25 and 35 aims at the middle of the cell.
    Click(corner.x + 2 * 51 + 25, corner.y + 70 + 35);
    EXPECT_FALSE(g_SceneMahjongEditor->GetTileChooser()->IsShown());
    EXPECT_EQ(Grid()->GetCursor()->GetSuit(), 12);
    EXPECT_EQ(Panel()->GetPreviewTile()->GetSuit(), 12);
    ClickWidget(Panel()->GetMarkPickerArea());
    ASSERT_TRUE(g_SceneMahjongEditor->GetMarkChooser()->IsShown());
    ASSERT_TRUE(Screenshot("editor_mark_picker"));
    RunFor(0.2);
}

TEST_F(EditorScreens, ADialog)
{
    PressKey(CSceneMahjongEditor::kKeyF3);
    RunFor(0.4);
    ASSERT_TRUE(Screenshot("editor_dialog"));
    EXPECT_EQ(DialogText(), L"No tiles on grid.");
}
} // namespace
