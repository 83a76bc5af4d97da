/*
 * Grows a tile layout of a named shape until it holds a wanted number of tiles, then cuts it back
 * to exactly that number. GrowShape first asks Make whether the name is known, then calls it with
 * a rising size step s; Make hands over to the shape's function, which collects slots in a Builder
 * and returns them as cells. The first layout with enough tiles goes through Trim. A shape that
 * stays too small at its largest size gives way to a pyramid, so success does not promise the
 * shape asked for.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace
{
// The largest layout that the board's container shows: 15 tiles across, 9 down.
constexpr int kMaxSlotsWide = 15;
constexpr int kMaxSlotsHigh = 9;

// Because the cells are a set, shapes may lay overlapping parts, such as a pillar and a deck,
// without making a tile twice. The set's order, floor first, is also the order of the cells
// returned, which settles ties in Trim.
struct Builder
{
    std::set<std::tuple<int, int, int>> cells; // floor, column, row

    // A tile on slot (i, j) of a floor, shifted by half-cells.
    void Slot(int i, int j, int floor, int shift = 0) { cells.insert({floor, 2 * i + shift, 2 * j + shift}); }

    std::vector<TileCell> Cells() const
    {
        std::vector<TileCell> out;
        for (const auto& [floor, column, row] : cells)
            out.push_back({column, row, floor});
        return out;
    }
};

struct Size
{
    int w, h;
};

// By s = 12 every shape has reached these limits, so larger steps give the same layout again.
Size Clamp(int w, int h) { return {std::min(w, kMaxSlotsWide), std::min(h, kMaxSlotsHigh)}; }

std::vector<TileCell> Pyramid(int s, int floors)
{
    const Size size = Clamp(4 + s, 2 + s * 2 / 3);
    Builder b;
    // Each floor loses one slot each way and moves by one half-cell, which keeps it centred on the
    // floor below. A 7 by 4 base with three floors gives 28 + 18 + 10 = 56 tiles.
    for (int k = 0; k < floors; ++k)
        for (int i = 0; i < size.w - k; ++i)
            for (int j = 0; j < size.h - k; ++j)
                b.Slot(i, j, k, k);
    return b.Cells();
}

std::vector<TileCell> Towers(int s, int floors)
{
    const Size size = Clamp(5 + s, 3 + s / 2);
    Builder b;
    for (int i = 0; i < size.w; ++i)
        for (int j = 0; j < size.h; ++j)
            b.Slot(i, j, 0);
    const int ci = size.w / 2, cj = size.h / 2;
    // Top left slots of five 2 by 2 towers. On small bases they overlap: with three rows the lower
    // towers start at row 1, inside the upper ones.
    const int corners[][2] = {{0, 0}, {size.w - 2, 0}, {0, size.h - 2}, {size.w - 2, size.h - 2}, {ci - 1, cj - 1}};
    // The top floor of a tower keeps only the two slots on its diagonal, where di + dj is even;
    // with two floors, that is floor 1 itself.
    for (int k = 1; k < floors; ++k)
        for (const auto& corner : corners)
            for (int di = 0; di < 2; ++di)
                for (int dj = 0; dj < 2; ++dj)
                    if (k < floors - 1 || (di + dj) % 2 == 0)
                        b.Slot(corner[0] + di, corner[1] + dj, k);
    return b.Cells();
}

std::vector<TileCell> Bridge(int s, int floors)
{
    // The height stays odd (3, 5, 7, 9), so that the deck's row has as many rows above it as
    // below.
    const Size size = Clamp(7 + s, 3 + (s / 2) * 2);
    Builder b;
    const int middle = size.h / 2;
    for (int k = 0; k < floors; ++k)
        for (int j = k; j < size.h - k; ++j)
            for (int i : {0, 1, 2, size.w - 3, size.w - 2, size.w - 1})
                b.Slot(i, j, k);
    for (int i = 0; i < size.w; ++i)
    {
        b.Slot(i, middle, 0);
        b.Slot(i, middle, std::max(1, floors - 1));
    }
    return b.Cells();
}

std::vector<TileCell> Spiral(int s, int floors)
{
    const Size size = Clamp(5 + s, 3 + s * 2 / 3);
    std::set<std::pair<int, int>> visited;
    std::vector<std::pair<int, int>> path;
    const auto inside = [&](int i, int j) { return i >= 0 && j >= 0 && i < size.w && j < size.h; };
    int i = 0, j = 0, direction = 0;
    const int di[] = {1, 0, -1, 0}, dj[] = {0, 1, 0, -1};
    visited.insert({i, j});
    path.push_back({i, j});
    // Walks straight on while it can, else turns right, and ends when neither way is open. Each
    // step visits a new slot, so the walk must end. On 5 by 3 it takes 5 slots right, 2 down and 4
    // left, 11 in all; going up to (0, 1) would touch the start.
    for (;;)
    {
        bool moved = false;
        for (int turn = 0; turn < 2 && !moved; ++turn)
        {
            const int d = (direction + turn) % 4;
            const int ni = i + di[d], nj = j + dj[d];
            if (!inside(ni, nj) || visited.count({ni, nj}))
                continue;
            // A gap of one slot between the arms: the new slot touches no visited slot but the one it comes from.
            bool clear = true;
            for (int n = 0; n < 4; ++n)
            {
                const int ti = ni + di[n], tj = nj + dj[n];
                if ((ti != i || tj != j) && visited.count({ti, tj}))
                    clear = false;
            }
            if (!clear)
                continue;
            i = ni;
            j = nj;
            direction = d;
            visited.insert({i, j});
            path.push_back({i, j});
            moved = true;
        }
        if (!moved)
            break;
    }
    Builder b;
    const size_t length = path.size();
    // Higher floors start later on the path and run to its inner end, so every tile has one right
    // beneath it. With 11 slots and three floors they start at 0, 2 and 5. Dividing by floors + 1
    // leaves the top floor a stretch of its own.
    for (int k = 0; k < floors; ++k)
        for (size_t n = length * static_cast<size_t>(k) / static_cast<size_t>(floors + 1); n < length; ++n)
            b.Slot(path[n].first, path[n].second, k);
    return b.Cells();
}

// Goes clockwise from the top left corner and lists each slot once, since Ring counts along this
// order. The two later conditions keep a single row or column from being walked back over. Crossed
// bounds give an empty ring, as for the inner ring of a 5 by 3 layout.
std::vector<std::pair<int, int>> RingPath(int left, int top, int right, int bottom)
{
    std::vector<std::pair<int, int>> ring;
    if (left > right || top > bottom)
        return ring;
    for (int i = left; i <= right; ++i)
        ring.push_back({i, top});
    for (int j = top + 1; j <= bottom; ++j)
        ring.push_back({right, j});
    if (bottom > top)
        for (int i = right - 1; i >= left; --i)
            ring.push_back({i, bottom});
    if (right > left)
        for (int j = bottom - 1; j > top; --j)
            ring.push_back({left, j});
    return ring;
}

std::vector<TileCell> Ring(int s, int floors)
{
    const Size size = Clamp(5 + s, 3 + s * 2 / 3);
    Builder b;
    const auto outer = RingPath(0, 0, size.w - 1, size.h - 1);
    const auto inner = RingPath(2, 2, size.w - 3, size.h - 3);
    for (const auto& [i, j] : outer)
        b.Slot(i, j, 0);
    for (const auto& [i, j] : inner)
        b.Slot(i, j, 0);
    for (int k = 1; k < floors; ++k)
    {
        // Floor 1 takes every 2nd slot, floor 2 every 4th, floor 3 every 8th. As these are
        // multiples of one another, each tile stands on one of the floor below.
        const size_t every = size_t(1) << k;
        for (size_t n = 0; n < outer.size(); n += every)
            b.Slot(outer[n].first, outer[n].second, k);
        if (k == 1)
            for (const auto& [i, j] : inner)
                b.Slot(i, j, k);
    }
    return b.Cells();
}

std::vector<TileCell> Stairs(int s, int floors)
{
    const Size size = Clamp(5 + s, 3 + s / 2);
    Builder b;
    for (int k = 0; k < floors; ++k)
        for (int i = 0; i < size.w; ++i)
            if (i * floors >= k * size.w)
                for (int j = 0; j < size.h; ++j)
                    b.Slot(i, j, k);
    return b.Cells();
}

std::vector<TileCell> Arch(int s, int floors)
{
    const Size size = Clamp(7 + s, 4 + s / 2);
    Builder b;
    for (int k = 0; k < floors; ++k)
    {
        // The legs lose their lowest row with each floor, while the beam across the top two rows
        // draws in by a column at both ends.
        for (int j = 0; j < size.h - k; ++j)
            for (int i : {0, 1, size.w - 2, size.w - 1})
                b.Slot(i, j, k);
        for (int i = k; i < size.w - k; ++i)
            for (int j = 0; j < 2; ++j)
                b.Slot(i, j, k);
    }
    return b.Cells();
}

// An unknown name returns false and leaves cells as they were.
bool Make(const std::string& shape, int s, int floors, std::vector<TileCell>& cells)
{
    if (shape == "pyramid")
        cells = Pyramid(s, floors);
    else if (shape == "towers")
        cells = Towers(s, floors);
    else if (shape == "bridge")
        cells = Bridge(s, floors);
    else if (shape == "spiral")
        cells = Spiral(s, floors);
    else if (shape == "ring")
        cells = Ring(s, floors);
    else if (shape == "stairs")
        cells = Stairs(s, floors);
    else if (shape == "arch")
        cells = Arch(s, floors);
    else
        return false;
    return true;
}

// Farthest from the middle first, so the layout keeps its height; never a tile that another lies on.
void Trim(std::vector<TileCell>& cells, size_t count)
{
    while (cells.size() > count)
    {
        // Board, middle and top floor are worked out anew for each tile removed, because a removal
        // shifts the indices and may uncover a tile below.
        MahjongBoard board;
        double cx = 0, cy = 0;
        int top = 0;
        for (size_t n = 0; n < cells.size(); ++n)
        {
            board.Set(cells[n].column, cells[n].row, cells[n].floor, int(n));
            cx += cells[n].column;
            cy += cells[n].row;
            top = std::max(top, cells[n].floor);
        }
        cx /= double(cells.size());
        cy /= double(cells.size());
        size_t best = cells.size();
        double bestDistance = -1;
        for (size_t n = 0; n < cells.size(); ++n)
        {
            const TileCell& c = cells[n];
            if (!IsAreaEmpty(board, c.column, c.row, c.floor + 1))
                continue;
            // The small term prefers the lower floor at equal distance: with top = 3, a tile on
            // floor 0 gains 0.03. The 1e-9 margin below lets the earlier cell win a tie despite
            // rounding.
            const double distance = std::hypot(c.column - cx, c.row - cy) + 0.01 * (top - c.floor);
            if (distance > bestDistance + 1e-9)
            {
                bestDistance = distance;
                best = n;
            }
        }
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(best));
    }
}
} // namespace

bool GrowShape(const std::string& shape, int count, int floors, std::vector<TileCell>& cells,
               std::string& error)
{
    std::vector<TileCell> grown;
    // This first call only tests the name; its layout is overwritten in the loop.
    if (!Make(shape, 0, floors, grown))
    {
        error = "unknown shape \"" + shape + "\"";
        return false;
    }
    for (const std::string& name : {shape, std::string("pyramid")})
        for (int s = 0; s < 40; ++s)
        {
            Make(name, s, floors, grown);
            if (grown.size() >= static_cast<size_t>(count))
            {
                Trim(grown, static_cast<size_t>(count));
                cells = grown;
                return true;
            }
        }
    error = "no " + shape + " holds " + std::to_string(count) + " tiles in " + std::to_string(floors) + " floors";
    return false;
}
