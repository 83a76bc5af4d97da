// Image decoding from memory: every kind of file the texture service meets decodes to the right B, G, R, A
// pixels, and damaged files are refused without a crash.
#include "ImageFixtures.h"

#include "gfx/ImageLoader.h"
#include "gfx/PngDecoder.h"
#include "gfx/RecordingDevice.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <functional>

namespace gfxtest
{
namespace
{
using namespace platform::gfx;

// Packs each pixel with B in the lowest byte and A in the highest, so the value reads as
// 0xAARRGGBB whatever the host byte order. Bytes 0, 0, 255, 255 become 0xFFFF0000, opaque red. The
// rows must follow each other without padding, because pixel i is read at byte i * 4.
std::vector<uint32_t> ToArgb(const DecodedImage& image)
{
    // The width is widened to size_t before the multiplication, so the product is not computed in
    // 32 bits.
    std::vector<uint32_t> argb(size_t(image.width) * image.height);
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = uint32_t(image.bgra[i * 4]) | (uint32_t(image.bgra[i * 4 + 1]) << 8) |
                  (uint32_t(image.bgra[i * 4 + 2]) << 16) | (uint32_t(image.bgra[i * 4 + 3]) << 24);
    return argb;
}

// The samples are in R, G, B, A order, the reverse of the decoder's colour order, so a missing
// swap shows at once. The third pixel is blue with alpha 0 and is expected back as 0x000000FF:
// colour must survive under full transparency, which premultiplying would destroy. The damaged PNG
// cases also start from this file, so a change here reaches them too.
Bytes Rgba2x2Png()
{
    return EncodePng({2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8,
                      {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40}, {}, {}, false});
}

// Nothing is masked, so r and b must stay within 0 to 31 and g within 0 to 63; a larger value
// would spill into the neighbouring field. Pure red, (31, 0, 0), gives 0xF800.
uint32_t Dxt1Color565(uint32_t r, uint32_t g, uint32_t b) { return (r << 11) | (g << 5) | b; }

struct DecodeCase
{
    const char* name;
    // Builds the file only when the test calls it, so a failure while building it is reported
    // under the case's name.
    std::function<Bytes()> make;
    uint32_t width;
    uint32_t height;
    std::vector<uint32_t> argb; // expected, row by row from the top
    // The format GetImageInfoFromFileInMemory must report for the file. It is not the layout of
    // the decoded pixels, which are B, G, R, A in each case: a palette file reports P8 and still
    // decodes to full colours.
    Format fileFormat;
};

std::vector<DecodeCase> DecodeCases()
{
    std::vector<DecodeCase> cases;
    cases.push_back({"PNG RGBA", Rgba2x2Png, 2, 2, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x280A141E}, Format::A8R8G8B8});
    // Every pixel has its own red and green, so one put in the wrong place by an interlace pass is
    // caught. Pixel 4 has samples 80, 4, 7, 200 and must come out as 0xC8500407.
    cases.push_back({"PNG interlaced RGBA",
                     [] {
                         PngLayout layout{3, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}, true};
                         for (int i = 0; i < 9; ++i)
                             layout.samples.insert(layout.samples.end(), {uint8_t(i * 20), uint8_t(i), 7, 200});
                         return EncodePng(layout);
                     },
                     3, 3,
                     {0xC8000007, 0xC8140107, 0xC8280207, 0xC83C0307, 0xC8500407, 0xC8640507, 0xC8780607,
                      0xC88C0707, 0xC8A00807},
                     Format::A8R8G8B8});
    cases.push_back({"PNG grey with alpha",
                     [] { return EncodePng({2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0xFF, 0xC0, 0x10}, {}, {}, false}); },
                     2, 1, {0xFF404040, 0x10C0C0C0}, Format::A8L8});
    // There are three palette colours but only two alpha entries, so the third colour has to
    // default to opaque. Index 0 has alpha 0 yet keeps its red, giving 0x00FF0000.
    cases.push_back({"PNG palette with transparency",
                     [] {
                         return EncodePng({3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2},
                                           {255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 128}, false});
                     },
                     3, 1, {0x00FF0000, 0x8000FF00, 0xFF0000FF}, Format::P8});
    cases.push_back({"PNG RGB", [] { return EncodePng({2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252}, {}, {}, false}); },
                     2, 1, {0xFF010203, 0xFFFAFBFC}, Format::R8G8B8});
    // The byte holds four samples, highest bits first: 0, 1, 2, 3. Each is scaled by 85 to fill 0
    // to 255, so 1 becomes 0x55 and 2 becomes 0xAA. The reported format is L8 although the file
    // stores 2 bits per pixel.
    cases.push_back({"PNG 2-bit grey",
                     [] { return EncodePng({4, 1, PNG_COLOR_TYPE_GRAY, 2, {0b00011011}, {}, {}, false}); },
                     4, 1, {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}, Format::L8});
    // The indices run 1, 0, so the second palette colour (60, 50, 40) comes first, as 0xFF3C3228.
    // Without an alpha table both pixels are opaque.
    cases.push_back({"PNG palette without transparency",
                     [] { return EncodePng({2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {9, 8, 7, 60, 50, 40}, {}, false}); },
                     2, 1, {0xFF3C3228, 0xFF090807}, Format::P8});
    // PNG stores 16-bit samples high byte first, and only the high byte is kept. Blue 0x00FF tells
    // cutting from rounding: it must become 0x00, where rounding to the nearest 8-bit value would
    // give 0x01.
    cases.push_back({"PNG 16-bit RGBA",
                     [] {
                         return EncodePng({1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF, 0x80, 0x01},
                                           {}, {}, false});
                     },
                     1, 1, {0x8012AB00}, Format::A8R8G8B8});
    cases.push_back({"BMP 24-bit bottom-up",
                     [] {
                         // Two rows of two pixels, stored bottom row first, each row padded to 8 bytes.
                         return BmpFile(2, 2, 24, 0, {}, {},
                                        {0, 0, 255, 0, 255, 0, 0, 0, /* bottom: red, green */
                                         255, 0, 0, 1, 2, 3, 0, 0 /* top: blue, (3, 2, 1) */});
                     },
                     2, 2, {0xFF0000FF, 0xFF030201, 0xFFFF0000, 0xFF00FF00}, Format::R8G8B8});
    // A negative height marks rows stored from the top, and the reported height must be its
    // absolute value, 1. The fourth mask makes the top byte alpha, so bytes 10 20 30 40 (hex) read
    // as 0x40302010. The second pixel has alpha 0 and must keep its colour.
    cases.push_back({"BMP 32-bit top-down with an alpha mask",
                     [] {
                         return BmpFile(2, -1, 32, 3, {}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                                        {0x10, 0x20, 0x30, 0x40, 0xFF, 0xFE, 0xFD, 0x00});
                     },
                     2, 1, {0x40302010, 0x00FDFEFF}, Format::A8R8G8B8});
    // Palette entries are four bytes, B, G, R and a reserved byte. That reserved byte is 0 here
    // and must not be taken for alpha, since the expected pixels are opaque. The fourth index only
    // pads the row to a multiple of 4 bytes.
    cases.push_back({"BMP 8-bit palette",
                     [] {
                         return BmpFile(3, 1, 8, 0, {0, 0, 255, 0, 0, 255, 0, 0}, {}, {1, 0, 1, 0});
                     },
                     3, 1, {0xFF00FF00, 0xFFFF0000, 0xFF00FF00}, Format::P8});
    // Pixels are taken from the highest bit down, so 101 gives white, black, white; the other bits
    // and the three zero bytes are row padding.
    cases.push_back({"BMP 1-bit palette",
                     [] { return BmpFile(3, 1, 1, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {}, {0b10100000, 0, 0, 0}); },
                     3, 1, {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, Format::P8});
    // The two 16-bit pixels fill exactly 4 bytes, so the row needs no padding. Full fields must
    // widen to 255, not to 248 or 252 as a plain shift would give.
    cases.push_back({"BMP 16-bit 5-6-5",
                     [] {
                         Bytes pixels;
                         Put16(pixels, 0xF800);
                         Put16(pixels, 0x07E0);
                         return BmpFile(2, 1, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, pixels);
                     },
                     2, 1, {0xFFFF0000, 0xFF00FF00}, Format::R5G6B5});
    cases.push_back({"DDS uncompressed A8R8G8B8",
                     [] {
                         Bytes file = DdsHeader(2, 1, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
                         Put32(file, 0x80112233);
                         Put32(file, 0xFF445566);
                         return file;
                     },
                     2, 1, {0x80112233, 0xFF445566}, Format::A8R8G8B8});
    // The file holds blue first, so bytes 33 22 11 (hex) become 0x112233. The alpha mask is 0, and
    // the pixel must then be opaque.
    cases.push_back({"DDS uncompressed R8G8B8",
                     [] {
                         Bytes file = DdsHeader(1, 1, 0x40, 0, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0);
                         file.insert(file.end(), {0x33, 0x22, 0x11});
                         return file;
                     },
                     1, 1, {0xFF112233}, Format::R8G8B8});
    // The luminance mask is passed in the place of the red mask. The low byte 0x40 is copied to
    // all three colours and the high byte 0x80 is the alpha.
    cases.push_back({"DDS luminance with alpha",
                     [] {
                         Bytes file = DdsHeader(1, 1, 0x20001, 0, 16, 0x00FF, 0, 0, 0xFF00);
                         file.insert(file.end(), {0x40, 0x80});
                         return file;
                     },
                     1, 1, {0x80404040}, Format::A8L8});
    // The two middle colours are thirds between the end points: index 2 has red 2 x 255 / 3 = 170
    // (0xAA) and blue 85 (0x55), and index 3 the reverse. Indices are read from the lowest bits
    // up. The image is one row high but still carries a whole 8-byte block for 4x4 pixels.
    cases.push_back({"DDS DXT1 four colours",
                     [] {
                         Bytes file = DdsHeader(4, 1, 0x4, 0x31545844, 0, 0, 0, 0, 0);
                         Put16(file, Dxt1Color565(31, 0, 0)); // red > blue: four-colour block
                         Put16(file, Dxt1Color565(0, 0, 31));
                         Put32(file, 0b11100100); // row 0: indices 0, 1, 2, 3
                         return file;
                     },
                     4, 1, {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}, Format::Dxt1});
    // The first end point (0x001F) is not greater than the second (0xF800), which selects the
    // three-colour mode. Index 2 is then the average, 255 / 2 cut to 127 (0x7F), and index 3 is
    // transparent black. The width of 3 also checks that only part of a block is copied out.
    cases.push_back({"DDS DXT1 three colours and transparent",
                     [] {
                         Bytes file = DdsHeader(3, 1, 0x4, 0x31545844, 0, 0, 0, 0, 0);
                         Put16(file, Dxt1Color565(0, 0, 31));
                         Put16(file, Dxt1Color565(31, 0, 0));
                         Put32(file, 0b111000); // indices 0, 2, 3
                         return file;
                     },
                     3, 1, {0xFF0000FF, 0xFF7F007F, 0x00000000}, Format::Dxt1});
    // Alpha is 4 bits per pixel, low half of the byte first, so 0xF5 gives 5 x 17 = 85 (0x55) and
    // then 255. The colour indices 0b0100 pick green, then black.
    cases.push_back({"DDS DXT3",
                     [] {
                         Bytes file = DdsHeader(2, 1, 0x4, 0x33545844, 0, 0, 0, 0, 0);
                         file.insert(file.end(), {0xF5, 0, 0, 0, 0, 0, 0, 0}); // alpha 5 then 15 (x 17)
                         Put16(file, Dxt1Color565(0, 63, 0));
                         Put16(file, Dxt1Color565(0, 0, 0));
                         Put32(file, 0b0100);
                         return file;
                     },
                     2, 1, {0x5500FF00, 0xFF000000}, Format::Dxt3});
    // Alpha indices are 3 bits each from the lowest bit up, and the third one crosses into the
    // next byte. Alpha 0 is greater than alpha 1, so six values are interpolated between them.
    // 1530 / 7 is 218.57, so the expected 219 (0xDB) needs rounding to the nearest.
    cases.push_back({"DDS DXT5",
                     [] {
                         Bytes file = DdsHeader(3, 1, 0x4, 0x35545844, 0, 0, 0, 0, 0);
                         // alpha 0 = 255, alpha 1 = 0; indices 0, 1, 2 (= (6 x 255 + 0) / 7 = 219)
                         file.insert(file.end(), {255, 0, 0b10001000, 0, 0, 0, 0, 0});
                         Put16(file, Dxt1Color565(31, 63, 31));
                         Put16(file, Dxt1Color565(0, 0, 0));
                         // All colour indices are 0, so each pixel is white and only the alpha
                         // differs.
                         Put32(file, 0);
                         return file;
                     },
                     3, 1, {0xFFFFFFFF, 0x00FFFFFF, 0xDBFFFFFF}, Format::Dxt5});
    return cases;
}

// Each file goes through both the header query and the full decode, and the two must agree with
// the same table row on size. An ASSERT that fails ends the whole test, so the cases after it do
// not run.
TEST(ImageDecoding, EveryKindOfFileDecodesToTheRightPixels)
{
    for (const DecodeCase& decode : DecodeCases())
    {
        SCOPED_TRACE(decode.name);
        const Bytes file = decode.make();
        // An empty fixture would otherwise look like a decoder refusing a good file.
        ASSERT_FALSE(file.empty());
        ImageInfo info;
        std::string error;
        ASSERT_EQ(GetImageInfoFromFileInMemory(file.data(), file.size(), &info, &error), Result::Ok) << error;
        EXPECT_EQ(info.width, decode.width);
        EXPECT_EQ(info.height, decode.height);
        EXPECT_EQ(info.format, decode.fileFormat);
        DecodedImage image;
        ASSERT_TRUE(DecodeImageFromMemory(file.data(), file.size(), &image, &error)) << error;
        // The size must match before the pixels are compared, because the loop below indexes the
        // expected list by the decoded pixel count. Each table row therefore has to list width x
        // height values.
        ASSERT_EQ(image.width, decode.width);
        ASSERT_EQ(image.height, decode.height);
        const std::vector<uint32_t> argb = ToArgb(image);
        for (size_t i = 0; i < argb.size(); ++i)
            EXPECT_EQ(argb[i], decode.argb[i]) << "pixel " << i << std::hex << " 0x" << argb[i];
    }
}

// JPEG is lossy, so two sample pixels are compared with a tolerance. They lie in rows 2 and 13,
// well away from the colour change at row 8, where compression can mix the two halves.
TEST(ImageDecoding, JpegDecodesColoursInPlaceWithinItsLoss)
{
    std::vector<uint32_t> rgb(16 * 16);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            rgb[y * 16 + x] = y < 8 ? 0xE02010 : 0x1040C0; // top reddish, bottom bluish
    const Bytes file = EncodeJpeg(16, 16, rgb, 95);
    ImageInfo info;
    ASSERT_EQ(GetImageInfoFromFileInMemory(file.data(), file.size(), &info), Result::Ok);
    EXPECT_EQ(info.fileFormat, ImageFileFormat::Jpg);
    EXPECT_EQ(info.width, 16u);
    DecodedImage image;
    ASSERT_TRUE(DecodeImageFromMemory(file.data(), file.size(), &image));
    const std::vector<uint32_t> argb = ToArgb(image);
    // Each colour channel may differ by up to 6, but alpha must be exactly 0xFF, as JPEG carries
    // none. The channels are converted to int before subtracting, so a smaller actual value does
    // not wrap around.
    auto near = [](uint32_t actual, uint32_t expected) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 6)
                return false;
        return (actual >> 24) == 0xFF;
    };
    EXPECT_TRUE(near(argb[2 * 16 + 3], 0xFFE02010)) << std::hex << argb[2 * 16 + 3];
    EXPECT_TRUE(near(argb[13 * 16 + 12], 0xFF1040C0)) << std::hex << argb[13 * 16 + 12];
}

