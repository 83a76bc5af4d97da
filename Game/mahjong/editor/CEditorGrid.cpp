/*
 * Holds the level being edited as a grid of tile widgets and changes it by mouse and keyboard.
 * Pointer movement goes through UpdateCursor, which finds the cell and floor where the next tile
 * would rest; a click or a drag then places or removes a tile there. The previewed line's ghosts
 * occupy cells and count like real tiles until they are committed or dropped, but are left out of
 * saving and pairing. Placing and removing keep the cells, the counters and the floor containers
 * in step, and RefreshMarks must follow a change of tiles.
 */
#include "CEditorGrid.h"

#include "mahjong/MahjongLevelFile.h"
#include "mahjong/MahjongLevelWriter.h"

#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CResourceManager.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

using QEL::Vector;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CBaseWidget_EventData;
using QEL::veltrum::ui::CBaseWidget_EventType;
using QEL::veltrum::ui::ReturnCodes;

namespace
{
std::string DescribeCell(const TileCell& cell)
{
    return "column " + std::to_string(cell.column) + ", row " + std::to_string(cell.row) + ", floor " +
           std::to_string(cell.floor);
}

// Each floor moves by the same step, x growing and y falling, so floor 2 lies two steps from floor
// 0.
Vector FloorShift(int floor)
{
    return Vector(kEditorFloorShift * float(floor), -kEditorFloorShift * float(floor), 0.0f);
}
} // namespace

CEditorGrid* CEditorGrid::Create()
{
    auto* grid = new CEditorGrid();
    grid->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(grid);
    return grid;
}

void CEditorGrid::Init()
{
    // Starts from nothing: the pointers to floors, cells, anchor and cursor are all set anew
    // below.
    RemoveAllChildren();
    SetSizeF(kWidth, kHeight, 0.0f);
    m_Background = QEL::veltrum::ui::CImageWidget::Create();
    m_Background->SetTexture(kBackgroundImage);
    AddChild(m_Background);
    m_ShiftHeld = m_LeftHeld = m_RightHeld = false;
    m_TileCount = m_GoldCount = m_VisibleFloors = m_FloorCount = 0;
    m_TileSet = kTileSet;
    m_DragFloor = -1;
    for (int floor = 0; floor < kBoardFloors; ++floor)
    {
        CBaseWidget* container = CBaseWidget::Create();
        container->SetSizeF(kWidth, kHeight, 0.0f);
        container->SetPosition(FloorShift(floor));
        container->SetUpdatable(true);
        AddChild(container);
        container->SetLayer(floor);
        m_Floors[size_t(floor)] = container;
    }
    // The cells hold plain pointers to tile widgets, with null for an empty cell.
    for (auto& floor : m_Cells)
        for (auto& column : floor)
            column.fill(nullptr);
    m_Anchor = nullptr;
    m_LineGhosts.clear();
    m_Cursor = CEditorTile::Create(m_TileSet);
    m_Cursor->SetGhost(true);
    m_Cursor->SetVisible(false);
    // The cursor is a child of the grid, not of a floor, and is not in the cells: hiding floors
    // does not hide it, and counting tiles passes it by.
    AddChild(m_Cursor);
    // Needs the containers made above, since it sets the visibility of each one.
    SetVisibleFloors(0);
    UpdateCursor();
    SetUpdatable(true);
    SetEventCallback([this](CBaseWidget*, CBaseWidget_EventType event, CBaseWidget_EventData data) {
        return OnGridEvent(event, data);
    });
}

CBaseWidget* CEditorGrid::GetFloorContainer(int floor) const
{
    return floor >= 0 && floor < kBoardFloors ? m_Floors[size_t(floor)] : nullptr;
}

CEditorTile* CEditorGrid::GetTileAt(int column, int row, int floor) const
{
    // Cells outside the grid read as empty, which lets the neighbour searches run over the edge
    // without checks of their own.
    if (column < 0 || column >= kBoardColumns || row < 0 || row >= kBoardRows || floor < 0 || floor >= kEditorFloors)
        return nullptr;
    return m_Cells[size_t(floor)][size_t(column)][size_t(row)];
}

