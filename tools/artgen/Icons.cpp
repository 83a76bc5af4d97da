/*
 * Builds one game's icon files from a single SVG recipe. The palette is read, its colours are put
 * into the recipe text and the result is parsed, all before the first file is written, so a bad
 * palette or recipe leaves the theme folder untouched. The same coloured text is then saved as the
 * scalable icon and drawn once per size through one shared handle.
 */
#include "Icons.h"

#include "Recipes.h"

#include "../common/CairoFiles.h"

#include <librsvg/rsvg.h>

#include <fstream>
#include <sstream>

namespace artgen
{
namespace
{
// A file that cannot be opened leaves the stream failed, giving false and an empty text; an empty
// file counts as read.
bool ReadWhole(const std::filesystem::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return static_cast<bool>(in);
}

// Takes over the GError: the message is copied out before the error is freed, so the caller must
// not use the pointer again.
std::string TakeMessage(GError* gerror, const char* fallback)
{
    const std::string message = gerror ? gerror->message : fallback;
    if (gerror)
        g_error_free(gerror);
    return message;
}

// The whole document scaled into a square of the size, so that every size is drawn from the shapes themselves.
bool RenderSquare(RsvgHandle* handle, int size, Surface& surface, std::string& error)
{
    surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
    cairo_t* cr = cairo_create(surface.get());
    const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
    GError* gerror = nullptr;
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    if (!drawn)
        error = TakeMessage(gerror, "could not be drawn");
    cairo_surface_flush(surface.get());
    return drawn;
}

bool WriteText(const std::filesystem::path& path, const std::string& text, std::string& error)
{
    if (!cairofiles::MakeFolder(path, error))
        return false;
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Flushing here brings out a failed write while it can still be reported; a failed open shows
    // up in the same test.
    if (!out.flush())
        error = "cannot write " + path.string();
    return static_cast<bool>(out);
}
} // namespace

bool WriteIconTheme(const std::filesystem::path& recipe, const std::filesystem::path& palettePath,
                    const std::string& name, const std::filesystem::path& theme, std::string& error)
{
    Palette palette;
    std::string text, svg;
    if (!ReadPalette(palettePath, palette, error))
        return false;
    if (!ReadWhole(recipe, text))
    {
        error = "cannot read the icon recipe " + recipe.string();
        return false;
    }
    if (!ApplyPalette(text, palette, svg, error))
    {
        // The right side is built from the old error before the assignment, so ApplyPalette's
        // reason is kept behind the recipe's path.
        error = "icon recipe " + recipe.string() + ": " + error;
        return false;
    }
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (!handle)
    {
        error = "icon recipe " + recipe.string() + ": " + TakeMessage(gerror, "not an SVG");
        return false;
    }
    bool written = WriteText(theme / "scalable/apps" / (name + ".svg"), svg, error);
    for (const int size : kIconSizes)
    {
        // Leaves the loop instead of returning, so that the handle is released below on failure
        // too.
        if (!written)
            break;
        Surface surface;
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        written = RenderSquare(handle, size, surface, error) &&
                  cairofiles::WritePng(surface.get(), theme / folder / "apps" / (name + ".png"), error);
    }
    g_object_unref(handle);
    return written;
}
} // namespace artgen