// The texture service's own path keeps the decoded form: alpha images as B, G, R, A, others as B, G, R.
TEST(PngDecoding, OutputKeepsAlphaOnlyWhereTheFileHasIt)
{
    struct Case
    {
        const char* name;
        Bytes file;
        bool hasAlpha;
        // Four bytes, B, G, R, A, where the file has alpha and three bytes otherwise; its length
        // also decides how many decoded bytes are compared.
        Bytes firstPixel;
    } cases[] = {
        {"RGBA", Rgba2x2Png(), true, {0, 0, 255, 255}},
        {"grey with alpha", EncodePng({1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x80}, {}, {}, false}), true,
         {0x40, 0x40, 0x40, 0x80}},
        {"palette with transparency",
         EncodePng({1, 1, PNG_COLOR_TYPE_PALETTE, 8, {0}, {10, 20, 30}, {77}, false}), true, {30, 20, 10, 77}},
        {"16-bit RGBA", EncodePng({1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {1, 0, 2, 0, 3, 0, 4, 0}, {}, {}, false}), true,
         {3, 2, 1, 4}},
        {"RGB", EncodePng({1, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30}, {}, {}, false}), false, {30, 20, 10}},
        {"grey", EncodePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {99}, {}, {}, false}), false, {99, 99, 99}},
        {"palette", EncodePng({1, 1, PNG_COLOR_TYPE_PALETTE, 8, {0}, {10, 20, 30}, {}, false}), false, {30, 20, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PngImage image;
        std::string error;
        ASSERT_TRUE(DecodePng(c.file.data(), c.file.size(), &image, &error)) << error;
        EXPECT_EQ(image.HasAlpha(), c.hasAlpha);
        // The 16-bit file must be reduced as well: its samples 1, 0, 2, 0, 3, 0, 4, 0 become 3, 2,
        // 1, 4 in B, G, R, A order.
        EXPECT_EQ(image.bitDepth, 8);
        // Rows are tight, with no padding: the 2-pixel RGBA image has 8 bytes per row, and a
        // 1-pixel RGB image has 3.
        EXPECT_EQ(image.rowBytes, image.width * (c.hasAlpha ? 4u : 3u));
        EXPECT_EQ(Bytes(image.pixels.begin(), image.pixels.begin() + ptrdiff_t(c.firstPixel.size())), c.firstPixel);
    }
}