template <typename Visit> void CEditorGrid::ForEachTile(int highestFloor, Visit visit) const
{
    // Goes from the top floor down. The bound is cut to the stored floors, so callers may pass a
    // floor count, and a negative one visits nothing.
    for (int floor = std::min(highestFloor, kEditorFloors - 1); floor >= 0; --floor)
        for (const auto& column : m_Cells[size_t(floor)])
            for (CEditorTile* tile : column)
                if (tile)
                    visit(tile);
}

void CEditorGrid::SetCounterHook(GridCounterHook hook)
{
    m_CounterHook = std::move(hook);
    // The current values are sent again, so that a hook set late shows the right numbers at once.
    SetTileCount(m_TileCount);
    SetGoldCount(m_GoldCount);
    SetVisibleFloors(m_VisibleFloors);
    SetFloorCount(m_FloorCount);
}

std::string CEditorGrid::LevelFilePath(int pack, int level)
{
    const std::string folder = g_GameApplication ? g_GameApplication->GetSystemInfo().GetResourcesPathUtf8() : "";
    // Plain joining: the resources folder must bring its own closing separator.
    return folder + MahjongLevelPath(pack, level);
}

void CEditorGrid::ShowCounter(GridCounter counter, int value)
{
    if (m_CounterHook)
        m_CounterHook(counter, value);
}

void CEditorGrid::SetTileCount(int count)
{
    m_TileCount = count;
    ShowCounter(GridCounter::Tiles, count);
}

void CEditorGrid::SetGoldCount(int count)
{
    m_GoldCount = count;
    ShowCounter(GridCounter::GoldTiles, count);
}

void CEditorGrid::SetVisibleFloors(int count)
{
    m_VisibleFloors = count;
    // A count of 2 shows floors 0 and 1.
    for (int floor = 0; floor < kBoardFloors; ++floor)
        m_Floors[size_t(floor)]->SetVisible(floor < count);
    ShowCounter(GridCounter::VisibleFloors, count);
}

void CEditorGrid::SetFloorCount(int count)
{
    m_FloorCount = count;
    ShowCounter(GridCounter::Floors, count);
}

TileCell CEditorGrid::GetCellUnderPointer()
{
    const Vector pointer = g_GameApplication ? g_GameApplication->GetInputManager().GetPointerPosition() : Vector();
    const Vector local = WorldToLocal(pointer);
    TileCell cell;
    // Adding half a cell makes each column reach half a width to either side of its centre: at 2.2
    // widths the sum is 2.7, cut to 2, which is column 1. The clamp pulls the margins to the
    // nearest cell, and rows work the same way.
    cell.column = std::clamp(int(std::trunc((local.x + kEditorCellWidth / 2.0f) / kEditorCellWidth)), 1, kBoardColumns) - 1;
    cell.row = std::clamp(int(std::trunc((local.y + kEditorCellHeight / 2.0f) / kEditorCellHeight)), 1, kBoardRows) - 1;
    cell.floor = FindFloor(cell.column, cell.row);
    return cell;
}

bool CEditorGrid::IsAreaEmpty(int column, int row, int floor) const
{
    // Below the ground counts as occupied. FindFloor relies on this when no floor is visible: it
    // asks about floor -1 and gets 0 as the place for the first tile.
    if (floor < 0)
        return false;
    for (int i = column - 1; i <= column + 1; ++i)
        for (int j = row - 1; j <= row + 1; ++j)
            if (GetTileAt(i, j, floor))
                return false;
    return true;
}

int CEditorGrid::FindFloor(int column, int row) const
{
    // Something on the top visible floor is under the pointer, so the tile would go one floor
    // above it. That floor may be hidden or beyond the board; IsFloorRefused decides on it.
    if (!IsAreaEmpty(column, row, m_VisibleFloors - 1))
        return m_VisibleFloors;
    // Otherwise it comes down to the first empty area with support beneath. With 3 floors visible
    // and a tile here on floor 0 alone, floor 2 has nothing under it and floor 1 is the answer.
    for (int floor = m_VisibleFloors; floor >= 0; --floor)
        if (IsAreaEmpty(column, row, floor) && (floor == 0 || !IsAreaEmpty(column, row, floor - 1)))
            return floor;
    return -1;
}

