/*
 * Builds pack files, some of them damaged on purpose, and checks what the file system serves from
 * them. A pack image starts with a header, followed by a table of fixed-size entries, a
 * length-prefixed listing and the file data. Init reads the tables once, later reads fetch an
 * entry's bytes, and names the pack cannot supply fall back to the disk. The damaged cases
 * therefore keep a disk copy with different text, so the text read tells which source answered.
 * The last group writes a pack from a folder and compares the two views.
 */
#include "services/files/FilesFixture.h"
#include "support/ConsoleCapture.h"

#include "CGamePack.h"
#include "PackFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

namespace
{
using qeltest::FilesFixture;
using qeltest::PutInt32;
using qeltest::ToText;

// Offsets in a pack of two entries, as BuildPackImage lays it out.
constexpr std::size_t FirstEntry = QEL::PackFormat::HeaderSize;
// Entries lie back to back, so the second starts one entry size after the first.
constexpr std::size_t SecondEntry = FirstEntry + QEL::PackFormat::EntrySize;
// This offset and the next count from the start of an entry, not of the file: add FirstEntry or
// SecondEntry before using them.
constexpr std::size_t SizeField = QEL::PackFormat::EntryNameSize;
constexpr std::size_t OffsetField = QEL::PackFormat::EntryNameSize + 4;
// The listing's own 4-byte length sits right after the table, which holds for exactly two entries;
// the listing text begins 4 bytes later.
constexpr std::size_t ListingLength = FirstEntry + 2 * QEL::PackFormat::EntrySize;

// The order matters to the damage cases: xml/a.xml is entry 0, and the data of xml/b.xml ends the
// image, so cutting the last byte harms b alone.
std::string TwoEntryPack()
{
    return QEL::BuildPackImage({{"xml/a.xml", "pack a"}, {"xml/b.xml", "pack b"}});
}

TEST(GamePack, PackEntriesComeBeforeTheDiskAndMissingOnesFromTheDisk)
{
    FilesFixture files;
    files.Disk("xml/a.xml", "disk a");
    files.Disk("xml/only_disk.xml", "disk only");
    // The shared name carries different text in the two places, so "pack a" can only have come
    // from the pack.
    files.Pack({{"xml/a.xml", "pack a"}, {"xml/only_pack.xml", "pack only"}});
    QEL::CFileSystem& fileSystem = files.Open();

    EXPECT_EQ(ToText(fileSystem.ReadFile("xml/a.xml", "rb")), "pack a");
    EXPECT_EQ(ToText(fileSystem.ReadFile("xml/only_pack.xml", "rb")), "pack only");
    EXPECT_EQ(ToText(fileSystem.ReadFile("xml/only_disk.xml", "rb")), "disk only");
    EXPECT_EQ(ToText(fileSystem.ReadFile("xml/nowhere.xml", "rb")), "<failed>");
    EXPECT_TRUE(fileSystem.IsFileExists("xml/only_pack.xml"));
    EXPECT_TRUE(fileSystem.IsFileExists("xml/only_disk.xml"));
    EXPECT_FALSE(fileSystem.IsFileExists("xml/nowhere.xml"));
}

TEST(GamePack, BackslashNamesAreFoundUnderForwardSlashesWithoutTheirExtraCharacter)
{
    FilesFixture files;
    files.Pack({{"xml\\fonts.xml", "<fonts/>"}});
    QEL::CFileSystem& fileSystem = files.Open();

    const QEL::FileData read = fileSystem.ReadFile("xml/fonts.xml", "rb");
    EXPECT_EQ(ToText(read), "<fonts/>");
    // "<fonts/>" is 8 characters, so a leftover extra byte would make this 9.
    EXPECT_EQ(read.size, 8);
    EXPECT_FALSE(fileSystem.IsFileExists("xml\\fonts.xml"));
    // Cutting a character too many from the stored name would make this shortened name match.
    EXPECT_FALSE(fileSystem.IsFileExists("xml/fonts.xm"));
}

TEST(GamePack, EmptyEntryIsAnEmptySuccessfulRead)
{
    FilesFixture files;
    files.Pack({{"empty.txt", ""}});
    const QEL::FileData read = files.Open().ReadFile("empty.txt", "rb");
    // Size 0 alone cannot tell an empty file from a failed read, so callers have to look at the
    // failed flag.
    EXPECT_FALSE(read.failed);
    EXPECT_EQ(read.size, 0);
}

TEST(GamePack, FoundOneFolderAboveTheResourcesElseInTheCurrentDirectory)
{
    FilesFixture files;
    files.Pack({{"where.txt", "beside resources"}});
    // This relative name lands in the current directory, while the fixture's pack lies in the app
    // folder below it. Both hold the same entry name, so the text shows which pack was opened.
    qeltest::WriteBytes("game.pack", QEL::BuildPackImage({{"where.txt", "current directory"}}));
    EXPECT_EQ(ToText(files.Open().ReadFile("where.txt", "rb")), "beside resources");

    std::filesystem::remove(files.PackPath());
    // Open builds a new file system, so the search for a pack runs again and now finds the second
    // place.
    EXPECT_EQ(ToText(files.Open().ReadFile("where.txt", "rb")), "current directory");

    std::filesystem::remove("game.pack");
    std::filesystem::create_directory("game.pack"); // a folder of that name is no pack
    qeltest::ConsoleCapture console;
    QEL::CFileSystem& fileSystem = files.Open();
    EXPECT_FALSE(fileSystem.GetPack().IsOpen());
    EXPECT_EQ(console.Text(), "");
}

TEST(GamePack, ReadAfterThePackShrankFailsInsteadOfReturningUnreadBytes)
{
    FilesFixture files;
    files.Pack({{"big.bin", std::string(4096, 'x')}});
    QEL::CFileSystem& fileSystem = files.Open();
    // The entry passed its range check when the pack was opened. Its data ends the file, so
    // removing 100 bytes now leaves 3996 of the 4096 expected, and the read itself has to notice
    // the shortfall.
    std::filesystem::resize_file(files.PackPath(), std::filesystem::file_size(files.PackPath()) - 100);

    const QEL::FileData read = fileSystem.ReadFile("big.bin", "rb");
    EXPECT_TRUE(read.failed);
    EXPECT_EQ(read.data, nullptr);
    EXPECT_EQ(read.size, 0);
}

// Both threads read through one file system and one pack. A seek by one thread between the other's
// seek and read would yield the wrong letters or a short result, and the different lengths and
// letters make such a mix visible.
TEST(GamePack, ReadsOnTwoThreadsAtOnceEachGetTheirOwnEntry)
{
    FilesFixture files;
    files.Pack({{"sounds/a.ogg", std::string(70000, 'a')}, {"sounds/b.ogg", std::string(3000, 'b')}});
    QEL::CFileSystem& fileSystem = files.Open();
    // Threads count mismatches here instead of asserting, and the single check runs after both
    // have finished.
    std::atomic<int> wrong{0};
    const auto readMany = [&](const std::string& path, const std::string& expected) {
        for (int i = 0; i < 2000; ++i)
            if (ToText(fileSystem.ReadFile(path, "rb")) != expected)
                ++wrong;
    };
    std::thread loader(readMany, "sounds/a.ogg", std::string(70000, 'a'));
    readMany("sounds/b.ogg", std::string(3000, 'b'));
    // The thread's callable refers to fileSystem and wrong on this stack, so it has to finish
    // before they are read or destroyed.
    loader.join();
    EXPECT_EQ(wrong.load(), 0);
}

// One way to spoil a valid two-entry image, with the console line and the two file contents that
// must result.
struct DamagedPack
{
    const char* what;
    // Edits the image in place and may also shorten it.
    std::function<void(std::string&)> damage;
    const char* consoleLine; // empty: nothing is printed
    const char* expectedA;   // what xml/a.xml then reads
    const char* expectedB;
};

class DamagedPackTest : public testing::TestWithParam<DamagedPack>
{
};

// Damage to the header or table costs the whole pack, so both files come from disk. Damage to one
// entry costs that entry alone, and the other still reads from the pack.
TEST_P(DamagedPackTest, PrintsItsLineAndTheDiskStillServes)
{
    const DamagedPack& damaged = GetParam();
    FilesFixture files;
    files.Disk("xml/a.xml", "disk a");
    files.Disk("xml/b.xml", "disk b");
    std::string image = TwoEntryPack();
    damaged.damage(image);
    files.PackImage(image);

    qeltest::ConsoleCapture console;
    QEL::CFileSystem& fileSystem = files.Open();
    // An empty consoleLine must become an empty list, since a list holding one empty string would
    // demand a blank printed line.
    const std::vector<std::string> expectedLines =
        *damaged.consoleLine ? std::vector<std::string>{damaged.consoleLine} : std::vector<std::string>{};
    EXPECT_EQ(console.Lines(), expectedLines);
    // A rejected pack still counts as open, so IsOpen says nothing about whether its entries can
    // be used.
    EXPECT_TRUE(fileSystem.GetPack().IsOpen());
    EXPECT_EQ(ToText(fileSystem.ReadFile("xml/a.xml", "rb")), damaged.expectedA);
    EXPECT_EQ(ToText(fileSystem.ReadFile("xml/b.xml", "rb")), damaged.expectedB);
    EXPECT_EQ(fileSystem.GetDirectoryList("xml"), (std::vector<std::string>{"a.xml", "b.xml"}));
}

// The edits rely on the header layout: magic with its NUL in bytes 0 to 7, version at 8, table
// length at 12. A length of 527 is one short of two 264-byte entries. The length -264 divides
// evenly, so a remainder test alone would accept it and the sign needs its own check.
// SizePastTheEnd uses the whole image size as the entry size; as the data starts after the header,
// the end falls outside the file. In the last row the listing text is broken but its length is
// intact, so the entries survive without a printed line.
const DamagedPack DamagedPacks[] = {
    {"WrongMagic", [](std::string& image) { image[3] = 'X'; }, "This is dont QEL Game Pack!", "disk a", "disk b"},
    {"MagicWithoutItsNul", [](std::string& image) { image[7] = '!'; }, "This is dont QEL Game Pack!", "disk a",
     "disk b"},
    {"ShorterThanTheMagic", [](std::string& image) { image.resize(5); }, "This is dont QEL Game Pack!", "disk a",
     "disk b"},
    {"EmptyFile", [](std::string& image) { image.clear(); }, "This is dont QEL Game Pack!", "disk a", "disk b"},
    {"VersionTwo", [](std::string& image) { PutInt32(image, 8, 2); }, "Pack version isn't 1!", "disk a", "disk b"},
    {"CutInsideTheHeader", [](std::string& image) { image.resize(10); }, "Pack header is truncated!", "disk a",
     "disk b"},
    {"TableNotWholeEntries", [](std::string& image) { PutInt32(image, 12, 527); },
     "Pack entry table is not a whole number of entries!", "disk a", "disk b"},
    {"NegativeTableLength", [](std::string& image) { PutInt32(image, 12, -264); },
     "Pack entry table is not a whole number of entries!", "disk a", "disk b"},
    {"TablePastTheFile", [](std::string& image) { PutInt32(image, 12, 264 * 100000); },
     "Pack entry table runs past the end of the file!", "disk a", "disk b"},
    {"ListingPastTheFile", [](std::string& image) { PutInt32(image, ListingLength, 1 << 30); },
     "Pack listing runs past the end of the file!", "disk a", "disk b"},
    {"NegativeListingLength", [](std::string& image) { PutInt32(image, ListingLength, -1); },
     "Pack listing runs past the end of the file!", "disk a", "disk b"},
    {"NegativeOffset", [](std::string& image) { PutInt32(image, FirstEntry + OffsetField, -5); },
     "Pack entry skipped, its data lies outside the file - xml/a.xml", "disk a", "pack b"},
    {"NegativeSize", [](std::string& image) { PutInt32(image, FirstEntry + SizeField, -1); },
     "Pack entry skipped, its data lies outside the file - xml/a.xml", "disk a", "pack b"},
    {"SizePastTheEnd", [](std::string& image) { PutInt32(image, FirstEntry + SizeField, int32_t(image.size())); },
     "Pack entry skipped, its data lies outside the file - xml/a.xml", "disk a", "pack b"},
    {"OffsetAndSizeOverflow",
     [](std::string& image) {
         // Added in 32 bits, these two wrap to -2, which would slip under a simple comparison with
         // the file size. The end of an entry must be computed in a wider type or compared by
         // subtraction.
         PutInt32(image, FirstEntry + SizeField, 0x7fffffff);
         PutInt32(image, FirstEntry + OffsetField, 0x7fffffff);
     },
     "Pack entry skipped, its data lies outside the file - xml/a.xml", "disk a", "pack b"},
    {"LastEntryCutShort", [](std::string& image) { image.pop_back(); },
     "Pack entry skipped, its data lies outside the file - xml/b.xml", "pack a", "disk b"},
    {"NameWithoutTerminator",
     [](std::string& image) { image.replace(FirstEntry, QEL::PackFormat::EntryNameSize, 256, 'n'); },
     "Pack entry skipped, its name has no terminator - entry 0", "disk a", "pack b"},
    {"EmptyName", [](std::string& image) { image.replace(SecondEntry, QEL::PackFormat::EntryNameSize, 256, '\0'); },
     "Pack entry skipped, its name is empty - entry 1", "pack a", "disk b"},
    {"UnparsableListingKeepsTheEntries",
     [](std::string& image) { image.replace(ListingLength + 4, 10, "<<<<<<<<<<"); }, "", "pack a", "pack b"},
};

// The what text becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(GamePack, DamagedPackTest, testing::ValuesIn(DamagedPacks),
                         [](const testing::TestParamInfo<DamagedPack>& info) { return info.param.what; });

