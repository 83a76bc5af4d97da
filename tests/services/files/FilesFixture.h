#pragma once
// Test helpers for the file layer: a resources folder on disk and a pack beside it.

#include "CFileSystem.h"
#include "CResourcesMap.h"
#include "PackWriter.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace qeltest
{
inline void WriteTextFile(const std::filesystem::path& path, const std::string& text)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) { WriteTextFile(path, bytes); }

inline void PutInt32(std::string& image, std::size_t offset, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        image[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

inline std::string ToText(const QEL::FileData& file)
{
    return file.failed ? std::string("<failed>") : std::string(file.data.get(), static_cast<std::size_t>(file.size));
}

// A resources folder "app/Resources" under the test's own folder, with the pack at "app/game.pack".
class FilesFixture
{
  public:
    FilesFixture() : m_Root(std::filesystem::current_path() / "app") { std::filesystem::create_directories(Resources()); }

    std::filesystem::path Resources() const { return m_Root / "Resources"; }
    std::filesystem::path PackPath() const { return m_Root / "game.pack"; }

    void Disk(const std::string& path, const std::string& text) { WriteTextFile(Resources() / path, text); }
    void Pack(const std::vector<QEL::PackFile>& files) { WriteBytes(PackPath(), QEL::BuildPackImage(files)); }
    void PackImage(const std::string& image) { WriteBytes(PackPath(), image); }

    // A file system over the folder, its pack opened unless asked not to.
    QEL::CFileSystem& Open(bool openPack = true)
    {
        const std::wstring resources = std::filesystem::path(Resources().string() + "/").wstring();
        m_FileSystem = std::make_unique<QEL::CFileSystem>(m_Map, [resources] { return resources; });
        if (openPack)
            m_FileSystem->Init();
        return *m_FileSystem;
    }

    QEL::CResourcesMap& Map() { return m_Map; }

  private:
    std::filesystem::path m_Root;
    QEL::CResourcesMap m_Map;
    std::unique_ptr<QEL::CFileSystem> m_FileSystem;
};
} // namespace qeltest