bool CEditorGrid::IsBlockedSideways(int column, int row, int floor) const
{
    // This close to the left or right edge no tile fits on that side, so the side is free.
    if (column - 2 < 0 || column + 2 >= kBoardColumns)
        return false;
    // A tile is two columns wide, so the touching neighbours of column 5 stand in columns 3 and 7;
    // a shift of one row still touches.
    const auto held = [&](int side) {
        for (int j = row - 1; j <= row + 1; ++j)
            if (GetTileAt(side, j, floor))
                return true;
        return false;
    };
    return held(column - 2) && held(column + 2);
}

bool CEditorGrid::IsFloorRefused(int floor) const
{
    // With 2 of 4 floors shown, floor 2 is refused because tiles may be hidden there. With all
    // floors shown, the same floor is how the board grows.
    return floor >= kBoardFloors || (m_VisibleFloors < m_FloorCount && floor == m_VisibleFloors);
}

void CEditorGrid::MoveCursor(const TileCell& cell)
{
    // While the right button is held the cursor keeps its refused look, as OnGridEvent gave it
    // when the button went down.
    if (IsFloorRefused(cell.floor))
        m_Cursor->SetRefused(true);
    else if (m_Cursor->IsRefused() && !m_RightHeld)
        m_Cursor->SetRefused(false);
    m_Cursor->SetCell(cell);
    const Vector position = EditorCellToPosition(cell.column, cell.row);
    const Vector shift = FloorShift(cell.floor);
    // The cursor has no floor container to shift it, so the floor's shift is added here.
    m_Cursor->SetPosition(Vector(position.x + shift.x, position.y + shift.y, 0.0f));
    m_Cursor->SetLayer(cell.floor);
}

void CEditorGrid::UpdateCursor()
{
    const Vector pointer = g_GameApplication ? g_GameApplication->GetInputManager().GetPointerPosition() : Vector();
    if (IsPointInside(pointer))
    {
        const TileCell target = GetCellUnderPointer();
        // The floor is part of the comparison, so a tile placed or removed under a resting pointer
        // still moves the cursor up or down.
        if (target.floor == -1 || target == m_Cursor->GetCell())
            return;
        MoveCursor(target);
        m_Cursor->SetVisible(true);
        if (m_ShiftHeld)
        {
            // The old line goes first, as its ghosts would occupy the cells of the new one. The
            // new line ends at the cursor's cell, so the cursor must have moved already.
            DropLinePreview();
            PreviewLine();
        }
        return;
    }
    // Floor -1 marks a cursor that stands nowhere: it is already hidden, and the mouse handlers
    // ignore it.
    if (m_Cursor->GetCell().floor == -1)
        return;
    if (m_ShiftHeld)
        DropLinePreview();
    m_Cursor->SetCell(TileCell());
    m_Cursor->SetVisible(false);
}

CEditorTile* CEditorGrid::PlaceTile(const TileCell& cell, int type, int suit, bool ghost)
{
    if (!IsOnBoard(cell))
    {
        QEL::ConsoleError("Editor grid: no tile can go to " + DescribeCell(cell) + ": it lies off the board");
        return nullptr;
    }
    // This tests the one cell, not the overlap with neighbours. Callers see to that: the cursor
    // through FindFloor, the line and the drag through IsAreaEmpty, and a loaded level through the
    // parser.
    if (Cell(cell))
    {
        QEL::ConsoleError("Editor grid: " + DescribeCell(cell) + " holds a tile already");
        return nullptr;
    }
    CEditorTile* tile = CEditorTile::Create(m_TileSet);
    tile->SetGhost(ghost);
    tile->SetSuit(suit);
    tile->SetType(type, false);
    tile->SetPosition(EditorCellToPosition(cell.column, cell.row));
    tile->SetCell(cell);
    // A real tile becomes the anchor from which the next Shift line starts; a ghost is listed so
    // that it can be committed or dropped.
    if (ghost)
        m_LineGhosts.push_back(tile);
    else
        m_Anchor = tile;
    Cell(cell) = tile;
    // The position is relative to the floor's container, which adds the shift.
    m_Floors[size_t(cell.floor)]->AddChild(tile);
    SetTileCount(m_TileCount + 1);
    if (type == CBaseTile::kGoldType)
        SetGoldCount(m_GoldCount + 1);
    // With 2 floors visible, a tile on floor 2 makes it 3. The floor count follows when it is
    // smaller.
    if (cell.floor >= m_VisibleFloors)
    {
        SetVisibleFloors(cell.floor + 1);
        if (m_FloorCount < m_VisibleFloors)
            SetFloorCount(m_VisibleFloors);
    }
    return tile;
}

