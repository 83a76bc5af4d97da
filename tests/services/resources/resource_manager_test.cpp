/*
 * Checks the resource cache: how an extension selects the kind of resource, how use counts and the
 * collect pass decide lifetime, and what callers get for missing or damaged files. Tests put files
 * on the fixture's disk and then ask for them through Cache(), which builds the manager over those
 * files and the fake texture manager. A successful GetResource adds a use that Release gives back,
 * and ReleaseUnused drops the entries left without one. Console output is compared as a complete
 * list, so an extra line fails a test as surely as a missing one.
 */
#include "services/files/FilesFixture.h"
#include "services/resources/FakeTextureManager.h"
#include "support/ConsoleCapture.h"
#include "support/TestPaths.h"

#include "CLog.h"
#include "COGGResource.h"
#include "CResourceManager.h"
#include "CTexture.h"
#include "CTextureResource.h"
#include "CXMLResource.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
using QEL::CResourceManager;
using qeltest::FilesFixture;

// Binary mode keeps the image bytes unchanged. A file that cannot be opened gives an empty string,
// so a wrong name shows up later as an image that does not decode.
std::string FixtureBytes(const std::string& name)
{
    std::ifstream in(qeltest::FixturePath("files/" + name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ResourceManagerTest : public testing::Test
{
  protected:
    ResourceManagerTest() { files.Disk("images/tile.png", FixtureBytes("tile_4x2.png")); }

    // Built on first use, so a test can write its files before files.Open() runs; later calls
    // return the same manager.
    CResourceManager& Cache()
    {
        if (!cache)
            cache = std::make_unique<CResourceManager>(files.Open(), log, &textures);
        return *cache;
    }

    // The cast is unchecked, so pass only paths ending in .xml.
    QEL::CXMLResource* GetXML(const std::string& path)
    {
        return static_cast<QEL::CXMLResource*>(Cache().GetResource(path));
    }

    // Members are destroyed in reverse order, so the cache goes first, while the files, log and
    // texture manager it was given still exist. Keep it declared last.
    FilesFixture files;
    QEL::CLog log;
    qeltest::FakeTextureManager textures;
    std::unique_ptr<CResourceManager> cache;
};

TEST(ResourceType, ExtensionAfterTheLastDotSelectsTheKindExactlyInLowerCase)
{
    // Only the text after the last dot counts: xml/a.b.xml is XML, while the dot in the folder
    // name of xml.d/readme selects nothing. A bare "png" has no dot and is unknown too.
    const std::pair<const char*, QEL::ResourceType> cases[] = {
        {"images/a.png", QEL::ResourceType_Texture}, {"a.jpg", QEL::ResourceType_Texture},
        {"a.bmp", QEL::ResourceType_Texture},        {"a.dds", QEL::ResourceType_Texture},
        {"music/a.ogg", QEL::ResourceType_Sound},    {"xml/a.b.xml", QEL::ResourceType_XML},
        {"images/a.PNG", QEL::ResourceType_Unknown}, {"a.Xml", QEL::ResourceType_Unknown},
        {"a.jpeg", QEL::ResourceType_Unknown},       {"png", QEL::ResourceType_Unknown},
        {"a.", QEL::ResourceType_Unknown},           {"xml.d/readme", QEL::ResourceType_Unknown},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(CResourceManager::GetTypeByExtension(path), type) << path;
}

TEST_F(ResourceManagerTest, UnknownAndUpperCaseExtensionsGiveNullAndAreNotCached)
{
    // The upper-case file exists on disk, so the null result comes from its extension and not from
    // a missing file.
    files.Disk("images/TILE.PNG", FixtureBytes("tile_4x2.png"));
    qeltest::ConsoleCapture console;
    EXPECT_EQ(Cache().GetResource("images/TILE.PNG"), nullptr);
    EXPECT_EQ(Cache().GetResource("readme.txt"), nullptr);
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{"ERROR: Resouce type don't registered - images/TILE.PNG",
                                                         "ERROR: Resouce type don't registered - readme.txt"}));
    EXPECT_FALSE(Cache().IsCached("images/TILE.PNG"));
}

TEST_F(ResourceManagerTest, SharedByUseCountAndCollectedOnlyWhenNobodyHoldsIt)
{
    files.Disk("xml/screen.xml", "<screen version='1'/>");
    QEL::CXMLResource* first = GetXML("xml/screen.xml");
    QEL::CXMLResource* second = GetXML("xml/screen.xml");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetUseCount(), 2);

    first->Release();
    // One of the two uses is left (2 - 1 = 1), so the pass must keep the entry and its parsed
    // document.
    Cache().ReleaseUnused();
    EXPECT_TRUE(Cache().IsCached("xml/screen.xml"));
    EXPECT_EQ(second->GetDocument().child("screen").attribute("version").as_int(), 1);

    second->Release();
    // The pointer may still be read here because the entry stays cached until the next collect
    // pass; after that pass neither first nor second may be used.
    EXPECT_EQ(second->GetUseCount(), 0);
    EXPECT_TRUE(Cache().IsCached("xml/screen.xml")); // giving back frees nothing
    Cache().ReleaseUnused();
    EXPECT_FALSE(Cache().IsCached("xml/screen.xml"));

    // A later request reads the file again.
    files.Disk("xml/screen.xml", "<screen version='2'/>");
    QEL::CXMLResource* again = GetXML("xml/screen.xml");
    EXPECT_EQ(again->GetUseCount(), 1);
    EXPECT_EQ(again->GetDocument().child("screen").attribute("version").as_int(), 2);
}

TEST_F(ResourceManagerTest, GivingBackAnUnusedResourceIsReportedAndTheCountStaysZero)
{
    files.Disk("xml/a.xml", "<a/>");
    QEL::IResource* resource = Cache().GetResource("xml/a.xml");
    resource->Release();
    qeltest::ConsoleCapture console;
    resource->Release();
    EXPECT_EQ(resource->GetUseCount(), 0);
    EXPECT_EQ(console.Lines(),
              std::vector<std::string>{"ERROR: xml/a.xml - something try to unsubscribe unused resource!"});
    // The refused Release must leave no debt behind: from 0 one AddRef gives 1, where a count of
    // -1 would give 0.
    resource->AddRef();
    EXPECT_EQ(resource->GetUseCount(), 1);
}

TEST_F(ResourceManagerTest, UseCountsStayExactWhenTwoThreadsTakeAndGiveBack)
{
    files.Disk("xml/shared.xml", "<shared/>");
    // Builds the cache on one thread before the loader starts, since Cache() creates it without a
    // lock. This use is held throughout, so the count never reaches zero during the run.
    QEL::IResource* held = Cache().GetResource("xml/shared.xml");
    // Each round takes two uses, by GetResource and AddRef, and gives two back. The 2 x 20000
    // rounds therefore add up to zero, and a lost increment or decrement shows in the final count.
    const auto takeAndGiveBack = [this] {
        for (int i = 0; i < 20000; ++i)
        {
            QEL::IResource* resource = Cache().GetResource("xml/shared.xml");
            resource->AddRef();
            resource->Release();
            resource->Release();
        }
    };
    std::thread loader(takeAndGiveBack);
    // The same loop runs here while the loader works, so their calls can overlap; the join comes
    // before the count is read.
    takeAndGiveBack();
    loader.join();
    EXPECT_EQ(held->GetUseCount(), 1);
}

TEST_F(ResourceManagerTest, MissingAndBrokenFilesEachHaveTheirOwnLine)
{
    // The file can be read but its elements are never closed, which is what separates a damaged
    // file from a missing one.
    files.Disk("xml/broken.xml", "<elements><element id='a'");
    files.Disk("images/broken.png", "this is no image");
    qeltest::ConsoleCapture console;
    QEL::CXMLResource* missing = GetXML("xml/missing.xml");
    QEL::CXMLResource* broken = GetXML("xml/broken.xml");
    Cache().GetResource("images/broken.png");
    Cache().GetResource("images/missing.png");
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{
                                   "ERROR: No such file - xml/missing.xml",
                                   "ERROR: Damaged file - xml/broken.xml",
                                   "ERROR: Damaged file - images/broken.png",
                                   "ERROR: No such file - images/missing.png",
                               }));
    // Both stay cached with empty documents, so readers find no elements.
    ASSERT_NE(missing, nullptr);
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(missing->GetDocument().first_child().empty());
    EXPECT_TRUE(broken->GetDocument().first_child().empty());
    EXPECT_TRUE(Cache().IsCached("xml/missing.xml"));
}

