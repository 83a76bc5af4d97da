// Image files through the resource cache into device textures, the fallback texture and alpha hit masks.
#include "services/files/FilesFixture.h"
#include "services/render/RenderTestApplication.h"
#include "support/ConsoleCapture.h"
#include "support/TestPaths.h"

#include "CAlphaHitMask.h"
#include "CLog.h"
#include "CResourceManager.h"
#include "CTexture.h"
#include "CTextureManager.h"
#include "CTextureResource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace
{
using namespace platform::gfx;
using qeltest::RenderTestApplication;

// Runs image files through the resource cache and the texture service on the recording backend,
// then compares the resulting device pixels byte by byte. A test places a fixture image on disk,
// requests it by path and reads the texture back through a read-only lock. Other tests cover
// damaged input, which yields the shared fallback texture, and releasing a texture. The last group
// builds alpha hit masks, from loaded images, from hand-made texels and from a texture with no
// pixels.
std::string FixtureBytes(const std::string& name)
{
    std::ifstream in(qeltest::FixturePath("render/" + name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The texture's pixels as B, G, R, A bytes, rows one after another.
std::vector<uint8_t> Pixels(const QEL::CTexture& texture)
{
    // Stays empty when there is no device texture or the lock fails, so a caller's comparison
    // fails instead of reading through a null pointer.
    std::vector<uint8_t> bytes;
    LockedRect locked;
    if (!texture.texture || texture.texture->LockRect(0, &locked, LockReadOnly) != Result::Ok)
        return bytes;
    for (uint32_t y = 0; y < texture.texture->Height(); ++y)
    {
        // Rows lie pitch bytes apart, which can exceed width times 4. Only the width is copied, so
        // padding does not reach the result.
        const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + size_t(y) * locked.pitch;
        bytes.insert(bytes.end(), row, row + texture.texture->Width() * 4);
    }
    texture.texture->UnlockRect(0);
    return bytes;
}

// Fixture with an application on the recording backend and a resource cache of its own, wired to
// that application's texture service.
class TextureService : public testing::Test
{
  protected:
    TextureService() : test(RenderTestApplication::Backend::Recording)
    {
        // Init comes before the cache is built, and the tests then use the fallback texture
        // without any further setup.
        textures().Init();
        cache = std::make_unique<QEL::CResourceManager>(files.Open(), log, &textures());
    }

    QEL::ITextureManager& textures() { return test.Application().GetTextureManager(); }

    // Places the fixture under images/ and requests it from the cache. The name can be replaced,
    // which matters because the extension takes part in choosing the decoder.
    QEL::CTextureResource* Load(const std::string& fixture, const std::string& asName = "")
    {
        const std::string path = "images/" + (asName.empty() ? fixture : asName);
        files.Disk(path, FixtureBytes(fixture));
        return static_cast<QEL::CTextureResource*>(cache->GetResource(path));
    }

    // Declared first, so it is destroyed last: the cache holds a pointer to the texture service
    // inside this application.
    RenderTestApplication test;
    qeltest::FilesFixture files;
    QEL::CLog log;
    std::unique_ptr<QEL::CResourceManager> cache;
};

// Red, green (alpha 128) / blue, white (alpha 0), as B, G, R, A.
const std::vector<uint8_t> kFourColours = {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 255, 255, 255, 255, 0};
// The same four colours with alpha 255, for image kinds that carry no alpha.
const std::vector<uint8_t> kFourOpaqueColours = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};

TEST_F(TextureService, EveryImageKindLoadsWithItsPixels)
{
    // Each kind must arrive as four bytes per pixel. Grey is spread over the three colours, so 64
    // becomes 64, 64, 64, 255, and 16-bit channels are reduced to 8 bits.
    const struct
    {
        const char* file;
        std::vector<uint8_t> pixels;
    } cases[] = {
        {"rgba_2x2.png", kFourColours},
        {"rgba16_2x2.png", kFourColours},
        {"rgb_2x2.png", kFourOpaqueColours},
        {"grey_2x2.png", {0, 0, 0, 255, 64, 64, 64, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
        {"grey_alpha_2x2.png", {0, 0, 0, 255, 64, 64, 64, 0, 128, 128, 128, 255, 255, 255, 255, 10}},
        {"palette_2x2.png", kFourOpaqueColours},
        {"palette_trns_2x2.png", kFourColours},
        {"rgb_2x2.bmp", kFourOpaqueColours},
        {"argb_2x2.dds", kFourColours},
    };
    for (const auto& c : cases)
    {
        qeltest::ConsoleCapture console;
        QEL::CTextureResource* resource = Load(c.file);
        // Copied before the checks, so the list holds only what loading printed.
        const std::vector<std::string> lines = console.Lines();
        ASSERT_NE(resource, nullptr) << c.file;
        EXPECT_FALSE(resource->IsFallback()) << c.file;
        EXPECT_EQ(resource->GetWidth(), 2) << c.file;
        EXPECT_EQ(resource->GetHeight(), 2) << c.file;
        // The file's bytes are freed once decoded.
        EXPECT_EQ(resource->GetData(), nullptr) << c.file;
        ASSERT_NE(resource->GetTexture(), nullptr) << c.file;
        EXPECT_EQ(resource->GetTexture()->width, 2.0f) << c.file;
        EXPECT_EQ(Pixels(*resource->GetTexture()), c.pixels) << c.file;
        EXPECT_TRUE(lines.empty()) << c.file;
    }
}

TEST_F(TextureService, JpegLoadsAtItsSizeAndColour)
{
    QEL::CTextureResource* resource = Load("solid_8x8.jpg");
    ASSERT_NE(resource, nullptr);
    EXPECT_FALSE(resource->IsFallback());
    EXPECT_EQ(resource->GetWidth(), 8);
    EXPECT_EQ(resource->GetHeight(), 8);
    const std::vector<uint8_t> pixels = Pixels(*resource->GetTexture());
    // Fatal, because the loop reads four bytes at a time and relies on the full size.
    ASSERT_EQ(pixels.size(), 8u * 8u * 4u);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // JPEG is lossy, so each colour may be off by 3. Alpha is not stored in the file and must
        // be exactly 255.
        EXPECT_NEAR(pixels[i], 90, 3);
        EXPECT_NEAR(pixels[i + 1], 40, 3);
        EXPECT_NEAR(pixels[i + 2], 200, 3);
        EXPECT_EQ(pixels[i + 3], 255);
    }
}

TEST_F(TextureService, DamagedImagesAreRefusedAndDrawTheFallback)
{
    for (const char* file : {"truncated.png", "not_an_image.png", "truncated.jpg", "header_only.bmp", "bad_magic.dds"})
    {
        auto console = std::make_unique<qeltest::ConsoleCapture>();
        QEL::CTextureResource* resource = Load(file);
        const std::vector<std::string> lines = console->Lines();
        console.reset();
        ASSERT_NE(resource, nullptr) << file;
        EXPECT_TRUE(resource->IsFallback()) << file;
        // The pointers are equal: a damaged image shares the one fallback texture, which is why
        // its width reads 32 below.
        EXPECT_EQ(resource->GetTexture(), textures().GetFallbackTexture()) << file;
        EXPECT_EQ(resource->GetWidth(), 32) << file;
        // Two lines in this order: the decoder's failure first, then the line naming the file.
        EXPECT_EQ(lines, (std::vector<std::string>{"Failed to load texture from memory!",
                                                   std::string("ERROR: Damaged file - images/") + file}));
    }
}

TEST_F(TextureService, AnImageUnderAnotherImageKindsNameStillLoadsByItsContents)
{
    // The PNG path only takes names ending in exactly "png"; other names go to the image loader, which reads
    // the contents.
    QEL::CTextureResource resource(*cache);
    files.Disk("images/shown.PNG", FixtureBytes("rgba_2x2.png"));
    ASSERT_TRUE(resource.Load("images/shown.PNG"));
    EXPECT_EQ(Pixels(*resource.GetTexture()), kFourColours);
    QEL::CTextureResource jpegNamed(*cache);
    // BMP bytes under a JPEG name: the pixels still come out right, so the extension does not
    // decide the format here.
    files.Disk("images/photo.jpg", FixtureBytes("rgb_2x2.bmp"));
    ASSERT_TRUE(jpegNamed.Load("images/photo.jpg"));
    EXPECT_EQ(Pixels(*jpegNamed.GetTexture()), kFourOpaqueColours);
}

TEST_F(TextureService, ReleasingATextureDropsItsDeviceTexture)
{
    QEL::CTextureResource* resource = Load("rgba_2x2.png");
    // A weak pointer watches the device texture without keeping it alive, so expiry proves that no
    // other owner remains.
    std::weak_ptr<Texture> device = resource->GetTexture()->texture;
    textures().ReleaseTexture(*resource->GetTexture());
    EXPECT_EQ(resource->GetTexture()->texture, nullptr);
    EXPECT_TRUE(device.expired());
    // Releasing a texture that is already empty must be harmless.
    textures().ReleaseTexture(*resource->GetTexture());
}

TEST_F(TextureService, TheFallbackIsYellowOverBlueWithARedBand)
{
    const QEL::CTexture* fallback = textures().GetFallbackTexture();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->width, 32.0f);
    EXPECT_EQ(fallback->height, 32.0f);
    const std::vector<uint8_t> pixels = Pixels(*fallback);
    ASSERT_EQ(pixels.size(), 32u * 32u * 4u);
    const auto colour = [&](int x, int y) {
        // Four bytes a pixel, 32 pixels a row: the pixel at 12, 0 starts at byte 48. The B, G, R,
        // A bytes are then packed as 0xAARRGGBB to match the constants below.
        const uint8_t* p = &pixels[(size_t(y) * 32 + x) * 4];
        return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    const uint32_t red = 0xFFFF0000u, yellow = 0xFFFFFF00u, blue = 0xFF0000FFu;
    // The points sit on both sides of each border. The red band covers columns 12 to 20 over the
    // full height; elsewhere rows 0 to 15 are yellow and rows 16 to 31 blue.
    const struct
    {
        int x, y;
        uint32_t argb;
    } cases[] = {{0, 0, yellow},  {11, 15, yellow}, {12, 0, red},  {16, 16, red},    {20, 31, red},
                 {21, 15, yellow}, {21, 16, blue},  {0, 31, blue}, {31, 16, blue}, {31, 0, yellow}};
    for (const auto& c : cases)
        EXPECT_EQ(colour(c.x, c.y), c.argb) << c.x << ", " << c.y;
}

TEST_F(TextureService, AlphaHitMaskReadsTheRegionAndLeavesTheLastColumnAndRowEmpty)
{
    QEL::CTextureResource* resource = Load("rgba_2x2.png");
    // Taken before the mask is made, to compare with the value after it.
    const uint64_t revision = resource->GetTexture()->texture->Revision();
    const QEL::CAlphaHitMask mask = textures().CreateAlphaHitMask(*resource->GetTexture(), 0, 0, 2, 2);
    // The mask has one column and one row more than the region: 2 - 0 + 1 = 3. The extra ones stay
    // 0.
    ASSERT_EQ(mask.GetWidth(), 3);
    ASSERT_EQ(mask.GetHeight(), 3);
    // The first index is the column, so the table reads transposed against the image. Green at
    // column 1, row 0 has alpha 128 and counts as 1; white at column 1, row 1 has alpha 0 and
    // counts as 0.
    const uint8_t expected[3][3] = {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}}; // [x][y]
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(mask.Get(x, y), expected[x][y]) << x << ", " << y;
    // Reading the texture marks nothing changed.
    EXPECT_EQ(resource->GetTexture()->texture->Revision(), revision);
}

TEST_F(TextureService, AlphaHitMaskStepsRowsByTheLockedPitch)
{
    // Three texels a row are 12 bytes, but rows are 16 bytes apart.
    QEL::CTexture texture = qeltest::MakeTexture(test.Render(), 3, 3,
                                                 {0x00000000, 0xFF000000, 0x00000000,  //
                                                  0xFF000000, 0x00000000, 0x80000000,  //
                                                  0x00000000, 0x01000000, 0x00000000});
    // The test proves something only if rows are padded. With a pitch of 12, stepping by width
    // would give the same answers.
    ASSERT_GT(texture.texture->Pitch(), 12);
    const QEL::CAlphaHitMask whole = QEL::CreateAlphaHitMask(texture, 0, 0, 3, 3);
    // Any alpha above 0 counts: both 0x80 at column 2, row 1 and 0x01 at column 1, row 2 give 1.
    const uint8_t expected[3][3] = {{0, 1, 0}, {1, 0, 1}, {0, 1, 0}}; // [x][y]
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(whole.Get(x, y), expected[x][y]) << x << ", " << y;

    // A region further in: mask (0, 0) is texel (1, 1).
    const QEL::CAlphaHitMask inner = QEL::CreateAlphaHitMask(texture, 1, 1, 3, 3);
    EXPECT_EQ(inner.Get(0, 0), 0);
    // Mask (1, 0) is texel (2, 1) with alpha 0x80, and mask (0, 1) below is texel (1, 2) with
    // alpha 0x01.
    EXPECT_EQ(inner.Get(1, 0), 1);
    EXPECT_EQ(inner.Get(0, 1), 1);
    EXPECT_EQ(inner.Get(1, 1), 0);

    // Texels outside the texture are never read, not even from the neighbouring row.
    const QEL::CAlphaHitMask beyond = QEL::CreateAlphaHitMask(texture, 2, 0, 5, 1);
    // Columns 2 to 5 give a width of 4, though only column 2 lies inside the texture.
    ASSERT_EQ(beyond.GetWidth(), 4);
    EXPECT_EQ(beyond.Get(0, 0), 0);
    EXPECT_EQ(beyond.Get(1, 0), 0);
    // This is column 4, 16 bytes into row 0, where row 1 begins with an opaque texel. Reading on
    // past the row's end would give 1 here.
    EXPECT_EQ(beyond.Get(2, 0), 0);
    const QEL::CAlphaHitMask before = QEL::CreateAlphaHitMask(texture, -1, 1, 1, 2);
    // Column -1 lies outside and reads 0; the next mask column is texel (0, 1), which is opaque.
    EXPECT_EQ(before.Get(0, 0), 0);
    EXPECT_EQ(before.Get(1, 0), 1);
}

TEST_F(TextureService, AlphaHitMaskOfATextureWithoutPixelsIsOpaqueAndEmptyRegionsGiveNoMask)
{
    // There is no device texture behind it, so the mask is filled with 1 inside the region, while
    // the extra column and row stay 0 as usual.
    QEL::CTexture none;
    const QEL::CAlphaHitMask opaque = QEL::CreateAlphaHitMask(none, 0, 0, 2, 2);
    ASSERT_EQ(opaque.GetWidth(), 3);
    EXPECT_EQ(opaque.Get(0, 0), 1);
    EXPECT_EQ(opaque.Get(1, 1), 1);
    EXPECT_EQ(opaque.Get(2, 1), 0);
    EXPECT_EQ(opaque.Get(1, 2), 0);
    // IsOpaque accepts positions outside the mask and answers false: -1 is before the first
    // column, and 3 is one past the last row.
    EXPECT_FALSE(opaque.IsOpaque(-1, 0));
    EXPECT_FALSE(opaque.IsOpaque(0, 3));

    const struct
    {
        // In turn: both ends reversed, only x reversed, a width far too large for an integer, and
        // a NaN edge. Each must give an empty mask rather than a wrapped or huge size.
        float x1, y1, x2, y2;
    } empty[] = {{5, 5, 2, 2}, {0, 0, -1, 4}, {0, 0, 1e30f, 4}, {0, 0, std::nanf(""), 4}};
    for (const auto& r : empty)
        EXPECT_TRUE(QEL::CreateAlphaHitMask(none, r.x1, r.y1, r.x2, r.y2).IsEmpty()) << r.x2;
}
} // namespace
