// The generated shell art, read back as the game reads it: every recipe rendered at its declared size (atlas
// frames, JPEG backgrounds and comic pages, opaque splash slides), the atlas page through the engine's atlas
// loader, and a damaged recipe stopping the generator with its name.

#include "services/files/FilesFixture.h"
#include "support/ImageFiles.h"
#include "support/TestPaths.h"
#include "support/ToolRun.h"

#include "CLog.h"
#include "CResourceManager.h"
#include "CTextureAtlases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <png.h>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

using Image = qeltest::RgbaImage;
using qeltest::ReadPng;

bool ReadJpegSize(const std::string& path, int& width, int& height)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return read;
}

struct Recipe
{
    std::string name; // "ui/button/normal"
    int width = 0, height = 0;
};

const fs::path& RecipeFolder()
{
    static const fs::path folder = qeltest::SourcePath("tools/artgen/recipes");
    return folder;
}

std::vector<Recipe> Recipes()
{
    std::vector<Recipe> recipes;
    for (const auto& entry : fs::recursive_directory_iterator(RecipeFolder()))
    {
        if (entry.path().extension() != ".svg")
            continue;
        pugi::xml_document svg;
        svg.load_file(entry.path().c_str());
        Recipe recipe;
        recipe.name = fs::relative(entry.path(), RecipeFolder()).replace_extension().generic_string();
        recipe.width = svg.child("svg").attribute("width").as_int();
        recipe.height = svg.child("svg").attribute("height").as_int();
        recipes.push_back(recipe);
    }
    return recipes;
}

bool IsUnder(const Recipe& recipe, const char* folder) { return recipe.name.rfind(folder, 0) == 0; }
// Full pictures written as JPEG: the backgrounds (the shell's and the packs') and the comic pages.
bool IsJpeg(const Recipe& recipe) { return IsUnder(recipe, "backgrounds/") || IsUnder(recipe, "game/backgrounds/") || IsUnder(recipe, "comics/"); }
// The splash slides, beside images/ under their own names.
bool IsSlide(const Recipe& recipe) { return IsUnder(recipe, "Branch/"); }
// Repeated textures stay loose files: an atlas frame cannot repeat across a quad.
bool IsRepeated(const Recipe& recipe) { return IsUnder(recipe, "nonograms/game/repeat/"); }
// A picture only one game shows stays out of the shared page.
bool IsGameOwn(const Recipe& recipe) { return IsUnder(recipe, "title/"); }
bool IsAtlasFrame(const Recipe& recipe)
{
    return !IsJpeg(recipe) && !IsSlide(recipe) && !IsRepeated(recipe) && !IsGameOwn(recipe);
}

TEST(ArtRecipes, EveryPictureHasItsDeclaredSizeWithContentAndTransparency)
{
    const std::vector<Recipe> recipes = Recipes();
    ASSERT_FALSE(recipes.empty());
    for (const Recipe& recipe : recipes)
    {
        SCOPED_TRACE(recipe.name);
        ASSERT_GT(recipe.width, 0);
        if (IsJpeg(recipe))
        {
            int width = 0, height = 0;
            ASSERT_TRUE(ReadJpegSize(qeltest::BuiltResourcesPath("images/" + recipe.name + ".jpg"), width, height));
            EXPECT_EQ(width, recipe.width);
            EXPECT_EQ(height, recipe.height);
            continue;
        }
        if (IsSlide(recipe))
        {
            // A slide covers the screen: opaque everywhere, so it fades in over nothing else.
            const Image slide = ReadPng(qeltest::BuiltResourcesPath(recipe.name + ".png"));
            ASSERT_EQ(slide.width, recipe.width);
            ASSERT_EQ(slide.height, recipe.height);
            EXPECT_EQ(slide.width, 1366);
            EXPECT_EQ(slide.height, 768);
            for (int y = 0; y < slide.height; y += 7)
                for (int x = 0; x < slide.width; x += 7)
                    ASSERT_EQ(slide.Alpha(x, y), 255) << x << ", " << y;
            EXPECT_FALSE(fs::exists(qeltest::BuiltResourcesPath("images/" + recipe.name + ".png")));
            continue;
        }
        const Image image = ReadPng(qeltest::BuiltResourcesPath("images/" + recipe.name + ".png"));
        ASSERT_EQ(image.width, recipe.width);
        ASSERT_EQ(image.height, recipe.height);
        // A repeated texture fills its whole rectangle, so that the copies meet without seams.
        if (IsRepeated(recipe))
        {
            for (int y = 0; y < image.height; y += 3)
                for (int x = 0; x < image.width; x += 3)
                    ASSERT_EQ(image.Alpha(x, y), 255) << x << ", " << y;
            continue;
        }
        int opaque = 0, partial = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const unsigned char alpha = image.Alpha(x, y);
                opaque += alpha == 255;
                partial += alpha > 0 && alpha < 255;
            }
        // Shapes carry soft edges or see-through parts (the overlay is see-through throughout, the cover opaque).
        if (recipe.name == "ui/cover")
        {
            EXPECT_EQ(opaque, image.width * image.height);
            continue;
        }
        EXPECT_GT(partial, 0);
        if (recipe.name == "ui/overlay")
            EXPECT_EQ(opaque, 0);
        else
        {
            EXPECT_GT(opaque, 0);
            // Rounded shapes leave the picture's corner clear.
            EXPECT_EQ(image.Alpha(0, 0), 0);
        }
    }
}

