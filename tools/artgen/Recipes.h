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

struct Picture
{
    std::string name; // recipe path without ".svg", relative to the recipes folder: "ui/button/normal"
    int width = 0, height = 0;
    Surface surface;

    bool IsBackground() const
    {
        return name.rfind("backgrounds/", 0) == 0 || name.rfind("game/backgrounds/", 0) == 0;
    }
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
