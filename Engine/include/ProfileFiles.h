#pragma once
// The stored form of a player file: the serialised document combined byte by byte with one fixed value, then
// written with CR LF line ends as a Windows text-mode write leaves it, so the files move between machines; a
// side file ("<file>.size") holds the stored length as a 32-bit little-endian integer, so a damaged file is
// recognised. Files are replaced through a temporary file and a rename, so a crash or a full disk keeps the
// last good copy on disk.

#include <cstdint>
#include <functional>
#include <string>

namespace QEL
{
class IFileSystem;

constexpr unsigned char kProfileScrambleByte = 0x6B;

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
    ProfileRenamed         // the player file is in place, its side file not yet
};
using ProfileWriteHook = std::function<void(ProfileWriteStage stage)>;

struct StoredProfile
{
    bool opened = false;        // the player file exists and was read
    std::string document;       // the unscrambled document text
    int32_t storedLength = 0;   // the file's length on disk
    bool lengthMatches = false; // the side file records that length
};

// Reads a player file and its side file. When the side file disagrees but a side file left by an interrupted
// replace records the stored length, that replace is completed. Leftover temporary files are removed.
StoredProfile ReadProfileFile(IFileSystem& fileSystem, const std::wstring& path);
// Writes the document's stored form and its side file; false when anything failed, the old files then
// describing the last good profile (or, past the first rename, recoverable by ReadProfileFile). Synced, the
// new bytes are on the disk before they replace the old ones (a few milliseconds a file); unsynced, a
// crash or kill of the program still leaves a whole profile, and only a power loss may cost the last write.
bool WriteProfileFile(IFileSystem& fileSystem, const std::wstring& path, const std::string& document,
                      const ProfileWriteHook& hook = {}, bool synced = true);
// Removes the player file, its side file and any temporary file of theirs.
void DeleteProfileFile(IFileSystem& fileSystem, const std::wstring& path);

// Replaces a whole file through a temporary file and a rename; false (the old file untouched) on failure.
bool ReplaceFileSafely(IFileSystem& fileSystem, const std::wstring& path, const std::string& bytes,
                       bool synced = true);
// The whole file, binary; false when it does not open or cannot be read.
bool ReadFileBytes(IFileSystem& fileSystem, const std::wstring& path, std::string& bytes);
} // namespace QEL
