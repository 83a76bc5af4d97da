/*
 * Gives the game one view of its files, whether they sit in the game pack or loose in the
 * resources directory. Init opens the pack and has to run before packed files can be found. Reads
 * and lookups by narrow path first translate the name through the resources map, then try the
 * pack, then the disk. Wide paths are converted to UTF-8 and go straight to the system, without
 * the map, the pack or the resources directory. Whole-file reads return a FileData whose failed
 * flag is cleared only after every byte has arrived.
 */
#include "CFileSystem.h"

#include "CResourcesMap.h"

#include "window/SystemPaths.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace QEL
{
namespace
{
namespace fs = std::filesystem;

std::string Narrow(const std::wstring& text) { return pugi::as_utf8(text); }
std::wstring Wide(const std::string& text) { return pugi::as_wide(text); }

// Linux has no text mode: "t" in a mode means nothing here.
std::string SystemMode(std::string mode)
{
    // "rt" becomes "r", and a mode of just "t" becomes empty and falls back to "r".
    mode.erase(std::remove(mode.begin(), mode.end(), 't'), mode.end());
    return mode.empty() ? "r" : mode;
}

bool IsDirectory(const std::string& path)
{
    std::error_code code;
    return fs::is_directory(fs::path(path), code);
}

bool IsRegularFile(const std::string& path)
{
    std::error_code code;
    return fs::is_regular_file(fs::path(path), code);
}

void WriteWholeFile(const std::string& path, const char* bytes, int32_t length)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return;
    if (length > 0)
        std::fwrite(bytes, 1, static_cast<std::size_t>(length), out);
    std::fclose(out);
}
} // namespace

FileData ReadWholeFile(const std::string& path, const std::string& mode)
{
    FileData result;
    std::FILE* in = std::fopen(path.c_str(), SystemMode(mode).c_str());
    if (!in)
        return result;
    struct stat status {};
    // Linux lets a directory be opened for reading, so the type is checked as well. The size limit
    // keeps the cast to the 32-bit size field below exact.
    const bool usable = fstat(fileno(in), &status) == 0 && S_ISREG(status.st_mode) &&
                        status.st_size <= std::numeric_limits<int32_t>::max();
    if (usable)
    {
        const std::size_t size = static_cast<std::size_t>(status.st_size);
        std::unique_ptr<char[]> bytes(new char[size]);
        // An empty file passes too: zero bytes are wanted and zero are read, giving a successful
        // result of size 0.
        if (std::fread(bytes.get(), 1, size, in) == size)
        {
            result.data = std::move(bytes);
            result.size = static_cast<int32_t>(size);
            result.failed = false;
        }
    }
    std::fclose(in);
    return result;
}

CFileSystem::CFileSystem(const CResourcesMap& resourcesMap, std::function<std::wstring()> resourcesPath)
    : m_Pack(std::make_unique<CGamePack>()), m_ResourcesMap(resourcesMap), m_ResourcesPath(std::move(resourcesPath))
{
}

std::string CFileSystem::ResourcesDirectory() const
{
    std::string directory = m_ResourcesPath ? Narrow(m_ResourcesPath()) : std::string();
    // An empty directory stays empty, so paths built on it are relative to the working directory.
    // Adding the slash there would turn them into paths from the root.
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    return directory;
}

void CFileSystem::Init()
{
    // The pack is looked for beside the resources directory, one level up, and then as game.pack
    // in the working directory.
    m_Pack->Open(ResourcesDirectory() + "../" + m_ResourcesMap.GetRealPath("game.pack"), "game.pack");
}

bool CFileSystem::CreateDirectory(const std::wstring& path) { return CreateDirectory(Narrow(path)); }

