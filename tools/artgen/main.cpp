// artgen RECIPES RESOURCES [--sheet PNG]
// Renders every SVG recipe under RECIPES, after putting the palette's colours in for their {names}:
//   ui/...          one picture each, packed into the atlas page atlases/shell_ui.png (descriptor
//                   atlases/shell_ui.xml, frame ids "images/ui/....png") and also written as a loose PNG, since
//                   widgets ask the file layer whether some state pictures exist;
//   backgrounds/..., game/backgrounds/...
//                   full-screen pictures written as JPEG under images/ (the packs' under images/game/backgrounds/);
//   comics/...      comic pages, written as JPEG under images/comics/;
//   Branch/...      the splash slides, written as PNG under Branch/ (beside images/, not in it);
//   nonograms/game/repeat/...
//                   textures that repeat across their quad, written as PNG under images/ and kept out of the atlas;
//   title/...       each game's own title picture, written as PNG under images/title/ and kept out of the atlas.
// Any damaged recipe stops the run with its name, so the build fails.
//
// artgen --icon RECIPE PALETTE NAME THEME
// Writes one game's desktop icon into the icon theme folder THEME: scalable/apps/NAME.svg and the PNG sizes.
#include "Atlas.h"
#include "Icons.h"
#include "Recipes.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[1]) == "--icon")
    {
        std::string error;
        if (artgen::WriteIconTheme(argv[2], argv[3], argv[4], argv[5], error))
            return 0;
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--sheet"))
    {
        std::fprintf(stderr, "usage: artgen RECIPES RESOURCES [--sheet PNG]\n"
                             "       artgen --icon RECIPE PALETTE NAME THEME\n");
        return 2;
    }
    const std::filesystem::path recipes = argv[1], resources = argv[2];
    artgen::RenderedSet set;
    std::string error;
    if (!artgen::RenderAll(recipes, set, error))
    {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    if (!artgen::WriteAll(set, resources, error) ||
        (argc == 5 && !artgen::WriteContactSheet(set, argv[4], error)))
    {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