void CEditorGrid::PlaceCursorTile()
{
    const TileCell cell = m_Cursor->GetCell();
    // Ties the drag to the floor it began on, so that OnMouseMove does not pile tiles on those
    // just placed.
    m_DragFloor = cell.floor;
    PlaceTile(cell, m_Cursor->GetType(), m_Cursor->GetSuit(), false);
    RefreshMarks();
}

void CEditorGrid::RemoveTile(int column, int row, int floor)
{
    CEditorTile* tile = GetTileAt(column, row, floor);
    if (!tile)
        return;
    // The anchor, the ghost list and the cell all let go of the tile before it is destroyed, so
    // that none of them points at a dead widget.
    if (tile == m_Anchor)
        m_Anchor = nullptr;
    std::erase(m_LineGhosts, tile);
    if (tile->GetType() == CBaseTile::kGoldType)
        SetGoldCount(m_GoldCount - 1);
    Cell(tile->GetCell()) = nullptr;
    tile->Destroy();
    // After the cell is cleared, since the marks are worked out from the neighbouring cells.
    RefreshMarks();
    SetTileCount(m_TileCount - 1);
    // Removing from a lower floor leaves the number of floors as it is, even if that floor is now
    // empty.
    if (floor != m_FloorCount - 1)
        return;
    int highest = floor;
    const auto floorHoldsTile = [this](int f) {
        for (const auto& columnCells : m_Cells[size_t(f)])
            for (const CEditorTile* cell : columnCells)
                if (cell)
                    return true;
        return false;
    };
    // Passes over all emptied floors at once: with nothing left on floors 2 and 1, both counts
    // fall to 1. On an empty board it ends at -1, which makes them 0.
    while (highest >= 0 && !floorHoldsTile(highest))
        --highest;
    if (highest < floor)
    {
        SetFloorCount(highest + 1);
        SetVisibleFloors(highest + 1);
    }
}

void CEditorGrid::Clear()
{
    m_Anchor = nullptr;
    m_LineGhosts.clear();
    for (auto& floor : m_Cells)
        for (auto& column : floor)
            for (CEditorTile*& tile : column)
                if (tile)
                {
                    tile->Destroy();
                    tile = nullptr;
                }
    SetGoldCount(0);
    SetTileCount(0);
    SetFloorCount(0);
    SetVisibleFloors(0);
    // The floors are gone, so the cursor's target under a resting pointer may have dropped to the
    // ground.
    UpdateCursor();
}

void CEditorGrid::RefreshMarks()
{
    ForEachTile(m_VisibleFloors, [this](CEditorTile* tile) {
        const TileCell cell = tile->GetCell();
        // Hidden floors cover nothing: with 2 of 3 floors shown, a tile on floor 1 counts as
        // uncovered whatever stands on floor 2.
        const bool covered = cell.floor != m_VisibleFloors - 1 && cell.floor + 1 < m_FloorCount &&
                             !IsAreaEmpty(cell.column, cell.row, cell.floor + 1);
        // Blocked is stricter than shadowed: it also keeps a right-button drag from removing the
        // tile.
        tile->SetBlocked(covered);
        if (covered || IsBlockedSideways(cell.column, cell.row, cell.floor))
            tile->SetShadowed(true);
        else
            tile->SetShadowed(false);
    });
}

