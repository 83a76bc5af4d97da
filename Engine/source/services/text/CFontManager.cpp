#include "CFontManager.h"

#include "CLog.h"
#include "CResourceManager.h"
#include "CXMLResource.h"

#include <pugixml.hpp>

namespace QEL
{
CFontManager::CFontManager(CResourceManager& resources) : m_Resources(resources) {}

void CFontManager::LoadFonts(const std::string& path)
{
    IResource* resource = m_Resources.GetResource(path);
    if (CXMLResource* list = dynamic_cast<CXMLResource*>(resource))
    {
        const pugi::xml_node root = list->GetDocument().document_element();
        if (root && !root.child("font"))
            m_Resources.GetLog().Error("Font list without fonts - " + path);
        for (pugi::xml_node element : root.children("font"))
        {
            CFont font;
            font.Load(element, m_Resources);
            m_Fonts[element.attribute("name").as_string()] = font;
        }
    }
    if (resource)
        resource->Release();
}

CFont* CFontManager::GetFont(const std::string& name)
{
    const auto found = m_Fonts.find(name);
    return found == m_Fonts.end() ? nullptr : &found->second;
}
} // namespace QEL