// What damaged files look like in the wild: cut short, another format under the name, a header asking for an
// absurd size, bytes flipped in the compressed data.
struct DamagedCase
{
    const char* name;
    std::function<Bytes()> make;
};

// Takes the file by value, so the caller's copy keeps its length. A keep larger than the file
// would extend it with zeros instead of cutting it.
Bytes Truncated(Bytes file, size_t keep)
{
    file.resize(keep);
    return file;
}

// 16384 varied samples keep the compressed data from shrinking to a few bytes, which leaves room
// to cut it or flip bytes inside it. The product reaches about 130 million and fits an int; a much
// larger image would overflow it.
Bytes LargePng()
{
    PngLayout layout{64, 64, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}, false};
    for (int i = 0; i < 64 * 64 * 4; ++i)
        layout.samples.push_back(uint8_t((i * 7919) >> 3));
    return EncodePng(layout);
}

// A PNG whose header claims a size; the CRC is recomputed so that only the size is wrong.
Bytes PngWithSize(uint32_t width, uint32_t height)
{
    Bytes file = Rgba2x2Png();
    // PNG stores its integers with the highest byte first.
    auto putBig = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = uint8_t(value >> (24 - 8 * i));
    };
    // The width sits at byte 16, after the 8-byte signature and the 4-byte length and 4-byte type
    // of the header chunk; the height follows it.
    putBig(16, width);
    putBig(20, height);
    // The CRC covers the chunk's type and its 13 data bytes, 17 in all from byte 12, but not its
    // length. It must be computed after both sizes are written, and is stored right behind them at
    // 12 + 17 = 29.
    uLong crc = crc32(0, file.data() + 12, 17);
    putBig(29, uint32_t(crc));
    return file;
}

