#pragma once
// The file layer every data file is read through: a data path goes through the edition's resources map, then
// the pack file, then the disk under the resources directory. Also the plain file operations of the log and
// the profiles. Narrow paths are UTF-8; wide paths are absolute and converted to UTF-8 for the system calls.

#include "FileData.h"

#include <cstdio>
#include <string>
#include <vector>

namespace QEL
{
class IFileSystem
{
  public:
    virtual void Init() = 0;
    virtual bool CreateDirectory(const std::wstring& path) = 0;
    virtual bool CreateDirectory(const std::string& path) = 0;
    virtual std::wstring GetCurrentDirectory() = 0;
    virtual bool SetCurrentDirectory(const std::wstring& path) = 0;
    // True only for an existing directory.
    virtual bool IsPathExists(const std::wstring& path) = 0;
    virtual bool IsDirectoryExists(const std::string& directory) = 0;
    virtual std::wstring GetAppDataPath() = 0;
    virtual std::wstring GetExecutablePath() = 0;
    // Names of the files and folders in a data directory, sorted by name; the pack's listing replaces the disk's.
    virtual std::vector<std::string> GetDirectoryList(const std::string& directory) = 0;
    virtual FileData ReadFile(const std::string& path, const std::string& mode) = 0;
    virtual std::FILE* OpenFile(const std::wstring& path, const std::wstring& mode) = 0;
    // Relative to the current directory, after the resources map.
    virtual std::FILE* OpenFile(const std::string& path, const std::string& mode) = 0;
    virtual void WriteFile(const std::wstring& path, const char* bytes, int32_t length) = 0;
    // Under the resources directory, without the resources map.
    virtual void WriteFile(const std::string& path, const char* bytes, int32_t length) = 0;
    virtual bool DeleteFile(const std::wstring& path) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
    // True for a pack entry or a regular file on disk; a folder is no file.
    virtual bool IsFileExists(const std::string& path) = 0;
    virtual bool CopyFile(const std::string& sourcePath, const std::string& destinationPath) = 0;

  protected:
    ~IFileSystem() = default;
};
} // namespace QEL
