/*
 * Loads the palette and the SVG recipes and renders them into pictures, several at a time.
 * RenderAll reads the palette first, lists and sorts the recipes, then lets worker threads take
 * each one through reading, colour substitution and drawing. The workers share the palette and
 * file list read-only and write to separate slots, so the counter that hands out indices is their
 * only point of contention. A picture's name comes from its path, and that name alone later
 * decides its output kind and file.
 */
#include "Recipes.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace artgen
{
namespace
{
bool ReadText(const std::filesystem::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

// Sets error on each failing path and leaves it alone on success; RenderAll relies on that, as it
// looks at the text and not at the return value.
bool RenderOne(const std::string& svg, Picture& picture, std::string& error)
{
    GError* gerror = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror);
    if (!handle)
    {
        error = gerror ? gerror->message : "not an SVG";
        if (gerror)
            g_error_free(gerror);
        return false;
    }
    gdouble width = 0, height = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1 || height < 1 ||
        width > 4096 || height > 4096)
    {
        g_object_unref(handle);
        error = "no pixel width and height on the <svg> element";
        return false;
    }
    // The surface takes whole pixels while the viewport keeps the exact size, so shapes are not
    // rescaled: a width of 100.4 gives 100 pixels, 100.5 gives 101.
    picture.width = static_cast<int>(std::lround(width));
    picture.height = static_cast<int>(std::lround(height));
    picture.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height));
    cairo_t* cr = cairo_create(picture.surface.get());
    const RsvgRectangle viewport{0, 0, width, height};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn)
    {
        error = gerror ? gerror->message : "could not be drawn";
        if (gerror)
            g_error_free(gerror);
        return false;
    }
    // WriteJpeg reads the pixels directly, and cairo wants pending drawing finished before that.
    cairo_surface_flush(picture.surface.get());
    return true;
}
} // namespace

// Matches only at the start of the name, slash included: "title/main" is GameOwn, but
// "ui/title/main" goes to the atlas. A folder not listed here lands there too, and so must keep to
// the page's width limit.
Output Picture::GetOutput() const
{
    const auto under = [this](const char* folder) { return name.rfind(folder, 0) == 0; };
    if (under("backgrounds/") || under("game/backgrounds/") || under("comics/"))
        return Output::Jpeg;
    if (under("Branch/"))
        return Output::LoosePng;
    if (under("nonograms/game/repeat/"))
        return Output::Repeated;
    if (under("title/"))
        return Output::GameOwn;
    return Output::Atlas;
}

std::string Picture::OutputPath() const
{
    // "Branch/one" becomes "Branch/one.png", without the images/ prefix; the kinds that break
    // share the return below.
    switch (GetOutput())
    {
    case Output::Jpeg: return "images/" + name + ".jpg";
    case Output::LoosePng: return name + ".png";
    case Output::Atlas:
    case Output::Repeated:
    case Output::GameOwn: break;
    }
    return "images/" + name + ".png";
}

bool ReadPalette(const std::filesystem::path& path, Palette& palette, std::string& error)
{
    std::string text;
    if (!ReadText(path, text))
    {
        error = "cannot read the palette " + path.string();
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        // Skipped lines are counted too, so the number in the message matches an editor's.
        ++number;
        std::istringstream words(line);
        std::string name, colour, rest;
        if (!(words >> name) || name.rfind("//", 0) == 0)
            continue;
        // Exactly two words are allowed, so a remark after the colour fails the line. Of the
        // colour itself only the leading "#" is checked.
        if (!(words >> colour) || (words >> rest) || colour.empty() || colour[0] != '#')
        {
            error = "palette line " + std::to_string(number) + ": expected \"name #colour\"";
            return false;
        }
        // A name given twice keeps its later colour.
        palette[name] = colour;
    }
    return true;
}

// Copies the text between names and never rescans a colour put in. With ink as #102030,
// fill="{ink}" has open = 6 and close = 10, and copying resumes at 11, giving fill="#102030". Each
// "{" starts a name, so a style block's braces would be looked up as one; on failure the result is
// incomplete.
bool ApplyPalette(const std::string& text, const Palette& palette, std::string& result, std::string& error)
{
    result.clear();
    result.reserve(text.size());
    size_t at = 0;
    while (at < text.size())
    {
        const size_t open = text.find('{', at);
        if (open == std::string::npos)
            break;
        const size_t close = text.find('}', open);
        if (close == std::string::npos)
        {
            error = "an unclosed \"{\"";
            return false;
        }
        const std::string name = text.substr(open + 1, close - open - 1);
        const auto colour = palette.find(name);
        if (colour == palette.end())
        {
            error = "unknown palette name \"" + name + "\"";
            return false;
        }
        result.append(text, at, open - at);
        result += colour->second;
        at = close + 1;
    }
    result.append(text, at, std::string::npos);
    return true;
}

bool RenderAll(const std::filesystem::path& recipes, RenderedSet& set, std::string& error)
{
    Palette palette;
    if (!ReadPalette(recipes / "palette.txt", palette, error))
        return false;
    std::vector<std::filesystem::path> files;
    std::error_code code;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(recipes, code))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    if (code || files.empty())
    {
        error = "no recipes in " + recipes.string();
        return false;
    }
    // Directory order is unspecified; sorting makes the picture order, and all that follows from
    // it, repeatable.
    std::sort(files.begin(), files.end());

    // Sized before the threads start, so that no slot moves while they write to their own without
    // a lock.
    set.pictures.resize(files.size());
    std::vector<std::string> errors(files.size());
    std::atomic<size_t> next{0};
    // Each handle is private to its thread; the big backgrounds dominate, so they are spread over the cores.
    auto work = [&] {
        // The atomic increment gives each index to one thread only; a thread finishing a small
        // recipe simply takes the next.
        for (size_t i = next++; i < files.size(); i = next++)
        {
            Picture& picture = set.pictures[i];
            // ui/button/normal.svg under the recipes folder becomes "ui/button/normal", with
            // forward slashes on any platform.
            picture.name = std::filesystem::relative(files[i], recipes).replace_extension().generic_string();
            std::string text, svg, why;
            if (!ReadText(files[i], text))
                why = "cannot be read";
            else if (ApplyPalette(text, palette, svg, why))
                RenderOne(svg, picture, why);
            if (!why.empty())
                errors[i] = "recipe " + picture.name + ".svg: " + why;
        }
    };
    // hardware_concurrency may return 0, which becomes 1. The calling thread works as well, so a
    // count of 4 starts three threads.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < count; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    // Read only after the joins. The first error in file order is reported, whichever thread
    // failed first.
    for (const std::string& why : errors)
        if (!why.empty())
        {
            error = why;
            return false;
        }
    return true;
}
} // namespace artgen
