#pragma once
// A resource cache over one data folder (the text fixtures, the build's Resources or a folder a test writes),
// with a texture service that reads PNG headers, for the localisation and font tests.

#include "services/resources/FakeTextureManager.h"

#include "CFileSystem.h"
#include "CLog.h"
#include "CResourceManager.h"
#include "CResourcesMap.h"

#include "support/ConsoleCapture.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace qeltest
{
// The console lines the action printed; the capture ends before any expectation reports.
inline std::vector<std::string> ConsoleLinesOf(const std::function<void()>& action)
{
    ConsoleCapture console;
    action();
    return console.Lines();
}

class TextFixture
{
  public:
    explicit TextFixture(const std::string& folder)
        : m_Folder(folder.back() == '/' ? folder : folder + "/"),
          m_FileSystem(m_Map, [this] { return std::filesystem::path(m_Folder).wstring(); }),
          m_Resources(m_FileSystem, m_Log, &m_Textures)
    {
    }

    // Writes a data file under the folder.
    void Write(const std::string& path, const std::string& text) const
    {
        const std::filesystem::path file = m_Folder + path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    QEL::CResourceManager& Resources() { return m_Resources; }
    const std::string& Folder() const { return m_Folder; }

  private:
    std::string m_Folder;
    QEL::CResourcesMap m_Map;
    QEL::CFileSystem m_FileSystem;
    QEL::CLog m_Log;
    FakeTextureManager m_Textures;
    QEL::CResourceManager m_Resources;
};
} // namespace qeltest
