/*
 * Exercises the file system object against real folders on disk, with and without a pack beside
 * them. Each test fills an application folder through the fixture, opens the file system over it,
 * and then lists, probes, writes, copies or deletes. Narrow relative names passed to reading,
 * listing and writing resolve inside the resources folder, while wide names are full paths and the
 * copy target and narrow open use the current directory.
 */
#include "services/files/FilesFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using qeltest::FilesFixture;
using qeltest::ToText;
using Names = std::vector<std::string>;

TEST(FileSystemListing, DiskFolderListsFilesAndFoldersSortedByName)
{
    FilesFixture files;
    files.Disk("atlases/zeta.xml", "z");
    files.Disk("atlases/alpha.xml", "a");
    files.Disk("atlases/middle/inner.xml", "m");
    QEL::CFileSystem& fileSystem = files.Open();

    // The folder "middle" is listed among the files by name, and its content is not: the listing
    // goes one level deep.
    EXPECT_EQ(fileSystem.GetDirectoryList("atlases"), (Names{"alpha.xml", "middle", "zeta.xml"}));
    EXPECT_EQ(fileSystem.GetDirectoryList("missing"), Names{});
}

TEST(FileSystemListing, PackListingReplacesTheDiskListingWithoutMerging)
{
    FilesFixture files;
    files.Disk("atlases/alpha.xml", "a");
    files.Disk("atlases/extra.xml", "e");
    files.Disk("fonts/only_disk.xml", "f");
    files.Pack({{"atlases/alpha.xml", "a"}, {"atlases/packed/inner.xml", "i"}});
    QEL::CFileSystem& fileSystem = files.Open();

    // extra.xml exists on disk but is absent here, because a folder known to the pack is listed
    // from the pack alone. The fonts folder is not in the pack, so its listing comes from disk.
    EXPECT_EQ(fileSystem.GetDirectoryList("atlases"), (Names{"alpha.xml", "packed"}));
    EXPECT_EQ(fileSystem.GetDirectoryList("atlases/packed"), Names{"inner.xml"});
    EXPECT_EQ(fileSystem.GetDirectoryList("fonts"), Names{"only_disk.xml"});
    EXPECT_TRUE(fileSystem.IsDirectoryExists("atlases/packed"));
    EXPECT_TRUE(fileSystem.IsDirectoryExists("fonts"));
    EXPECT_FALSE(fileSystem.IsDirectoryExists("nowhere"));
}

TEST(FileSystemExistence, FilesAndFoldersAreToldApart)
{
    FilesFixture files;
    files.Disk("xml/config.xml", "<elements/>");
    QEL::CFileSystem& fileSystem = files.Open();
    const std::filesystem::path resources = files.Resources();

    // IsPathExists takes a full path and accepts folders only, so an existing file gives false.
    EXPECT_TRUE(fileSystem.IsPathExists(resources.wstring()));
    EXPECT_FALSE(fileSystem.IsPathExists((resources / "xml/config.xml").wstring()));
    EXPECT_FALSE(fileSystem.IsPathExists((resources / "nowhere").wstring()));

    EXPECT_TRUE(fileSystem.IsFileExists("xml/config.xml"));
    EXPECT_FALSE(fileSystem.IsFileExists("xml"));
    EXPECT_TRUE(fileSystem.IsDirectoryExists("xml"));
    EXPECT_FALSE(fileSystem.IsDirectoryExists("xml/config.xml"));
    // A folder opens for reading on Linux; it still is no file to read.
    EXPECT_TRUE(fileSystem.ReadFile("xml", "rb").failed);
}

TEST(FileSystemWriting, WriteCopyAndDeleteWorkOnTheirOwnRoots)
{
    FilesFixture files;
    files.Disk("levels/one.xml", "<level/>");
    QEL::CFileSystem& fileSystem = files.Open();

    // The \r\n pair would show any newline translation on the way out or back in.
    const std::string written = "saved\r\nbytes";
    // The explicit std::string picks the narrow overload, which writes under the resources folder.
    fileSystem.WriteFile(std::string("levels/two.xml"), written.data(), int32_t(written.size()));
    EXPECT_EQ(ToText(fileSystem.ReadFile("levels/two.xml", "rb")), written);

    EXPECT_TRUE(fileSystem.CopyFile("levels/one.xml", "copied.xml"));
    // The copy is read back without the file system, which shows that the target name was taken
    // relative to the current directory.
    EXPECT_EQ(ToText(QEL::ReadWholeFile("copied.xml", "rb")), "<level/>");
    EXPECT_FALSE(fileSystem.CopyFile("levels/missing.xml", "never.xml"));
    EXPECT_FALSE(std::filesystem::exists("never.xml"));

    const std::wstring save = (std::filesystem::current_path() / "save").wstring();
    EXPECT_TRUE(fileSystem.CreateDirectory(save));
    // Creating a folder that already exists reports false, so false does not mean that the folder
    // is absent.
    EXPECT_FALSE(fileSystem.CreateDirectory(save));
    const std::wstring player = save + L"/player.dat";
    fileSystem.WriteFile(player, "p", 1);
    std::FILE* opened = fileSystem.OpenFile(player, L"rb");
    ASSERT_NE(opened, nullptr);
    std::fclose(opened);
    EXPECT_TRUE(fileSystem.DeleteFile(player));
    // The first delete removed the file, and deleting a missing file reports false.
    EXPECT_FALSE(fileSystem.DeleteFile(player));
    // Nothing happens when the file cannot be created.
    fileSystem.WriteFile(save + L"/no/such/folder/file", "x", 1);
}

TEST(FileSystemWriting, NarrowOpenIsRelativeToTheCurrentDirectoryAndTextModeIsAccepted)
{
    FilesFixture files;
    QEL::CFileSystem& fileSystem = files.Open();
    std::FILE* log = fileSystem.OpenFile(std::string("log.html"), std::string("wt"));
    ASSERT_NE(log, nullptr);
    std::fputs("<html>", log);
    std::fclose(log);
    EXPECT_EQ(ToText(QEL::ReadWholeFile("log.html", "rb")), "<html>");
    EXPECT_EQ(fileSystem.GetCurrentDirectory(), std::filesystem::current_path().wstring());
}
} // namespace
