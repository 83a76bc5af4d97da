#include "ProfileFiles.h"

#include "EngineUtils.h"
#include "IFileSystem.h"

#include <cstdio>
#include <unistd.h>

namespace QEL
{
namespace
{
const std::wstring kTemporarySuffix = L".tmp";
const std::wstring kSideSuffix = L".size";

std::string Scramble(std::string bytes)
{
    for (char& byte : bytes)
        byte = static_cast<char>(static_cast<unsigned char>(byte) ^ kProfileScrambleByte);
    return bytes;
}

// Synced, the bytes reach the disk before a rename can put them in the old file's place.
bool WriteTemporary(IFileSystem& fileSystem, const std::wstring& path, const std::string& bytes, bool synced)
{
    std::FILE* out = fileSystem.OpenFile(path, L"wb");
    if (!out)
        return false;
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    written = std::fflush(out) == 0 && written;
    if (synced)
        written = fdatasync(fileno(out)) == 0 && written;
    written = std::fclose(out) == 0 && written;
    if (!written)
        fileSystem.DeleteFile(path);
    return written;
}

bool Rename(const std::wstring& from, const std::wstring& to)
{
    return std::rename(WideToUtf8(from).c_str(), WideToUtf8(to).c_str()) == 0;
}
} // namespace

std::string EncodeProfileBytes(const std::string& document)
{
    const std::string scrambled = Scramble(document);
    std::string stored;
    stored.reserve(scrambled.size() + scrambled.size() / 16);
    for (char byte : scrambled)
    {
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
    if (text.size() > 10 && text.compare(0, 5, "<?xml") != 0)
        return Scramble(std::move(text));
    return text;
}

std::string EncodeStoredLength(int32_t length)
{
    const uint32_t value = static_cast<uint32_t>(length);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

int32_t DecodeStoredLength(const std::string& bytes)
{
    if (bytes.size() < 4)
        return 0;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return static_cast<int32_t>(value);
}

bool ReadFileBytes(IFileSystem& fileSystem, const std::wstring& path, std::string& bytes)
{
    bytes.clear();
    std::FILE* in = fileSystem.OpenFile(path, L"rb");
    if (!in)
        return false;
    char buffer[8192];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, count);
    const bool complete = !std::ferror(in);
    std::fclose(in);
    return complete;
}

StoredProfile ReadProfileFile(IFileSystem& fileSystem, const std::wstring& path)
{
    StoredProfile profile;
    std::string stored;
    if (ReadFileBytes(fileSystem, path, stored))
    {
        profile.opened = true;
        profile.storedLength = static_cast<int32_t>(stored.size());
        profile.document = DecodeProfileBytes(stored);
        std::string side;
        ReadFileBytes(fileSystem, path + kSideSuffix, side);
        profile.lengthMatches = DecodeStoredLength(side) == profile.storedLength;
        std::string pendingSide;
        // A replace stopped between its two renames left the new side file waiting beside the new player file.
        if (!profile.lengthMatches && ReadFileBytes(fileSystem, path + kSideSuffix + kTemporarySuffix, pendingSide) &&
            DecodeStoredLength(pendingSide) == profile.storedLength)
            profile.lengthMatches = Rename(path + kSideSuffix + kTemporarySuffix, path + kSideSuffix);
    }
    fileSystem.DeleteFile(path + kTemporarySuffix);
    fileSystem.DeleteFile(path + kSideSuffix + kTemporarySuffix);
    return profile;
}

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

void DeleteProfileFile(IFileSystem& fileSystem, const std::wstring& path)
{
    fileSystem.DeleteFile(path);
    fileSystem.DeleteFile(path + kSideSuffix);
    fileSystem.DeleteFile(path + kTemporarySuffix);
    fileSystem.DeleteFile(path + kSideSuffix + kTemporarySuffix);
}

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
} // namespace QEL
