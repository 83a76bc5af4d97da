// Atlas descriptors of both forms read from the atlas folder into the image table.
#include "services/files/FilesFixture.h"
#include "support/ConsoleCapture.h"
#include "support/TestPaths.h"

#include "CLog.h"
#include "CResourceManager.h"
#include "CTextureAtlases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// Tests how atlas descriptors become named image entries, covering texture path, texture
// coordinates, sizes, offsets and the descriptor each came from. Fixture descriptors are read as
// raw bytes, copied into a test folder under the same names, then loaded through a resource cache
// either singly with LoadAtlas or by folder with LoadAtlases. The expected coordinates include a
// margin of half a texel on each side. Console output is captured where loading is expected to
// report a problem.
std::string FixtureBytes(const std::string& name)
{
    std::ifstream in(qeltest::FixturePath("atlases/" + name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class TextureAtlases : public testing::Test
{
  protected:
    TextureAtlases()
    {
        for (const char* name : {"1_packer.xml", "2_plain.xml", "3_override.xml", "4_broken.xml", "notes.XML",
                                 "readme.txt"})
            files.Disk(std::string("atlases/") + name, FixtureBytes(name));
    }

    // The cache is built on first use, after the constructor has placed the descriptors. Later
    // calls return the same object, so a test can ask it what the atlases left behind.
    QEL::CResourceManager& Cache()
    {
        if (!cache)
            cache = std::make_unique<QEL::CResourceManager>(files.Open(), log);
        return *cache;
    }

    // The cache is built from the file fixture and the log, so it is declared after them and
    // destroyed before them.
    qeltest::FilesFixture files;
    QEL::CLog log;
    std::unique_ptr<QEL::CResourceManager> cache;
};

TEST_F(TextureAtlases, PackerFormWidensEachImageByHalfATexel)
{
    QEL::CTextureAtlases atlases(Cache());
    atlases.LoadAtlas("atlases", "atlases/1_packer.xml", "1_packer");
    ASSERT_EQ(atlases.GetEntries().size(), 3u);

    const QEL::CAtlasEntry* button = atlases.FindEntry("button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->texturePath, "atlases/ui.png");
    EXPECT_EQ(button->descriptorName, "1_packer");
    // Half a texel is 0.5 / 512 across and 0.5 / 256 down here. The range 0 to 0.5 becomes
    // -0.0009765625 to 0.5009765625, so coordinates may fall below 0 and are not clamped.
    EXPECT_FLOAT_EQ(button->uL, -0.0009765625f);
    EXPECT_FLOAT_EQ(button->uR, 0.5009765625f);
    EXPECT_FLOAT_EQ(button->vT, -0.001953125f);
    EXPECT_FLOAT_EQ(button->vB, 0.251953125f);
    // The sizes stay as whole pixels; the half-texel margin does not enter them.
    EXPECT_EQ(button->width, 100.0f);
    EXPECT_EQ(button->height, 50.0f);
    EXPECT_EQ(button->bwidth, 104.0f);
    EXPECT_EQ(button->bheight, 56.0f);
    EXPECT_EQ(button->ox, 2.0f);
    EXPECT_EQ(button->oy, 3.0f);
    // Cell sizes belong to the plain form only.
    EXPECT_EQ(button->cw, 0.0f);
    EXPECT_EQ(button->ch, 0.0f);

    const QEL::CAtlasEntry* coin = atlases.FindEntry("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->texturePath, "atlases/icons/set.png");
    // The margin follows the texture's own size: 0.25 - 0.5 / 128 is 0.24609375.
    EXPECT_FLOAT_EQ(coin->uL, 0.25f - 0.5f / 128);
    EXPECT_FLOAT_EQ(coin->vB, 0.25f + 0.5f / 128);
    EXPECT_EQ(coin->bwidth, 0.0f);
    EXPECT_EQ(coin->ox, 0.0f);
    EXPECT_EQ(atlases.FindEntry("nothing"), nullptr);
}

TEST_F(TextureAtlases, PlainFormNamesTheTexturePerImage)
{
    QEL::CTextureAtlases atlases(Cache());
    atlases.LoadAtlas("atlases", "atlases/2_plain.xml", "2_plain");
    const QEL::CAtlasEntry* panel = atlases.FindEntry("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->texturePath, "atlases/panels.png");
    EXPECT_EQ(panel->descriptorName, "2_plain");
    // The plain form gets the same margin, here for a 256 by 128 texture. Without it the image
    // spans 0.25 of 256, which is the 64 pixels expected as its width.
    EXPECT_FLOAT_EQ(panel->uL, 0.25f - 0.5f / 256);
    EXPECT_FLOAT_EQ(panel->uR, 0.5f + 0.5f / 256);
    EXPECT_FLOAT_EQ(panel->vT, 0.5f - 0.5f / 128);
    EXPECT_FLOAT_EQ(panel->vB, 0.75f + 0.5f / 128);
    EXPECT_EQ(panel->width, 64.0f);
    EXPECT_EQ(panel->height, 32.0f);
    EXPECT_EQ(panel->bwidth, 66.0f);
    EXPECT_EQ(panel->bheight, 36.0f);
    EXPECT_EQ(panel->cw, 5.0f);
    EXPECT_EQ(panel->ch, 6.0f);
    EXPECT_EQ(panel->ox, 1.5f);
    EXPECT_EQ(panel->oy, -2.0f);
    // Missing attributes read 0.
    const QEL::CAtlasEntry* bare = atlases.FindEntry("bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->width, 0.0f);
    EXPECT_EQ(bare->cw, 0.0f);
    // An image reaching the right edge is widened past 1, again without clamping.
    EXPECT_FLOAT_EQ(bare->uR, 1.0f + 0.5f / 256);
}

TEST_F(TextureAtlases, FolderDescriptorsLoadInListingOrderAndTheLaterImageWins)
{
    QEL::CTextureAtlases atlases(Cache());
    // Held by pointer so that the capture can be ended with reset before the checks run.
    auto console = std::make_unique<qeltest::ConsoleCapture>();
    atlases.LoadAtlases("atlases");
    const std::vector<std::string> lines = console->Lines();
    console.reset();
    // Button, coin and star come from the first descriptor, panel and bare from the second. The
    // third only replaces star, so the count stays at 5.
    EXPECT_EQ(atlases.GetEntries().size(), 5u);
    const QEL::CAtlasEntry* star = atlases.FindEntry("star");
    ASSERT_NE(star, nullptr);
    // The whole entry is replaced, its texture path and coordinates along with the descriptor
    // name.
    EXPECT_EQ(star->descriptorName, "3_override");
    EXPECT_EQ(star->texturePath, "atlases/stars.png");
    EXPECT_FLOAT_EQ(star->uR, 0.125f + 0.5f / 64);
    // A broken descriptor adds nothing; names not ending in exactly "xml" are not descriptors.
    EXPECT_EQ(atlases.FindEntry("lost"), nullptr);
    EXPECT_EQ(atlases.FindEntry("ignored"), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"ERROR: Damaged file - atlases/4_broken.xml"});
    // Every descriptor is given back to the cache.
    Cache().ReleaseUnused();
    // ReleaseUnused drops only resources nobody holds, so a reference kept by the atlases would
    // leave the descriptor cached.
    EXPECT_FALSE(Cache().IsCached("atlases/1_packer.xml"));
}

TEST_F(TextureAtlases, MissingDescriptorsAndFoldersAddNothing)
{
    QEL::CTextureAtlases atlases(Cache());
    auto console = std::make_unique<qeltest::ConsoleCapture>();
    atlases.LoadAtlases("no_such_folder");
    atlases.LoadAtlas("atlases", "atlases/missing.xml", "missing");
    const std::vector<std::string> lines = console->Lines();
    console.reset();
    EXPECT_TRUE(atlases.GetEntries().empty());
    // Only the missing descriptor is reported; a missing folder passes silently, like an empty
    // one.
    EXPECT_EQ(lines, std::vector<std::string>{"ERROR: No such file - atlases/missing.xml"});
}
} // namespace
