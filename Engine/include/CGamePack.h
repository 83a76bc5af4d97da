#pragma once
// Reader of the game pack: one open file with a table of named entries and a directory listing. The file is
// checked as it is opened; a damaged header leaves the pack unused, a damaged entry is skipped.

#include "FileData.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace QEL
{
class CGamePack
{
  public:
    CGamePack() = default;
    ~CGamePack();
    CGamePack(const CGamePack&) = delete;
    CGamePack& operator=(const CGamePack&) = delete;

    // Opens the first of the two paths that exists and reads its tables. Without a pack nothing is reported.
    void Open(const std::string& path, const std::string& fallbackPath);

    // Safe to call from several threads at once: reads do not share a stream position.
    FileData ReadEntry(const std::string& name) const;
    bool HasEntry(const std::string& name) const;
    std::vector<std::string> GetDirectoryFiles(const std::string& directory) const;

    // True once a file was opened, even when its header was then refused.
    bool IsOpen() const { return m_Open; }
    // True when the pack answers lookups.
    bool IsUsable() const { return m_File != nullptr; }
    std::size_t GetEntryCount() const { return m_Entries.size(); }

  private:
    struct Entry
    {
        int32_t size = 0;
        int32_t offset = 0;
    };

    bool ReadTables();
    bool ReadEntryTable(int64_t fileSize, int32_t tableLength);
    bool ReadListing(int64_t fileSize, int32_t tableLength);
    void ParseListing(const char* text, std::size_t length);
    bool ReadExactly(void* buffer, std::size_t length, int64_t offset) const;
    void Refuse(const char* message);

    bool m_Open = false;
    std::map<std::string, Entry> m_Entries;
    std::map<std::string, std::vector<std::string>> m_Listing;
    std::FILE* m_File = nullptr;
};
} // namespace QEL