std::vector<DamagedCase> DamagedCases()
{
    std::vector<DamagedCase> cases = {
        {"empty", [] { return Bytes{}; }},
        {"PNG signature only", [] { return Truncated(Rgba2x2Png(), 8); }},
        {"PNG cut in the header", [] { return Truncated(Rgba2x2Png(), 20); }},
        {"PNG cut in the image data", [] { return Truncated(LargePng(), LargePng().size() / 2); }},
        {"PNG without its last bytes", [] { return Truncated(LargePng(), LargePng().size() - 20); }},
        {"PNG with a wrong signature",
         [] {
             Bytes file = Rgba2x2Png();
             // Changes the P of the signature and leaves the rest of the file intact.
             file[1] = 'X';
             return file;
         }},
        {"PNG with a huge header", [] { return PngWithSize(1000000, 1000000); }},
        {"PNG with a zero width", [] { return PngWithSize(0, 2); }},
        {"PNG with flipped image bytes",
         [] {
             Bytes file = LargePng();
             // Starts beyond the signature and header chunk, which end at byte 33, and spares the
             // last 20 bytes, so the 12-byte end chunk stays whole. The unsigned subtraction needs
             // a file longer than 20 bytes.
             for (size_t i = 60; i < file.size() - 20; i += 13)
                 file[i] ^= 0x5A;
             return file;
         }},
        {"JPEG cut short",
         [] {
             std::vector<uint32_t> rgb(32 * 32, 0x808080);
             for (size_t i = 0; i < rgb.size(); ++i)
                 rgb[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
             Bytes file = EncodeJpeg(32, 32, rgb, 90);
             return Truncated(file, file.size() / 2);
         }},
        {"JPEG marker only", [] { return Bytes{0xFF, 0xD8, 0xFF, 0xE0}; }},
        {"JPEG garbage after the marker",
         [] {
             // These three bytes open a real JPEG, so recognising the start of the file is not
             // enough to refuse it.
             Bytes file = {0xFF, 0xD8, 0xFF};
             for (int i = 0; i < 200; ++i)
                 file.push_back(uint8_t(i * 31));
             return file;
         }},
        {"BMP with pixels past the end",
         [] { return Truncated(BmpFile(4, 4, 24, 0, {}, {}, Bytes(48, 1)), 80); }},
        {"BMP with a huge header", [] { return BmpFile(100000, 100000, 24, 0, {}, {}, Bytes(16, 0)); }},
        {"BMP with run-length compression", [] { return BmpFile(2, 2, 8, 1, Bytes(8, 0), {}, Bytes(8, 0)); }},
        {"BMP with an info size past the end",
         [] {
             Bytes file = BmpFile(1, 1, 24, 0, {}, {}, Bytes(4, 0));
             // Byte 14 holds the size of the info header, just after the 14-byte file header. The
             // value is the largest signed 32-bit number, so adding an offset to it in that type
             // would overflow.
             Poke32(file, 14, 0x7FFFFFFF);
             return file;
         }},
        {"BMP with a palette past the end",
         [] {
             Bytes file = BmpFile(1, 1, 8, 0, {}, {}, Bytes(4, 0));
             // Byte 46 is the count of palette colours. 200 entries of 4 bytes would take 800
             // bytes, far more than the file has.
             Poke32(file, 46, 200);
             return Truncated(file, file.size());
         }},
        {"DDS header only", [] { return Truncated(DdsHeader(4, 4, 0x4, 0x31545844, 0, 0, 0, 0, 0), 64); }},
        {"DDS DXT1 without its blocks", [] { return DdsHeader(8, 8, 0x4, 0x31545844, 0, 0, 0, 0, 0); }},
        {"DDS with a huge header", [] { return DdsHeader(1u << 20, 1u << 20, 0x4, 0x31545844, 0, 0, 0, 0, 0); }},
        {"DDS with an unknown compression", [] { return DdsHeader(4, 4, 0x4, 0x30315844, 0, 0, 0, 0, 0); }},
        {"DDS uncompressed cut short",
         [] {
             Bytes file = DdsHeader(4, 4, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
             // A 4x4 image at 4 bytes per pixel needs 64 bytes; with 60, just the last pixel is
             // missing.
             file.resize(file.size() + 60);
             return file;
         }},
        {"unknown format", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}; }},
    };
    return cases;
}