void CEditorGrid::ChangeVisibleFloors(int change)
{
    // The argument is a direction, not an amount: 0 shows one floor more, 1 one floor fewer.
    // Lowering stops at one floor, raising at the highest that was built.
    if (change == 0 && m_VisibleFloors < m_FloorCount)
        SetVisibleFloors(m_VisibleFloors + 1);
    else if (change == 1 && m_VisibleFloors > 1)
        SetVisibleFloors(m_VisibleFloors - 1);
    RefreshMarks();
    UpdateCursor();
}

void CEditorGrid::PreviewLine()
{
    const TileCell cursor = m_Cursor->GetCell();
    if (!m_Anchor || cursor.floor == -1)
        return;
    const TileCell anchor = m_Anchor->GetCell();
    // Straight above or below the anchor there is no line to draw.
    if (cursor.column == anchor.column && cursor.row == anchor.row)
        return;
    // Each ghost takes its cell at once, so later cells of the line that would overlap it fail
    // this test. Above the ground a cell also needs something under it.
    for (const TileCell& cell : LineFillCells(anchor, cursor))
        if (IsAreaEmpty(cell.column, cell.row, cell.floor) &&
            (cell.floor == 0 || !IsAreaEmpty(cell.column, cell.row, cell.floor - 1)))
            PlaceTile(cell, m_Cursor->GetType(), m_Cursor->GetSuit(), true);
}

void CEditorGrid::CommitLine()
{
    if (m_LineGhosts.empty())
        return;
    // The anchor moves on to the line's last tile in column-then-row order.
    CEditorTile* last = nullptr;
    for (CEditorTile* tile : m_LineGhosts)
    {
        // The ghosts already stand in the cells and in the counters, so making them real takes no
        // more than the flag and leaving the list.
        tile->SetGhost(false);
        const TileCell cell = tile->GetCell();
        if (!last || cell.column > last->GetCell().column ||
            (cell.column == last->GetCell().column && cell.row > last->GetCell().row))
            last = tile;
    }
    m_LineGhosts.clear();
    m_Anchor = last;
}

void CEditorGrid::DropLinePreview()
{
    // Walks over a copy, because RemoveTile erases each ghost from the list itself.
    const std::vector<CEditorTile*> ghosts = m_LineGhosts;
    for (CEditorTile* tile : ghosts)
    {
        const TileCell cell = tile->GetCell();
        RemoveTile(cell.column, cell.row, cell.floor);
    }
}

bool CEditorGrid::CanShift(ShiftDirection direction) const
{
    bool onEdge = false;
    // A single tile on that edge, ghost or real and on a hidden floor too, stops the whole layout.
    ForEachTile(m_FloorCount, [&](const CEditorTile* tile) { onEdge = onEdge || LiesOnEdge(tile->GetCell(), direction); });
    return !onEdge;
}

void CEditorGrid::ShiftLayout(ShiftDirection direction)
{
    if (direction == ShiftDirection_None || m_TileCount == 0 || !CanShift(direction))
        return;
    // Visited from the edge the layout moves towards, so that no tile lands on one not yet moved.
    const bool backwards = direction == ShiftDirection_Down || direction == ShiftDirection_Right;
    for (int floor = 0; floor < m_FloorCount; ++floor)
        for (int i = 0; i < kBoardColumns; ++i)
            for (int j = 0; j < kBoardRows; ++j)
            {
                // Going backwards, i = 0 is the last column and j = 0 the last row.
                const int column = backwards ? kBoardColumns - 1 - i : i, row = backwards ? kBoardRows - 1 - j : j;
                CEditorTile* tile = m_Cells[size_t(floor)][size_t(column)][size_t(row)];
                if (!tile)
                    continue;
                const TileCell moved = ShiftedCell(tile->GetCell(), direction);
                // The old cell is emptied before the new one is filled; the tile keeps its floor
                // container, so setting its position is enough.
                m_Cells[size_t(floor)][size_t(column)][size_t(row)] = nullptr;
                Cell(moved) = tile;
                tile->SetCell(moved);
                tile->SetPosition(EditorCellToPosition(moved.column, moved.row));
            }
    UpdateCursor();
}

