/*
 * Reads a BMFont XML descriptor into a table of glyphs and kerning pairs, and answers lookups in
 * it. Load resets the font, gets the descriptor from the resource manager and passes its root to
 * ReadDescriptor. That clamps the metrics, turns page rectangles into texture coordinates and
 * sorts the glyphs by code, an order that the binary search in FindGlyph depends on. Problems in
 * the descriptor are logged, and the font keeps whatever could be read.
 */
#include "CFont.h"

#include "CLog.h"
#include "CResourceManager.h"
#include "CXMLResource.h"
#include "FontMetrics.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

namespace QEL
{
namespace
{
// Returns the node itself if it is an element, otherwise the next sibling that is one, passing
// over comments and text. The result is an empty node when none is left.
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
    // With fewer than two elements the result is an empty node, whose attributes read as zero;
    // ReadDescriptor then reports a missing page size.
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
    // Done outside the cast, so that a resource of another type is released too.
    if (resource)
        resource->Release();
}

void CFont::ReadDescriptor(const pugi::xml_node& root, const std::string& path, CResourceManager& resources)
{
    // Damaged numbers are clamped to what a font page can hold, so that no layout in this font overflows.
    bool inRange = true;
    // Both helpers share inRange, so a descriptor with many bad numbers gives one message at the
    // end instead of one for each glyph.
    const auto pixels = [&inRange](const pugi::xml_attribute& attribute) {
        return ClampFontMetric(attribute.as_int(), -kMaxFontMetric, kMaxFontMetric, 0, inRange);
    };
    // Positions and sizes on the page start at zero, while the offsets, advances and kerning
    // amounts read by the other helper may be negative.
    const auto extent = [&inRange](const pugi::xml_attribute& attribute) {
        return ClampFontMetric(attribute.as_float(), 0.0f, float(kMaxFontMetric), 0.0f, inRange);
    };

    const pugi::xml_node common = SecondElement(root);
    const float scaleW = common.attribute("scaleW").as_float();
    const float scaleH = common.attribute("scaleH").as_float();
    m_LineHeight = ClampFontMetric(common.attribute("lineHeight").as_double(), 0, kMaxFontMetric, 0, inRange);
    m_LetterSpacing = ClampFontMetric(common.attribute("letter_spacing").as_float(0.0f), -float(kMaxFontMetric),
                                      float(kMaxFontMetric), 0.0f, inRange);
    // The size may be negative in BMFont files, hence the range on both sides of zero: -32 gives
    // -16.
    m_HalfSize = ClampFontMetric(root.child("info").attribute("size").as_int() / 2, -kMaxFontMetric, kMaxFontMetric,
                                 0, inRange);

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
        glyph.xoffset = pixels(element.attribute("xoffset"));
        glyph.yoffset = pixels(element.attribute("yoffset"));
        glyph.xadvance = pixels(element.attribute("xadvance"));
        const float x = extent(element.attribute("x"));
        const float y = extent(element.attribute("y"));
        glyph.width = extent(element.attribute("width"));
        glyph.height = extent(element.attribute("height"));
        if (hasPageSize)
        {
            // Texture coordinates are fractions of the page: x 64 and width 32 on a page 256 wide
            // give u1 = 0.25 and u2 = 0.375.
            glyph.u1 = x / scaleW;
            glyph.v1 = y / scaleH;
            glyph.u2 = (x + glyph.width) / scaleW;
            glyph.v2 = (y + glyph.height) / scaleH;
        }
        // Code 32 is the space; its advance is kept apart so that it can be had without a lookup.
        if (glyph.code == 32)
            m_SpaceWidth = glyph.xadvance;
        m_Glyphs.push_back(glyph);
    }
    m_CharsCount = static_cast<int32_t>(m_Glyphs.size());
    const pugi::xml_attribute declared = chars.attribute("count");
    if (declared && declared.as_int() != m_CharsCount)
        resources.GetLog().Error("Font descriptor declares " + std::to_string(declared.as_int()) + " chars but has " +
                                 std::to_string(m_CharsCount) + " - " + path);

    // The stable sort keeps glyphs with the same code in descriptor order, so FindGlyph returns
    // the first of them.
    std::stable_sort(m_Glyphs.begin(), m_Glyphs.end(),
                     [](const CFontGlyph& a, const CFontGlyph& b) { return a.code < b.code; });
    // Numbered after the sort, so that index matches the glyph's place in m_Glyphs.
    for (std::size_t i = 0; i < m_Glyphs.size(); ++i)
        m_Glyphs[i].index = static_cast<int32_t>(i);

    const pugi::xml_node kernings = root.child("kernings");
    m_KerningsCount = kernings.attribute("count").as_int();
    // Pairs are grouped by their first character, so GetKerning searches only that character's
    // list. m_KerningsCount is the declared number, not a count of the pairs read here.
    for (pugi::xml_node kerning : kernings.children("kerning"))
        m_Kernings[kerning.attribute("first").as_int()].push_back(
            {kerning.attribute("second").as_int(), pixels(kerning.attribute("amount"))});
    if (!inRange)
        resources.GetLog().Error("Font descriptor with metrics out of range, clamped - " + path);
}

const CFontGlyph* CFont::FindGlyph(uint32_t code) const
{
    // Glyph codes are stored in 16 bits, so a larger code cannot be in the table.
    if (code > 0xFFFF)
        return nullptr;
    const auto found = std::lower_bound(m_Glyphs.begin(), m_Glyphs.end(), code,
                                        [](const CFontGlyph& glyph, uint32_t wanted) { return glyph.code < wanted; });
    // lower_bound gives the first code not below the wanted one: with 65 and 67 in the table, 66
    // lands on 67, so equality has to be checked.
    return found != m_Glyphs.end() && found->code == code ? &*found : nullptr;
}

int32_t CFont::GetKerning(int32_t first, int32_t second) const
{
    const auto pairs = m_Kernings.find(first);
    if (pairs == m_Kernings.end())
        return 0;
    // The first matching pair wins if the descriptor repeats one; a pair that is not listed has no
    // kerning and gives 0.
    for (const CFontKerning& pair : pairs->second)
        if (pair.second == second)
            return pair.amount;
    return 0;
}
} // namespace QEL
