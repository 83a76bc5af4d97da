#include "support/ImageFiles.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Image = qeltest::RgbaImage;
using qeltest::ReadPng;

std::string FacePath(int set, const std::string& file)
{
    return qeltest::BuiltResourcesPath("images/game/tiles/" + std::to_string(set) + "/" + file);
}

// The mean colour of the inked pixels, and how many there are.
struct Ink
{
    double r = 0, g = 0, b = 0;
    int count = 0;
};

Ink InkOf(const Image& image)
{
    Ink ink;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        if (image.rgba[i + 3] > 128)
        {
            ink.r += image.rgba[i];
            ink.g += image.rgba[i + 1];
            ink.b += image.rgba[i + 2];
            ++ink.count;
        }
    if (ink.count > 0)
    {
        ink.r /= ink.count;
        ink.g /= ink.count;
        ink.b /= ink.count;
    }
    return ink;
}

class TileSetArt : public testing::TestWithParam<int>
{
};

// Faces fill a 62 x 88 face with a picture of their own: no two faces of a set are alike, none is empty or a
// solid block, and the tile glyphs' own outlines are cut away (the rim stays clear).
TEST_P(TileSetArt, EveryFaceIsItsOwnPictureInsideTheFace)
{
    std::vector<Image> faces;
    for (int suit = 1; suit <= 49; ++suit)
    {
        const std::string file = suit <= 43 ? std::to_string(suit) + ".png" : "mark_" + std::to_string(suit - 43) + ".png";
        Image face = ReadPng(FacePath(GetParam(), file));
        ASSERT_EQ(face.width, 62) << file;
        ASSERT_EQ(face.height, 88) << file;
        const Ink ink = InkOf(face);
        EXPECT_GT(ink.count, 62 * 88 / 40) << file << " is nearly empty";
        EXPECT_LT(ink.count, 62 * 88 * 3 / 4) << file << " is a block";
        if (suit <= 43)
        {
            for (int x = 0; x < 62; ++x)
                EXPECT_EQ(face.rgba[size_t(x) * 4 + 3], 0) << file << ": ink on the rim at column " << x;
        }
        for (size_t other = 0; other < faces.size(); ++other)
            EXPECT_NE(faces[other].rgba, face.rgba) << file << " looks like suit " << other + 1;
        faces.push_back(std::move(face));
    }
}

TEST_P(TileSetArt, TheTwoMarksOfAPairShareAColourAndTheOthersDoNot)
{
    std::vector<Ink> inks;
    for (int mark = 1; mark <= 6; ++mark)
        inks.push_back(InkOf(ReadPng(FacePath(GetParam(), "mark_" + std::to_string(mark) + ".png"))));
    const auto distance = [](const Ink& a, const Ink& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
        {
            if (b == a + 3)
                EXPECT_LT(distance(inks[a], inks[b]), 40.0) << "marks " << a + 1 << " and " << b + 1;
            else
                EXPECT_GT(distance(inks[a], inks[b]), 60.0) << "marks " << a + 1 << " and " << b + 1;
        }
}

TEST_P(TileSetArt, BonesAndLightsAreTileSized)
{
    for (const char* file : {"bone_normal.png", "bone_silver.png", "bone_gold.png", "shadow.png", "active_light.png",
                             "hint.png"})
    {
        const Image image = ReadPng(FacePath(GetParam(), file));
        EXPECT_EQ(image.width, 68) << file;
        EXPECT_EQ(image.height, 94) << file;
    }
    // The bone's edge lies left and below: its top-right corner pixel row is face, its bottom-left is body.
    const Image bone = ReadPng(FacePath(GetParam(), "bone_silver.png"));
    ASSERT_EQ(bone.width, 68);
    const auto alpha = [&](int x, int y) { return bone.rgba[(size_t(y) * 68 + size_t(x)) * 4 + 3]; };
    EXPECT_EQ(alpha(2, 2), 0);     // left of the face, above the body
    EXPECT_EQ(alpha(34, 44), 255); // the face
    EXPECT_EQ(alpha(3, 80), 255);  // the body's left side
    EXPECT_EQ(alpha(65, 92), 0);   // below the face, right of the body
}

INSTANTIATE_TEST_SUITE_P(Sets, TileSetArt, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return "set_" + std::to_string(info.param); });
} // namespace
