#pragma once
// The file layer on POSIX: the resources map, then the pack, then the disk under the resources directory.

#include "CGamePack.h"
#include "IFileSystem.h"

#include <functional>
#include <memory>

namespace QEL
{
class CResourcesMap;

class CFileSystem final : public IFileSystem
{
  public:
    // The resources directory is asked for at each access, since it is known only after the application's
    // constructor has made the file system.
    CFileSystem(const CResourcesMap& resourcesMap, std::function<std::wstring()> resourcesPath);

    // Opens the pack: its mapped name one folder above the resources directory, else "game.pack" here.
    void Init() override;
    bool CreateDirectory(const std::wstring& path) override;
    bool CreateDirectory(const std::string& path) override;
    std::wstring GetCurrentDirectory() override;
    bool SetCurrentDirectory(const std::wstring& path) override;
    bool IsPathExists(const std::wstring& path) override;
    bool IsDirectoryExists(const std::string& directory) override;
    std::wstring GetAppDataPath() override;
    std::wstring GetExecutablePath() override;
    std::vector<std::string> GetDirectoryList(const std::string& directory) override;
    FileData ReadFile(const std::string& path, const std::string& mode) override;
    std::FILE* OpenFile(const std::wstring& path, const std::wstring& mode) override;
    std::FILE* OpenFile(const std::string& path, const std::string& mode) override;
    void WriteFile(const std::wstring& path, const char* bytes, int32_t length) override;
    void WriteFile(const std::string& path, const char* bytes, int32_t length) override;
    bool DeleteFile(const std::wstring& path) override;
    bool DeleteFile(const std::string& path) override;
    bool IsFileExists(const std::string& path) override;
    bool CopyFile(const std::string& sourcePath, const std::string& destinationPath) override;

    const CGamePack& GetPack() const { return *m_Pack; }

  private:
    std::string ResourcesDirectory() const;

    std::unique_ptr<CGamePack> m_Pack;
    const CResourcesMap& m_ResourcesMap;
    std::function<std::wstring()> m_ResourcesPath;
};

// Reads a whole regular file; failed for a missing file, a folder, a file past 2 GiB or a short read.
FileData ReadWholeFile(const std::string& path, const std::string& mode);
} // namespace QEL
