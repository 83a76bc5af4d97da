#pragma once
// The recipes: the shared palette and the SVG shapes, rendered to cairo image surfaces.

#include <cairo.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace artgen
{
struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Where a picture goes, decided by its recipe's folder.
enum class Output
{
    Atlas,      // a frame of the atlas page, also written as images/<name>.png
    Jpeg,       // backgrounds/ and comics/: opaque full pictures, images/<name>.jpg
    LoosePng,   // Branch/: the splash slides, <name>.png at the top of the resources, found there by file name
    Repeated,   // nonograms/game/repeat/: textures repeated across a quad, images/<name>.png only (an atlas frame
                // cannot repeat)
    GameOwn,    // title/: a picture only one game shows, images/<name>.png only, so that the shared atlas page
                // carries nothing of one game
};

struct Picture
{
    std::string name; // recipe path without ".svg", relative to the recipes folder: "ui/button/normal"
    int width = 0, height = 0;
    Surface surface;

    Output GetOutput() const;
    // The file written, relative to the resources folder.
    std::string OutputPath() const;
};

struct RenderedSet
{
    std::vector<Picture> pictures; // sorted by name
};

using Palette = std::map<std::string, std::string>;

// "name #rrggbb" lines; blank lines and lines starting with "//" are skipped.
bool ReadPalette(const std::filesystem::path& path, Palette& palette, std::string& error);
// Replaces every {name} with its palette colour; an unknown name is an error.
bool ApplyPalette(const std::string& text, const Palette& palette, std::string& result, std::string& error);
// Renders palette.txt's colours into every *.svg under the folder.
bool RenderAll(const std::filesystem::path& recipes, RenderedSet& set, std::string& error);
} // namespace artgen
