#pragma once
// The editor's board: the game's half-cell board of 31 columns, 19 rows and 20 floors drawn floor above floor. A
// ghost cursor shows where the next tile would rest; a click drops it there, a drag paints or erases one floor,
// Shift fills a line from the last tile placed, the arrows move the whole layout and Page Up and Page Down show
// and hide the upper floors. Tiles that would not be free in play are shaded. The grid counts its tiles, checks
// that their faces pair, and writes and reads the level file.

#include "CEditorTile.h"
#include "EditorRules.h"

#include "CBaseWidget.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QEL::veltrum::ui
{
class CImageWidget;
}

// The grid's four counters, each shown to the level designer as it changes.
enum class GridCounter
{
    VisibleFloors,
    Floors,
    Tiles,
    GoldTiles
};
using GridCounterHook = std::function<void(GridCounter counter, int value)>;

// What a level file holds besides its tiles; a step target the file does not give is -1.
struct EditorLevelNumbers
{
    int distance = 0;
    int minSteps = -1;
    int maxSteps = -1;
};

class CEditorGrid : public QEL::veltrum::ui::CBaseWidget
{
  public:
    static constexpr const char* kBackgroundImage = "images/mahjong/editor/tile_back.png";
    static constexpr float kWidth = 800.0f;
    static constexpr float kHeight = 700.0f;
    static constexpr int kTileSet = 2;
    static constexpr int kLeftButton = 0;
    static constexpr int kRightButton = 2;
    static constexpr int kKeyShift = 16;
    static constexpr int kKeyPageUp = 33;
    static constexpr int kKeyPageDown = 34;

    static CEditorGrid* Create();

    void Init() override;
    QEL::veltrum::ui::ReturnCodes OnMouseMove(const QEL::Vector& pointer) override;
    QEL::veltrum::ui::ReturnCodes OnGridEvent(QEL::veltrum::ui::CBaseWidget_EventType event,
                                               const QEL::veltrum::ui::CBaseWidget_EventData& data);

    // Told each counter at once and every change after; empty for none.
    void SetCounterHook(GridCounterHook hook);
    // The file a level is written to: the resources folder and the level's name (the test level for -1).
    static std::string LevelFilePath(int pack, int level);

    // Every tile gone, every counter 0.
    void Clear();
    // The real tiles, floor by floor in the diagonal order, into the resources folder's level file (the test
    // level for pack or level -1). False, with nothing written, when the file cannot be written.
    bool SaveLevel(int pack, int level, int distance, int minSteps, int maxSteps);
    // The level's tiles in place of the grid's, and the file's other numbers; none when no file could be read
    // (no application). Objects off the board, or in a cell already taken, are skipped with a console line.
    std::optional<EditorLevelNumbers> LoadLevel(int pack, int level);
    // A face of the real tiles that cannot be paired, with its console line.
    bool HasUnpairedTiles() const;
    // Real tiles (not the ghosts of a line fill), and the gold ones among them.
    int CountRealTiles(bool goldOnly) const;

    CEditorTile* GetCursor() const { return m_Cursor; }
    CEditorTile* GetAnchor() const { return m_Anchor; }
    // The tile of that cell, null for none or a cell off the grid.
    CEditorTile* GetTileAt(int column, int row, int floor) const;
    int GetTileCount() const { return m_TileCount; }
    int GetGoldCount() const { return m_GoldCount; }
    int GetVisibleFloors() const { return m_VisibleFloors; }
    int GetFloorCount() const { return m_FloorCount; }
    const std::vector<CEditorTile*>& GetLineGhosts() const { return m_LineGhosts; }
    QEL::veltrum::ui::CBaseWidget* GetFloorContainer(int floor) const;

    // The counters, each shown in its panel text.
    void SetTileCount(int count);
    void SetGoldCount(int count);
    void SetVisibleFloors(int count);
    void SetFloorCount(int count);

    // The cell the pointer picks: the nearest one, the edges clamping, on the floor a tile would rest on.
    TileCell GetCellUnderPointer();
    // The floor a tile at (column, row) would rest on, at most the visible floors; -1 for none.
    int FindFloor(int column, int row) const;
    // No tile of that floor within one half-cell; false below floor 0.
    bool IsAreaEmpty(int column, int row, int floor) const;
    bool IsBlockedSideways(int column, int row, int floor) const;
    void MoveCursor(const TileCell& cell);
    void UpdateCursor();
    // Null, with a console line, for a cell off the board's 20 floors or one that holds a tile.
    CEditorTile* PlaceTile(const TileCell& cell, int type, int suit, bool ghost);
    void PlaceCursorTile();
    void RemoveTile(int column, int row, int floor);
    // Shades every tile that would not be free in play (the top visible floor counts as uncovered).
    void RefreshMarks();
    // 0 shows one floor more, 1 hides one (the lowest floor always stays).
    void ChangeVisibleFloors(int change);
    void PreviewLine();
    void CommitLine();
    void DropLinePreview();
    void ShiftLayout(ShiftDirection direction);
    bool CanShift(ShiftDirection direction) const;

  private:
    // A tile may not go there: it would leave the board's 20 floors or enter a hidden one.
    bool IsFloorRefused(int floor) const;
    CEditorTile*& Cell(const TileCell& cell) { return m_Cells[size_t(cell.floor)][size_t(cell.column)][size_t(cell.row)]; }
    template <typename Visit> void ForEachTile(int highestFloor, Visit visit) const;
    void ShowCounter(GridCounter counter, int value);

    QEL::veltrum::ui::CImageWidget* m_Background = nullptr;
    std::array<QEL::veltrum::ui::CBaseWidget*, kBoardFloors> m_Floors{};
    std::array<std::array<std::array<CEditorTile*, kBoardRows>, kBoardColumns>, kEditorFloors> m_Cells{};
    CEditorTile* m_Cursor = nullptr;
    CEditorTile* m_Anchor = nullptr;
    std::vector<CEditorTile*> m_LineGhosts;
    int m_TileSet = kTileSet;
    bool m_ShiftHeld = false;
    bool m_LeftHeld = false;
    bool m_RightHeld = false;
    int m_DragFloor = -1;
    int m_TileCount = 0;
    int m_GoldCount = 0;
    int m_VisibleFloors = 0;
    int m_FloorCount = 0;
    GridCounterHook m_CounterHook;
};