TEST(GamePack, LaterEntryOfARepeatedNameWins)
{
    // The names have equal length and differ in their first character, so changing one byte of the
    // second entry is enough to make them equal.
    std::string image = QEL::BuildPackImage({{"a.txt", "first"}, {"b.txt", "second"}});
    // Rename the second entry so that both carry the same name.
    image.replace(SecondEntry, 1, "a");
    FilesFixture files;
    files.PackImage(image);
    EXPECT_EQ(ToText(files.Open().ReadFile("a.txt", "rb")), "second");
}
} // namespace

namespace
{
// Walks the disk tree and expects the pack to match it at each level. Comparing whole name lists
// also catches names that exist only in the pack, which the loop over disk names would miss.
void ExpectSameListings(QEL::CFileSystem& packed, QEL::CFileSystem& disk, const std::string& directory)
{
    const std::vector<std::string> names = disk.GetDirectoryList(directory);
    EXPECT_EQ(packed.GetDirectoryList(directory), names) << directory;
    for (const std::string& name : names)
    {
        // At the root the slash is left out, since "/name" would be a different name from "name".
        const std::string path = directory.empty() ? name : directory + "/" + name;
        if (disk.IsDirectoryExists(path))
            ExpectSameListings(packed, disk, path);
        else
            EXPECT_EQ(ToText(packed.ReadFile(path, "rb")), ToText(disk.ReadFile(path, "rb"))) << path;
    }
}

TEST(PackWriter, PackOfAFolderServesTheSameFilesAndListingsAsTheFolder)
{
    FilesFixture source;
    source.Disk("edition.xml", "<elements/>");
    source.Disk("atlases/b.xml", "b");
    source.Disk("atlases/a.xml", "a");
    source.Disk("xml/levels/1.xml", "<level/>");
    source.Disk("xml/levels/2.xml", "");
    // The explicit length keeps the bytes after the embedded NUL; built from the literal alone,
    // the string would end at "Ogg".
    source.Disk("sounds/click.ogg", std::string("Ogg\0\xff", 5));
    source.Disk("videos/intro.ogv", std::string(200 * 1024, 'v'));
    // The reference side runs without Init, so its answers come from the folder.
    QEL::CFileSystem& disk = source.Open(false);

    std::string error;
    const std::string pack = (std::filesystem::current_path() / "packed/game.pack").string();
    // Creates the pack's target folder as well as the empty resources folder, so it has to come
    // before WritePack.
    std::filesystem::create_directories("packed/Resources");
    ASSERT_TRUE(QEL::WritePack(pack, QEL::CollectPackFiles(source.Resources().string(), &error), &error)) << error;

    QEL::CResourcesMap map;
    // Nothing is ever put in this folder, so no file read through it can come from disk. The pack
    // is found one folder above it.
    const std::wstring empty = (std::filesystem::current_path() / "packed/Resources/").wstring();
    QEL::CFileSystem packed(map, [empty] { return empty; });
    packed.Init();
    // Seven files were written; folders get no entry of their own.
    ASSERT_EQ(packed.GetPack().GetEntryCount(), 7u);
    ExpectSameListings(packed, disk, "xml");
    ExpectSameListings(packed, disk, "atlases");
    ExpectSameListings(packed, disk, "videos");
    EXPECT_EQ(packed.GetDirectoryList(""),
              (std::vector<std::string>{"atlases", "edition.xml", "sounds", "videos", "xml"}));
}

TEST(PackWriter, RefusesNamesThatDoNotFitAnEntry)
{
    std::string error;
    FilesFixture files;
    // 254 characters is the longest name accepted. One more makes the builder return an empty
    // image and explain why in error, instead of cutting the name.
    files.Pack({{std::string(254, 'n'), "fits"}});
    EXPECT_EQ(ToText(files.Open().ReadFile(std::string(254, 'n'), "rb")), "fits");
    EXPECT_EQ(QEL::BuildPackImage({{std::string(255, 'n'), "too long"}}, &error), "");
    EXPECT_NE(error.find("does not fit"), std::string::npos);
    EXPECT_EQ(QEL::BuildPackImage({{"", "no name"}}, &error), "");
}
} // namespace