TEST(ArtRecipes, EngineAtlasLoaderFindsEveryFrameAtItsSize)
{
    qeltest::FilesFixture files;
    for (const char* name : {"shell_ui.xml", "shell_ui.png"})
    {
        std::ifstream in(qeltest::BuiltResourcesPath(std::string("atlases/") + name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files.Disk(std::string("atlases/") + name, bytes.str());
    }
    QEL::CLog log;
    QEL::CResourceManager resources(files.Open(), log);
    QEL::CTextureAtlases atlases(resources);
    atlases.LoadAtlases("atlases");

    const Image page = ReadPng(qeltest::BuiltResourcesPath("atlases/shell_ui.png"));
    ASSERT_GT(page.width, 0);
    size_t frames = 0;
    for (const Recipe& recipe : Recipes())
    {
        if (!IsAtlasFrame(recipe))
        {
            EXPECT_EQ(atlases.FindEntry("images/" + recipe.name + ".png"), nullptr) << recipe.name;
            continue;
        }
        SCOPED_TRACE(recipe.name);
        ++frames;
        const QEL::CAtlasEntry* entry = atlases.FindEntry("images/" + recipe.name + ".png");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->texturePath, "atlases/shell_ui.png");
        EXPECT_EQ(entry->width, static_cast<float>(recipe.width));
        EXPECT_EQ(entry->height, static_cast<float>(recipe.height));
        // The frame's texture rectangle covers its own pixels of the page, inside the page.
        EXPECT_NEAR((entry->uR - entry->uL) * page.width, recipe.width + 1.0f, 0.01f);
        EXPECT_NEAR((entry->vB - entry->vT) * page.height, recipe.height + 1.0f, 0.01f);
        EXPECT_GE(entry->uL, 0.0f);
        EXPECT_LE(entry->uR, 1.0f);
        EXPECT_GE(entry->vT, 0.0f);
        EXPECT_LE(entry->vB, 1.0f);
    }
    EXPECT_EQ(atlases.GetEntries().size(), frames);
}

// Every frame is ringed on the page by a copy of its edge texels: the engine reads half a texel beyond each edge,
// so a frame drawn to its very edge (the screen's overlays and covers) ends in its own colour there.
TEST(ArtRecipes, EveryFrameOfThePageIsRingedWithItsOwnEdge)
{
    pugi::xml_document descriptor;
    ASSERT_TRUE(descriptor.load_file(qeltest::BuiltResourcesPath("atlases/shell_ui.xml").c_str()));
    const Image page = ReadPng(qeltest::BuiltResourcesPath("atlases/shell_ui.png"));
    ASSERT_GT(page.width, 0);
    const auto texel = [&page](int x, int y) {
        const size_t at = (static_cast<size_t>(y) * page.width + x) * 4;
        return uint32_t(page.rgba[at]) << 24 | uint32_t(page.rgba[at + 1]) << 16 | uint32_t(page.rgba[at + 2]) << 8 |
               page.rgba[at + 3];
    };
    int frames = 0;
    for (const pugi::xml_node image : descriptor.child("QELTexturePacker").child("texture").child("images").children("image"))
    {
        SCOPED_TRACE(image.attribute("id").value());
        ++frames;
        const int left = image.attribute("x").as_int(), top = image.attribute("y").as_int();
        const int right = left + image.attribute("width").as_int() - 1, bottom = top + image.attribute("height").as_int() - 1;
        ASSERT_GE(left, 1);
        ASSERT_GE(top, 1);
        ASSERT_LT(right + 1, page.width);
        ASSERT_LT(bottom + 1, page.height);
        int differing = 0;
        for (int x = left - 1; x <= right + 1; ++x)
        {
            const int inside = std::clamp(x, left, right);
            differing += texel(x, top - 1) != texel(inside, top);
            differing += texel(x, bottom + 1) != texel(inside, bottom);
        }
        for (int y = top; y <= bottom; ++y)
        {
            differing += texel(left - 1, y) != texel(left, y);
            differing += texel(right + 1, y) != texel(right, y);
        }
        EXPECT_EQ(differing, 0);
    }
    EXPECT_GT(frames, 10);
}

struct Damage
{
    const char* test;
    const char* recipe; // the damaged recipe's name as the message gives it
    const char* text;
};

class DamagedRecipe : public testing::TestWithParam<Damage>
{
};

TEST_P(DamagedRecipe, FailsTheRunWithTheRecipesName)
{
    const fs::path recipes = fs::current_path() / "recipes";
    fs::remove_all(recipes);
    fs::copy(RecipeFolder(), recipes, fs::copy_options::recursive);
    qeltest::WriteTextFile(recipes / (std::string(GetParam().recipe)), GetParam().text);

    const std::string command = std::string(QEL_BUILD_DIR) + "/tools/artgen/artgen '" + recipes.string() + "' '" +
                                (fs::current_path() / "out").string() + "'";
    const qeltest::ToolRun run = qeltest::RunTool(command);
    ASSERT_GE(run.status, 0) << "the generator did not run to its end";
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(GetParam().recipe), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(fs::current_path() / "out" / "atlases" / "shell_ui.xml"));
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, DamagedRecipe,
    testing::Values(
        Damage{"BrokenSvg", "ui/button/over.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" <rect"},
        Damage{"UnknownPaletteName", "ui/star/full.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\" "
               "fill=\"{no_such_colour}\"/></svg>"},
        Damage{"NoSize", "ui/lock.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"8\"/></svg>"},
        Damage{"NewRecipeNotXml", "ui/extra.svg", "not a picture"},
        Damage{"BrokenSlide", "Branch/2.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1366\" <text"},
        Damage{"ComicPageWithUnknownColour", "comics/start.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\" "
               "fill=\"{no_such_colour}\"/></svg>"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.test); });
} // namespace
