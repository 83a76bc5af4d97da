/*
 * Checks how the map of the chosen edition redirects resource paths, and how it combines with the
 * pack and the disk. A test writes its files and packs first; LoadMapThenOpenPack then reads the
 * edition file and that edition's map, and opens the pack last. Lookups made afterwards go through
 * the finished map. Sources that could be confused hold different contents, so the text or path
 * that comes back tells which one was used.
 */
#include "services/files/FilesFixture.h"
#include "support/ConsoleCapture.h"

#include "CLog.h"
#include "CResourceManager.h"
#include "CResourcesMap.h"

#include <gtest/gtest.h>

namespace
{
using qeltest::FilesFixture;
using qeltest::ToText;

// The value is inserted without escaping, so it must hold no apostrophe or XML markup.
std::string EditionFile(const std::string& edition)
{
    return "<elements><element id='edition' type='string' value='" + edition + "'/></elements>";
}

// Takes a list of pairs rather than a map so that a test can repeat a path and fix the order of
// the entries.
std::string MapFile(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string text = "<resources>";
    for (const auto& [path, realPath] : entries)
        text += "<resource path='" + path + "' real_path='" + realPath + "'/>";
    return text + "</resources>";
}

class ResourcesMapTest : public testing::Test
{
  protected:
    // Loads the map the way the application does: from the disk, before the pack is opened.
    QEL::CFileSystem& LoadMapThenOpenPack()
    {
        QEL::CFileSystem& fileSystem = files.Open(false);
        cache = std::make_unique<QEL::CResourceManager>(fileSystem, log);
        files.Map().Load("edition.xml", "xml/editions", *cache);
        // Init comes last because the pack's own name goes through the map as well; opened
        // earlier, the pack would be looked for under its plain name.
        fileSystem.Init();
        return fileSystem;
    }

    FilesFixture files;
    QEL::CLog log;
    std::unique_ptr<QEL::CResourceManager> cache;
};

TEST_F(ResourcesMapTest, EditionWithoutAValueReadsTheDefaultEditionsMap)
{
    // The file parses but has no element with the id "edition", so the default applies and also
    // names the folder the map is read from.
    files.Disk("edition.xml", "<elements><element id='other' type='string' value='x'/></elements>");
    files.Disk("xml/editions/desktop_paid/resources_map.xml", MapFile({{"xml/config.xml", "xml/config_paid.xml"}}));
    LoadMapThenOpenPack();
    EXPECT_EQ(files.Map().GetEdition(), "desktop_paid");
    EXPECT_EQ(files.Map().GetRealPath("xml/config.xml"), "xml/config_paid.xml");
}

TEST_F(ResourcesMapTest, MissingEditionFileGivesTheDefaultEditionAndMissingMapAnEmptyOne)
{
    qeltest::ConsoleCapture console;
    LoadMapThenOpenPack();
    EXPECT_EQ(files.Map().GetEdition(), "desktop_paid");
    EXPECT_EQ(files.Map().GetRealPath("xml/config.xml"), "xml/config.xml");
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{
                                   "ERROR: No such file - edition.xml",
                                   "ERROR: No such file - xml/editions/desktop_paid/resources_map.xml",
                               }));
}

TEST_F(ResourcesMapTest, MapIsAppliedOnceAndCaseSensitively)
{
    files.Disk("edition.xml", EditionFile("demo"));
    // The entries a.xml to b.xml to c.xml form a chain that a repeated lookup would follow to its
    // end. dup.xml is listed twice, and the later entry wins.
    files.Disk("xml/editions/demo/resources_map.xml",
               MapFile({{"a.xml", "b.xml"}, {"b.xml", "c.xml"}, {"Case.xml", "mapped.xml"}, {"dup.xml", "first.xml"},
                        {"dup.xml", "second.xml"}}));
    LoadMapThenOpenPack();
    const QEL::CResourcesMap& map = files.Map();
    EXPECT_EQ(map.GetEdition(), "demo");
    EXPECT_EQ(map.GetRealPath("a.xml"), "b.xml"); // not followed on to c.xml
    EXPECT_EQ(map.GetRealPath("b.xml"), "c.xml");
    EXPECT_EQ(map.GetRealPath("Case.xml"), "mapped.xml");
    EXPECT_EQ(map.GetRealPath("case.xml"), "case.xml");
    EXPECT_EQ(map.GetRealPath("dup.xml"), "second.xml");
    EXPECT_EQ(map.GetRealPath("unmapped.xml"), "unmapped.xml");
}

TEST_F(ResourcesMapTest, LookupGoesThroughTheMapThenThePackThenTheDisk)
{
    files.Disk("edition.xml", EditionFile("demo"));
    files.Disk("xml/editions/demo/resources_map.xml",
               MapFile({{"xml/config.xml", "xml/demo_config.xml"},
                        {"images/logo.png", "images/demo_logo.png"},
                        {"game.pack", "demo.pack"}}));
    files.Disk("xml/config.xml", "disk config");
    files.Disk("xml/demo_config.xml", "disk demo config");
    files.Disk("images/logo.png", "disk logo");
    files.Disk("images/demo_logo.png", "disk demo logo");
    // The pack goes under its mapped name; a pack under the plain name is not looked at.
    qeltest::WriteBytes(files.PackPath().parent_path() / "demo.pack",
                        QEL::BuildPackImage({{"xml/demo_config.xml", "pack demo config"}, {"xml/config.xml", "x"}}));
    // A decoy under the plain name: reading "wrong pack" would mean that the pack was opened
    // without the map.
    files.Pack({{"xml/demo_config.xml", "wrong pack"}});
    QEL::CFileSystem& fileSystem = LoadMapThenOpenPack();

    // xml/config.xml becomes xml/demo_config.xml, which the pack and the disk both hold, and the
    // pack wins. The logo's target is not in the pack, so that read falls through to the disk.
    EXPECT_EQ(ToText(fileSystem.ReadFile("xml/config.xml", "rb")), "pack demo config");
    EXPECT_EQ(ToText(fileSystem.ReadFile("images/logo.png", "rb")), "disk demo logo");
    EXPECT_TRUE(fileSystem.IsFileExists("images/logo.png"));
    std::filesystem::remove(files.Resources() / "images/demo_logo.png");
    // Only the real path is looked up: the unmapped file on disk does not stand in for it.
    EXPECT_FALSE(fileSystem.IsFileExists("images/logo.png"));
    EXPECT_TRUE(fileSystem.ReadFile("images/logo.png", "rb").failed);
}

TEST_F(ResourcesMapTest, EditionFilesAreReadFromTheDiskEvenWhenThePackHoldsThem)
{
    files.Disk("edition.xml", EditionFile("demo"));
    files.Disk("xml/editions/demo/resources_map.xml", MapFile({{"a.xml", "disk_map.xml"}}));
    // The packed copies differ from those on disk, so "packed" or pack_map.xml in a result would
    // show that the pack was asked.
    files.Pack({{"edition.xml", EditionFile("packed")},
                {"xml/editions/demo/resources_map.xml", MapFile({{"a.xml", "pack_map.xml"}})}});
    LoadMapThenOpenPack();
    EXPECT_EQ(files.Map().GetEdition(), "demo");
    EXPECT_EQ(files.Map().GetRealPath("a.xml"), "disk_map.xml");
}
} // namespace
