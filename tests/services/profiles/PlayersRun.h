#pragma once
// One program run of the profile manager over the test's save folder, what it left on disk, and a file
// system that fails on request.

#include "services/profiles/ProfilesFixture.h"

#include "CFileSystem.h"
#include "CPlayersManager.h"
#include "CResourcesMap.h"
#include "IFileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace qeltest
{
// One program run: a file system, a configuration and the profile manager over the same save folder.
struct ProgramRun
{
    explicit ProgramRun(const std::string& configuration = "", QEL::IFileSystem* fileSystem = nullptr)
        : config(MakeConfig(configuration)), files(fileSystem ? *fileSystem : realFiles),
          players([this]() -> QEL::IFileSystem& { return files; }, config)
    {
        players.InitPaths("Quellmark", "Tiles", "");
    }

    QEL::CResourcesMap map;
    QEL::CFileSystem realFiles{map, [] { return std::wstring(); }};
    QEL::CConfig config;
    QEL::IFileSystem& files;
    QEL::CPlayersManager players;
};

// Each case of a table starts from no saved profiles.
inline void ClearSaveFolders()
{
    std::filesystem::remove_all(std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Quellmark");
}

inline std::filesystem::path Folder(const ProgramRun& run) { return Narrow(run.players.GetSaveFolder()); }
inline std::filesystem::path PlayerFile(const ProgramRun& run, int slot)
{
    return Narrow(run.players.GetPlayerFilePath(slot));
}

inline std::vector<std::wstring> Names(QEL::CPlayersManager& players)
{
    std::vector<std::wstring> names;
    for (int slot = 0; slot < players.GetSlotCount(); ++slot)
        names.push_back(players.GetPlayer(slot)->IsCreated() ? players.GetPlayer(slot)->GetName() : L"-");
    return names;
}

inline std::set<std::string> ProfileFilesOnDisk(const ProgramRun& run)
{
    std::set<std::string> names = FilesIn(Folder(run));
    names.erase("players.dat");
    return names;
}

inline void AddPlayers(QEL::CPlayersManager& players, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names)
        ASSERT_TRUE(players.AddPlayer(name));
}

// The real file system, except that while `full` every file opened for writing lands on a full disk, while
// `readOnly` no file opens for writing (as on a read-only mount),
// reading the file `unreadable` fails as an I/O error would, and the process is killed once it has written
// the first bytes of the file `killedWhileWriting`.
class FaultyFileSystem final : public QEL::IFileSystem
{
  public:
    explicit FaultyFileSystem(QEL::IFileSystem& real) : m_Real(real) {}
    bool full = false;
    bool readOnly = false;
    std::wstring unreadable;
    std::wstring killedWhileWriting;

    void Init() override { m_Real.Init(); }
    bool CreateDirectory(const std::wstring& path) override { return m_Real.CreateDirectory(path); }
    bool CreateDirectory(const std::string& path) override { return m_Real.CreateDirectory(path); }
    std::wstring GetCurrentDirectory() override { return m_Real.GetCurrentDirectory(); }
    bool SetCurrentDirectory(const std::wstring& path) override { return m_Real.SetCurrentDirectory(path); }
    bool IsPathExists(const std::wstring& path) override { return m_Real.IsPathExists(path); }
    bool IsDirectoryExists(const std::string& directory) override { return m_Real.IsDirectoryExists(directory); }
    std::wstring GetAppDataPath() override { return m_Real.GetAppDataPath(); }
    std::wstring GetExecutablePath() override { return m_Real.GetExecutablePath(); }
    std::vector<std::string> GetDirectoryList(const std::string& directory) override
    {
        return m_Real.GetDirectoryList(directory);
    }
    QEL::FileData ReadFile(const std::string& path, const std::string& mode) override
    {
        return m_Real.ReadFile(path, mode);
    }
    std::FILE* OpenFile(const std::wstring& path, const std::wstring& mode) override
    {
        if (full && mode.find(L'w') != std::wstring::npos)
            return std::fopen("/dev/full", "wb");
        if (readOnly && mode.find(L'w') != std::wstring::npos)
        {
            errno = EROFS;
            return nullptr;
        }
        // A stream open for appending only: the file is there, untouched, and every read of it fails.
        if (path == unreadable && mode.find(L'r') != std::wstring::npos)
            return std::fopen(QEL::WideToUtf8(path).c_str(), "ab");
        if (path == killedWhileWriting && mode.find(L'w') != std::wstring::npos)
        {
            if (std::FILE* begun = m_Real.OpenFile(path, mode))
            {
                std::fputs("<?xml", begun);
                std::fflush(begun);
            }
            std::raise(SIGKILL);
        }
        return m_Real.OpenFile(path, mode);
    }
    std::FILE* OpenFile(const std::string& path, const std::string& mode) override
    {
        return m_Real.OpenFile(path, mode);
    }
    void WriteFile(const std::wstring& path, const char* bytes, int32_t length) override
    {
        m_Real.WriteFile(path, bytes, length);
    }
    void WriteFile(const std::string& path, const char* bytes, int32_t length) override
    {
        m_Real.WriteFile(path, bytes, length);
    }
    bool DeleteFile(const std::wstring& path) override { return m_Real.DeleteFile(path); }
    bool DeleteFile(const std::string& path) override { return m_Real.DeleteFile(path); }
    bool IsFileExists(const std::string& path) override { return m_Real.IsFileExists(path); }
    bool CopyFile(const std::string& sourcePath, const std::string& destinationPath) override
    {
        return m_Real.CopyFile(sourcePath, destinationPath);
    }

  private:
    IFileSystem& m_Real;
};

} // namespace qeltest
