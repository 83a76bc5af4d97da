/*
 * Writes a rendered picture set to disk and draws a sheet of it for checking by eye. WriteAll
 * sends each picture down the path its output kind names: JPEGs are encoded and finished with, the
 * rest become PNGs, and atlas frames are also collected as placements. Pack then gives those
 * placements positions and returns the page height, which has to be known before the page surface
 * and the descriptor's coordinates can be made. The first failure stops the run with its message
 * in error, and files written before it stay on disk.
 */
#include "Atlas.h"

#include "../common/CairoFiles.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace artgen
{
namespace
{
// The width is fixed and Pack grows the height. With a gap on both sides, the widest frame that
// fits is 1020.
constexpr int kPageWidth = 1024;
// Texels between frames: the engine widens each frame by half a texel and filters linearly, so the texel next to
// each edge is read with it. That one repeats the edge (below); the other keeps neighbours apart.
constexpr int kGap = 2;
constexpr int kDesignWidth = 1366, kDesignHeight = 768;

// A frame's top-left texel on the page, without its repeated edge. The picture is borrowed from
// the RenderedSet, whose vector must not be resized while placements exist.
struct Placement
{
    const Picture* picture;
    int x = 0, y = 0;
};

using cairofiles::MakeFolder;
using cairofiles::WritePng;

bool WriteJpeg(cairo_surface_t* surface, const std::filesystem::path& path, std::string& error)
{
    if (!MakeFolder(path, error))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        error = "cannot write " + path.string();
        return false;
    }
    // The loop below reads 32-bit pixels straight from memory, so the surface has to be an image
    // surface in ARGB32, already flushed; RenderOne makes it so.
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality comes
    // after, since the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which both ends this loop and picks the source
    // row. Rows are found by the stride, as cairo may pad them.
    while (info.next_scanline < info.image_height)
    {
        // Backgrounds are opaque, so the premultiplied pixels are the colours themselves.
        const unsigned char* source = pixels + static_cast<size_t>(info.next_scanline) * stride;
        for (int x = 0; x < width; ++x)
        {
            // Cairo stores a pixel as one native-endian word with alpha on top, so shifts work on
            // either byte order: 0xFF336699 gives 0x33, 0x66, 0x99.
            const uint32_t argb = reinterpret_cast<const uint32_t*>(source)[x];
            row[x * 3] = static_cast<unsigned char>(argb >> 16);
            row[x * 3 + 1] = static_cast<unsigned char>(argb >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(argb);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing can still report a failed write, so its result decides the return value.
    const bool closed = std::fclose(file) == 0;
    if (!closed)
        error = "cannot write " + path.string();
    return closed;
}

// Shelves, tallest pictures first; the page height is the next power of two.
int Pack(std::vector<Placement>& placements)
{
    // Equal heights fall back to the name, which keeps the layout the same from run to run.
    std::sort(placements.begin(), placements.end(), [](const Placement& a, const Placement& b) {
        if (a.picture->height != b.picture->height)
            return a.picture->height > b.picture->height;
        return a.picture->name < b.picture->name;
    });
    int x = kGap, y = kGap, shelf = 0;
    for (Placement& placement : placements)
    {
        // The right-hand gap counts too: at x = 2 a 1020 wide picture reaches exactly 1024 and
        // stays. The sort puts the tallest picture first on its shelf, so later ones never raise
        // it.
        if (x + placement.picture->width + kGap > kPageWidth)
        {
            x = kGap;
            y += shelf + kGap;
            shelf = 0;
        }
        placement.x = x;
        placement.y = y;
        x += placement.picture->width + kGap;
        shelf = std::max(shelf, placement.picture->height);
    }
    // A single picture 60 high needs 2 + 60 + 2 = 64 and gets a page of 64; one 61 high needs 65
    // and gets 128. No pictures at all give 4.
    int height = 1;
    while (height < y + shelf + kGap)
        height *= 2;
    return height;
}

// Eight significant digits keep small coordinates exact: 2 / 1024 prints as 0.001953125, where
// std::to_string would stop at 0.001953.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.8g", value);
    return text;
}
} // namespace

bool WriteAll(const RenderedSet& set, const std::filesystem::path& resources, std::string& error)
{
    std::vector<Placement> placements;
    for (const Picture& picture : set.pictures)
    {
        const std::filesystem::path path = resources / picture.OutputPath();
        if (picture.GetOutput() == Output::Jpeg)
        {
            if (!WriteJpeg(picture.surface.get(), path, error))
                return false;
            continue;
        }
        // Pack has no answer for a picture wider than a shelf, so it is refused here, before its
        // PNG is written.
        if (picture.GetOutput() == Output::Atlas && picture.width + 2 * kGap > kPageWidth)
        {
            error = "recipe " + picture.name + ".svg: wider than the atlas page";
            return false;
        }
        if (!WritePng(picture.surface.get(), path, error))
            return false;
        if (picture.GetOutput() == Output::Atlas)
            placements.push_back({&picture});
    }
    const int pageHeight = Pack(placements);
    Surface page(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, pageHeight));
    cairo_t* cr = cairo_create(page.get());
    // SOURCE copies the texels with their alpha instead of blending them onto the page.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QELTexturePacker>\n  <texture id=\"shell_ui.png\" "
                      "width=\"" + std::to_string(kPageWidth) + "\" height=\"" + std::to_string(pageHeight) +
                      "\">\n    <images>\n";
    // Positions are already fixed, so sorting by name now only orders the descriptor's entries.
    std::sort(placements.begin(), placements.end(),
              [](const Placement& a, const Placement& b) { return a.picture->name < b.picture->name; });
    for (const Placement& placement : placements)
    {
        const Picture& picture = *placement.picture;
        // The edge texels repeated one texel out: a frame drawn to its very edge (an overlay to the screen's)
        // ends in its own colour there, not half in the clear texels around it.
        cairo_set_source_surface(cr, picture.surface.get(), placement.x, placement.y);
        // Outside the picture PAD returns the nearest edge texel; cairo's default would return
        // clear ones and the border would be empty.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        // Borders meet without overlapping: a picture at x = 2, 10 wide, fills texels 1 to 12, and
        // the next one, placed at 14, starts at 13.
        cairo_rectangle(cr, placement.x - 1, placement.y - 1, picture.width + 2, picture.height + 2);
        cairo_fill(cr);
        // The rectangle and the u/v range leave the repeated edge out: x = 2 with width 30 gives
        // u1 = 0.001953125 and u2 = 32 / 1024 = 0.03125.
        xml += "      <image id=\"images/" + picture.name + ".png\" x=\"" + std::to_string(placement.x) + "\" y=\"" +
               std::to_string(placement.y) + "\" width=\"" + std::to_string(picture.width) + "\" height=\"" +
               std::to_string(picture.height) + "\" u1=\"" + Number(double(placement.x) / kPageWidth) +
               "\" v1=\"" + Number(double(placement.y) / pageHeight) + "\" u2=\"" +
               Number(double(placement.x + picture.width) / kPageWidth) + "\" v2=\"" +
               Number(double(placement.y + picture.height) / pageHeight) + "\"/>\n";
    }
    cairo_destroy(cr);
    xml += "    </images>\n  </texture>\n</QELTexturePacker>\n";
    if (!WritePng(page.get(), resources / "atlases" / "shell_ui.png", error))
        return false;
    // WritePng has just made the atlases folder, which this stream would not do by itself.
    const std::filesystem::path descriptor = resources / "atlases" / "shell_ui.xml";
    std::ofstream out(descriptor, std::ios::binary);
    out << xml;
    // Closing flushes the buffer, so the one test after it covers opening, writing and closing.
    out.close();
    if (!out)
    {
        error = "cannot write " + descriptor.string();
        return false;
    }
    return true;
}

bool WriteContactSheet(const RenderedSet& set, const std::filesystem::path& path, std::string& error)
{
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kDesignWidth, kDesignHeight));
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_paint(cr);
    // The pictures are sorted, so the first match is the same each run. Without one the sheet
    // stays grey.
    for (const Picture& picture : set.pictures)
        if (picture.name.rfind("backgrounds/", 0) == 0)
        {
            cairo_set_source_surface(cr, picture.surface.get(), 0, 0);
            cairo_paint(cr);
            break;
        }
    int x = 16, y = 16, shelf = 0;
    for (const Picture& picture : set.pictures)
    {
        // 1334 is the widest that fits between the 16 pixel margins. Rows follow name order, not
        // height, and whatever falls below the sheet's bottom is clipped.
        if (picture.GetOutput() != Output::Atlas || picture.width > kDesignWidth - 32)
            continue;
        if (x + picture.width + 16 > kDesignWidth)
        {
            x = 16;
            y += shelf + 16;
            shelf = 0;
        }
        cairo_set_source_surface(cr, picture.surface.get(), x, y);
        cairo_paint(cr);
        x += picture.width + 16;
        shelf = std::max(shelf, picture.height);
    }
    cairo_destroy(cr);
    return WritePng(sheet.get(), path, error);
}
} // namespace artgen
