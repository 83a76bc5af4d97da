#pragma once
// The texture atlas table: image id to the place of that image inside a larger texture, read from every
// descriptor of the atlas folder. Descriptors come in two forms: the packer form (root "QELTexturePacker" with
// "texture" elements holding their "images") and the plain form (any root, "image" children naming their
// "atlas" texture). A later descriptor's image replaces an earlier one of the same id.

#include "CAtlasEntry.h"

#include <map>
#include <string>

namespace pugi
{
class xml_node;
}

namespace QEL
{
class CResourceManager;

class CTextureAtlases
{
  public:
    explicit CTextureAtlases(CResourceManager& resources);

    // Reads every ".xml" descriptor of the folder (disk and pack), in the folder listing's order.
    void LoadAtlases(const std::string& folder);
    // Reads one descriptor through the resource cache; a missing or malformed one adds nothing.
    void LoadAtlas(const std::string& folder, const std::string& path, const std::string& name);

    // The image of that id, or null.
    const CAtlasEntry* FindEntry(const std::string& imageId) const;
    const std::map<std::string, CAtlasEntry>& GetEntries() const { return m_Entries; }
    void Clear() { m_Entries.clear(); }

  private:
    void ReadPackerAtlas(const pugi::xml_node& root, const std::string& folder, const std::string& name);
    void ReadPlainAtlas(const pugi::xml_node& root, const std::string& folder, const std::string& name);
    void AddImage(const pugi::xml_node& image, const std::string& texturePath, const std::string& name,
                  float textureWidth, float textureHeight, bool withCellSize);

    CResourceManager& m_Resources;
    std::map<std::string, CAtlasEntry> m_Entries;
};
} // namespace QEL