TEST_F(ResourceManagerTest, MissingOrUndecodableImageDrawsTheFallbackTexture)
{
    files.Disk("images/broken.png", "this is no image");
    // The first path has no file. The second holds 16 bytes of text, which the fake texture
    // manager refuses because it needs at least 24 bytes and a PNG signature.
    for (const char* path : {"images/missing.png", "images/broken.png"})
    {
        auto* texture = static_cast<QEL::CTextureResource*>(Cache().GetResource(path));
        ASSERT_NE(texture, nullptr) << path;
        EXPECT_TRUE(texture->IsFallback());
        EXPECT_EQ(texture->GetTexture(), textures.GetFallbackTexture());
        EXPECT_EQ(texture->GetWidth(), 32);
        EXPECT_EQ(texture->GetHeight(), 32);
        EXPECT_EQ(texture->GetData(), nullptr);
        texture->Release();
    }
    Cache().ReleaseUnused();
    EXPECT_TRUE(textures.released.empty()); // the shared fallback is never released

    QEL::CTextureResource* fallback = Cache().GetFallbackTextureResource();
    EXPECT_EQ(fallback, Cache().GetFallbackTextureResource());
    EXPECT_EQ(fallback->GetTexture(), textures.GetFallbackTexture());
    // The fallback resource has a name, but it is kept outside the cache's entries, so a lookup by
    // that name does not find it.
    EXPECT_FALSE(Cache().IsCached(fallback->GetName()));
}

