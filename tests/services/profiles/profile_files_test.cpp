/*
 * Checks how profile documents become stored bytes and come back, and how the files of a save
 * folder are written, read and replaced together. The byte tests work in memory, while those on
 * the fixture go through a CFileSystem to real files in the running test's own folder. A stored
 * file has a .size side file with its stored length, and the new files of a commit wait under .new
 * names. The commit is decided once profiles.commit exists: without it the waiting files are
 * dropped, with it the rest is carried out.
 */
#include "services/profiles/ProfilesFixture.h"

#include "CFileSystem.h"
#include "CResourcesMap.h"
#include "ProfileFiles.h"

#include "support/FreshFolder.h"

#include <gtest/gtest.h>

using namespace QEL;

namespace
{
namespace fs = std::filesystem;

// A folder below the test's own, so that a test can put a file outside the save folder and still
// within its own reach.
std::filesystem::path SaveFolder() { return qeltest::CurrentTestFolder() / "save"; }

// Creates the save folder but no folder named inside the given name, so "missing/player_0.dat"
// still has no parent. An empty name gives the save folder itself.
std::wstring Here(const std::string& name)
{
    std::filesystem::create_directories(SaveFolder());
    return Utf8ToWide((SaveFolder() / name).string());
}

class ProfileFilesTest : public testing::Test
{
  protected:
    // Declared before the file system, which takes it in its constructor.
    CResourcesMap m_Map;
    CFileSystem m_FileSystem{m_Map, [] { return std::wstring(); }};
};

TEST(ProfileBytes, StoredFormScramblesAndExpandsEveryLineFeedLikeATextModeWrite)
{
    // With the scramble byte 0x6B, 'a' becomes 0x0A, 'q' 0x1A and 'f' 0x0D: "fa" is a CR LF after scrambling.
    const std::string document = "<?xml version=\"1.0\"?>\n<n value=\"faqa\"/>\n";
    const std::string stored = EncodeProfileBytes(document);
    // The 0x1A must be stored as it is, though a Windows text-mode read would take it for the end
    // of the file.
    EXPECT_NE(stored.find('\x1A'), std::string::npos);
    // The scrambled "fa" is 0D 0A, and the expansion puts one more 0D before the 0A. Decoding has
    // to take off that one alone to get the "f" back.
    EXPECT_NE(stored.find("\x0D\x0D\x0A"), std::string::npos);
    for (std::size_t i = 0; i < stored.size(); ++i)
    {
        if (stored[i] == '\n')
        {
            EXPECT_EQ(stored[i - 1], '\r') << "at " << i;
        }
    }
    EXPECT_EQ(DecodeProfileBytes(stored), document);
}

TEST(ProfileBytes, PlainDocumentsAndTinyFilesAreTakenAsTheyAre)
{
    // A document stored in plain form is not unscrambled, but its CR LF pairs still become single
    // line feeds.
    EXPECT_EQ(DecodeProfileBytes("<?xml version=\"1.0\"?>\r\n<a/>\r\n"), "<?xml version=\"1.0\"?>\n<a/>\n");
    EXPECT_EQ(DecodeProfileBytes("0123456789"), "0123456789");
    EXPECT_EQ(DecodeProfileBytes(""), "");
}

TEST(ProfileBytes, StoredLengthIsLittleEndian)
{
    EXPECT_EQ(EncodeStoredLength(0x01020304), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(DecodeStoredLength(EncodeStoredLength(123456)), 123456);
    // Two bytes are too few for a length and give 0, not the 513 that 01 02 would make by
    // themselves.
    EXPECT_EQ(DecodeStoredLength("\x01\x02"), 0);
}

TEST_F(ProfileFilesTest, WrittenFileAndSideFileAgreeAndReadBack)
{
    const std::wstring path = Here("player_0.dat");
    const std::string document = "<system><name value=\"Aqua\"/></system>\n";
    ASSERT_TRUE(WriteProfileFile(m_FileSystem, path, document));
    const std::string stored = qeltest::ReadRaw(qeltest::Narrow(path));
    EXPECT_EQ(stored, EncodeProfileBytes(document));
    // The side file counts the stored bytes, not the document's characters. The two differ here,
    // as each line feed that is stored takes a second byte.
    EXPECT_EQ(DecodeStoredLength(qeltest::ReadRaw(qeltest::Narrow(path + L".size"))),
              static_cast<int32_t>(stored.size()));
    const StoredProfile read = ReadProfileFile(m_FileSystem, path);
    EXPECT_TRUE(read.opened);
    EXPECT_TRUE(read.lengthMatches);
    EXPECT_EQ(read.document, document);
    EXPECT_EQ(qeltest::FilesIn(SaveFolder()),
              (std::set<std::string>{"player_0.dat", "player_0.dat.size"}));
}

// The player file is already the new one, but it was written with 7 as its length. The right
// length still waits in the .size.tmp file, and reading moves it into place before comparing.
TEST_F(ProfileFilesTest, SideFileLeftByAnInterruptedReplaceCompletesIt)
{
    const std::wstring path = Here("player_3.dat");
    const std::string stored = EncodeProfileBytes("<system><name value=\"New\"/></system>");
    qeltest::WritePlayerFile(qeltest::Narrow(path), stored, 7);
    qeltest::WriteRaw(qeltest::Narrow(path + L".size.tmp"), EncodeStoredLength(static_cast<int32_t>(stored.size())));
    const StoredProfile read = ReadProfileFile(m_FileSystem, path);
    EXPECT_TRUE(read.lengthMatches);
    EXPECT_EQ(DecodeStoredLength(qeltest::ReadRaw(qeltest::Narrow(path + L".size"))),
              static_cast<int32_t>(stored.size()));
    EXPECT_EQ(qeltest::FilesIn(SaveFolder()),
              (std::set<std::string>{"player_3.dat", "player_3.dat.size"}));
}

TEST_F(ProfileFilesTest, CommitLeftByACrashIsCompletedOnceDecidedAndDiscardedBefore)
{
    struct Case
    {
        const char* what;
        bool decided;        // the commit file is in place
        bool firstMoved;     // its first file was already renamed
        std::string a, gone; // what "a" and "gone" hold after the recovery, "" for no file
    } cases[] = {
        {"not decided", false, false, "old a", "old gone"},
        {"decided, nothing moved", true, false, "new a", ""},
        {"decided, partly moved", true, true, "new a", ""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Each case starts from an empty folder, which the call to Here then creates again.
        fs::remove_all(SaveFolder());
        const std::wstring folder = Here("");
        qeltest::WriteRaw(SaveFolder() / "a", test.firstMoved ? "new a" : "old a");
        qeltest::WriteRaw(SaveFolder() / "gone", "old gone");
        if (!test.firstMoved)
            qeltest::WriteRaw(SaveFolder() / "a.new", "new a");
        // The commit does not mention b, but b is among the names given to the recovery, so its
        // waiting file is dropped in all three cases.
        qeltest::WriteRaw(SaveFolder() / "b.new", "stray");
        // A name that leads out of the folder is never followed.
        qeltest::WriteRaw(SaveFolder().parent_path() / "outside.new", "kept");
        if (test.decided)
            qeltest::WriteRaw(SaveFolder() / "profiles.commit", "replace a\nremove gone\nreplace ../outside\n");
        // In the partly moved case a.new is already gone, and the recovery must take that line as
        // done instead of failing on it.
        EXPECT_TRUE(RecoverProfileCommit(m_FileSystem, folder, {L"a", L"b", L"gone"}));
        EXPECT_EQ(qeltest::ReadRaw(SaveFolder() / "a"), test.a);
        EXPECT_EQ(qeltest::ReadRaw(SaveFolder() / "gone"), test.gone);
        const std::set<std::string> left =
            test.gone.empty() ? std::set<std::string>{"a"} : std::set<std::string>{"a", "gone"};
        EXPECT_EQ(qeltest::FilesIn(SaveFolder()), left);
        EXPECT_EQ(qeltest::ReadRaw(SaveFolder().parent_path() / "outside.new"), "kept");
    }
}

TEST_F(ProfileFilesTest, CommitThatCannotWriteEveryFileChangesNothing)
{
    const std::wstring folder = Here("");
    qeltest::WriteRaw(SaveFolder() / "a", "old a");
    // A folder that is not empty can be neither written as a file nor removed like one. The commit
    // thus fails at b, and a.new must be taken away again.
    fs::create_directories(SaveFolder() / "b.new" / "in the way");
    EXPECT_FALSE(CommitProfileFiles(m_FileSystem, folder, {{L"a", false, "new a"}, {L"b", false, "new b"}}));
    EXPECT_EQ(qeltest::ReadRaw(SaveFolder() / "a"), "old a");
    EXPECT_EQ(qeltest::FilesIn(SaveFolder()), (std::set<std::string>{"a", "b.new"}));
    fs::remove_all(SaveFolder() / "b.new");
    EXPECT_TRUE(CommitProfileFiles(m_FileSystem, folder, {{L"a", false, "new a"}, {L"b", false, "new b"}}));
    EXPECT_EQ(qeltest::ReadRaw(SaveFolder() / "a") + qeltest::ReadRaw(SaveFolder() / "b"), "new anew b");
    EXPECT_EQ(qeltest::FilesIn(SaveFolder()), (std::set<std::string>{"a", "b"}));
}

// The parent folder is missing, and neither way of writing may create it or report success.
TEST_F(ProfileFilesTest, UnwritableFolderFailsAndLeavesNothing)
{
    const std::wstring path = Here("missing/player_0.dat");
    EXPECT_FALSE(WriteProfileFile(m_FileSystem, path, "<a/>"));
    EXPECT_FALSE(ReplaceFileSafely(m_FileSystem, path, "<a/>"));
    EXPECT_FALSE(ReadProfileFile(m_FileSystem, path).opened);
}
} // namespace
