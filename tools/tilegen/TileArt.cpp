/*
 * Turns an XML recipe into finished tile sets: ReadRecipe fills and checks the Recipe, and
 * DrawAllSets opens one font and draws every set with it. For each set, DrawSet renders the faces,
 * marks, bones and overlays into a list of pictures in memory, writes them as separate PNG files,
 * then hands the same list to WriteAtlas, which packs them into one page and describes their
 * places in XML. All pictures share the geometry of FaceBox, which is what makes a face, a bone
 * and an overlay fit on each other. A failure returns false with its reason in error and stops the
 * work, leaving files already written in place.
 */
#include "TileArt.h"

#include "../common/CairoFiles.h"
#include "../common/SystemFiles.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

namespace tilegen
{
namespace
{
// Fixed, while the page's height grows with its content; the u coordinates in the descriptor are
// fractions of this width.
constexpr int kPageWidth = 1024;
// Clear texels around every frame: the engine widens each frame by half a texel and filters linearly.
constexpr int kGap = 2;
constexpr double kPi = 3.14159265358979323846;

struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A drawn picture together with its name. It can be moved but not copied, because it owns its
// surface.
struct Picture
{
    // Serves as the file name in the set's folder and as the last part of the image id in the
    // atlas.
    std::string file; // "12.png"
    Surface surface;
};

// Reads "#rrggbb" into fractions of one: "#ff8000" gives 1.0, 0.502 and 0. A null, empty or
// incomplete text returns false and leaves the colour as it was.
bool ParseColour(const char* text, Colour& colour)
{
    unsigned r = 0, g = 0, b = 0;
    if (!text || std::sscanf(text, "#%02x%02x%02x", &r, &g, &b) != 3)
        return false;
    colour = {r / 255.0, g / 255.0, b / 255.0};
    return true;
}

void Source(cairo_t* cr, const Colour& colour, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

// Builds the path and leaves filling or stroking to the caller. The four arcs run clockwise from
// the top right corner, and Cairo joins them with the straight sides.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Without a new sub-path Cairo would draw a line from the previous shape to the first arc;
    // TileShape puts several of these rectangles into one path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

Surface NewSurface(int width, int height)
{
    // Cairo hands out image surfaces fully transparent, so whatever a drawing leaves unpainted
    // stays clear.
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

// The face's box inside the tile: the edge shows to its left and below.
struct Box
{
    double x, y, w, h;
};

// With the default 68 x 94 tile and an edge of 6 the face starts at x = 6, y = 0 and measures 62 x
// 88.
Box FaceBox(const Recipe& recipe)
{
    return {double(recipe.edge), 0.0, double(recipe.width - recipe.edge), double(recipe.height - recipe.edge)};
}

// Paints from back to front: the body, the face over it, then the rim and the sheen. The face must
// come after the body, which reaches under it.
Surface DrawBone(const Recipe& recipe, const Colour& top, const Colour& bottom, const Colour& side,
                 const Colour& sideDark, const Colour& outline)
{
    Surface surface = NewSurface(recipe.width, recipe.height);
    cairo_t* cr = cairo_create(surface.get());
    const Box face = FaceBox(recipe);
    // The body below the face, one step a pixel, darkening towards the far edge.
    for (int step = recipe.edge; step >= 1; --step)
    {
        // Goes from 1 at the far edge, which is sideDark itself, to 1/6 next to the face when the
        // edge is 6.
        const double t = double(step) / recipe.edge;
        const Colour mixed{side.r + (sideDark.r - side.r) * t, side.g + (sideDark.g - side.g) * t,
                           side.b + (sideDark.b - side.b) * t};
        RoundedRect(cr, face.x - step, face.y + step, face.w, face.h, recipe.corner);
        Source(cr, mixed);
        cairo_fill(cr);
    }
    RoundedRect(cr, face.x, face.y, face.w, face.h, recipe.corner);
    // The gradient runs in surface coordinates from the top of the face to its bottom, so it spans
    // the face whatever the tile's height.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, face.y, 0, face.y + face.h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, gradient);
    // Preserving the path lets the stroke below outline the same shape.
    cairo_fill_preserve(cr);
    // Drops only our reference; the context keeps its own for as long as the gradient is its
    // source.
    cairo_pattern_destroy(gradient);
    Source(cr, outline, 0.55);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // A soft sheen along the top of the face.
    RoundedRect(cr, face.x + 4, face.y + 3, face.w - 8, 10, 5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

// The whole tile's outline, face and body, filled.
void TileShape(cairo_t* cr, const Recipe& recipe)
{
    const Box face = FaceBox(recipe);
    // Adds edge + 1 overlapping rectangles to a single path and paints nothing. The offsets are
    // those of DrawBone, so the outline matches the bone's.
    for (int step = 0; step <= recipe.edge; ++step)
        RoundedRect(cr, face.x - step, face.y + step, face.w, face.h, recipe.corner);
}

Surface DrawShadow(const Recipe& recipe, const TileSet& set)
{
    Surface surface = NewSurface(recipe.width, recipe.height);
    cairo_t* cr = cairo_create(surface.get());
    // All the rectangles turn the same way, so the winding rule merges them into one shape, where
    // the even-odd rule would cut holes in the overlaps. One fill of the merged path also keeps
    // the 0.4 alpha even; filling the steps one by one would darken where they overlap.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    TileShape(cr, recipe);
    Source(cr, set.shadow, 0.4);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

Surface DrawActiveLight(const Recipe& recipe, const TileSet& set)
{
    Surface surface = NewSurface(recipe.width, recipe.height);
    cairo_t* cr = cairo_create(surface.get());
    const Box face = FaceBox(recipe);
    // Three outlines nested inwards, inset by 1.5, 3 and 4.5 pixels. They fade from 0.95 through
    // 0.65 to 0.35 and thin from 3.0 through 2.2 to 1.4, so the light is strongest at the rim.
    for (int ring = 0; ring < 3; ++ring)
    {
        RoundedRect(cr, face.x + 1.5 + ring * 1.5, face.y + 1.5 + ring * 1.5, face.w - 3 - ring * 3,
                    face.h - 3 - ring * 3, recipe.corner - 1);
        Source(cr, set.light, 0.95 - ring * 0.3);
        cairo_set_line_width(cr, 3.0 - ring * 0.8);
        cairo_stroke(cr);
    }
    // A weak tint over the whole face; the low alpha lets the tile's picture show through.
    RoundedRect(cr, face.x, face.y, face.w, face.h, recipe.corner);
    Source(cr, set.light, 0.14);
    cairo_fill(cr);
    cairo_destroy(cr);
    return surface;
}

Surface DrawHint(const Recipe& recipe, const TileSet& set)
{
    Surface surface = NewSurface(recipe.width, recipe.height);
    cairo_t* cr = cairo_create(surface.get());
    const Box face = FaceBox(recipe);
    // The glow ends at half the face's height, 44 for a face of 62 x 88, while the corners lie
    // about 54 from the centre. Cairo extends a radial gradient with its last colour, so the
    // corners keep the alpha of 0.25.
    cairo_pattern_t* glow = cairo_pattern_create_radial(face.x + face.w / 2, face.y + face.h / 2, 4,
                                                        face.x + face.w / 2, face.y + face.h / 2, face.h / 2);
    cairo_pattern_add_color_stop_rgba(glow, 0, set.hint.r, set.hint.g, set.hint.b, 0.75);
    cairo_pattern_add_color_stop_rgba(glow, 1, set.hint.r, set.hint.g, set.hint.b, 0.25);
    RoundedRect(cr, face.x, face.y, face.w, face.h, recipe.corner);
    cairo_set_source(cr, glow);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glow);
    Source(cr, set.hint, 1.0);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return surface;
}

// Owns a FreeType library, a face loaded through it and the Cairo wrapper around that face. The
// handles start null, so the destructor also copes with an object whose Open failed halfway or was
// not called.
class GlyphFont
{
  public:
    // Releases in the reverse order of Open: the Cairo face refers to the FreeType face, and that
    // one belongs to the library.
    ~GlyphFont()
    {
        if (m_CairoFace)
            cairo_font_face_destroy(m_CairoFace);
        if (m_Face)
            FT_Done_Face(m_Face);
        if (m_Library)
            FT_Done_FreeType(m_Library);
    }

    // To be called once per object, as a second call would overwrite handles that are still held.
    // A failing library and an unreadable font file give the same message, which names the path
    // and the package.
    bool Open(const std::string& path, const std::string& package, std::string& error)
    {
        if (FT_Init_FreeType(&m_Library) != 0 || FT_New_Face(m_Library, path.c_str(), 0, &m_Face) != 0)
        {
            error = systemfiles::MissingFileMessage("the font", path, package);
            return false;
        }
        m_CairoFace = cairo_ft_font_face_create_for_ft_face(m_Face, 0);
        return true;
    }

    // Needs a successful Open. The result 0 means that the font has no glyph for the code point.
    unsigned long GlyphIndex(unsigned codePoint) const { return FT_Get_Char_Index(m_Face, codePoint); }
    // The pointer is lent: it stays valid only as long as this object.
    cairo_font_face_t* CairoFace() const { return m_CairoFace; }

  private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
    cairo_font_face_t* m_CairoFace = nullptr;
};

// The tile glyphs carry a tile outline of their own: the glyph is drawn a little larger than the face and the
// outline falls outside the face's picture, so that only the picture inside it shows on our bone.
constexpr double kGlyphOverscan = 1.12;

// The glyph stretched over the face's box, centred, in the family's ink.
bool DrawGlyphFace(cairo_t* cr, const GlyphFont& font, unsigned codePoint, const Colour& ink, double width,
                   double height, std::string& error)
{
    const unsigned long index = font.GlyphIndex(codePoint);
    if (index == 0)
    {
        char text[32];
        std::snprintf(text, sizeof text, "U+%04X", codePoint);
        error = std::string("the font has no glyph ") + text;
        return false;
    }
    cairo_set_font_face(cr, font.CairoFace());
    // The size cancels out, because the scale below divides by extents measured at this same size.
    cairo_set_font_size(cr, 100.0);
    cairo_glyph_t glyph{index, 0.0, 0.0};
    cairo_text_extents_t extents;
    cairo_glyph_extents(cr, &glyph, 1, &extents);
    // A blank glyph such as a space has no extent, and the scale below would divide by zero.
    if (extents.width <= 0 || extents.height <= 0)
    {
        error = "an empty glyph";
        return false;
    }
    cairo_save(cr);
    // Width and height are scaled separately, so the glyph takes on the face's proportions. For a
    // box of 56 x 82 the ink becomes about 62.7 x 91.8, some 3.4 pixels too wide on each side and
    // 4.9 too high at top and bottom, which the caller's clip cuts off.
    cairo_scale(cr, kGlyphOverscan * width / extents.width, kGlyphOverscan * height / extents.height);
    // Cairo applies the later transform first: the centre of the glyph's ink moves to the origin
    // and is scaled from there. The caller must therefore have put the origin at the middle of the
    // face.
    cairo_translate(cr, -extents.x_bearing - extents.width / 2, -extents.y_bearing - extents.height / 2);
    Source(cr, ink);
    cairo_show_glyphs(cr, &glyph, 1);
    cairo_restore(cr);
    return true;
}

// Walks 2 x points corners, alternating between the outer and the inner radius, beginning straight
// up. Five points give ten corners 36 degrees apart.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points)
{
    for (int i = 0; i < points * 2; ++i)
    {
        const double angle = -kPi / 2 + i * kPi / points;
        const double r = i % 2 == 0 ? outer : inner;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
        else
            cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(cr);
}

// The shape's name selects a path, and the code after the chain paints it, so a new shape needs
// only a path. An unknown name fails before anything is painted.
bool DrawMarkFace(cairo_t* cr, const Mark& mark, double width, double height, std::string& error)
{
    // A face of 62 x 88 gives r = 22.3. The ring drawn last has a radius of 29.1, so shapes have
    // to stay well inside that; the star's tips, at 1.15 r, reach 25.7.
    const double cx = width / 2, cy = height / 2, r = std::min(width, height) * 0.36;
    const std::string& shape = mark.shape;
    if (shape == "circle")
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    else if (shape == "diamond")
    {
        cairo_move_to(cr, cx, cy - r * 1.25);
        cairo_line_to(cr, cx + r, cy);
        cairo_line_to(cr, cx, cy + r * 1.25);
        cairo_line_to(cr, cx - r, cy);
        cairo_close_path(cr);
    }
    else if (shape == "square")
        RoundedRect(cr, cx - r * 0.85, cy - r * 0.85, r * 1.7, r * 1.7, 4);
    else if (shape == "star")
        StarPath(cr, cx, cy + 2, r * 1.15, r * 0.48, 5);
    else if (shape == "triangle")
    {
        cairo_move_to(cr, cx, cy - r * 1.1);
        cairo_line_to(cr, cx + r * 1.05, cy + r * 0.8);
        cairo_line_to(cr, cx - r * 1.05, cy + r * 0.8);
        cairo_close_path(cr);
    }
    else if (shape == "cross")
    {
        // Half the thickness of an arm: 7.6 for r = 22.3, so the arms are about 15 wide. The
        // twelve corners follow clockwise from the top arm's left end.
        const double a = r * 0.34;
        cairo_move_to(cr, cx - a, cy - r);
        cairo_line_to(cr, cx + a, cy - r);
        cairo_line_to(cr, cx + a, cy - a);
        cairo_line_to(cr, cx + r, cy - a);
        cairo_line_to(cr, cx + r, cy + a);
        cairo_line_to(cr, cx + a, cy + a);
        cairo_line_to(cr, cx + a, cy + r);
        cairo_line_to(cr, cx - a, cy + r);
        cairo_line_to(cr, cx - a, cy + a);
        cairo_line_to(cr, cx - r, cy + a);
        cairo_line_to(cr, cx - r, cy - a);
        cairo_line_to(cr, cx - a, cy - a);
        cairo_close_path(cr);
    }
    else
    {
        error = "mark " + std::to_string(mark.number) + ": unknown shape \"" + shape + "\"";
        return false;
    }
    Source(cr, mark.ink);
    // Keeps the path for the dark outline that follows.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_set_line_width(cr, 1.5);
    // Stroking also clears the path; otherwise the ring's arc would be tied to the shape by a
    // line.
    cairo_stroke(cr);
    // A ring around every mark says at a glance that it pairs crosswise.
    cairo_arc(cr, cx, cy, std::min(width, height) * 0.47, 0, 2 * kPi);
    Source(cr, mark.ink, 0.8);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    return true;
}

using cairofiles::MakeFolder;
using cairofiles::WritePng;

// Eight significant digits, without trailing zeros: 2 / 1024 is written as 0.001953125.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.8g", value);
    return text;
}

// Packs in rows, in the order of the list, in two passes: the first finds all the places, the
// second draws and describes them. The split is needed because the page height, and with it every
// v coordinate, is known only once the last picture has its place.
bool WriteAtlas(const std::vector<Picture>& pictures, int setId, const std::filesystem::path& resources,
                std::string& error)
{
    struct Place
    {
        // Points into the caller's list, which must stay unchanged while the places are in use.
        const Picture* picture;
        int x, y, w, h;
    };
    std::vector<Place> places;
    // Starting one gap in keeps the left and top borders of the page clear as well.
    int x = kGap, y = kGap, shelf = 0;
    for (const Picture& picture : pictures)
    {
        const int w = cairo_image_surface_get_width(picture.surface.get());
        const int h = cairo_image_surface_get_height(picture.surface.get());
        // The gap on the right counts too. Faces 62 wide start at 2, 66, 130 and so on; the
        // fifteenth starts at 898, and a sixteenth at 962 would need 1026, so it opens the next
        // row.
        if (x + w + kGap > kPageWidth)
        {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        places.push_back({&picture, x, y, w, h});
        x += w + kGap;
        // A row is as high as its tallest picture, so faces and full tiles can share one.
        shelf = std::max(shelf, h);
    }
    // The height is the smallest power of two that holds the last row and the gap below it. With
    // 42 suits and 6 marks at the default sizes the fourth row starts at 272 and holds tiles 94
    // high, so 368 is needed and 512 is taken.
    int pageHeight = 1;
    while (pageHeight < y + shelf + kGap)
        pageHeight *= 2;
    const std::string pageName = "tiles_" + std::to_string(setId);
    Surface page = NewSurface(kPageWidth, pageHeight);
    cairo_t* cr = cairo_create(page.get());
    // Copies the pixels with their alpha instead of blending them onto the page.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QELTexturePacker>\n  <texture id=\"" + pageName +
                      ".png\" width=\"" + std::to_string(kPageWidth) + "\" height=\"" + std::to_string(pageHeight) +
                      "\">\n    <images>\n";
    for (const Place& place : places)
    {
        // The offset lays the picture's top left corner on its place, and the rectangle limits the
        // copy to the picture, so the gaps stay untouched.
        cairo_set_source_surface(cr, place.picture->surface.get(), place.x, place.y);
        cairo_rectangle(cr, place.x, place.y, place.w, place.h);
        cairo_fill(cr);
        // The id repeats the path, below the resources folder, of the single PNG that DrawSet
        // writes; the two must change together. A face at x = 2 and 62 wide gets u1 = 0.001953125
        // and u2 = 0.0625.
        xml += "      <image id=\"images/game/tiles/" + std::to_string(setId) + "/" + place.picture->file +
               "\" x=\"" + std::to_string(place.x) + "\" y=\"" + std::to_string(place.y) + "\" width=\"" +
               std::to_string(place.w) + "\" height=\"" + std::to_string(place.h) + "\" bwidth=\"" +
               std::to_string(place.w) + "\" bheight=\"" + std::to_string(place.h) + "\" u1=\"" +
               Number(double(place.x) / kPageWidth) + "\" v1=\"" + Number(double(place.y) / pageHeight) +
               "\" u2=\"" + Number(double(place.x + place.w) / kPageWidth) + "\" v2=\"" +
               Number(double(place.y + place.h) / pageHeight) + "\"/>\n";
    }
    cairo_destroy(cr);
    xml += "    </images>\n  </texture>\n</QELTexturePacker>\n";
    // The page goes first, so a descriptor is not written for a page that failed.
    if (!WritePng(page.get(), resources / "atlases" / (pageName + ".png"), error))
        return false;
    const std::filesystem::path descriptor = resources / "atlases" / (pageName + ".xml");
    std::ofstream out(descriptor, std::ios::binary);
    out << xml;
    // Closing flushes the buffer, so the check after it catches a failed opening, writing or
    // flushing alike.
    out.close();
    if (!out)
    {
        error = "cannot write " + descriptor.string();
        return false;
    }
    return true;
}

// Draws everything before writing anything, so a missing glyph or an unknown shape leaves this
// set's files as they were. The suits and marks depend on the recipe alone; the set's colours go
// into the bones and overlays. The order of the list is also the order on the atlas page.
bool DrawSet(const Recipe& recipe, const TileSet& set, const GlyphFont& font, const std::filesystem::path& resources,
             std::string& error)
{
    std::vector<Picture> pictures;
    const Box face = FaceBox(recipe);
    const int faceWidth = int(face.w), faceHeight = int(face.h);
    for (const Family& family : recipe.families)
        for (int suit = family.first; suit <= family.last; ++suit)
        {
            Surface surface = NewSurface(faceWidth, faceHeight);
            cairo_t* cr = cairo_create(surface.get());
            // A margin inside the face, so the picture never touches the bone's rim.
            const double margin = 3.0;
            // The clip is set before the origin moves, so it is given from the face's corner. It
            // cuts off the part of the enlarged glyph that carries its own outline.
            cairo_rectangle(cr, margin, margin, faceWidth - 2 * margin, faceHeight - 2 * margin);
            cairo_clip(cr);
            // DrawGlyphFace draws around the origin, so the origin goes to the middle of the face.
            cairo_translate(cr, faceWidth / 2.0, faceHeight / 2.0);
            // A family's tiles have consecutive code points: in a family whose first suit is 10,
            // suit 12 takes the family's glyph plus 2.
            const bool drawn = DrawGlyphFace(cr, font, family.glyph + unsigned(suit - family.first), family.ink,
                                             faceWidth - 2 * margin, faceHeight - 2 * margin, error);
            // Destroyed before the result is looked at, so the failing path releases the context
            // too.
            cairo_destroy(cr);
            if (!drawn)
                return false;
            pictures.push_back({std::to_string(suit) + ".png", std::move(surface)});
        }
    for (const Mark& mark : recipe.marks)
    {
        Surface surface = NewSurface(faceWidth, faceHeight);
        cairo_t* cr = cairo_create(surface.get());
        const bool drawn = DrawMarkFace(cr, mark, faceWidth, faceHeight, error);
        cairo_destroy(cr);
        if (!drawn)
            return false;
        pictures.push_back({"mark_" + std::to_string(mark.number) + ".png", std::move(surface)});
    }
    // The normal and silver bones differ only in the face's gradient. Gold has sides of its own
    // and uses its dark side colour for the outline as well.
    pictures.push_back({"bone_normal.png", DrawBone(recipe, set.normalTop, set.normalBottom, set.side, set.sideDark,
                                                     set.outline)});
    pictures.push_back({"bone_silver.png", DrawBone(recipe, set.faceTop, set.faceBottom, set.side, set.sideDark,
                                                     set.outline)});
    pictures.push_back({"bone_gold.png", DrawBone(recipe, set.goldTop, set.goldBottom, set.goldSide,
                                                   set.goldSideDark, set.goldSideDark)});
    pictures.push_back({"shadow.png", DrawShadow(recipe, set)});
    pictures.push_back({"active_light.png", DrawActiveLight(recipe, set)});
    pictures.push_back({"hint.png", DrawHint(recipe, set)});
    const std::filesystem::path folder = resources / "images" / "game" / "tiles" / std::to_string(set.id);
    for (const Picture& picture : pictures)
        if (!WritePng(picture.surface.get(), folder / picture.file, error))
            return false;
    return WriteAtlas(pictures, set.id, resources, error);
}
} // namespace

// Appends to the recipe's lists, so it expects a fresh Recipe; a second read into the same one
// would add to the first. After a failure the recipe may be partly filled.
bool ReadRecipe(const std::filesystem::path& path, Recipe& recipe, std::string& error)
{
    pugi::xml_document document;
    if (!document.load_file(path.c_str()))
    {
        error = "cannot read the recipe " + path.string();
        return false;
    }
    // If the root is missing, pugixml returns an empty node whose attributes read as empty, so
    // such a document fails at the colour check below.
    const pugi::xml_node root = document.child("tilegen");
    recipe.font = root.attribute("font").as_string();
    recipe.fontPackage = root.attribute("package").as_string();
    recipe.width = root.attribute("width").as_int(68);
    recipe.height = root.attribute("height").as_int(94);
    recipe.edge = root.attribute("edge").as_int(6);
    recipe.corner = root.attribute("corner").as_double(7);
    bool colours = true;
    for (const pugi::xml_node& node : root.children("family"))
    {
        Family family;
        family.first = node.attribute("first").as_int();
        family.last = node.attribute("last").as_int();
        // Base 0 lets the prefix decide: 0x makes the number hexadecimal, no prefix decimal.
        family.glyph = static_cast<unsigned>(std::strtoul(node.attribute("glyph").as_string(), nullptr, 0));
        // A bad ink is remembered, not reported at once, and ends the reading after the editor's
        // colours. A set's bad colour returns immediately, because its message can name the set
        // and the field.
        colours = ParseColour(node.attribute("ink").as_string(), family.ink) && colours;
        recipe.families.push_back(family);
    }
    for (const pugi::xml_node& node : root.children("mark"))
    {
        Mark mark;
        mark.number = node.attribute("n").as_int();
        mark.shape = node.attribute("shape").as_string();
        colours = ParseColour(node.attribute("ink").as_string(), mark.ink) && colours;
        recipe.marks.push_back(mark);
    }
    for (const pugi::xml_node& node : root.children("set"))
    {
        TileSet set;
        set.id = node.attribute("id").as_int();
        // Ties each attribute name to the member it fills. The pointers lead into the local set,
        // so all the colours must be read before the set is copied into the list.
        const std::pair<const char*, Colour*> fields[] = {
            {"face_top", &set.faceTop},       {"face_bottom", &set.faceBottom},
            {"side", &set.side},              {"side_dark", &set.sideDark},
            {"outline", &set.outline},        {"gold_top", &set.goldTop},
            {"gold_bottom", &set.goldBottom}, {"gold_side", &set.goldSide},
            {"gold_side_dark", &set.goldSideDark}, {"normal_top", &set.normalTop},
            {"normal_bottom", &set.normalBottom}, {"light", &set.light},
            {"hint", &set.hint},              {"shadow", &set.shadow}};
        for (const auto& [name, colour] : fields)
            if (!ParseColour(node.attribute(name).as_string(), *colour))
            {
                error = "set " + std::to_string(set.id) + ": no colour \"" + name + "\"";
                return false;
            }
        recipe.sets.push_back(set);
    }
    const pugi::xml_node editor = root.child("editor");
    recipe.editor.set = editor.attribute("set").as_int();
    colours = ParseColour(editor.attribute("back").as_string(), recipe.editor.back) &&
              ParseColour(editor.attribute("line").as_string(), recipe.editor.line) &&
              ParseColour(editor.attribute("line_strong").as_string(), recipe.editor.lineStrong) && colours;
    if (!colours)
    {
        error = "a family, a mark or the editor without its colours";
        return false;
    }
    // The editor's pickers are drawn from the files of this set, so it has to be one that the same
    // recipe draws.
    const bool editorSetKnown = std::any_of(recipe.sets.begin(), recipe.sets.end(),
                                            [&recipe](const TileSet& set) { return set.id == recipe.editor.set; });
    if (recipe.font.empty() || recipe.sets.empty() || recipe.families.empty() || !editorSetKnown)
    {
        error = "the recipe names no font, set or family, or no set of its own for the editor";
        return false;
    }
    return true;
}

// One open font serves all the sets. The first failing set ends the run, and the sets before it
// keep their files.
bool DrawAllSets(const Recipe& recipe, const std::filesystem::path& resources, std::string& error)
{
    GlyphFont font;
    if (!font.Open(recipe.font, recipe.fontPackage, error))
        return false;
    for (const TileSet& set : recipe.sets)
        if (!DrawSet(recipe, set, font, resources, error))
            return false;
    return true;
}
} // namespace tilegen
