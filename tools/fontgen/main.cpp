// fontgen RECIPE RESOURCES_DIR: renders every font of the recipe into RESOURCES_DIR/fonts/<name>.png and
// RESOURCES_DIR/fonts/<name>.xml. Fonts are made in parallel; the output is the same on every run.

#include "FontWriter.h"
#include "PagePacker.h"
#include "Recipe.h"

#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace
{
// The packer doubles the side from 64, so a power of two here is itself the last size tried.
constexpr int kMaxPageSide = 2048;

struct Outcome
{
    bool ok = false;
    std::string message;
};

// Runs on a thread of its own, working on locals and read-only arguments. It returns its message
// instead of printing it, which leaves the printing to main.
Outcome MakeFont(const fontgen::FontRecipe& recipe, const std::string& folder)
{
    Outcome outcome;
    fontgen::RasterisedFont font;
    std::string error;
    if (!fontgen::RasteriseFont(recipe, font, error))
    {
        outcome.message = recipe.name + ": " + error;
        return outcome;
    }
    int width = 0, height = 0;
    if (!fontgen::PackGlyphs(font.glyphs, kMaxPageSide, width, height))
    {
        outcome.message = recipe.name + ": glyphs do not fit one page";
        return outcome;
    }
    const std::string page = recipe.name + ".png";
    // The descriptor is written only after the page succeeded, and it gets the bare page name
    // without the folder.
    if (!fontgen::WritePage(font, width, height, folder + "/" + page, error) ||
        !fontgen::WriteDescriptor(font, width, height, page, folder + "/" + recipe.name + ".xml", error))
    {
        outcome.message = recipe.name + ": " + error;
        return outcome;
    }
    outcome.ok = true;
    outcome.message = recipe.name + ": " + std::to_string(font.glyphs.size()) + " glyphs, " +
                      std::to_string(font.kernings.size()) + " kerning pairs, page " + std::to_string(width) + "x" +
                      std::to_string(height);
    // Lacking characters are listed but do not fail the font. The codes are unique, so the lead-in
    // text appears once, as in "; face lacks U+0100 U+0101".
    for (char32_t code : font.missing)
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(code));
        outcome.message += (code == font.missing.front() ? "; face lacks" : "") + std::string(hex);
    }
    return outcome;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: fontgen RECIPE RESOURCES_DIR\n");
        return 2;
    }
    fontgen::Recipe recipe;
    std::string error;
    if (!fontgen::LoadRecipe(argv[1], recipe, error))
    {
        std::fprintf(stderr, "fontgen: %s\n", error.c_str());
        return 1;
    }
    const std::string folder = std::string(argv[2]) + "/fonts";
    std::error_code ignored;
    // An error here is not reported at once; a folder that cannot be used shows up when the page
    // is opened for writing.
    std::filesystem::create_directories(folder, ignored);

    std::vector<std::future<Outcome>> jobs;
    // Jobs hold references to the recipe and the folder, so neither may change or go away before
    // the jobs end. Both are declared before jobs and therefore outlive its futures.
    for (const fontgen::FontRecipe& font : recipe.fonts)
        jobs.push_back(std::async(std::launch::async, MakeFont, std::cref(font), std::cref(folder)));
    bool ok = true;
    for (auto& job : jobs)
    {
        // Results are collected in recipe order, whichever job ends first, and a failed font does
        // not stop the others.
        Outcome outcome = job.get();
        std::fprintf(outcome.ok ? stdout : stderr, "fontgen: %s\n", outcome.message.c_str());
        ok = ok && outcome.ok;
    }
    return ok ? 0 : 1;
}