// Each file is given to the general decoder, the texture loader and the PNG decoder, and all three
// must refuse it. DecodePng also has to refuse the JPEG, BMP and DDS files, which are not PNG at
// all. Only EXPECT checks are used, so one failing case does not hide the others.
TEST(ImageDecoding, DamagedFilesAreRefusedWithAReason)
{
    RecordingDevice device(PresentParameters{});
    for (const DamagedCase& damaged : DamagedCases())
    {
        SCOPED_TRACE(damaged.name);
        const Bytes file = damaged.make();
        // data() of an empty vector may or may not be null, so null is passed explicitly to pin
        // down that input.
        const uint8_t* data = file.empty() ? nullptr : file.data();
        DecodedImage image;
        std::string error;
        EXPECT_FALSE(DecodeImageFromMemory(data, file.size(), &image, &error));
        EXPECT_FALSE(error.empty());
        TexturePtr texture;
        EXPECT_NE(CreateTextureFromFileInMemoryEx(device, data, file.size(), kFromFile, kFromFile, kFromFile, 0,
                                                  Format::Unknown, Pool::Managed, 0, 0, 0, nullptr, &texture),
                  Result::Ok);
        // A failed load must leave the caller's texture pointer null.
        EXPECT_EQ(texture, nullptr);
        PngImage png;
        EXPECT_FALSE(DecodePng(data, file.size(), &png));
        // A refused file must not leave partly decoded rows behind, even when the damage lies in
        // the middle of the image data.
        EXPECT_TRUE(png.pixels.empty());
    }
}

