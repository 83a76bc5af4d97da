// nonogramlevels build RECIPES OUTPUT
// nonogramlevels check RESOURCES: see LevelCheck.h.
// Each RECIPES/<pack>/<level>.txt is a picture recipe:
//   colors <palette index for a> [<for b> [<for c>]]
//   lives <number>
//   back <palette index of the empty cells in the finished picture, or -1>
//   then one line per row, top down: "." for an empty cell, "a" to "c" for the level's colours.
// Lines starting with "#" are comments. Writes OUTPUT/<pack>/<level>.xml and OUTPUT/balance.xml; a damaged
// recipe stops the run with its name and line, so the build fails.
#include "LevelCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The starting values mean "not given" and are refused at the end of ReadRecipe. For back this has
// to be -2, because -1 is a legal value there.
struct Recipe
{
    std::vector<int> colors;
    int lives = -1;
    int back = -2;
    std::vector<std::string> rows;
};

// Takes the next word and accepts it only if all of it is a number. For "12x" std::stoi stops
// after two characters while the word has three, so the result is false, though value has already
// become 12. Callers must therefore look at the result before using value. The catch covers words
// that are no number and numbers too big for int.
bool ReadNumber(std::istringstream& words, int& value)
{
    std::string word;
    if (!(words >> word))
        return false;
    size_t used = 0;
    try
    {
        value = std::stoi(word, &used);
    }
    catch (...)
    {
        return false;
    }
    return used == word.size();
}

// Fills recipe as it reads and stops at the first bad line, so after a false result the recipe may
// be half filled. The error text holds the line but not the file; main puts the file name in
// front.
bool ReadRecipe(const fs::path& path, Recipe& recipe, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = "cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        // Counted before blank lines and comments are skipped, so the number matches what an
        // editor shows.
        ++number;
        // Recipes saved with Windows line ends leave a carriage return at the end of the line when
        // read where only "\n" ends a line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string where = "line " + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#')
            continue;
        int value = 0;
        if (key == "colors")
        {
            while (ReadNumber(words, value))
                recipe.colors.push_back(value);
            if (recipe.colors.empty() || recipe.colors.size() > 3)
            {
                error = where + "\"colors\" needs one to three palette indexes";
                return false;
            }
        }
        else if (key == "lives" || key == "back")
        {
            if (!ReadNumber(words, value))
            {
                error = where + "\"" + key + "\" needs a number";
                return false;
            }
            (key == "lives" ? recipe.lives : recipe.back) = value;
        }
        else if (key.find_first_not_of(".abc") == std::string::npos)
        {
            // The first row sets the width that the others must match, and LevelXml later writes
            // that width for the whole level.
            if (!recipe.rows.empty() && key.size() != recipe.rows.front().size())
            {
                error = where + "a row of another width";
                return false;
            }
            // Letters are checked against the colours read so far, so the colors line has to come
            // before the rows. "c" gives index 2 and needs three colours. The test above has
            // already limited the characters to ".abc", so the subtraction cannot go below zero.
            for (char cell : key)
                if (cell != '.' && size_t(cell - 'a') >= recipe.colors.size())
                {
                    error = where + "\"" + std::string(1, cell) + "\" names a colour the recipe has not";
                    return false;
                }
            recipe.rows.push_back(key);
        }
        else
        {
            error = where + "unknown \"" + key + "\"";
            return false;
        }
    }
    if (recipe.rows.empty() || recipe.lives < 0 || recipe.back < -1 || recipe.colors.empty())
    {
        error = "needs colors, lives, back and at least one row";
        return false;
    }
    return true;
}

