/*
 * Builds a table from image id to its place in an atlas texture, read from the XML descriptors of
 * a folder. LoadAtlas tells two layouts apart by the root element, and both readers pass their
 * images to AddImage, which fills the table that FindEntry searches. In the packer layout the
 * images are grouped under their texture; in the plain one each image names its own atlas and all
 * share the root's size.
 */
#include "CTextureAtlases.h"

#include "CResourceManager.h"
#include "CXMLResource.h"
#include "EngineUtils.h"
#include "IFileSystem.h"

#include <pugixml.hpp>

#include <cstdlib>

namespace QEL
{
namespace
{
// strtod of the attribute; a missing attribute reads 0.
float Number(const pugi::xml_node& node, const char* attribute)
{
    return static_cast<float>(std::strtod(node.attribute(attribute).value(), nullptr));
}
} // namespace

CTextureAtlases::CTextureAtlases(CResourceManager& resources) : m_Resources(resources) {}

void CTextureAtlases::LoadAtlases(const std::string& folder)
{
    // The dot test leaves out a file called just "xml".
    for (const std::string& name : m_Resources.GetFileSystem().GetDirectoryList(folder))
        if (GetExtension(name) == "xml" && name.find('.') != std::string::npos)
            LoadAtlas(folder, folder + "/" + name, RemoveExtension(name));
}

void CTextureAtlases::LoadAtlas(const std::string& folder, const std::string& path, const std::string& name)
{
    IResource* resource = m_Resources.GetResource(path);
    if (resource == nullptr)
        return;
    // The cast is unchecked: it relies on the resource cache giving a CXMLResource for an xml
    // path.
    pugi::xml_document& document = static_cast<CXMLResource*>(resource)->GetDocument();
    if (const pugi::xml_node packer = document.child("QELTexturePacker"))
        ReadPackerAtlas(packer, folder, name);
    else if (const pugi::xml_node root = document.document_element())
        ReadPlainAtlas(root, folder, name);
    // The entries hold copies of strings and numbers, so nothing refers to the document once it is
    // released.
    resource->Release();
}

void CTextureAtlases::ReadPackerAtlas(const pugi::xml_node& root, const std::string& folder, const std::string& name)
{
    for (const pugi::xml_node& texture : root.children("texture"))
    {
        const std::string texturePath = folder + "/" + texture.attribute("id").value();
        const float width = Number(texture, "width");
        const float height = Number(texture, "height");
        for (const pugi::xml_node& image : texture.child("images").children("image"))
            AddImage(image, texturePath, name, width, height, false);
    }
}

void CTextureAtlases::ReadPlainAtlas(const pugi::xml_node& root, const std::string& folder, const std::string& name)
{
    const float width = Number(root, "width");
    const float height = Number(root, "height");
    for (const pugi::xml_node& image : root.children("image"))
        AddImage(image, folder + "/" + image.attribute("atlas").value(), name, width, height, true);
}

void CTextureAtlases::AddImage(const pugi::xml_node& image, const std::string& texturePath, const std::string& name,
                               float textureWidth, float textureHeight, bool withCellSize)
{
    CAtlasEntry entry;
    entry.texturePath = texturePath;
    entry.descriptorName = name;
    // The rectangle grows by half a texel on each side. For a texture 256 wide that is 0.5 / 256,
    // about 0.00195, so u1 = 0.25 becomes about 0.24805 and u2 = 0.5 about 0.50195.
    const float halfTexelU = 0.5f / textureWidth;
    const float halfTexelV = 0.5f / textureHeight;
    entry.uL = Number(image, "u1") - halfTexelU;
    entry.vT = Number(image, "v1") - halfTexelV;
    entry.uR = Number(image, "u2") + halfTexelU;
    entry.vB = Number(image, "v2") + halfTexelV;
    entry.width = Number(image, "width");
    entry.height = Number(image, "height");
    entry.bwidth = Number(image, "bwidth");
    entry.bheight = Number(image, "bheight");
    // Packer images leave cw and ch at the defaults of CAtlasEntry.
    if (withCellSize)
    {
        entry.cw = Number(image, "cw");
        entry.ch = Number(image, "ch");
    }
    entry.ox = Number(image, "ox");
    entry.oy = Number(image, "oy");
    // Ids are shared by all atlases: an image read later replaces an earlier one with the same id.
    m_Entries[image.attribute("id").value()] = entry;
}

const CAtlasEntry* CTextureAtlases::FindEntry(const std::string& imageId) const
{
    // The pointer leads into the table itself, and an unknown id gives null.
    const auto found = m_Entries.find(imageId);
    return found != m_Entries.end() ? &found->second : nullptr;
}
} // namespace QEL
