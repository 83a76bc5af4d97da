// The level editor's three pictures, made from the tiles of one set as the generator has just written them: the
// grid's half-cell board, the face picker (suits 1-42 in rows of nine, then the three types as their bones) and
// the mark picker (44 45 46 over 47 48 49).
#include "TileArt.h"

#include "../common/CairoFiles.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tilegen
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
// The grid: 32 half-cells of 25 x 35 across its 800 x 700.
constexpr int kBackWidth = 800, kBackHeight = 700, kHalfCellWidth = 25, kHalfCellHeight = 35;
// The face picker's cells hold a tile at three quarters of its size.
constexpr int kFaceCellWidth = 51, kFaceCellHeight = 70, kFaceColumns = 9, kFaceRows = 5;
constexpr int kMarkCellWidth = 50, kMarkCellHeight = 70, kMarkColumns = 3, kMarkRows = 2;
// 42 suits and 3 types come to 45, exactly the 9 x 5 cells of the face picker; the 6 marks fill 3
// x 2. Raising a count without adding rows would draw outside the sheet.
constexpr int kFaceSuits = 42, kTypes = 3, kMarks = 6;

// Gives up the one reference that the unique_ptr holds, so the early returns below need no cleanup
// of their own.
struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Holds a Cairo context for the length of a scope. Copying is deleted because two owners would
// destroy the same context. The context keeps its own reference to the surface, so the order in
// which the two are released does not matter.
struct Context
{
    explicit Context(cairo_surface_t* surface) : cr(cairo_create(surface)) {}
    ~Context() { cairo_destroy(cr); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    cairo_t* cr;
};

void Source(cairo_t* cr, const Colour& colour, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

// Cairo reports a failed load through the status of the surface it returns, not through a null
// pointer, hence the status check. On failure the surface still holds that error object and must
// not be drawn.
bool ReadPicture(const std::filesystem::path& path, Surface& surface, std::string& error)
{
    surface.reset(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

// A tile (bone and face) into a cell, scaled to fit its width and centred; the face lies on the bone as the game
// places it, the bone's edge showing to its left and below.
void DrawTile(cairo_t* cr, const Recipe& recipe, cairo_surface_t* bone, cairo_surface_t* face, double x, double y,
              double width, double height)
{
    // The smaller ratio wins, so the whole tile fits. A 68 x 94 tile in a 51 x 70 cell gives
    // min(0.75, 0.745) = 0.745: the height fills the cell and about 0.2 pixels stay free on each
    // side.
    const double scale = std::min(width / recipe.width, height / recipe.height);
    // Save and restore keep the clip and the scale to this one tile; without them the next cell
    // would be clipped to this one and scaled again.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    // Translation comes before scaling, so the centring offset is in sheet pixels while the
    // pictures are then placed in tile pixels.
    cairo_translate(cr, x + (width - recipe.width * scale) / 2, y + (height - recipe.height * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, bone, 0, 0);
    cairo_paint(cr);
    if (face)
    {
        // The face picture is narrower than the bone by the edge, so shifting it right by the edge
        // lines it up with the face area that DrawBone painted.
        cairo_set_source_surface(cr, face, recipe.edge, 0);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

// A type's sign on its bone: as many dots as its number, across the middle of the face.
void DrawTypeDots(cairo_t* cr, const Recipe& recipe, int type, double x, double y, double width, double height,
                  const Colour& ink)
{
    // Repeats the scale and centring of DrawTile, whose transform is already undone by now; the
    // two have to change together or the dots drift off the face. With 68 x 94, an edge of 6 and a
    // 51 x 70 cell, the face centre lies about 27.7 across and 32.8 down.
    const double scale = std::min(width / recipe.width, height / recipe.height);
    const double faceCentreX = x + (width - recipe.width * scale) / 2 + (recipe.edge + (recipe.width - recipe.edge) / 2.0) * scale;
    const double faceCentreY = y + (height - recipe.height * scale) / 2 + (recipe.height - recipe.edge) / 2.0 * scale;
    // The gap and the dot radius are in sheet pixels and do not follow the tile's scale.
    const double gap = 11.0;
    for (int dot = 0; dot < type; ++dot)
    {
        // Spreads the row evenly about the centre: two dots sit at -5.5 and 5.5, three at -11, 0
        // and 11.
        const double dx = (dot - (type - 1) / 2.0) * gap;
        cairo_arc(cr, faceCentreX + dx, faceCentreY, 3.6, 0, 2 * kPi);
        Source(cr, ink);
        cairo_fill(cr);
    }
}

bool DrawBack(const EditorArt& art, const std::filesystem::path& file, std::string& error)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kBackWidth, kBackHeight));
    {
        // The inner scope ends the context before the surface is written out.
        Context context(surface.get());
        cairo_t* cr = context.cr;
        Source(cr, art.back);
        cairo_paint(cr);
        cairo_set_line_width(cr, 1.0);
        // Every half-cell faintly, every tile's width and height more firmly.
        for (int column = 1; column * kHalfCellWidth < kBackWidth; ++column)
        {
            // The half pixel puts a line one unit wide squarely on one column of pixels; on a
            // whole number it would smear over two. The loop stops at column 31, as column 32
            // would be the right border at 800.
            const double x = column * kHalfCellWidth + 0.5;
            // Even columns fall on multiples of 50, a whole tile's width, and get the stronger
            // line.
            Source(cr, column % 2 == 0 ? art.lineStrong : art.line, column % 2 == 0 ? 0.8 : 0.45);
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, kBackHeight);
            cairo_stroke(cr);
        }
        for (int row = 1; row * kHalfCellHeight < kBackHeight; ++row)
        {
            const double y = row * kHalfCellHeight + 0.5;
            Source(cr, row % 2 == 0 ? art.lineStrong : art.line, row % 2 == 0 ? 0.8 : 0.45);
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, kBackWidth, y);
            cairo_stroke(cr);
        }
        Source(cr, art.lineStrong);
        // A line two wide, centred one pixel in, covers exactly the outermost two pixels on every
        // side.
        cairo_set_line_width(cr, 2.0);
        cairo_rectangle(cr, 1, 1, kBackWidth - 2, kBackHeight - 2);
        cairo_stroke(cr);
    }
    return cairofiles::WritePng(surface.get(), file, error);
}

bool DrawFacePicker(const Recipe& recipe, const EditorArt& art, const std::filesystem::path& tiles,
                    const std::filesystem::path& file, std::string& error)
{
    // The bones are loaded once and reused for all cells, while each face is read in its turn. A
    // missing picture ends the function before anything is written.
    Surface silver, gold;
    if (!ReadPicture(tiles / "bone_silver.png", silver, error) || !ReadPicture(tiles / "bone_gold.png", gold, error))
        return false;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kFaceCellWidth * kFaceColumns,
                                               kFaceCellHeight * kFaceRows));
    Context context(surface.get());
    cairo_t* cr = context.cr;
    Source(cr, art.back);
    cairo_paint(cr);
    for (int value = 1; value <= kFaceSuits + kTypes; ++value)
    {
        // Values count from 1, cells from 0. Value 10 gives column 0, row 1; value 43, the first
        // type, gives column 6, row 4, so x = 306 and y = 280.
        const double x = ((value - 1) % kFaceColumns) * kFaceCellWidth, y = ((value - 1) / kFaceColumns) * kFaceCellHeight;
        if (value <= kFaceSuits)
        {
            Surface face;
            if (!ReadPicture(tiles / (std::to_string(value) + ".png"), face, error))
                return false;
            DrawTile(cr, recipe, silver.get(), face.get(), x, y, kFaceCellWidth, kFaceCellHeight);
            continue;
        }
        const int type = value - kFaceSuits;
        // The last type alone lies on the gold bone. The null face leaves the bone bare for the
        // dots drawn next.
        DrawTile(cr, recipe, type == kTypes ? gold.get() : silver.get(), nullptr, x, y, kFaceCellWidth, kFaceCellHeight);
        DrawTypeDots(cr, recipe, type, x, y, kFaceCellWidth, kFaceCellHeight, art.lineStrong);
    }
    return cairofiles::WritePng(surface.get(), file, error);
}

