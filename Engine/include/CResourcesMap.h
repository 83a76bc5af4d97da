#pragma once
// The edition's path substitutions: the edition named in the edition file, and the data paths that this
// edition reads from other files. Read from the disk before the pack is opened.

#include <map>
#include <string>

namespace QEL
{
class CResourceManager;

class CResourcesMap
{
  public:
    // Reads the edition from the edition file (default "desktop_paid"), then that edition's map.
    void Load(const std::string& editionFile, const std::string& editionsFolder, CResourceManager& resources);
    // Reads editions folder + "/" + edition + "/resources_map.xml"; a missing file leaves the map empty.
    void LoadMap(CResourceManager& resources);

    // The edition's real path of a data path, else the path itself. Applied once, case-sensitively.
    std::string GetRealPath(const std::string& path) const;

    const std::string& GetEdition() const { return m_Edition; }
    const std::string& GetEditionsFolder() const { return m_EditionsFolder; }

  private:
    std::map<std::string, std::string> m_Map;
    std::string m_Edition;
    std::string m_EditionsFolder;
};
} // namespace QEL