TEST_F(ResourceManagerTest, DecodedImageKeepsItsTextureUntilCollected)
{
    // The fixture's constructor put this file on disk. The fake texture manager reads 4 and 2 from
    // the big-endian width and height at bytes 16 and 20.
    auto* tile = static_cast<QEL::CTextureResource*>(Cache().GetResource("images/tile.png"));
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->IsFallback());
    EXPECT_EQ(tile->GetWidth(), 4);
    EXPECT_EQ(tile->GetHeight(), 2);
    EXPECT_EQ(tile->GetData(), nullptr); // the bytes went to the texture
    // Saved now because tile must not be used after the collect pass; the pointer is only compared
    // later, not followed.
    QEL::CTexture* texture = tile->GetTexture();
    tile->Release();
    Cache().ReleaseUnused();
    EXPECT_EQ(textures.released, std::vector<QEL::CTexture*>{texture});
}

TEST_F(ResourceManagerTest, SoundKeepsTheWholeFile)
{
    // The explicit length keeps the zero byte: 4 + 1 + 1 + 4 = 10 bytes. Without it the string
    // would end after "OggS", and a resource cut at the first zero would pass.
    files.Disk("sounds/click.ogg", std::string("OggS\0\x02rest", 10));
    auto* sound = dynamic_cast<QEL::COGGResource*>(Cache().GetResource("sounds/click.ogg"));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(std::string(sound->GetData(), size_t(sound->GetSize())), std::string("OggS\0\x02rest", 10));
    EXPECT_EQ(sound->GetName(), "sounds/click.ogg");
}

TEST_F(ResourceManagerTest, DumpListsTexturesByPixelsSmallestFirst)
{
    files.Disk("images/large.png", FixtureBytes("large_256x256.png"));
    files.Disk("xml/two_kb.xml", "<a>" + std::string(2048, 'x') + "</a>");
    Cache().GetResource("images/large.png");
    Cache().GetResource("xml/two_kb.xml");
    Cache().GetResource("xml/two_kb.xml");
    qeltest::ConsoleCapture console;
    Cache().DumpToLog();
    // The XML has 3 + 2048 + 4 = 2055 bytes, shown as 2kb. The image counts 4 bytes a pixel: 256 x
    // 256 x 4 = 262144 bytes, or 256kb. The total adds the whole kilobytes, 258 / 1024 = 0.251953;
    // the exact byte sum would print 0.251960.
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{
                                   "Resource: xml/two_kb.xml",
                                   "Size: 2kb. Refs: 2",
                                   "Resource: images/large.png",
                                   "Size: 256kb. Refs: 1",
                                   "-------------------------------------------",
                                   "Total size: 0.251953mb",
                               }));
}
} // namespace
