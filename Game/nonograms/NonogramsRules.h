#pragma once
// The plain rules of the nonograms field: the runs that make the clue numbers, the cell geometry and its exact
// inverse for the pointer, the line a drag chooses, the right and wrong openings, the hint meter, the stars, the
// field's scale and the win wave. The widgets call these; tests drive them without a renderer.

#include "Vector.h"

#include <vector>

// A run of equal colour in one line: first and last index in grid order (top down, left to right).
struct ClueRun
{
    int color = -1;
    int first = 0;
    int length = 0;
};

// The coloured runs of a line, the one at the line's end first (the bottom of a column, the right of a row: the
// clue nearest the grid). Runs of different colours may touch; empty cells (-1) make no run.
std::vector<ClueRun> LineRuns(const std::vector<int>& colors);

// The room between two numbers of a row, so that "2 2" never reads as "22", also on a 25 x 25 field drawn at
// half size: what a slot of 20 leaves beside a number 12 wide.
constexpr float kRowClueGap = 8.0f;
// How far a row label moves the next one left: max(20, its width and the gap); a label up to 12 wide keeps the
// slot of 20.
float RowLabelStep(float labelWidth);
// The x of each row label from the grid outwards: the first at -15, each next one a RowLabelStep further left.
std::vector<float> RowLabelPositions(const std::vector<float>& labelWidths);

struct NonogramsGeometry
{
    float cellWidth = 40.0f;
    float cellHeight = 40.0f;
    int fieldOffsetX = 20;
    int fieldOffsetY = 20;
    int sectionCount = 5;
    int sectionOffsetX = 4;
    int sectionOffsetY = 4;

    int SectionWidth() const { return int(float(sectionCount) * cellWidth); }
    int SectionHeight() const { return int(float(sectionCount) * cellHeight); }
    // The anchor point (centre) of a cell in the container's space.
    QEL::Vector CellAnchor(int x, int y) const;
    // The x and y of a clue label's column or row, untruncated.
    float ColumnLabelX(int x) const;
    float RowLabelY(int y) const;
};

// The cell under a point of the container's space: false for points at or left of (above) the grid's origin and
// past its last cell. A cell spans from its own left edge to the next cell's, so a section's gap belongs to the
// cell before it.
bool HitCell(const NonogramsGeometry& geometry, int width, int height, const QEL::Vector& point, int& column,
             int& row);

// The line from a drag's start cell to its end cell: along the start's row when it moved further across than down,
// else along its column. reverse: the drag went towards smaller coordinates.
struct DragLine
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool reverse = false;

    int Count() const { return x2 > x1 ? x2 - x1 + 1 : y2 - y1 + 1; }
};
DragLine LineOfDrag(int startX, int startY, int endX, int endY);
// The opening delay of each cell of the line, in increasing coordinate order: a wave 0.03 s apart from the start.
std::vector<float> LineDelays(const DragLine& line);
// The running number each cell of the line shows, in increasing coordinate order; the start cell shows 1.
std::vector<int> LineCounts(const DragLine& line);

constexpr int kLeftButton = 0;
constexpr int kRightButton = 2;

// What a manual or automatic opening of a cell shows and whether it costs a life.
enum class CellOpening
{
    Nothing,        // an empty cell opened with a button that neither colours nor marks
    WrongMark,      // an empty cell opened as coloured: an error
    EmptyMark,      // an empty cell marked empty
    PictureRight,   // a coloured cell in the selected colour with the left button
    PictureError,   // a coloured cell opened with the right button or in another colour
    PictureAutomatic, // the hint or the developer key: never an error
};
CellOpening ClassifyOpening(int colorId, bool automatic, int button, int selectedColorId);
inline bool IsError(CellOpening opening)
{
    return opening == CellOpening::WrongMark || opening == CellOpening::PictureError;
}

// Stars of a won level: 3 without errors, 2 below half the lives, else 1. Without lives no error is possible, so
// a win is 3 stars.
int StarsForErrors(int errors, int lives);
// The hint meter's visible fraction: 0 when empty, else from 0.1 to 0.9 at full charge.
float HintMeterFill(int charge, int maximum);
// The container's scale: the room of 850 x 758 design units over the grid with its clue panels, at most 0.75.
float FieldScale(float containerWidth, float rowPanelWidth, float columnPanelHeight, float containerHeight);

// The screen's room for the field in design units from the centre: below the level name and the lives, above the
// bottom edge, right of the colour holders; the finished picture stands above the banner.
constexpr float kFieldRoomTop = -290.0f;
constexpr float kFieldRoomBottom = 380.0f;
constexpr float kFieldRoomLeft = -410.0f;
constexpr float kWinBannerTop = 250.0f;

// The container's unscaled grid size and how far its clue numbers reach beyond it (above the grid, left of it).
struct FieldExtent
{
    float width = 0.0f, height = 0.0f;
    float rowPanelWidth = 0.0f, columnPanelHeight = 0.0f;
    float cluesLeft = 0.0f, cluesAbove = 0.0f;
    float x = 0.0f; // the container's centre
};
struct FieldPlace
{
    float scale = 0.75f;
    float y = 0.0f;    // the container's centre while playing
    float winY = 0.0f; // and once the picture is finished (the clues hidden)
};
// FieldScale with the column panel's half height below the centre; where that would put a clue number or the
// grid off the room, or the finished picture under the banner, the largest scale that fits, moved down no
// farther than the room needs.
FieldPlace PlaceField(const FieldExtent& extent);
// How many blocks of five cells the repeated textures show over a side, the last one cut where the cells end:
// every cell, also those past the last whole block and on a side under five, stands on the drawn grid.
inline float BlocksOf(int cells) { return float(cells) / 5.0f; }
// The curve's control point of the hint's flight to the end point, from four rand() values: 100 to 250 units right
// of and below the end point, each coordinate negated (mirrored through the screen centre) for an odd value.
QEL::Vector HintControlPoint(const QEL::Vector& end, int across, int down, int flipAcross, int flipDown);
// The picture scale of column x at the crest of the win wave.
float WinWaveScale(int x, int width, float baseScale);
