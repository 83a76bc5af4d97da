#pragma once
// The stored form of a player file: the serialised document combined byte by byte with one fixed value, then
// written with CR LF line ends as a Windows text-mode write leaves it, so the files move between machines; a
// side file ("<file>.size") holds the stored length as a 32-bit little-endian integer, so a damaged file is
// recognised. Files are replaced through a temporary file and a rename, so a crash or a full disk keeps the
// last good copy on disk; a change to several files at once (a profile moving to another slot) goes through a
// commit file, so a crash leaves either every file old or every file new.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace QEL
{
class IFileSystem;

constexpr unsigned char kProfileScrambleByte = 0x6B;

// What a player is told of a save that failed.
enum class SaveFailureReason
{
    NoSpace,     // the disk or the quota is full
    NotWritable, // the folder is read-only or not the player's
    InTheWay,    // a folder lies where a file goes, or a file where a folder goes
    Other
};
SaveFailureReason ClassifyWriteError(int error);
// The system error number of the last write step of a profile file that failed on this thread, then 0 until
// the next failure.
int TakeProfileWriteError();

// Scrambles the document and stores each byte 0x0A as 0x0D 0x0A.
std::string EncodeProfileBytes(const std::string& document);
// Takes every 0x0D 0x0A back to 0x0A, then unscrambles; a file that begins with "<?xml", or holds 10 bytes or
// fewer, is a plain document.
std::string DecodeProfileBytes(const std::string& stored);

std::string EncodeStoredLength(int32_t length);
// 0 when the bytes are too few to hold a length.
int32_t DecodeStoredLength(const std::string& bytes);

// The points between writing and renaming at which a test may stop the process.
enum class ProfileWriteStage
{
    TemporaryFilesWritten, // both temporary files are complete, nothing is renamed yet
    ProfileRenamed,        // the player file is in place, its side file not yet
    CommitFileWritten,     // one new file of a commit is complete
    CommitDecided,         // the commit file is in place, no file is moved yet
    CommitFileMoved,       // one file of a commit is renamed into place or removed
    CommitDone             // every file is in place, the commit file not yet removed
};
using ProfileWriteHook = std::function<void(ProfileWriteStage stage)>;

struct StoredProfile
{
    bool opened = false;        // the player file exists and was read
    bool unreadable = false;    // the player file or its side file exists but could not be read
    bool missing = false;       // the player file is gone, its side file left
    std::string readError;      // why, when unreadable
    std::string document;       // the unscrambled document text
    int32_t storedLength = 0;   // the file's length on disk
    bool lengthMatches = false; // the side file records that length
};

// Reads a player file and its side file; a missing side file records length 0. When the side file disagrees
// but a side file left by an interrupted replace records the stored length, that replace is completed.
// Leftover temporary files are removed, except beside a file that cannot be read, which is left as it is.
StoredProfile ReadProfileFile(IFileSystem& fileSystem, const std::wstring& path);
// Writes the document's stored form and its side file; false when anything failed, the old files then
// describing the last good profile (or, past the first rename, recoverable by ReadProfileFile). Synced, the
// new bytes are on the disk before they replace the old ones (a few milliseconds a file); unsynced, a
// crash or kill of the program still leaves a whole profile, and only a power loss may cost the last write.
bool WriteProfileFile(IFileSystem& fileSystem, const std::wstring& path, const std::string& document,
                      const ProfileWriteHook& hook = {}, bool synced = true);
// Writes the side file of a player file anew, recording the given stored length; false when it failed.
bool WriteSideFile(IFileSystem& fileSystem, const std::wstring& path, int32_t storedLength, bool synced = true);
// Removes the player file, its side file and any temporary file of theirs.
void DeleteProfileFile(IFileSystem& fileSystem, const std::wstring& path);

// Replaces a whole file through a temporary file and a rename; false (the old file untouched) on failure.
bool ReplaceFileSafely(IFileSystem& fileSystem, const std::wstring& path, const std::string& bytes,
                       bool synced = true);
// Removes the temporary file that a ReplaceFileSafely stopped by a crash left beside the path; the file itself
// is the last good one, since the rename that would have replaced it never ran.
void RemoveReplaceLeftover(IFileSystem& fileSystem, const std::wstring& path);
// The whole file, binary; false when it does not open or cannot be read.
bool ReadFileBytes(IFileSystem& fileSystem, const std::wstring& path, std::string& bytes);

enum class FileReadResult
{
    Read,
    Absent, // nothing by that name
    Failed  // something is there but its bytes could not be read (permissions, an I/O error, a folder)
};
// As ReadFileBytes, telling a missing file from one that is there and cannot be read; `error` says why.
FileReadResult ReadExistingFile(IFileSystem& fileSystem, const std::wstring& path, std::string& bytes,
                                std::string* error = nullptr);

// One file of a commit, named within its folder: replaced by the bytes, or removed.
struct ProfileFileChange
{
    std::wstring name;
    bool remove = false;
    std::string bytes;
};
// Changes several files of a folder as one step. Every new file is written beside its old one (".new"), then
// a commit file listing the changes is put in place by a rename: from that moment the change is decided, the
// files are moved into place, and the commit file is removed. False when the change could not be decided (the
// old files untouched) or a file could not be moved (the next RecoverProfileCommit completes it).
bool CommitProfileFiles(IFileSystem& fileSystem, const std::wstring& folder,
                        const std::vector<ProfileFileChange>& changes, const ProfileWriteHook& hook = {},
                        bool synced = true);
// Run before the folder is read: completes a decided commit that a crash interrupted, and removes the new
// files of the known names that a commit left undecided. False when a decided commit still cannot be completed.
bool RecoverProfileCommit(IFileSystem& fileSystem, const std::wstring& folder,
                          const std::vector<std::wstring>& knownNames);
} // namespace QEL
