// tilegen RECIPE RESOURCES
// Draws every tile set of the recipe into RESOURCES/images/game/tiles/<set>/: the faces 1.png-43.png (the tile
// glyphs of the symbols font, inked by family), mark_1.png-mark_6.png, bone_normal, bone_silver, bone_gold,
// shadow, active_light and hint; and one atlas page per set, atlases/tiles_<set>.png with its descriptor, whose
// image ids are the loose files' paths. Then the level editor's pictures under RESOURCES/images/mahjong/editor/. Any fault stops the run with a message, so the build fails.
#include "TileArt.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: tilegen RECIPE RESOURCES\n");
        return 2;
    }
    tilegen::Recipe recipe;
    std::string error;
    if (!tilegen::ReadRecipe(argv[1], recipe, error) || !tilegen::DrawAllSets(recipe, argv[2], error) ||
        !tilegen::DrawEditorImages(recipe, argv[2], error))
    {
        std::fprintf(stderr, "tilegen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