// Needs the pictures mark_1.png to mark_6.png, so the recipe has to have marks with those numbers.
bool DrawMarkPicker(const Recipe& recipe, const EditorArt& art, const std::filesystem::path& tiles,
                    const std::filesystem::path& file, std::string& error)
{
    Surface bone;
    if (!ReadPicture(tiles / "bone_normal.png", bone, error))
        return false;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kMarkCellWidth * kMarkColumns,
                                               kMarkCellHeight * kMarkRows));
    Context context(surface.get());
    cairo_t* cr = context.cr;
    Source(cr, art.back);
    cairo_paint(cr);
    for (int mark = 1; mark <= kMarks; ++mark)
    {
        Surface face;
        if (!ReadPicture(tiles / ("mark_" + std::to_string(mark) + ".png"), face, error))
            return false;
        // Mark 4 gives column 0 and row 1, so it starts the second row at x = 0, y = 70.
        DrawTile(cr, recipe, bone.get(), face.get(), ((mark - 1) % kMarkColumns) * kMarkCellWidth,
                 ((mark - 1) / kMarkColumns) * kMarkCellHeight, kMarkCellWidth, kMarkCellHeight);
    }
    return cairofiles::WritePng(surface.get(), file, error);
}
} // namespace

// Reads pictures that DrawAllSets writes, so it has to run after that. The three drawings are
// chained with &&: the first failure stops the rest and leaves its message in error, and pictures
// already written stay.
bool DrawEditorImages(const Recipe& recipe, const std::filesystem::path& resources, std::string& error)
{
    const EditorArt& art = recipe.editor;
    const std::filesystem::path tiles = resources / "images" / "game" / "tiles" / std::to_string(art.set);
    const std::filesystem::path folder = resources / "images" / "mahjong" / "editor";
    return DrawBack(art, folder / "tile_back.png", error) &&
           DrawFacePicker(recipe, art, tiles, folder / "tile_choose_window.png", error) &&
           DrawMarkPicker(recipe, art, tiles, folder / "mark_choose_window.png", error);
}
} // namespace tilegen
