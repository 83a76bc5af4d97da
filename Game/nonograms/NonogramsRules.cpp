/*
 * Turns plain numbers into the field's decisions and positions; nothing here keeps state, so the
 * results depend on the arguments alone. Cell positions and the pointer's hit test use the same
 * formula in opposite directions and have to change together. A drag becomes a line with sorted
 * ends and a reverse flag, from which the delays and running numbers are counted off. The field's
 * place starts from its plain scale and is shrunk and shifted only when something would leave the
 * room.
 */
#include "NonogramsRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Walks from the last index down, so {3, 3, -1, 5} gives colour 5 at index 3 with length 1, then
// colour 3 at index 0 with length 2. An empty line gives no runs.
std::vector<ClueRun> LineRuns(const std::vector<int>& colors)
{
    std::vector<ClueRun> runs;
    int end = static_cast<int>(colors.size()) - 1;
    while (end >= 0)
    {
        const int color = colors[size_t(end)];
        int first = end;
        while (first > 0 && colors[size_t(first - 1)] == color)
            --first;
        if (color != -1)
            runs.push_back({color, first, end - first + 1});
        end = first - 1;
    }
    return runs;
}

float RowLabelStep(float labelWidth) { return std::max(20.0f, labelWidth + kRowClueGap); }

// Each step uses the width of the label just placed: widths 10, 24, 10 give -15, -35, -67.
std::vector<float> RowLabelPositions(const std::vector<float>& labelWidths)
{
    std::vector<float> positions;
    float x = -15.0f;
    for (float width : labelWidths)
    {
        positions.push_back(x);
        x -= RowLabelStep(width);
    }
    return positions;
}

QEL::Vector NonogramsGeometry::CellAnchor(int x, int y) const
{
    // The section number is an integer division, so sectionCount must not be 0. With the default
    // sizes cell 7 lies at 300 plus one gap of 4, 304. Only the part before the gap is truncated.
    const float px = std::trunc(float(x) * cellWidth + float(fieldOffsetX)) + float((x / sectionCount) * sectionOffsetX);
    const float py =
        std::trunc(float(y) * cellHeight + float(fieldOffsetY)) + float((y / sectionCount) * sectionOffsetY);
    return QEL::Vector(px, py, 0.0f);
}

float NonogramsGeometry::ColumnLabelX(int x) const
{
    return float(x) * cellWidth + float(fieldOffsetX) + float((x / sectionCount) * sectionOffsetX);
}

float NonogramsGeometry::RowLabelY(int y) const
{
    return float(y) * cellHeight + float(fieldOffsetY) + float((y / sectionCount) * sectionOffsetY);
}

namespace
{
// The index of the cell whose span holds p along one axis, or -1. The span of cell i starts at its anchor less half
// a cell and ends where cell i + 1 starts; the last one ends a cell further.
int HitAxis(float p, int count, float cell, int offset, int sectionCount, int gap)
{
    if (p <= 0.0f || count <= 0 || cell <= 0.0f || sectionCount <= 0)
        return -1;
    // Repeats the sum of CellAnchor, truncation included, less half a cell; if the two differ,
    // clicks near an edge land on the neighbouring cell.
    const auto start = [&](int i) {
        return std::trunc(float(i) * cell + float(offset)) + float((i / sectionCount) * gap) - cell * 0.5f;
    };
    const float pitch = float(sectionCount) * cell + float(gap);
    // A first guess from whole sections, then whole cells. With the defaults p = 205 is past the
    // pitch of 204, so section 1 and cell 5.
    const int section = int(std::floor((p - start(0)) / pitch));
    int index = section * sectionCount + int(std::floor((p - start(0) - float(section) * pitch) / cell));
    index = std::clamp(index, 0, count - 1);
    // The guess can be off inside a gap or through truncation. With the defaults p = 202 is
    // guessed as cell 5, which starts at 204, so it steps back to cell 4.
    while (index > 0 && start(index) > p)
        --index;
    while (index + 1 < count && start(index + 1) <= p)
        ++index;
    if (p < start(index) || (index == count - 1 && p >= start(index) + cell))
        return -1;
    return index;
}
} // namespace

bool HitCell(const NonogramsGeometry& geometry, int width, int height, const QEL::Vector& point, int& column,
             int& row)
{
    // Both outputs are written even when the result is false; one may then hold a valid index and
    // the other -1.
    column = HitAxis(point.x, width, geometry.cellWidth, geometry.fieldOffsetX, geometry.sectionCount,
                     geometry.sectionOffsetX);
    row = HitAxis(point.y, height, geometry.cellHeight, geometry.fieldOffsetY, geometry.sectionCount,
                  geometry.sectionOffsetY);
    return column >= 0 && row >= 0;
}

// A tie goes to the column: from (2, 2) to (4, 4) the line is column 2, rows 2 to 4. From (5, 1)
// to (2, 3) it is row 1, columns 2 to 5, reversed. A drag that stays on its cell gives a line of
// one.
DragLine LineOfDrag(int startX, int startY, int endX, int endY)
{
    if (std::abs(endX - startX) > std::abs(endY - startY))
        return {std::min(startX, endX), startY, std::max(startX, endX), startY, startX > endX};
    return {startX, std::min(startY, endY), startX, std::max(startY, endY), startY > endY};
}

