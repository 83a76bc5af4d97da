/*
 * Stores player files scrambled, each with a side file holding its byte count, and swaps new
 * versions in by rename. WriteProfileFile encodes one document, writes temporaries and renames
 * them; ReadProfileFile decodes it and checks its length against the side file. CommitProfileFiles
 * changes several files as one: new files first, then a commit file, then the moves.
 * RecoverProfileCommit finishes a commit that stopped after its commit file appeared, and runs
 * before each new commit. A failed write or rename leaves its errno in a per-thread variable until
 * TakeProfileWriteError fetches it.
 */
#include "ProfileFiles.h"

#include "EngineUtils.h"
#include "IFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace QEL
{
namespace
{
// Suffixes go on the end of the whole path and can stack: a.xml has a.xml.tmp, a.xml.size and
// a.xml.size.tmp beside it.
const std::wstring kTemporarySuffix = L".tmp";
const std::wstring kSideSuffix = L".size";
// Kept apart from .tmp because ReadProfileFile deletes the .tmp files beside a profile; the new
// files of a pending commit must survive that.
const std::wstring kNewSuffix = L".new";
const std::wstring kCommitName = L"profiles.commit";

// Profiles are written on the main thread only; per thread all the same, as errno is.
thread_local int t_LastWriteError = 0;

// Returns false in every case, so a failing step can record its reason and report failure in one
// return. An errno of 0 becomes EIO, since 0 in t_LastWriteError means that nothing failed.
bool NoteWriteError(int error)
{
    t_LastWriteError = error ? error : EIO;
    return false;
}

bool IsFolder(const std::wstring& path)
{
    struct stat info;
    return stat(WideToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// XOR with a fixed byte undoes itself, so this one function both scrambles and unscrambles. The
// length does not change.
std::string Scramble(std::string bytes)
{
    for (char& byte : bytes)
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ kProfileScrambleByte);
    return bytes;
}

// Synced, the bytes reach the disk before a rename can put them in the old file's place.
bool WriteTemporary(IFileSystem& fileSystem, const std::wstring& path, const std::string& bytes, bool synced)
{
    errno = 0;
    std::FILE* out = fileSystem.OpenFile(path, L"wb");
    if (!out)
        return NoteWriteError(errno);
    int error = 0;
    // The first step that fails says why.
    const auto step = [&error](bool done) {
        if (!done && error == 0)
            error = errno;
        return done;
    };
    bool written = step(bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size());
    // step stands to the left of && so that the flush and the close still run after a failed
    // write; fclose has to run in any case to release the stream.
    written = step(std::fflush(out) == 0) && written;
    if (synced)
        written = step(fdatasync(fileno(out)) == 0) && written;
    written = step(std::fclose(out) == 0) && written;
    if (!written)
    {
        // The reason is already held in error, so whatever DeleteFile does to errno cannot replace
        // it.
        fileSystem.DeleteFile(path);
        return NoteWriteError(error);
    }
    return true;
}

bool Rename(const std::wstring& from, const std::wstring& to)
{
    return std::rename(WideToUtf8(from).c_str(), WideToUtf8(to).c_str()) == 0 || NoteWriteError(errno);
}

// Only a clear answer that nothing is there counts as absent. A path that may not be searched
// counts as existing, and so does a link whose target is gone, as lstat looks at the link itself.
bool Exists(const std::wstring& path)
{
    struct stat info;
    return lstat(WideToUtf8(path).c_str(), &info) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// Renames reach the disk only with their folder; a commit file must not be removed before its renames are kept.
void SyncFolder(const std::wstring& folder)
{
    const int descriptor = open(WideToUtf8(folder).c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

void CallHook(const ProfileWriteHook& hook, ProfileWriteStage stage)
{
    if (hook)
        hook(stage);
}

// A name read from a commit file must stay inside the folder.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Reads lines such as "replace a.xml" or "remove b.xml". The split is at the first space, so a
// name may contain spaces itself, and a last line without a newline still counts. The bytes stay
// empty: when a commit is resumed, the content is already in the .new files.
std::vector<ProfileFileChange> ParseCommit(const std::string& listing)
{
    std::vector<ProfileFileChange> changes;
    std::size_t start = 0;
    while (start < listing.size())
    {
        std::size_t end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        const std::string line = listing.substr(start, end - start);
        start = end + 1;
        const std::size_t space = line.find(' ');
        if (space == std::string::npos || !IsPlainName(line.substr(space + 1)))
            continue;
        const std::string verb = line.substr(0, space);
        if (verb == "replace" || verb == "remove")
            changes.push_back({Utf8ToWide(line.substr(space + 1)), verb == "remove", {}});
    }
    return changes;
}

// Completing an interrupted commit finds some files already moved: their new files are gone.
bool MoveIntoPlace(IFileSystem& fileSystem, const std::wstring& folder, const std::vector<ProfileFileChange>& changes,
                   const ProfileWriteHook& hook, bool resuming)
{
    // On false the loop has stopped part way. Neither caller then deletes the commit file, so a
    // later RecoverProfileCommit can go through the whole list again.
    for (const ProfileFileChange& change : changes)
    {
        const std::wstring path = folder + change.name;
        if (change.remove)
            fileSystem.DeleteFile(path);
        else if (resuming && IsFolder(path))
            // Nothing can replace a folder; the rest of the commit still goes in, so no new file is left behind.
            fileSystem.DeleteFile(path + kNewSuffix);
        else if (!Rename(path + kNewSuffix, path) && !(resuming && !Exists(path + kNewSuffix)))
            return false;
        CallHook(hook, ProfileWriteStage::CommitFileMoved);
    }
    return true;
}

void DiscardNewFiles(IFileSystem& fileSystem, const std::wstring& folder, const std::vector<std::wstring>& names)
{
    for (const std::wstring& name : names)
        fileSystem.DeleteFile(folder + name + kNewSuffix);
}
} // namespace

// Reading the error also resets it. A successful write does not clear it, so a failure stays
// recorded until it is taken here.
int TakeProfileWriteError() { return std::exchange(t_LastWriteError, 0); }

SaveFailureReason ClassifyWriteError(int error)
{
    switch (error)
    {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return SaveFailureReason::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS: return SaveFailureReason::NotWritable;
    case EISDIR:
    case ENOTDIR:
    case EEXIST:
    case ENOTEMPTY: return SaveFailureReason::InTheWay;
    default: return SaveFailureReason::Other;
    }
}

std::string EncodeProfileBytes(const std::string& document)
{
    const std::string scrambled = Scramble(document);
    std::string stored;
    stored.reserve(scrambled.size() + scrambled.size() / 16);
    for (char byte : scrambled)
    {
        // The carriage return is added after scrambling, before each byte that now equals '\n'.
        // Scrambled bytes "\r\n" are stored as "\r\r\n", and DecodeProfileBytes drops only the
        // second '\r', which gives "\r\n" back.
        if (byte == '\n')
            stored += '\r';
        stored += byte;
    }
    return stored;
}

std::string DecodeProfileBytes(const std::string& stored)
{
    std::string text;
    text.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
    {
        if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n')
            continue;
        text += stored[i];
    }
    // Text that begins with "<?xml" is already plain and is returned unchanged, as is text of ten
    // bytes or fewer. The added carriage returns had to go first, because they were put in after
    // scrambling.
    if (text.size() > 10 && text.compare(0, 5, "<?xml") != 0)
        return Scramble(std::move(text));
    return text;
}

// Lowest byte first, whatever the machine's own byte order: 300 is 0x12C and becomes the bytes 2C
// 01 00 00.
std::string EncodeStoredLength(int32_t length)
{
    const uint32_t value = static_cast<uint32_t>(length);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The inverse of EncodeStoredLength, starting from the highest byte: 2C 01 00 00 gives 0, 0, 1 and
// then 1 * 256 + 44 = 300. Fewer than four bytes count as length 0; further bytes are ignored.
int32_t DecodeStoredLength(const std::string& bytes)
{
    if (bytes.size() < 4)
        return 0;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return static_cast<int32_t>(value);
}

// An absent file and one that fails to read both give false; use ReadExistingFile where the
// difference matters.
bool ReadFileBytes(IFileSystem& fileSystem, const std::wstring& path, std::string& bytes)
{
    return ReadExistingFile(fileSystem, path, bytes) == FileReadResult::Read;
}

FileReadResult ReadExistingFile(IFileSystem& fileSystem, const std::wstring& path, std::string& bytes,
                                std::string* error)
{
    bytes.clear();
    errno = 0;
    std::FILE* in = fileSystem.OpenFile(path, L"rb");
    if (!in)
    {
        // Saved at once, because the lstat inside Exists can overwrite errno.
        const int openError = errno;
        if (!Exists(path))
            return FileReadResult::Absent;
        if (error)
            *error = openError ? std::strerror(openError) : "it does not open";
        return FileReadResult::Failed;
    }
    char buffer[8192];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, count);
    const int readError = errno;
    const bool complete = !std::ferror(in);
    std::fclose(in);
    if (complete)
        return FileReadResult::Read;
    // A partly read file must not pass for a short but complete one.
    bytes.clear();
    if (error)
        *error = readError ? std::strerror(readError) : "a read error";
    return FileReadResult::Failed;
}

StoredProfile ReadProfileFile(IFileSystem& fileSystem, const std::wstring& path)
{
    StoredProfile profile;
    std::string stored;
    FileReadResult read = ReadExistingFile(fileSystem, path, stored, &profile.readError);
    std::string side;
    // A side file that is there but unreadable would make a sound profile look damaged, and it be replaced.
    if (read == FileReadResult::Read &&
        ReadExistingFile(fileSystem, path + kSideSuffix, side, &profile.readError) == FileReadResult::Failed)
        read = FileReadResult::Failed;
    // A side file alone: the player file it measured is gone, and with it a player the list once had.
    if (read == FileReadResult::Absent && Exists(path + kSideSuffix))
        profile.missing = true;
    if (read == FileReadResult::Failed)
    {
        // Nothing beside a file that cannot be read is touched.
        profile.unreadable = true;
        return profile;
    }
    if (read == FileReadResult::Read)
    {
        profile.opened = true;
        // Counts the bytes as stored, added carriage returns included, because that is what
        // WriteProfileFile measures for the side file.
        profile.storedLength = static_cast<int32_t>(stored.size());
        profile.document = DecodeProfileBytes(stored);
        // An absent side file leaves side empty, which decodes to 0, so a profile with content
        // does not match it.
        profile.lengthMatches = DecodeStoredLength(side) == profile.storedLength;
        std::string pendingSide;
        // A replace stopped between its two renames left the new side file waiting beside the new player file.
        if (!profile.lengthMatches && ReadFileBytes(fileSystem, path + kSideSuffix + kTemporarySuffix, pendingSide) &&
            DecodeStoredLength(pendingSide) == profile.storedLength)
            profile.lengthMatches = Rename(path + kSideSuffix + kTemporarySuffix, path + kSideSuffix);
    }
    // The leftovers may go only now, after the waiting side file has had its chance to be used
    // above.
    fileSystem.DeleteFile(path + kTemporarySuffix);
    fileSystem.DeleteFile(path + kSideSuffix + kTemporarySuffix);
    return profile;
}

// Both temporaries are complete before the first rename, so a failure up to then leaves the old
// pair as it was. The player file moves first: if a 100-byte profile is replaced by one of 120 and
// the work stops between the renames, .size still says 100 but .size.tmp says 120, and
// ReadProfileFile accepts the profile by that. A false from the last rename comes with the new
// player file already in place.
bool WriteProfileFile(IFileSystem& fileSystem, const std::wstring& path, const std::string& document,
                      const ProfileWriteHook& hook, bool synced)
{
    const std::string stored = EncodeProfileBytes(document);
    const std::wstring temporary = path + kTemporarySuffix;
    const std::wstring side = path + kSideSuffix;
    const std::wstring temporarySide = side + kTemporarySuffix;
    if (!WriteTemporary(fileSystem, temporary, stored, synced) ||
        !WriteTemporary(fileSystem, temporarySide, EncodeStoredLength(static_cast<int32_t>(stored.size())), synced))
    {
        fileSystem.DeleteFile(temporary);
        fileSystem.DeleteFile(temporarySide);
        return false;
    }
    if (hook)
        hook(ProfileWriteStage::TemporaryFilesWritten);
    if (!Rename(temporary, path))
    {
        fileSystem.DeleteFile(temporary);
        fileSystem.DeleteFile(temporarySide);
        return false;
    }
    if (hook)
        hook(ProfileWriteStage::ProfileRenamed);
    // Should this rename fail, the waiting side file still lets the next load accept the new player file.
    return Rename(temporarySide, side);
}

// The side file has to go as well: left alone, it makes ReadProfileFile report the profile as
// missing.
void DeleteProfileFile(IFileSystem& fileSystem, const std::wstring& path)
{
    fileSystem.DeleteFile(path);
    fileSystem.DeleteFile(path + kSideSuffix);
    fileSystem.DeleteFile(path + kTemporarySuffix);
    fileSystem.DeleteFile(path + kSideSuffix + kTemporarySuffix);
}

// storedLength is the size of the encoded bytes on disk, not of the document.
bool WriteSideFile(IFileSystem& fileSystem, const std::wstring& path, int32_t storedLength, bool synced)
{
    return ReplaceFileSafely(fileSystem, path + kSideSuffix, EncodeStoredLength(storedLength), synced);
}

// The old file keeps its full content until the rename, and a failure before or at the rename
// leaves it in place.
bool ReplaceFileSafely(IFileSystem& fileSystem, const std::wstring& path, const std::string& bytes, bool synced)
{
    const std::wstring temporary = path + kTemporarySuffix;
    if (!WriteTemporary(fileSystem, temporary, bytes, synced))
        return false;
    if (Rename(temporary, path))
        return true;
    fileSystem.DeleteFile(temporary);
    return false;
}

void RemoveReplaceLeftover(IFileSystem& fileSystem, const std::wstring& path)
{
    fileSystem.DeleteFile(path + kTemporarySuffix);
}

// The commit file is the turning point. Until it is in place a failure discards the .new files and
// the old ones stay untouched; from then on the commit is only ever completed. The folder must end
// with a separator, since names are appended directly. The bytes are written as given, so encoding
// and side files are up to the caller.
bool CommitProfileFiles(IFileSystem& fileSystem, const std::wstring& folder,
                        const std::vector<ProfileFileChange>& changes, const ProfileWriteHook& hook, bool synced)
{
    std::vector<std::wstring> names;
    for (const ProfileFileChange& change : changes)
        names.push_back(change.name);
    // An earlier commit that could not move every file goes first; its new files would be overwritten.
    if (!RecoverProfileCommit(fileSystem, folder, names))
        return false;
    // A folder in a file's place would stop the commit half done, after it was decided.
    for (const ProfileFileChange& change : changes)
        if (!change.remove && IsFolder(folder + change.name))
            return NoteWriteError(EISDIR);
    std::string listing;
    for (const ProfileFileChange& change : changes)
    {
        // ParseCommit reads this back when resuming, so a name must contain neither a newline nor
        // a slash.
        listing += (change.remove ? "remove " : "replace ") + WideToUtf8(change.name) + "\n";
        if (change.remove)
            continue;
        if (!WriteTemporary(fileSystem, folder + change.name + kNewSuffix, change.bytes, synced))
        {
            DiscardNewFiles(fileSystem, folder, names);
            return false;
        }
        CallHook(hook, ProfileWriteStage::CommitFileWritten);
    }
    if (!ReplaceFileSafely(fileSystem, folder + kCommitName, listing, synced))
    {
        DiscardNewFiles(fileSystem, folder, names);
        return false;
    }
    // Puts the commit file's own rename on disk before any old file is replaced; otherwise a power
    // cut could leave some files moved and no list to finish from.
    if (synced)
        SyncFolder(folder);
    CallHook(hook, ProfileWriteStage::CommitDecided);
    // The commit file and the files not yet moved stay, so the next commit or recovery completes
    // this one.
    if (!MoveIntoPlace(fileSystem, folder, changes, hook, false))
        return false;
    CallHook(hook, ProfileWriteStage::CommitDone);
    if (synced)
        SyncFolder(folder);
    fileSystem.DeleteFile(folder + kCommitName);
    return true;
}

// Can be repeated: if it stops part way, the commit file is still there and moves already made are
// passed over. When there is no commit file, any .new files come from a commit that was never
// decided, and those of knownNames are deleted.
bool RecoverProfileCommit(IFileSystem& fileSystem, const std::wstring& folder,
                          const std::vector<std::wstring>& knownNames)
{
    std::string listing;
    if (ReadFileBytes(fileSystem, folder + kCommitName, listing))
    {
        if (!MoveIntoPlace(fileSystem, folder, ParseCommit(listing), {}, true))
            return false;
        SyncFolder(folder);
        fileSystem.DeleteFile(folder + kCommitName);
    }
    RemoveReplaceLeftover(fileSystem, folder + kCommitName);
    DiscardNewFiles(fileSystem, folder, knownNames);
    return true;
}
} // namespace QEL
