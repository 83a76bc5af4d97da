#include "CFont.h"

#include "CLog.h"
#include "CResourceManager.h"
#include "CXMLResource.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace QEL
{
namespace
{
// Truncation toward zero that stays defined for values an int cannot hold (damaged descriptors).
int32_t TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

pugi::xml_node NextElement(pugi::xml_node node)
{
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

// In the BMFont layout (info, common, pages, chars, kernings) the second element is `common`.
pugi::xml_node SecondElement(const pugi::xml_node& parent)
{
    const pugi::xml_node first = NextElement(parent.first_child());
    return first ? NextElement(first.next_sibling()) : pugi::xml_node();
}
} // namespace

void CFont::Load(const pugi::xml_node& fontElement, CResourceManager& resources)
{
    *this = CFont();
    const std::string descriptorPath = fontElement.attribute("descPath").as_string();
    m_TexturePath = fontElement.attribute("texturePath").as_string();
    IResource* resource = resources.GetResource(descriptorPath);
    if (CXMLResource* descriptor = dynamic_cast<CXMLResource*>(resource))
    {
        const pugi::xml_document& document = descriptor->GetDocument();
        const pugi::xml_node root = document.child("font");
        // A missing or broken file was reported by the cache and leaves an empty document.
        if (root)
            ReadDescriptor(root, descriptorPath, resources);
        else if (document.document_element())
            resources.GetLog().Error("Font descriptor without a font element - " + descriptorPath);
    }
    if (resource)
        resource->Release();
}

void CFont::ReadDescriptor(const pugi::xml_node& root, const std::string& path, CResourceManager& resources)
{
    const pugi::xml_node common = SecondElement(root);
    const float scaleW = common.attribute("scaleW").as_float();
    const float scaleH = common.attribute("scaleH").as_float();
    m_LineHeight = TruncateToInt(common.attribute("lineHeight").as_float());
    m_LetterSpacing = common.attribute("letter_spacing").as_float(0.0f);
    m_HalfSize = root.child("info").attribute("size").as_int() / 2;

    // Without a page size the glyph rectangles cannot be placed on the page; they stay empty.
    const bool hasPageSize = scaleW != 0.0f && scaleH != 0.0f && !std::isnan(scaleW) && !std::isnan(scaleH);
    if (!hasPageSize)
        resources.GetLog().Error("Font descriptor without scaleW and scaleH - " + path);

    // The table holds the char elements that are there, whatever the descriptor's count says.
    const pugi::xml_node chars = root.child("chars");
    for (pugi::xml_node element : chars.children("char"))
    {
        CFontGlyph glyph;
        glyph.code = static_cast<uint16_t>(element.attribute("id").as_int());
        glyph.xoffset = element.attribute("xoffset").as_int();
        glyph.yoffset = element.attribute("yoffset").as_int();
        glyph.xadvance = element.attribute("xadvance").as_int();
        const float x = element.attribute("x").as_float();
        const float y = element.attribute("y").as_float();
        glyph.width = element.attribute("width").as_float();
        glyph.height = element.attribute("height").as_float();
        if (hasPageSize)
        {
            glyph.u1 = x / scaleW;
            glyph.v1 = y / scaleH;
            glyph.u2 = (x + glyph.width) / scaleW;
            glyph.v2 = (y + glyph.height) / scaleH;
        }
        if (glyph.code == 32)
            m_SpaceWidth = glyph.xadvance;
        m_Glyphs.push_back(glyph);
    }
    m_CharsCount = static_cast<int32_t>(m_Glyphs.size());
    const pugi::xml_attribute declared = chars.attribute("count");
    if (declared && declared.as_int() != m_CharsCount)
        resources.GetLog().Error("Font descriptor declares " + std::to_string(declared.as_int()) + " chars but has " +
                                 std::to_string(m_CharsCount) + " - " + path);

    std::stable_sort(m_Glyphs.begin(), m_Glyphs.end(),
                     [](const CFontGlyph& a, const CFontGlyph& b) { return a.code < b.code; });
    for (std::size_t i = 0; i < m_Glyphs.size(); ++i)
        m_Glyphs[i].index = static_cast<int32_t>(i);

    const pugi::xml_node kernings = root.child("kernings");
    m_KerningsCount = kernings.attribute("count").as_int();
    for (pugi::xml_node kerning : kernings.children("kerning"))
        m_Kernings[kerning.attribute("first").as_int()].push_back(
            {kerning.attribute("second").as_int(), kerning.attribute("amount").as_int()});
}

const CFontGlyph* CFont::FindGlyph(uint32_t code) const
{
    if (code > 0xFFFF)
        return nullptr;
    const auto found = std::lower_bound(m_Glyphs.begin(), m_Glyphs.end(), code,
                                        [](const CFontGlyph& glyph, uint32_t wanted) { return glyph.code < wanted; });
    return found != m_Glyphs.end() && found->code == code ? &*found : nullptr;
}

int32_t CFont::GetKerning(int32_t first, int32_t second) const
{
    const auto pairs = m_Kernings.find(first);
    if (pairs == m_Kernings.end())
        return 0;
    for (const CFontKerning& pair : pairs->second)
        if (pair.second == second)
            return pair.amount;
    return 0;
}
} // namespace QEL
