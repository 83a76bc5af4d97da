/*
 * Reads the built pictures of the mahjong editor with libpng and checks their sizes and, for the
 * face picker, the mean colours of some cells. A picture that cannot be read comes back as 0 x 0,
 * so a missing file shows up as a wrong size.
 */
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
struct Picture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // The mean red, green and blue of a box.
    std::vector<double> MeanOf(int x0, int y0, int w, int h) const
    {
        // The box must lie inside the picture, as nothing is clipped. Alpha, the fourth byte of a
        // pixel, is left out.
        std::vector<double> sum(3, 0.0);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[size_t(c)] += rgba[size_t((y * width + x) * 4 + c)];
        for (double& channel : sum)
            channel /= double(w * h);
        return sum;
    }
};

Picture ReadEditorPicture(const std::string& name)
{
    Picture picture;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    const std::string path = qeltest::BuiltResourcesPath("images/mahjong/editor/" + name);
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return picture;
    // Has to be set between the two read calls: it makes libpng convert to four bytes per pixel,
    // and the buffer size below is computed from it.
    png.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, picture.rgba.data(), 0, nullptr))
        return Picture();
    picture.width = int(png.width);
    picture.height = int(png.height);
    return picture;
}

TEST(EditorArt, TheGridAndThePickersHaveTheirCellsSizes)
{
    const struct
    {
        const char* name;
        int width, height;
    } pictures[] = {{"tile_back.png", 800, 700}, {"tile_choose_window.png", 459, 350}, {"mark_choose_window.png", 150, 140}};
    for (const auto& expected : pictures)
    {
        const Picture picture = ReadEditorPicture(expected.name);
        EXPECT_EQ(picture.width, expected.width) << expected.name;
        EXPECT_EQ(picture.height, expected.height) << expected.name;
    }
}

TEST(EditorArt, TheFacePickerShowsDistinctFacesThenTheGoldTypeLast)
{
    const Picture picture = ReadEditorPicture("tile_choose_window.png");
    // Stops here on an unread picture, whose empty pixel buffer MeanOf would otherwise index.
    ASSERT_EQ(picture.width, 459);
    const auto cell = [&picture](int value) {
        // Cells are 51 x 70, nine to a row, numbered from 1. Value 10 is column 0 of row 1,
        // sampled from (12, 80); value 45 is the last cell, sampled from (420, 290). The inset
        // keeps the box clear of the cell's border.
        return picture.MeanOf(((value - 1) % 9) * 51 + 12, ((value - 1) / 9) * 70 + 10, 30, 45);
    };
    // Faces of other suits differ; the gold bone is yellower than the silver of type 1.
    EXPECT_NE(cell(1), cell(10));
    EXPECT_NE(cell(10), cell(19));
    const std::vector<double> silver = cell(43), gold = cell(45);
    // Red minus blue measures yellowness, and gold must lead silver by more than 40 of 255 levels.
    EXPECT_GT(gold[0] - gold[2], silver[0] - silver[2] + 40.0);
}
} // namespace