// The row is checked through the pitch: the second row begins at byte 16, and reading it at byte
// 12 would land in the padding of the first.
TEST(ImageLoading, TextureFromFileHasTheImageInItsPaddedRows)
{
    RecordingDevice device(PresentParameters{});
    // 3 pixels wide: 12 bytes of pixels in a 16-byte row.
    const Bytes file = EncodePng({3, 2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
                                  {}, {}, false});
    TexturePtr texture;
    ImageInfo info;
    ASSERT_EQ(CreateTextureFromFileInMemoryEx(device, file.data(), file.size(), kFromFile, kFromFile, kFromFile, 0,
                                              Format::Unknown, Pool::Managed, 0, 0, 0, &info, &texture),
              Result::Ok);
    EXPECT_EQ(info.width, 3u);
    // With kFromFile the width stays 3 and is not rounded up to a power of two.
    EXPECT_EQ(texture->Width(), 3u);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, LockReadOnly), Result::Ok);
    ASSERT_EQ(locked.pitch, 16);
    const auto* row1 = static_cast<const uint8_t*>(locked.bits) + locked.pitch;
    // The second row starts with samples 10, 11, 12, which become B, G, R and an added opaque
    // alpha.
    EXPECT_EQ(Bytes(row1, row1 + 4), (Bytes{12, 11, 10, 255}));
    texture->UnlockRect(0);
}

// The key is written as A, R, G, B, so 0xFFFF00FF is opaque magenta. The file has no alpha, and
// its first pixel (255, 0, 255) matches once it is made opaque.
TEST(ImageLoading, ColourKeyMakesMatchingPixelsTransparentBlack)
{
    RecordingDevice device(PresentParameters{});
    const Bytes file = EncodePng({2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 255, 1, 2, 3}, {}, {}, false});
    TexturePtr texture;
    ASSERT_EQ(CreateTextureFromFileInMemoryEx(device, file.data(), file.size(), 0, 0, 0, 0, Format::A8R8G8B8,
                                              Pool::Managed, 0, 0, 0xFFFF00FF, nullptr, &texture),
              Result::Ok);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, LockReadOnly), Result::Ok);
    uint32_t pixels[2];
    // The pixels are copied out before UnlockRect, since the locked pointer should not be used
    // after it. Both lie in the first row, so the pitch does not matter here.
    std::memcpy(pixels, locked.bits, 8);
    texture->UnlockRect(0);
    // The colour has to be cleared along with the alpha: 0x00FF00FF would fail.
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[1], 0xFF010203u);
}
} // namespace
} // namespace gfxtest