std::vector<float> LineDelays(const DragLine& line)
{
    const int count = line.Count();
    std::vector<float> delays;
    // Three cells get 0, 0.03, 0.06 forwards and 0.09, 0.06, 0.03 reversed.
    float delay = line.reverse ? float(count) * 0.03f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        delays.push_back(delay);
        delay += line.reverse ? -0.03f : 0.03f;
    }
    return delays;
}

std::vector<int> LineCounts(const DragLine& line)
{
    const int count = line.Count();
    std::vector<int> counts;
    for (int i = 0; i < count; ++i)
        counts.push_back(line.reverse ? count - i : i + 1);
    return counts;
}

CellOpening ClassifyOpening(int colorId, bool automatic, int button, int selectedColorId)
{
    // Tested before the cell and the button, so that a hint is no error whatever colour is
    // selected.
    if (automatic)
        return CellOpening::PictureAutomatic;
    if (colorId == -1)
    {
        if (button == kLeftButton)
            return CellOpening::WrongMark;
        return button == kRightButton ? CellOpening::EmptyMark : CellOpening::Nothing;
    }
    if (button == kRightButton || colorId != selectedColorId)
        return CellOpening::PictureError;
    return CellOpening::PictureRight;
}

int StarsForErrors(int errors, int lives)
{
    if (errors <= 0)
        return 3;
    // Also keeps the division below from a zero divisor. One error of three lives gives 2 stars,
    // two of four exactly half and so 1.
    if (lives <= 0)
        return 1;
    const float ratio = float(errors) / float(lives);
    return ratio < 0.5f ? 2 : 1;
}

float HintMeterFill(int charge, int maximum)
{
    if (charge <= 0 || maximum <= 0)
        return 0.0f;
    return float(charge) / float(maximum) * 0.8f + 0.1f;
}

float FieldScale(float containerWidth, float rowPanelWidth, float columnPanelHeight, float containerHeight)
{
    const float across = containerWidth + rowPanelWidth;
    const float down = columnPanelHeight + containerHeight;
    // A total width of 1250 gives 0.68. An extent of zero takes the cap instead of dividing.
    const float sx = across > 0.0f ? std::min(850.0f / across, 0.75f) : 0.75f;
    const float sy = down > 0.0f ? std::min(758.0f / down, 0.75f) : 0.75f;
    return std::min(sx, sy);
}

FieldPlace PlaceField(const FieldExtent& e)
{
    FieldPlace place;
    place.scale = FieldScale(e.width, e.rowPanelWidth, e.columnPanelHeight, e.height);
    place.y = e.columnPanelHeight * 0.5f * place.scale;
    const float winRoom = kWinBannerTop - kFieldRoomTop;
    // The finished picture must fit above the banner, and the grid with its clues must stay inside
    // the top, bottom and left limits; y grows downwards.
    const auto fits = [&](float s, float y) {
        return e.height * s <= winRoom && y - (e.height * 0.5f + e.cluesAbove) * s >= kFieldRoomTop &&
               y + e.height * 0.5f * s <= kFieldRoomBottom &&
               e.x - (e.width * 0.5f + e.cluesLeft) * s >= kFieldRoomLeft;
    };
    if (!fits(place.scale, place.y))
    {
        // Each limit can only lower the scale, so the smallest one wins and the earlier ones still
        // hold.
        const float down = e.height + e.cluesAbove, across = e.width * 0.5f + e.cluesLeft;
        if (down > 0.0f)
            place.scale = std::min(place.scale, (kFieldRoomBottom - kFieldRoomTop) / down);
        if (across > 0.0f)
            place.scale = std::min(place.scale, (e.x - kFieldRoomLeft) / across);
        if (e.height > 0.0f)
            place.scale = std::min(place.scale, winRoom / e.height);
        // As near the former place as the room lets it be.
        const float highest = kFieldRoomTop + (e.cluesAbove + e.height * 0.5f) * place.scale;
        const float lowest = kFieldRoomBottom - e.height * 0.5f * place.scale;
        // std::clamp needs its bounds in order; should rounding cross them when the field fills
        // the whole room, the middle is taken.
        place.y = highest > lowest ? 0.5f * (highest + lowest)
                                   : std::clamp(e.columnPanelHeight * 0.5f * place.scale, highest, lowest);
    }
    // Centred on 0, a picture taller than 500 would reach under the banner. At 540 it moves to -20
    // and spans -290 to 250.
    if (e.height * place.scale * 0.5f > std::min(kWinBannerTop, -kFieldRoomTop))
        place.winY = kFieldRoomTop + winRoom * 0.5f;
    return place;
}

QEL::Vector HintControlPoint(const QEL::Vector& end, int across, int down, int flipAcross, int flipDown)
{
    QEL::Vector control(end.x + 100.0f + float(across) / float(RAND_MAX) * 150.0f,
                        end.y + 100.0f + float(down) / float(RAND_MAX) * 150.0f, 0.0f);
    // The whole coordinate is negated after the offset: an end at 50 with the smallest offset
    // gives 150, or -150 when odd.
    if (flipAcross % 2 == 1)
        control.x = -control.x;
    if (flipDown % 2 == 1)
        control.y = -control.y;
    return control;
}

float WinWaveScale(int x, int width, float baseScale)
{
    const float half = float(width) * 0.5f;
    // The lift climbs 0.05 a column up to the middle and falls again: for a width of 4 it is 0,
    // 0.05, 0.1, 0.05.
    const float lift = float(x) < half ? float(x) * 0.05f : float(width / 2) * 0.05f - (float(x) - half) * 0.05f;
    return baseScale + 0.2f + lift;
}