int CEditorGrid::CountRealTiles(bool goldOnly) const
{
    int count = 0;
    // Looks through all stored floors and leaves the ghosts out, unlike the running counters.
    ForEachTile(kEditorFloors - 1, [&](const CEditorTile* tile) {
        if (!tile->IsGhost() && (!goldOnly || tile->GetType() == CBaseTile::kGoldType))
            ++count;
    });
    return count;
}

bool CEditorGrid::HasUnpairedTiles() const
{
    SuitCounts counts{};
    ForEachTile(kEditorFloors - 1, [&](const CEditorTile* tile) {
        // The suit is used directly as an index, so it must lie within the table.
        if (!tile->IsGhost())
            ++counts[size_t(tile->GetSuit())];
    });
    const std::string unpaired = FindUnpairedFaces(counts);
    if (!unpaired.empty())
        QEL::ConsoleError(unpaired);
    return !unpaired.empty();
}

bool CEditorGrid::SaveLevel(int pack, int level, int distance, int minSteps, int maxSteps)
{
    std::vector<LevelTile> tiles;
    // The bound is the floor count, not the visible floors, so hidden tiles are saved too. The
    // order does not matter, as the document builder sorts.
    ForEachTile(m_FloorCount - 1, [&](const CEditorTile* tile) {
        if (!tile->IsGhost())
            tiles.push_back({tile->GetCell(), tile->GetType(), tile->GetSuit()});
    });
    pugi::xml_document document;
    BuildMahjongLevelDocument(document, pack, level, distance, minSteps, maxSteps, std::move(tiles));
    const std::string path = LevelFilePath(pack, level);
    if (!document.save_file(path.c_str()))
    {
        QEL::ConsoleError("Can't write level file " + path);
        return false;
    }
    QEL::ConsoleSuccess("Level saved to " + path);
    return true;
}

std::optional<EditorLevelNumbers> CEditorGrid::LoadLevel(int pack, int level)
{
    Clear();
    if (!g_GameApplication)
        return std::nullopt;
    MahjongLevel file;
    // The result is not needed: a failed read leaves the file empty, so the grid stays cleared,
    // the distance is 0 and both step targets come back as -1.
    ReadWrittenMahjongLevel(*g_GameApplication, pack, level, file);
    int number = 0;
    for (const LevelTile& tile : file.tiles)
    {
        // A tile that the grid refuses is reported and the rest still load; the number advances
        // either way, so it stays the tile's index in the file.
        if (!PlaceTile(tile.cell, tile.type, tile.suit, false))
            QEL::ConsoleError("Editor grid: tile " + std::to_string(number) + " of " + MahjongLevelPath(pack, level) +
                              " skipped");
        ++number;
    }
    RefreshMarks();
    UpdateCursor();
    // -1 stands for a target the file does not name, so that a written 0 can be told from it.
    return EditorLevelNumbers{file.distance, file.minStepTaskGiven ? file.minStepTask : -1,
                              file.maxStepTaskGiven ? file.maxStepTask : -1};
}

