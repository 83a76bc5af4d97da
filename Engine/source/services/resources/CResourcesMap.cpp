/*
 * Redirects resource paths according to the edition. Load reads the edition's name, or takes the
 * default when there is none, and LoadMap then fills m_Map from that edition's folder. GetRealPath
 * only looks paths up, so before loading it returns them unchanged.
 */
#include "CResourcesMap.h"

#include "CConfig.h"
#include "CResourceManager.h"
#include "CXMLResource.h"

#include <pugixml.hpp>

namespace QEL
{
namespace
{
constexpr const char* DefaultEdition = "desktop_paid";

// The cast is right only for paths ending in "xml". The caller must release the result.
CXMLResource* GetXML(CResourceManager& resources, const std::string& path)
{
    return static_cast<CXMLResource*>(resources.GetResource(path));
}
} // namespace

void CResourcesMap::Load(const std::string& editionFile, const std::string& editionsFolder,
                         CResourceManager& resources)
{
    std::string edition;
    if (CXMLResource* file = GetXML(resources, editionFile))
    {
        CConfig editionConfig;
        editionConfig.ParseElements(file->GetDocument().child("elements"));
        editionConfig.GetString("edition", &edition);
        file->Release();
    }
    m_Edition = edition.empty() ? DefaultEdition : edition;
    m_EditionsFolder = editionsFolder;
    LoadMap(resources);
}

// Clears first, so an unreadable file leaves no entries of a former edition. A path listed twice
// takes its last replacement.
void CResourcesMap::LoadMap(CResourceManager& resources)
{
    m_Map.clear();
    CXMLResource* file = GetXML(resources, m_EditionsFolder + "/" + m_Edition + "/resources_map.xml");
    if (!file)
        return;
    for (pugi::xml_node resource : file->GetDocument().document_element().children("resource"))
        m_Map[resource.attribute("path").as_string()] = resource.attribute("real_path").as_string();
    file->Release();
}

std::string CResourcesMap::GetRealPath(const std::string& path) const
{
    const auto found = m_Map.find(path);
    return found == m_Map.end() ? path : found->second;
}
} // namespace QEL
