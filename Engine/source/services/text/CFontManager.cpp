#include "CFontManager.h"

#include "CLog.h"
#include "CResourceManager.h"
#include "CXMLResource.h"
#include "FileData.h"
#include "IFileSystem.h"

#include <pugixml.hpp>

namespace QEL
{
namespace
{
// The first bytes of every image kind the texture service decodes: PNG, JPEG, BMP, DDS.
bool IsImage(const FileData& file)
{
    if (file.failed || !file.data || file.size < 4)
        return false;
    const std::string head(file.data.get(), 4);
    return head == "\x89PNG" || head.compare(0, 3, "\xFF\xD8\xFF") == 0 || head.compare(0, 2, "BM") == 0 ||
           head == "DDS ";
}
} // namespace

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
    // Only the page's kind is checked here, from its first bytes: decoding it needs the device. A page that is cut
    // short is told when a text first draws with it.
    const FileData page = m_Resources.GetFileSystem().ReadFile(font.GetTexturePath(), "rb");
    return IsImage(page) ? std::string() : font.GetTexturePath();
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