ReturnCodes CEditorGrid::OnGridEvent(CBaseWidget_EventType event, const CBaseWidget_EventData& data)
{
    const Vector pointer = g_GameApplication ? g_GameApplication->GetInputManager().GetPointerPosition() : Vector();
    switch (event)
    {
    case QEL::veltrum::ui::CBaseWidget_EventType_MouseDown: {
        const TileCell cursor = m_Cursor->GetCell();
        if (!IsPointInside(pointer) || cursor.floor == -1)
            return QEL::veltrum::ui::ReturnCodes_None;
        if (data.code == kLeftButton)
        {
            m_LeftHeld = true;
            // Leaves the drag floor unset, so a press on a refused floor does not by itself begin
            // painting.
            if (IsFloorRefused(cursor.floor))
                return QEL::veltrum::ui::ReturnCodes_None;
            // The line is made real before the cursor's own tile is placed; left as ghosts, its
            // tiles would be removed when Shift is released.
            if (m_ShiftHeld)
                CommitLine();
            PlaceCursorTile();
            UpdateCursor();
        }
        else if (data.code == kRightButton)
        {
            m_RightHeld = true;
            m_Cursor->SetRefused(true);
            // The cursor rests one floor above what it points at, so the tile to remove is one
            // below, and it must stand in exactly the cursor's column and row.
            if (cursor.floor > 0 && GetTileAt(cursor.column, cursor.row, cursor.floor - 1))
            {
                m_DragFloor = cursor.floor - 1;
                RemoveTile(cursor.column, cursor.row, cursor.floor - 1);
                UpdateCursor();
            }
        }
        return QEL::veltrum::ui::ReturnCodes_Handled;
    }
    case QEL::veltrum::ui::CBaseWidget_EventType_MouseUpInside:
        // Ends either kind of drag; the next press chooses its floor anew.
        m_LeftHeld = m_RightHeld = false;
        m_DragFloor = -1;
        // Back to the ghost colour unless no tile may go where the cursor stands.
        if (m_Cursor->IsRefused() && !IsFloorRefused(m_Cursor->GetCell().floor))
            m_Cursor->SetRefused(false);
        return QEL::veltrum::ui::ReturnCodes_Handled;
    case QEL::veltrum::ui::CBaseWidget_EventType_KeyDown:
        if (data.code != kKeyShift)
            return QEL::veltrum::ui::ReturnCodes_None;
        m_ShiftHeld = true;
        if (IsPointInside(pointer))
            PreviewLine();
        return QEL::veltrum::ui::ReturnCodes_Handled;
    case QEL::veltrum::ui::CBaseWidget_EventType_KeyUp:
        if (data.code == kKeyShift)
        {
            m_ShiftHeld = false;
            // Ghosts not committed by a click are taken away with the key.
            DropLinePreview();
        }
        else if (KeyToDirection(data.code) != ShiftDirection_None)
            ShiftLayout(KeyToDirection(data.code));
        else if (data.code == kKeyPageUp)
            ChangeVisibleFloors(0);
        else if (data.code == kKeyPageDown)
            ChangeVisibleFloors(1);
        else
            return QEL::veltrum::ui::ReturnCodes_None;
        return QEL::veltrum::ui::ReturnCodes_Handled;
    default:
        return QEL::veltrum::ui::ReturnCodes_None;
    }
}

ReturnCodes CEditorGrid::OnMouseMove(const Vector& pointer)
{
    CBaseWidget::OnMouseMove(pointer);
    // The cursor comes first: both drags below act on the cell it has just reached.
    UpdateCursor();
    const TileCell cursor = m_Cursor->GetCell();
    if (cursor.floor == -1)
    {
        // Leaving the grid ends the drag, so coming back with the button still down paints and
        // removes nothing.
        m_LeftHeld = m_RightHeld = false;
        return QEL::veltrum::ui::ReturnCodes_None;
    }
    if (m_LeftHeld && m_DragFloor >= 0)
    {
        // A drag begun on floor 0 that passes over a tile has its cursor on floor 1 there, and so
        // places nothing until it is back over free ground.
        if (cursor.floor == m_DragFloor && !IsFloorRefused(cursor.floor) &&
            IsAreaEmpty(cursor.column, cursor.row, cursor.floor))
        {
            PlaceCursorTile();
            UpdateCursor();
        }
    }
    else if (m_RightHeld && m_DragFloor >= 0)
    {
        const CEditorTile* tile = GetTileAt(cursor.column, cursor.row, m_DragFloor);
        // Tiles covered by the floor above are spared, so a drag does not take the support from
        // under others.
        if (tile && !tile->IsBlocked())
        {
            RemoveTile(cursor.column, cursor.row, m_DragFloor);
            UpdateCursor();
        }
    }
    return QEL::veltrum::ui::ReturnCodes_None;
}