// Writes "cells" and "colors" side by side at the top level, without a common parent, so a reader
// has to look each up by name. Empty cells are left out: a top row "a.b" gives x 0 with color 0
// and x 2 with color 1. These are places in the recipe's colour list; the palette indexes follow
// in "colors". At least one row is required, which ReadRecipe ensures.
std::string LevelXml(const Recipe& recipe)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<cells width=\"" +
                      std::to_string(recipe.rows.front().size()) + "\" height=\"" +
                      std::to_string(recipe.rows.size()) + "\">\n";
    for (size_t y = 0; y < recipe.rows.size(); ++y)
        for (size_t x = 0; x < recipe.rows[y].size(); ++x)
            if (recipe.rows[y][x] != '.')
                xml += "  <cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" color=\"" +
                       std::to_string(recipe.rows[y][x] - 'a') + "\"/>\n";
    xml += "</cells>\n<colors>\n";
    for (int color : recipe.colors)
        xml += "  <color color_id=\"" + std::to_string(color) + "\"/>\n";
    xml += "</colors>\n";
    return xml;
}

bool WriteText(const fs::path& path, const std::string& text)
{
    // The code is not examined: if the folder could not be made, opening the file fails and the
    // stream reports it. Binary mode keeps "\n" as written on every platform.
    std::error_code code;
    fs::create_directories(path.parent_path(), code);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

int ToNumber(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 4)
        return -1;
    return std::stoi(text);
}
} // namespace

// Exits with 2 for wrong arguments, 1 for a failed build or check and 0 for success, so a build
// script can tell them apart.
int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "check")
        return CheckLevels(argv[2]);
    if (argc != 4 || std::string(argv[1]) != "build")
    {
        std::fprintf(stderr, "usage: nonogramlevels build RECIPES OUTPUT | nonogramlevels check RESOURCES\n");
        return 2;
    }
    const fs::path recipes = argv[2], output = argv[3];
    // pack -> level -> recipe, in number order for the balance table.
    std::map<int, std::map<int, Recipe>> packs;
    std::error_code code;
    for (const auto& entry : fs::recursive_directory_iterator(recipes, code))
    {
        if (!entry.is_regular_file() || entry.path().extension() != ".txt")
            continue;
        // The folder name is the pack and the file stem the level: 2/15.txt is level 15 of pack 2.
        // A .txt file that does not fit this stops the run instead of being skipped.
        const int pack = ToNumber(entry.path().parent_path().filename().string());
        const int level = ToNumber(entry.path().stem().string());
        const std::string name = fs::relative(entry.path(), recipes).generic_string();
        if (pack < 1 || level < 1)
        {
            std::fprintf(stderr, "nonogramlevels: %s: expected <pack>/<level>.txt\n", name.c_str());
            return 1;
        }
        std::string error;
        if (!ReadRecipe(entry.path(), packs[pack][level], error))
        {
            std::fprintf(stderr, "nonogramlevels: %s: %s\n", name.c_str(), error.c_str());
            return 1;
        }
    }
    if (code || packs.empty())
    {
        std::fprintf(stderr, "nonogramlevels: no recipes in %s\n", recipes.string().c_str());
        return 1;
    }
    std::string balance = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<packs>\n";
    // Writing starts only after every recipe has been read, so a damaged one stops the run before
    // any output is touched.
    for (const auto& [pack, levels] : packs)
    {
        balance += "  <pack id=\"" + std::to_string(pack) + "\">\n";
        for (const auto& [level, recipe] : levels)
        {
            balance += "    <level id=\"" + std::to_string(level) + "\" start_life=\"" + std::to_string(recipe.lives) +
                       "\" back_tiles_color_id=\"" + std::to_string(recipe.back) + "\"/>\n";
            const fs::path file = output / std::to_string(pack) / (std::to_string(level) + ".xml");
            if (!WriteText(file, LevelXml(recipe)))
            {
                std::fprintf(stderr, "nonogramlevels: cannot write %s\n", file.string().c_str());
                return 1;
            }
        }
        balance += "  </pack>\n";
    }
    balance += "</packs>\n";
    // Written last, so a level that cannot be written ends the run before the balance table is
    // replaced.
    if (!WriteText(output / "balance.xml", balance))
    {
        std::fprintf(stderr, "nonogramlevels: cannot write the balance table\n");
        return 1;
    }
    return 0;
}
