#pragma once
// The tile recipe and the drawing of its sets.

#include <filesystem>
#include <string>
#include <vector>

namespace tilegen
{
struct Colour
{
    double r = 0, g = 0, b = 0;
};

struct Family
{
    int first = 0, last = 0;
    unsigned glyph = 0; // the code point of the family's first tile
    Colour ink;
};

struct Mark
{
    int number = 0;
    std::string shape;
    Colour ink;
};

struct TileSet
{
    int id = 0;
    // faceTop and faceBottom: the ordinary (silver) bone.
    Colour faceTop, faceBottom, side, sideDark, outline;
    Colour goldTop, goldBottom, goldSide, goldSideDark;
    Colour normalTop, normalBottom;
    Colour light, hint, shadow;
};

// The level editor's pictures: drawn from the tiles of one set on a board of the back colour.
struct EditorArt
{
    int set = 0;
    Colour back, line, lineStrong;
};

struct Recipe
{
    std::string font;
    std::string fontPackage; // the Debian package that installs the font
    int width = 68, height = 94, edge = 6;
    double corner = 7;
    std::vector<Family> families;
    std::vector<Mark> marks;
    std::vector<TileSet> sets;
    EditorArt editor;
};

bool ReadRecipe(const std::filesystem::path& path, Recipe& recipe, std::string& error);
bool DrawAllSets(const Recipe& recipe, const std::filesystem::path& resources, std::string& error);
// After the sets: the editor's grid and pickers from its set's pictures.
bool DrawEditorImages(const Recipe& recipe, const std::filesystem::path& resources, std::string& error);
} // namespace tilegen
