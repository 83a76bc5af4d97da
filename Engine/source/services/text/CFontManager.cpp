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
        // Each unreadable font by name with the file that is damaged; the first whole font stands in for them.
        std::vector<std::pair<std::string, std::string>> unreadable;
        std::string wholeName;
        for (pugi::xml_node element : root.children("font"))
        {
            CFont font;
            font.Load(element, m_Resources);
            const std::string name = element.attribute("name").as_string();
            const std::string damaged = UnreadablePart(font, element.attribute("descPath").as_string());
            if (!damaged.empty())
                unreadable.emplace_back(name, damaged);
            else if (wholeName.empty())
                wholeName = name;
            m_Fonts[name] = font;
        }
        ReplaceUnreadable(unreadable, wholeName);
    }
    if (resource)
        resource->Release();
}

std::string CFontManager::UnreadablePart(const CFont& font, const std::string& descriptorPath)
{
    if (font.GetCharsCount() == 0)
        return descriptorPath;
    if (font.GetTexturePath().empty())
        return {};
    // Loaded now, as the first text in this font would load it, so that a damaged page is known before any text
    // is drawn in it.
    IResource* page = m_Resources.GetResource(font.GetTexturePath());
    if (page)
        page->Release();
    return m_Resources.HasFailed(font.GetTexturePath()) ? font.GetTexturePath() : std::string();
}

void CFontManager::ReplaceUnreadable(const std::vector<std::pair<std::string, std::string>>& unreadable,
                                     const std::string& wholeName)
{
    for (const auto& [name, damaged] : unreadable)
    {
        m_UntoldReplacedFonts.push_back(damaged);
        if (wholeName.empty())
        {
            m_Resources.GetLog().Error("Font not readable, and no other font to draw its texts with - " + damaged);
            continue;
        }
        m_Resources.GetLog().Error("Font not readable, its texts drawn with the font \"" + wholeName + "\" - " +
                                   damaged);
        m_Fonts[name] = m_Fonts[wholeName];
    }
}

CFont* CFontManager::GetFont(const std::string& name)
{
    const auto found = m_Fonts.find(name);
    return found == m_Fonts.end() ? nullptr : &found->second;
}
} // namespace QEL