// Makes one level only: the parent has to exist, and a directory that is already there gives
// false.
bool CFileSystem::CreateDirectory(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

std::wstring CFileSystem::GetCurrentDirectory()
{
    std::error_code code;
    const fs::path current = fs::current_path(code);
    return code ? std::wstring() : Wide(current.string());
}

bool CFileSystem::SetCurrentDirectory(const std::wstring& path) { return chdir(Narrow(path).c_str()) == 0; }

bool CFileSystem::IsPathExists(const std::wstring& path) { return IsDirectory(Narrow(path)); }

bool CFileSystem::IsDirectoryExists(const std::string& directory)
{
    // The pack answers with an empty list both for an unknown directory and when no pack is open,
    // so either case goes on to the disk.
    if (!m_Pack->GetDirectoryFiles(directory).empty())
        return true;
    return IsDirectory(ResourcesDirectory() + directory);
}

std::wstring CFileSystem::GetAppDataPath() { return Wide(platform::window::GetAppDataPath()); }

std::wstring CFileSystem::GetExecutablePath() { return Wide(platform::window::GetModuleFileName()); }

std::vector<std::string> CFileSystem::GetDirectoryList(const std::string& directory)
{
    // The two sources are not merged: if the pack lists the directory at all, loose files in it
    // are left out. The results are bare names without the directory.
    std::vector<std::string> names = m_Pack->GetDirectoryFiles(directory);
    if (!names.empty())
        return names;
    // With an error code the iterator does not throw. A missing directory makes the loop end at
    // once and the list stays empty.
    std::error_code code;
    for (fs::directory_iterator walk(fs::path(ResourcesDirectory() + directory), code), end;
         !code && walk != end; walk.increment(code))
        names.push_back(walk->path().filename().string());
    // Later descriptors replace earlier ones, so the order must not depend on the file system.
    std::sort(names.begin(), names.end());
    return names;
}

FileData CFileSystem::ReadFile(const std::string& path, const std::string& mode)
{
    const std::string mapped = m_ResourcesMap.GetRealPath(path);
    // A packed entry hides a loose file of the same name, and a failed read of it does not fall
    // back to disk.
    if (m_Pack->HasEntry(mapped))
        return m_Pack->ReadEntry(mapped);
    return ReadWholeFile(ResourcesDirectory() + mapped, mode);
}

std::FILE* CFileSystem::OpenFile(const std::wstring& path, const std::wstring& mode)
{
    return std::fopen(Narrow(path).c_str(), SystemMode(Narrow(mode)).c_str());
}

// The mapped name is used without the resources directory, so a relative one is resolved against
// the working directory. The caller has to close the returned file.
std::FILE* CFileSystem::OpenFile(const std::string& path, const std::string& mode)
{
    return std::fopen(m_ResourcesMap.GetRealPath(path).c_str(), SystemMode(mode).c_str());
}

void CFileSystem::WriteFile(const std::wstring& path, const char* bytes, int32_t length)
{
    WriteWholeFile(Narrow(path), bytes, length);
}

void CFileSystem::WriteFile(const std::string& path, const char* bytes, int32_t length)
{
    // The name is joined to the resources directory without going through the map. A length of 0
    // still creates the file or empties an existing one.
    WriteWholeFile(ResourcesDirectory() + path, bytes, length);
}

bool CFileSystem::DeleteFile(const std::wstring& path) { return DeleteFile(Narrow(path)); }

bool CFileSystem::DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool CFileSystem::IsFileExists(const std::string& path)
{
    const std::string mapped = m_ResourcesMap.GetRealPath(path);
    return m_Pack->HasEntry(mapped) || IsRegularFile(ResourcesDirectory() + mapped);
}

bool CFileSystem::CopyFile(const std::string& sourcePath, const std::string& destinationPath)
{
    const std::string source = ResourcesDirectory() + m_ResourcesMap.GetRealPath(sourcePath);
    std::ifstream in(source, std::ios::binary);
    if (!in || !IsRegularFile(source))
        return false;
    std::ofstream out(destinationPath, std::ios::binary);
    if (!out)
        return false;
    // Streaming an empty buffer sets the failure bit on the output, so without this test copying
    // an empty file would report failure.
    if (in.peek() != std::ifstream::traits_type::eof())
        out << in.rdbuf();
    return static_cast<bool>(out.flush());
}
} // namespace QEL
